// TelephonyController: dialling, answering, hanging up, key digits, the list
// of last calls and the check of where a request comes from.
#include "AppMessage.h"
#include "Catalogue.h"
#include "TelephonyController.h"
#include "EngineAdapter.h"
#include "LocalSounds.h"
#include "TelephonyCallerDisplay.h"
#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"
#include "TextUtil.h"

namespace
{

QString Placeholder()
{
    return CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
}

}  // namespace

namespace TelephonyController
{

bool Dial(const QString &sNumberParam)
{
    return Guarded("TValidateTelephony", "Dial", LOG_VALIDATE, [&] {
        const QString sNumber = sNumberParam.trimmed();
        if (sNumber.isEmpty()) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1003));
            return false;
        }
        if (sNumber.size() > MAX_DIAL_NUMBER_LENGTH) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1010));
            return false;
        }
        switch (Tel().tSIPState) {
            case STATE_ONLINE:
                Tel().sNumber = sNumber;
                Tel().tCallDirection = CALL_OUTGOING;
                if (Vax && Vax->Dial(0, sNumber)) {
                    EnterState(STATE_DIALING);
                    TelephonyView()->SetCallNumber(sNumber, sNumber);
                    TelephonyView()->SetTrayCaller(sNumber);
                }
                return true;  // an engine failure has been shown already
            case STATE_NONE:
            case STATE_OFFLINE:
            case STATE_REGISTERING:
                ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1002));
                return true;
            default:
                // Busy with a call: the request is ignored.
                return true;
        }
    });
}

bool Answer()
{
    return Guarded("TValidateTelephony", "Answer", LOG_VALIDATE, [&] {
        const TTelephonyHooks &hooks = TelephonyHooks();
        if (hooks.Integrator && !hooks.Integrator(Tel().MyIncomingCallInfo.sDisplayName))
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_3001));
        if (!Vax)
            return true;
        switch (Vax->Answer(0)) {
            case EngineAdapter::ANSWER_ACCEPTED:
                EnterState(STATE_INCALL);
                if (Tel().bInRec && !Vax->StartCallRecording(0))
                    ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1004));
                LocalSounds::StopAudioRing();
                Tel().MyOutgoingCallInfo.nCallingCount = 0;
                Tel().MyOutgoingCallInfo.bPlayCalling = false;
                SetRingMode(false);
                [[fallthrough]];
            case EngineAdapter::ANSWER_LINE_BUSY:
                TelephonyView()->SetWindowFlash(false);
                TelephonyView()->ForceForegroundNoActivate();
                break;
            case EngineAdapter::ANSWER_FAILED:
                break;  // the engine's refusal has been shown
        }
        return true;
    });
}

bool HangUp(THangUpReason tReason)
{
    const bool bMissedCall = tReason == HANGUP_MISSED;
    const bool bCanceledCall = tReason == HANGUP_CANCELED;
    const bool bRejectedCall = tReason == HANGUP_REJECTED;
    return Guarded("TValidateTelephony", "HangUp", LOG_VALIDATE, [&] {
        ITelephonyView *view = TelephonyView();
        try {
            view->ForceForegroundNoActivate();
        } catch (...) {
            // Bringing the window forward is a courtesy: the hang-up must go on.
        }
        if (bRejectedCall)
            Tel().tCallStartTime = TelephonyNowAsDateTime();
        Tel().bHasMissedCall = bMissedCall;
        UpdateLastCalls(Tel().sNumber, Tel().tCallDirection, bMissedCall, bCanceledCall,
                        bRejectedCall, false);
        if (!Vax || !Vax->HangUp(0, bMissedCall))
            return true;

        if (bMissedCall) {
            // The caller's number stays ready to call back.
            TelephonyCallerDisplay::ForgetMissedNumber();
            ShowNumber(Tel().sNumber);
        } else {
            Panel().sDigits.clear();
            // A number missed before this call comes back to the box.
            if (!TelephonyCallerDisplay::RestoreMissedNumber())
                ShowNumber(QString());
            const QString sAvailable = CatalogueText(Cat::UI_STATE_AVAILABLE);
            view->SetCallNumber(sAvailable, sAvailable);
            view->SetWindowFlash(false);
            view->ForceForegroundNoActivate();
        }
        Tel().nErrorCount = 0;
        Tel().sNumber.clear();
        TIncomingCallInfo &incoming = Tel().MyIncomingCallInfo;
        incoming.sCallId.clear();
        incoming.sDisplayName.clear();
        incoming.sFromURI.clear();
        incoming.sToURI.clear();
        incoming.nRingCount = 0;
        Tel().MyOutgoingCallInfo.nCallingCount = 0;
        Tel().MyOutgoingCallInfo.bPlayCalling = false;
        Tel().tCallDirection = CALL_NONE;
        TTransferCallInfo &transfer = Tel().MyTransferCallInfo;
        transfer.tTransferState = TRANSFER_NONE;
        transfer.sTransferDest.clear();
        transfer.tTransferService = TRANSFER_SERVICE_EXTENSION;
        view->SetCallDuration(QStringLiteral("00:00:00"));
        return true;
    });
}

bool RecordCallInProgress()
{
    return Guarded("TValidateTelephony", "RecordCallInProgress", LOG_VALIDATE, [&] {
        switch (Tel().tSIPState) {
            case STATE_INCALL:
            case STATE_DIALING:
            case STATE_DIAL_BUSY:
            case STATE_DIAL_NOANSWER:
            case STATE_DIAL_ERROR:
            case STATE_RINGING:
                UpdateLastCalls(Tel().sNumber, Tel().tCallDirection,
                                Tel().tSIPState == STATE_RINGING, false, false, false);
                return true;
            default:
                return true;
        }
    });
}

bool SendDigit(const QString &sDigit)
{
    return Guarded("TValidateTelephony", "SendDigit", LOG_VALIDATE, [&] {
        QString &sDigits = Panel().sDigits;
        if (sDigits.size() >= MAX_DIAL_NUMBER_LENGTH) {
            // The box is full: said outside a call; in a call the tones stop.
            if (Tel().tSIPState != STATE_INCALL)
                ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1010));
            return true;
        }
        ITelephonyView *view = TelephonyView();
        const QString sShown = ShownNumber();
        int nPos = view->NumberCaret();
        if (sShown.isEmpty()) {
            sDigits = sDigit;
            nPos = 0;
        } else if (Tel().tSIPState == STATE_INCALL) {
            // During a call digits are always appended.
            nPos = static_cast<int>(sShown.size());
            sDigits.insert(qBound(0, nPos, static_cast<int>(sDigits.size())), sDigit);
        } else {
            nPos = qBound(0, nPos, static_cast<int>(sDigits.size()));
            const int nSelected = view->NumberSelectionLength();
            if (nSelected > 0)
                sDigits.remove(nPos, nSelected);
            sDigits.insert(nPos, sDigit);
        }
        try {
            ShowNumber(sDigits);
            view->SetNumberCaret(nPos + 1);
        } catch (...) {
            // The box only shows sDigits; the key tone below must still be sent.
        }
        // Also a key tone on every open line that is not on hold.
        for (int line = 0; line < 2 && Vax; ++line) {
            if (!Tel().vLinesOpen[static_cast<size_t>(line)])
                continue;
            bool bHeld = false;
            if (!Vax->GetIsHoldByVax(line, bHeld) || !bHeld)
                Vax->SendDigit(line, sDigit);
        }
        return true;
    });
}

bool UpdateLastCalls(const QString &sNumberParam, TCallDirection_OPT, bool, bool, bool,
                     bool bOnlyFill)
{
    return Guarded("TValidateTelephony", "UpdateLastCalls", LOG_VALIDATE, [&] {
        auto &vLastCalls = Panel().vLastCalls;
        const QString sNumber = sNumberParam.trimmed();
        // The box's hint is never a number: lists saved by earlier versions
        // (which kept it in the box's text) may hold it.
        const QString sPlaceholder = Placeholder();
        bool bStored = false;
        // Only a repetition of the most recent number is suppressed.
        if (!sNumber.isEmpty() && sNumber != sPlaceholder && sNumber != vLastCalls[0]) {
            for (size_t i = vLastCalls.size() - 1; i > 0; --i) vLastCalls[i] = vLastCalls[i - 1];
            vLastCalls[0] = sNumber;
            bStored = true;
        }
        if (bStored || bOnlyFill) {
            QStringList items;
            for (const QString &entry : vLastCalls) {
                if (!entry.isEmpty() && entry != sPlaceholder)
                    items.append(entry);
            }
            TelephonyView()->SetNumberItems(items);
        }
        return true;
    });
}

bool ValidateFromURI(const QString &sFromURI)
{
    return Guarded("TValidateTelephony", "ValidateFromURI", LOG_VALIDATE, [&] {
        // "Name" <sip:2001@pbx.example:5060>;tag=… : the host is pbx.example.
        // The engine gives the bare URI (sip:2001@pbx.example:5060): read it
        // as if it were bracketed.
        QString sHeader = sFromURI;
        if (sHeader.trimmed().startsWith(QStringLiteral("sip:"), Qt::CaseInsensitive))
            sHeader = QStringLiteral("<") + sHeader.trimmed() + QStringLiteral(">");
        const int nPos =
            static_cast<int>(sHeader.indexOf(QStringLiteral("<sip:"), 0, Qt::CaseInsensitive));
        if (nPos < 0)
            return false;
        const QString sRest = sHeader.mid(nPos + 5);
        const int nAt = static_cast<int>(sRest.indexOf(QLatin1Char('@')));
        QString sHost;
        if (nAt >= 0) {
            sHost = sRest.mid(nAt + 1);
            // The host ends at its port, its parameters or the closing ">".
            int nEnd = static_cast<int>(sHost.size());
            for (QChar c : {QLatin1Char(':'), QLatin1Char(';'), QLatin1Char('>')}) {
                const int n = static_cast<int>(sHost.indexOf(c));
                if (n >= 0 && n < nEnd)
                    nEnd = n;
            }
            sHost = sHost.left(nEnd);
        }
        sHost = sHost.trimmed();
        // A proxy configured with its port ("pbx:5070") is the host "pbx":
        // requests name the host, so the port must not make them foreign.
        auto proxyHost = [](const QString &sProxy) {
            return sProxy.trimmed().section(QLatin1Char(':'), 0, 0);
        };
        return !sHost.isEmpty() && (sHost == proxyHost(MyConfigInfo.sSIPProxy1) ||
                                    sHost == proxyHost(MyConfigInfo.sSIPProxy2));
    });
}

}  // namespace TelephonyController
