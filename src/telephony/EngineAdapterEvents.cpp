// EngineAdapter: the engine's events: registration, incoming calls, call progress,
// failures, disconnects, key tones, voice mail and NOTIFY requests.
#include "EngineAdapter.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "LocalSounds.h"
#include "TelephonyCallerDisplay.h"
#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"
#include "TelephonyController.h"

#include <initializer_list>
#include <utility>

namespace {

using TArgument = std::pair<const char *, QString>;

// "Received Parameters(" CR LF, one "Name: value" CR LF per argument, ")".
void LogReceived(const char *handler, std::initializer_list<TArgument> arguments)
{
    QString sText = QStringLiteral("Received Parameters(\r\n");
    for (const TArgument &argument : arguments)
        sText += QLatin1String(argument.first) + QStringLiteral(": ") + argument.second +
                 QStringLiteral("\r\n");
    sText += QStringLiteral(")");
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP, sText, LOG_VERBOSE);
}

void LogReceivedNull(const char *handler)
{
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP,
             QStringLiteral("Received Parameters(\r\nNull\r\n)"), LOG_VERBOSE);
}

QString Num(int value)
{
    return QString::number(value);
}

void SetSIPState(TVaxSIPState_OPT tState)
{
    Tel().tSIPState = tState;
    TelephonyController::SetState(false, 0);
}

// True (and logged) when a hang-up is running: the event must not act.
bool AvoidDuringHangup(const char *handler)
{
    if (!IsInHangupProcess())
        return false;
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP,
             QStringLiteral("Error: we are in Hangup Process, avoid this event. State is ") +
                 Num(Tel().tSIPState) + QStringLiteral("."),
             LOG_WARNING);
    return true;
}

void LogInvalidState(const char *handler)
{
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP,
             QStringLiteral("Error: invalid state detected (") + Num(Tel().tSIPState) +
                 QStringLiteral(")."),
             LOG_WARNING);
}

}  // namespace

// --- Registration -------------------------------------------------------------

void EngineAdapter::VaxSIPTryingToRegister()
{
    Guarded("TVax", "VaxSIPTryingToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPTryingToRegister");
        SetSIPState(STATE_REGISTERING);
        return true;
    });
}

void EngineAdapter::VaxSIPTryingToReRegister()
{
    Guarded("TVax", "VaxSIPTryingToReRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPTryingToReRegister");
        SetSIPState(STATE_REGISTERING);
        return true;
    });
}

void EngineAdapter::VaxSIPSuccessToRegister()
{
    Guarded("TVax", "VaxSIPSuccessToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPSuccessToRegister");
        m_nShownSecureRefusal = 0;
        const TVaxSIPState_OPT tState = Tel().tSIPState;
        if (tState == STATE_RINGING) {
            TelephonyController::HangUp(true, false, false);
            TelephonyController::SetRingMode(false);
        } else if (tState == STATE_NONE || tState == STATE_OFFLINE ||
                   tState == STATE_REGISTERING) {
            SetSIPState(STATE_ONLINE);
        }
        return true;
    });
}

void EngineAdapter::VaxSIPFailToRegister()
{
    Guarded("TVax", "VaxSIPFailToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToRegister");
        SetSIPState(STATE_OFFLINE);
        // The main timer tries again, at the keep-alive period but not sooner than 10 s.
        MyMainTimer.nRetryRegisterCount = 0;
        MyMainTimer.MyControlTimer.nRetryRegisterInterval = qMax(MyConfigInfo.nKeepAliveTime, 10);
        MyMainTimer.MyControlTimer.bRetryRegisterEnabled = true;
        return true;
    });
}

void EngineAdapter::VaxSIPFailToRegisterEx(int, const QString &)
{
    Guarded("TVax", "VaxSIPFailToRegisterEx", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToRegisterEx");
        SetSIPState(STATE_OFFLINE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToReRegister()
{
    Guarded("TVax", "VaxSIPFailToReRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToReRegister");
        SetSIPState(STATE_OFFLINE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToReRegisterEx(int, const QString &)
{
    Guarded("TVax", "VaxSIPFailToReRegisterEx", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToReRegisterEx");
        SetSIPState(STATE_OFFLINE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToUnRegister()
{
    Guarded("TVax", "VaxSIPFailToUnRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToUnRegister");
        if (MyAppInfo.bIsRunning && Tel().tSIPState == STATE_ONLINE)
            SetSIPState(STATE_OFFLINE);
        return true;
    });
}

// --- Incoming calls -------------------------------------------------------------

void EngineAdapter::VaxSIPIncomingCall(const QString &CallId, const QString &DisplayName,
                              const QString &UserName, const QString &FromURI,
                              const QString &ToURI)
{
    Guarded("TVax", "VaxSIPIncomingCall", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCall", {{"CallId", CallId},
                                           {"DisplayName", DisplayName},
                                           {"UserName", UserName},
                                           {"FromURI", FromURI},
                                           {"ToURI", ToURI}});
        TelephonyController::ValidateAudioDevices(MyConfigInfo.sAudioDeviceIn,
                                                 MyConfigInfo.sAudioDeviceOut,
                                                 MyConfigInfo.sAudioDeviceRing);
        if (MyConfigInfo.bAvoidInvalidRequest && !TelephonyController::ValidateFromURI(FromURI)) {
            m_engine->RejectCall(CallId);
            return true;
        }
        // Only an idle phone takes a call; a second call is refused.
        if (Tel().tSIPState != STATE_ONLINE || m_engine->IsLineBusy(0)) {
            m_engine->RejectCall(CallId);
            return true;
        }
        TIncomingCallInfo &incoming = Tel().MyIncomingCallInfo;
        incoming.sCallId = CallId;
        incoming.sDisplayName = DisplayName;
        Tel().sNumber = UserName;
        incoming.sFromURI = FromURI;
        incoming.sToURI = ToURI;
        Tel().tCallDirection = CALL_INCOMING;
        TelephonyCallerDisplay::PutMissedNumberAside();
        SetSIPState(STATE_RINGING);

        TelephonyView()->SetWindowFlash(true);
        TelephonyCallerDisplay::AnnounceRingingCaller();
        LocalSounds::PlayAudioRingIn(Tel().nAudioDeviceRing);

        if (!Tel().bInAutoAnswer) {
            TelephonyController::SetRingMode(true);
        } else if (!TelephonyController::Answer()) {
            if (Tel().tSIPState == STATE_RINGING)
                TelephonyController::HangUp(true, false, false);
            else
                m_engine->RejectCall(CallId);
        }
        return true;
    });
}

void EngineAdapter::VaxSIPIncomingCallRingingStart(const QString &CallId)
{
    Guarded("TVax", "VaxSIPIncomingCallRingingStart", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCallRingingStart", {{"CallId", CallId}});
        Tel().tCallDirection = CALL_INCOMING;
        return true;
    });
}

void EngineAdapter::VaxSIPIncomingCallRingingStop(const QString &CallId)
{
    Guarded("TVax", "VaxSIPIncomingCallRingingStop", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCallRingingStop", {{"CallId", CallId}});
        if (Tel().tSIPState != STATE_RINGING)
            return true;
        // The caller gave up: a missed call.
        Tel().tCallStartTime = TelephonyNowAsDateTime();
        TelephonyController::HangUp(true, false, false);
        TelephonyController::SetRingMode(false);
        return true;
    });
}

// --- Call progress ----------------------------------------------------------------

void EngineAdapter::VaxSIPSuccessToConnect(int LineNo, const QString &ToRTPIP, int ToRTPPort)
{
    Guarded("TVax", "VaxSIPSuccessToConnect", LOG_SIP, [&] {
        LogReceived("VaxSIPSuccessToConnect",
                    {{"LineNo", Num(LineNo)}, {"ToRTPIP", ToRTPIP}, {"ToRTPPort", Num(ToRTPPort)}});
        if (AvoidDuringHangup("VaxSIPSuccessToConnect"))
            return true;
        if (LineNo != 0) {
            if (LineNo == Transfer().nLineNumber && Transfer().tTransferState == TRANSFER_DIALING) {
                Transfer().tTransferState = TRANSFER_INCALL;
                TelephonyController::SetAttendedOrSwappedTransferState(0);
            }
            return true;
        }
        const TVaxSIPState_OPT tState = Tel().tSIPState;
        if (tState != STATE_INCALL && tState != STATE_DIALING && tState != STATE_RINGING) {
            LogInvalidState("VaxSIPSuccessToConnect");
            m_engine->Disconnect(0);
            return true;
        }
        Tel().tCallStartTime = TelephonyNowAsDateTime();
        SetSIPState(STATE_INCALL);
        LocalSounds::StopAudioRing();
        Tel().MyOutgoingCallInfo.nCallingCount = 0;
        Tel().MyOutgoingCallInfo.bPlayCalling = false;
        if (Tel().bInRec && !StartCallRecording(0))
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1004));
        return true;
    });
}

void EngineAdapter::VaxSIPProvisionalResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPProvisionalResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPProvisionalResponse", {{"LineNo", Num(LineNo)},
                                                  {"StatusCode", Num(StatusCode)},
                                                  {"ReasonPhrase", ReasonPhrase}});
        TOutgoingCallInfo &outgoing = Tel().MyOutgoingCallInfo;
        if (StatusCode == 180) {
            // The next one-second tick starts the ring-back sound.
            outgoing.nCallingCount = 5;
            outgoing.bPlayCalling = true;
        } else if (StatusCode == 183) {
            // The far end plays its own early media.
            outgoing.bPlayCalling = false;
        }
        return true;
    });
}

void EngineAdapter::VaxSIPRequestFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPRequestFailureResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPRequestFailureResponse", {{"LineNo", Num(LineNo)},
                                                     {"StatusCode", Num(StatusCode)},
                                                     {"ReasonPhrase", ReasonPhrase}});
        HandleFailureResponse(LineNo, StatusCode, false);
        return true;
    });
}

void EngineAdapter::VaxSIPGeneralFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPGeneralFailureResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPGeneralFailureResponse", {{"LineNo", Num(LineNo)},
                                                     {"StatusCode", Num(StatusCode)},
                                                     {"ReasonPhrase", ReasonPhrase}});
        HandleFailureResponse(LineNo, StatusCode, true);
        return true;
    });
}

void EngineAdapter::VaxSIPOtherFailureResponse(int LineNo, int StatusCode,
                                               const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPOtherFailureResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPOtherFailureResponse", {{"LineNo", Num(LineNo)},
                                                   {"StatusCode", Num(StatusCode)},
                                                   {"ReasonPhrase", ReasonPhrase}});
        // Shown as a failed dial, which the one-second timer ends.
        HandleFailureResponse(LineNo, qMax(StatusCode, 500), false);
        return true;
    });
}

void EngineAdapter::HandleFailureResponse(int LineNo, int StatusCode, bool bGeneralFailure)
{
    if (LineNo != 0) {
        if (LineNo == Transfer().nLineNumber && Transfer().tTransferState == TRANSFER_DIALING)
            HandleConsultationFailure(StatusCode);
        return;
    }
    const TVaxSIPState_OPT tState = Tel().tSIPState;
    if (tState != STATE_INCALL && tState != STATE_DIALING)
        return;
    if (bGeneralFailure) {
        if (StatusCode == 603)
            TelephonyController::HangUp(false, true, false);
        else if (tState == STATE_DIALING)
            SetSIPState(STATE_DIAL_ERROR);  // the engine gave the line up
        return;
    }
    if (StatusCode == 408 || StatusCode == 486) {
        SetSIPState(STATE_DIAL_BUSY);
    } else if (StatusCode == 480) {
        SetSIPState(STATE_DIAL_NOANSWER);
    } else if (StatusCode == 487) {
        // Our own CANCEL (or the far end's) ended the call.
        if (tState == STATE_INCALL)
            TelephonyController::HangUp(false, false, false);
        else
            TelephonyController::HangUp(false, true, false);
    } else if (StatusCode > 400) {
        SetSIPState(STATE_DIAL_ERROR);
        TellMediaNotAcceptable(StatusCode);
    }
    // The busy, no-answer and error states stay on screen until the
    // one-second timer hangs up.
}

void EngineAdapter::HandleConsultationFailure(int StatusCode)
{
    TTransferState_OPT tFailure = TRANSFER_NONE;
    if (StatusCode == 408 || StatusCode == 486)
        tFailure = TRANSFER_DIAL_BUSY;
    else if (StatusCode == 480)
        tFailure = TRANSFER_DIAL_NOANSWER;
    else if (StatusCode > 400 && StatusCode != 487)
        tFailure = TRANSFER_DIAL_ERROR;
    if (tFailure != TRANSFER_NONE) {
        Transfer().tTransferState = tFailure;
        TelephonyController::SetAttendedOrSwappedTransferState(StatusCode);
    }
    // Back to the held party in every case.
    TelephonyController::CancelAttendedOrSwappedTransfer();
}

void EngineAdapter::VaxSIPFailToTransfer()
{
    Guarded("TVax", "VaxSIPFailToTransfer", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToTransfer");
        TelephonyController::CancelAttendedOrSwappedTransfer();
        return true;
    });
}

// --- Disconnects ------------------------------------------------------------------

void EngineAdapter::VaxSIPDisconnectCall(int LineNo)
{
    Guarded("TVax", "VaxSIPDisconnectCall", LOG_SIP, [&] {
        LogReceived("VaxSIPDisconnectCall", {{"LineNo", Num(LineNo)}});
        const TTransferState_OPT tTransfer = Transfer().tTransferState;
        if (LineNo != 0) {
            if (LineNo != Transfer().nLineNumber)
                return true;
            if (Tel().tSIPState == STATE_INCALL) {
                if (tTransfer == TRANSFER_INCALL) {
                    // The consulted party hung up: back to the held party.
                    Transfer().tTransferState = TRANSFER_INCALL_C_ABORT;
                    TelephonyController::SetAttendedOrSwappedTransferState(0);
                    TelephonyController::CancelAttendedOrSwappedTransfer();
                }
                return true;
            }
            if (!(Tel().tSIPState == STATE_ONLINE &&
                  (tTransfer == TRANSFER_NONE || tTransfer == TRANSFER_INCALL_A_ABORT)))
                TelephonyController::CancelAttendedOrSwappedTransfer();
            return true;
        }

        if (tTransfer == TRANSFER_DIALING) {
            TelephonyController::CancelAttendedOrSwappedTransfer();
        } else if (tTransfer == TRANSFER_INCALL) {
            // The held party hung up while the operator talks to the consulted one.
            TelephonyController::HangUp(false, false, false);
            Transfer().tTransferState = TRANSFER_INCALL_A_ABORT;
            TelephonyController::SetAttendedOrSwappedTransferState(0);
            return true;
        }
        if (Tel().tSIPState == STATE_ONLINE) {
            LogInvalidState("VaxSIPDisconnectCall");
            return true;
        }
        if (AvoidDuringHangup("VaxSIPDisconnectCall"))
            return true;
        TelephonyController::HangUp(false, false, false);
        return true;
    });
}

// --- Key tones, voice mail, NOTIFY ----------------------------------------------------

void EngineAdapter::VaxSIPDTMFDigit(int LineNo, const QString &Digit)
{
    Guarded("TVax", "VaxSIPDTMFDigit", LOG_SIP, [&] {
        LogReceived("VaxSIPDTMFDigit", {{"LineNo", Num(LineNo)}, {"Digit", Digit}});
        LocalSounds::PlayAudioDTMF(Tel().nAudioDeviceOut);
        return true;
    });
}

void EngineAdapter::VaxSIPVoiceMailMsg(bool IsMsgWaiting, int NewMsgCount, int OldMsgCount,
                              int NewUrgentMsgCount, int OldUrgentMsgCount, const QString &)
{
    Guarded("TVax", "VaxSIPVoiceMailMsg", LOG_SIP, [&] {
        TelephonyView()->ShowTrayIconMessage(
            MSG_TRAYINFO, CatalogueText(Cat::UI_imgTelephonyVoiceMail_HintWaiting), 10);
        MyVoiceMailInfo.bIsMsgWaiting = IsMsgWaiting;
        MyVoiceMailInfo.nNewMsgCount = NewMsgCount;
        MyVoiceMailInfo.nOldMsgCount = OldMsgCount;
        MyVoiceMailInfo.nNewUrgentMsgCount = NewUrgentMsgCount;
        MyVoiceMailInfo.nOldUrgentMsgCount = OldUrgentMsgCount;
        TelephonyView()->StartVoiceMailBlink();
        return true;
    });
}

void EngineAdapter::VaxSIPMsgNOTIFY(const QString &Msg, const QString &SourceAddress)
{
    Guarded("TVax", "VaxSIPMsgNOTIFY", LOG_SIP, [&] {
        LogReceived("VaxSIPMsgNOTIFY", {{"Msg", Msg}});
        if (!MyAppInfo.bIsRunning)
            return true;
        try {
            ++MyAppInfo.nCountSIPMsgNotify;
            TelephonyView()->SetStatusPanelText(
                4, QStringLiteral("SN: ") + Num(MyAppInfo.nCountSIPMsgNotify));
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("TVax.VaxSIPMsgNOTIFY"), LOG_SIP,
                     QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) +
                         QStringLiteral(" during VaxSIPMsgNOTIFY Process."),
                     LOG_ERROR);
        }
        if (TelephonyHooks().PushSIPMsgNotify)
            TelephonyHooks().PushSIPMsgNotify(Msg, SourceAddress);
        return true;
    });
}
