// TelephonyController: the telephony controller between the main window and
// the SIP engine wrapper: call state machine, dialling, answering, hanging
// up, the number box and last calls, transfers, devices and volumes.
#pragma once

#include "Records.h"
#include "TelephonyChoices.h"

#include <QString>

class ITelephonyView;
class TSIPUserAgent;

namespace TelephonyController {

// --- Life cycle (TelephonyControllerCreate.cpp) -----------------------------
// Creates the engine wrapper over engine (not owned), lets the operator pick
// the proxy, starts SIP (or opens the configuration dialog), starts the
// NOTIFY queue and resets the telephone records. view may be null (the
// logging view is used). False when the console cannot go on (message shown,
// application end requested).
bool Create(ITelephonyView *view, TSIPUserAgent *engine);
// Unregisters and shuts the engine down; the engine may be freed afterwards.
bool Destroy();
bool VerifySIPConf(bool bVerifyIniConfig);
// No call, transfer or consultation line: settings may restart the stack.
bool IsPhoneIdle();
// Settings saved during a call restart the stack once the phone is idle
// again (called whenever the state is published).
void ApplyPendingSIPRestart();
// Stops a running stack, shows Registering and starts the stack again;
// Offline when it cannot start.
bool EnableSIP();
bool DisableSIP();
bool RegisterToProxy();
bool UnRegisterToProxy();

// --- Call state (TelephonyControllerState.cpp, TelephonyControllerEvents.cpp) -
// Each stores the new state and publishes it (SetState,
// SetAttendedOrSwappedTransferState). tSIPState and tTransferState change
// only in the controller: through these, and where a call's end or a
// cancelled blind transfer clears the transfer quietly (HangUp,
// CancelBlindTransfer) or Destroy leaves the state behind.
void EnterState(TVaxSIPState_OPT tState);
void EnterTransferState(TTransferState_OPT tState, int nStatusCode);
// Publishes tSIPState: call display, enabled controls, status bar.
bool SetState(bool bMissedCall, int nStatusCode);
bool BlockDialPadPanel(bool bBlock);
bool SetRingMode(bool bRinging);

// --- Calls (TelephonyControllerCalls.cpp) -----------------------------------
bool Dial(const QString &sNumber);
bool Answer();
bool HangUp(THangUpReason tReason);
// The call still up (dialling, ringing or answered) goes into the last
// calls, as its hang-up would; the console's close uses it before saving.
bool RecordCallInProgress();
bool SendDigit(const QString &sDigit);
bool UpdateLastCalls(const QString &sNumber, TCallDirection_OPT tCallDirection, bool bMissedCall,
                     bool bCanceledCall, bool bRejectedCall, bool bOnlyFill);
// True when the request's From URI names one of the two configured proxies.
bool ValidateFromURI(const QString &sFromURI);

// --- Toggles (TelephonyControllerToggles.cpp) --------------------------------
bool SetAutoAnswer(TAutoAnswerChange tChange);
bool SetDoNotDisturb();
bool SetHold();
bool SetMicMute();
bool SetSpkMute();
bool SetDTMFMute();
bool SetRec();

// --- Transfers (TelephonyControllerTransfer.cpp) ----------------------------
bool BlindTransfer(const QString &sNumber);
bool CancelBlindTransfer();
// Starts a consultation to sDest or, when C has answered, joins A and C.
bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark);
bool CancelAttendedOrSwappedTransfer();
bool SetAttendedOrSwappedTransferState(int nStatusCode);
bool SwapLinesSwappedTransfer(TSwappedTransferLineType_OPT tType);

// --- Devices and volumes (TelephonyControllerAudio.cpp) ----------------------
// Looks the three configured names up; True when all three exist.
bool ValidateAudioDevices(const QString &sAudioDeviceIn, const QString &sAudioDeviceOut,
                          const QString &sAudioDeviceRing);
bool SetMicVol(int nVolume);
bool SetSpkVol(int nVolume);
bool SetDTMFVol(int nVolume);
bool SetRingVol(int nVolume);
bool SetRingMute();

// --- Timer duties (TelephonyControllerTimers.cpp) ----------------------------
// The main timer's keep-alive period: an idle registered phone refreshes.
void RefreshRegistration();
// The main timer's retry period: an offline phone registers again; in any
// other state the retry stays armed.
void RetryRegistration();
// Every second: a failed dial stays on screen five seconds, then hangs up.
void ExpireFailedDial();

// --- Engine events (TelephonyControllerEvents.cpp) --------------------------
// The engine adapter turns each engine event, and each outcome it cannot
// return to the caller, into one of these calls.
// Registering: the engine starts it, or the main timer retries a failure.
void OnRegistering();
void OnRegistered();
void OnRegistrationFailed(TRegisterRetry tRetry);
void OnUnRegistrationFailed();
void OnIncomingCall(const QString &sCallId, const QString &sDisplayName, const QString &sUserName,
                    const QString &sFromURI, const QString &sToURI);
void OnIncomingCallRingingStarted();
void OnIncomingCallRingingStopped();
void OnConnected(int nLineNo);
void OnProvisionalResponse(int nStatusCode);
void OnFailureResponse(int nLineNo, int nStatusCode, TFailureKind tKind);
void OnTransferFailed();
void OnDisconnected(int nLineNo);
// Inside HangUp's guard: the engine has let the call's line go.
void OnLineReleased(TLineReleased tHow);
// The engine found the caller gone while answering or rejecting: a missed call.
void OnCallGone();

}  // namespace TelephonyController
