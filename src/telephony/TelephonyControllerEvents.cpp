// TelephonyController: what each engine event does to the call state. The
// engine adapter logs the event and makes exactly one call here; every
// change of tSIPState and tTransferState is made in the controller.
#include "AppMessage.h"
#include "Catalogue.h"
#include "EngineAdapter.h"
#include "LocalSounds.h"
#include "Log.h"
#include "TelephonyCallerDisplay.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"

namespace {

// Events log under the engine wrapper's name ("TVax.<event>"), as they always have.
QString EventSource(const char *sEvent)
{
    return QStringLiteral("TVax.") + QLatin1String(sEvent);
}

// True (and logged) when a hang-up is running: the event must not act.
bool AvoidDuringHangup(const char *sEvent)
{
    if (!IsInHangupProcess())
        return false;
    WriteLog(EventSource(sEvent), LOG_SIP,
             QStringLiteral("Error: we are in Hangup Process, avoid this event. State is ") +
                 QString::number(Tel().tSIPState) + QStringLiteral("."),
             LOG_WARNING);
    return true;
}

void LogInvalidState(const char *sEvent)
{
    WriteLog(EventSource(sEvent), LOG_SIP,
             QStringLiteral("Error: invalid state detected (") + QString::number(Tel().tSIPState) +
                 QStringLiteral(")."),
             LOG_WARNING);
}

void ConsultationFailed(int nStatusCode)
{
    TTransferState_OPT tFailure = TRANSFER_NONE;
    if (nStatusCode == 408 || nStatusCode == 486)
        tFailure = TRANSFER_DIAL_BUSY;
    else if (nStatusCode == 480)
        tFailure = TRANSFER_DIAL_NOANSWER;
    else if (nStatusCode > 400 && nStatusCode != 487)
        tFailure = TRANSFER_DIAL_ERROR;
    if (tFailure != TRANSFER_NONE)
        TelephonyController::EnterTransferState(tFailure, nStatusCode);
    // Back to the held party in every case.
    TelephonyController::CancelAttendedOrSwappedTransfer();
    // Our own CANCEL (487) is no failure.
    if (tFailure != TRANSFER_NONE)
        TelephonyView()->TransferFailed();
}

}  // namespace

namespace TelephonyController {

void EnterState(TVaxSIPState_OPT tState)
{
    Tel().tSIPState = tState;
    SetState(false, 0);
}

void EnterTransferState(TTransferState_OPT tState, int nStatusCode)
{
    Transfer().tTransferState = tState;
    SetAttendedOrSwappedTransferState(nStatusCode);
}

// --- Registration -------------------------------------------------------------

void OnRegistering()
{
    EnterState(STATE_REGISTERING);
}

void OnRegistered()
{
    const TVaxSIPState_OPT tState = Tel().tSIPState;
    if (tState == STATE_RINGING) {
        HangUp(HANGUP_MISSED);
        SetRingMode(false);
    } else if (tState == STATE_NONE || tState == STATE_OFFLINE || tState == STATE_REGISTERING) {
        EnterState(STATE_ONLINE);
    }
}

void OnRegistrationFailed(TRegisterRetry tRetry)
{
    EnterState(STATE_OFFLINE);
    if (tRetry != REGISTER_RETRY_BY_TIMER)
        return;
    // The main timer tries again, at the keep-alive period but not sooner than 10 s.
    MyMainTimer.nRetryRegisterCount = 0;
    MyMainTimer.MyControlTimer.nRetryRegisterInterval = qMax(MyConfigInfo.nKeepAliveTime, 10);
    MyMainTimer.MyControlTimer.bRetryRegisterEnabled = true;
}

void OnUnRegistrationFailed()
{
    if (MyAppInfo.bIsRunning && Tel().tSIPState == STATE_ONLINE)
        EnterState(STATE_OFFLINE);
}

// --- Incoming calls -------------------------------------------------------------

void OnIncomingCall(const QString &sCallId, const QString &sDisplayName, const QString &sUserName,
                    const QString &sFromURI, const QString &sToURI)
{
    ValidateAudioDevices(MyConfigInfo.sAudioDeviceIn, MyConfigInfo.sAudioDeviceOut,
                         MyConfigInfo.sAudioDeviceRing);
    if (MyConfigInfo.bAvoidInvalidRequest && !ValidateFromURI(sFromURI)) {
        Vax->RejectIncomingCall(sCallId);
        return;
    }
    // Only an idle phone takes a call; a second call is refused.
    if (Tel().tSIPState != STATE_ONLINE || Vax->IsLineBusy(0)) {
        Vax->RejectIncomingCall(sCallId);
        return;
    }
    TIncomingCallInfo &incoming = Tel().MyIncomingCallInfo;
    incoming.sCallId = sCallId;
    incoming.sDisplayName = sDisplayName;
    Tel().sNumber = sUserName;
    incoming.sFromURI = sFromURI;
    incoming.sToURI = sToURI;
    Tel().tCallDirection = CALL_INCOMING;
    TelephonyCallerDisplay::PutMissedNumberAside();
    EnterState(STATE_RINGING);

    TelephonyView()->SetWindowFlash(true);
    TelephonyCallerDisplay::AnnounceRingingCaller();
    LocalSounds::PlayAudioRingIn(Tel().nAudioDeviceRing);

    if (!Tel().bInAutoAnswer) {
        SetRingMode(true);
    } else if (!Answer()) {
        if (Tel().tSIPState == STATE_RINGING)
            HangUp(HANGUP_MISSED);
        else
            Vax->RejectIncomingCall(sCallId);
    }
}

void OnIncomingCallRingingStarted()
{
    Tel().tCallDirection = CALL_INCOMING;
}

void OnIncomingCallRingingStopped()
{
    if (Tel().tSIPState != STATE_RINGING)
        return;
    // The caller gave up: a missed call.
    Tel().tCallStartTime = TelephonyNowAsDateTime();
    HangUp(HANGUP_MISSED);
    SetRingMode(false);
}

// --- Call progress ----------------------------------------------------------------

void OnConnected(int nLineNo)
{
    if (AvoidDuringHangup("VaxSIPSuccessToConnect"))
        return;
    if (nLineNo != 0) {
        if (nLineNo == Transfer().nLineNumber && Transfer().tTransferState == TRANSFER_DIALING)
            EnterTransferState(TRANSFER_INCALL, 0);
        return;
    }
    const TVaxSIPState_OPT tState = Tel().tSIPState;
    if (tState != STATE_INCALL && tState != STATE_DIALING && tState != STATE_RINGING) {
        LogInvalidState("VaxSIPSuccessToConnect");
        Vax->DisconnectLine(0);
        return;
    }
    Tel().tCallStartTime = TelephonyNowAsDateTime();
    EnterState(STATE_INCALL);
    LocalSounds::StopAudioRing();
    Tel().MyOutgoingCallInfo.nCallingCount = 0;
    Tel().MyOutgoingCallInfo.bPlayCalling = false;
    if (Tel().bInRec && !Vax->StartCallRecording(0))
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1004));
}

void OnProvisionalResponse(int nStatusCode)
{
    TOutgoingCallInfo &outgoing = Tel().MyOutgoingCallInfo;
    if (nStatusCode == 180) {
        // The next one-second tick starts the ring-back sound.
        outgoing.nCallingCount = 5;
        outgoing.bPlayCalling = true;
    } else if (nStatusCode == 183) {
        // The far end plays its own early media.
        outgoing.bPlayCalling = false;
    }
}

void OnFailureResponse(int nLineNo, int nStatusCode, TFailureKind tKind)
{
    if (nLineNo != 0) {
        if (nLineNo == Transfer().nLineNumber && Transfer().tTransferState == TRANSFER_DIALING)
            ConsultationFailed(nStatusCode);
        return;
    }
    const TVaxSIPState_OPT tState = Tel().tSIPState;
    if (tState != STATE_INCALL && tState != STATE_DIALING)
        return;
    if (tKind == FAILURE_GENERAL) {
        if (nStatusCode == 603)
            HangUp(HANGUP_CANCELED);
        else if (tState == STATE_DIALING)
            EnterState(STATE_DIAL_ERROR);  // the engine gave the line up
        return;
    }
    if (nStatusCode == 408 || nStatusCode == 486) {
        EnterState(STATE_DIAL_BUSY);
    } else if (nStatusCode == 480) {
        EnterState(STATE_DIAL_NOANSWER);
    } else if (nStatusCode == 487) {
        // Our own CANCEL (or the far end's) ended the call.
        HangUp(tState == STATE_INCALL ? HANGUP_ENDED : HANGUP_CANCELED);
    } else if (nStatusCode > 400) {
        EnterState(STATE_DIAL_ERROR);
        Vax->TellMediaNotAcceptable(nStatusCode);
    }
    // The busy, no-answer and error states stay on screen until the
    // one-second timer hangs up.
}

void OnTransferFailed()
{
    CancelAttendedOrSwappedTransfer();
    TelephonyView()->TransferFailed();
}

// --- Disconnects ------------------------------------------------------------------

void OnDisconnected(int nLineNo)
{
    const TTransferState_OPT tTransfer = Transfer().tTransferState;
    if (nLineNo != 0) {
        if (nLineNo != Transfer().nLineNumber)
            return;
        if (Tel().tSIPState == STATE_INCALL) {
            if (tTransfer == TRANSFER_INCALL) {
                // The consulted party hung up: back to the held party.
                EnterTransferState(TRANSFER_INCALL_C_ABORT, 0);
                CancelAttendedOrSwappedTransfer();
            }
            return;
        }
        if (!(Tel().tSIPState == STATE_ONLINE &&
              (tTransfer == TRANSFER_NONE || tTransfer == TRANSFER_INCALL_A_ABORT)))
            CancelAttendedOrSwappedTransfer();
        return;
    }

    if (tTransfer == TRANSFER_DIALING) {
        CancelAttendedOrSwappedTransfer();
    } else if (tTransfer == TRANSFER_INCALL) {
        // The held party hung up while the operator talks to the consulted one.
        HangUp(HANGUP_ENDED);
        EnterTransferState(TRANSFER_INCALL_A_ABORT, 0);
        return;
    }
    if (Tel().tSIPState == STATE_ONLINE) {
        LogInvalidState("VaxSIPDisconnectCall");
        return;
    }
    if (AvoidDuringHangup("VaxSIPDisconnectCall"))
        return;
    HangUp(HANGUP_ENDED);
}

void OnLineReleased(TLineReleased tHow)
{
    if (tHow == RELEASED_REJECTED)
        SetRingMode(false);
    EnterState(STATE_ONLINE);
    Tel().tCallStartTime = 0;
}

void OnCallGone()
{
    // The caller gave up before we could answer or reject.
    TelephonyView()->ShowTrayIconMessage(MSG_TRAYERROR,
                                         CatalogueText(Cat::MSG_1008) + Tel().sNumber, 10);
    HangUp(HANGUP_MISSED);
    SetRingMode(false);
}

}  // namespace TelephonyController
