// TelephonyController: the telephony controller between the main window and
// the SIP engine wrapper: call state machine, dialling, answering, hanging
// up, the number box and last calls, transfers, devices and volumes.
#pragma once

#include "Records.h"

#include <QString>

class ITelephonyView;
class TSIPUserAgent;

namespace TelephonyController {

// --- Life cycle (TValidateTelephonyCreate.cpp) -----------------------------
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
bool EnableSIP();
bool DisableSIP();
bool RegisterToProxy();
bool UnRegisterToProxy();

// --- Call state display (TValidateTelephonyState.cpp) ----------------------
// Publishes tSIPState: call display, enabled controls, status bar.
bool SetState(bool bMissedCall, int nStatusCode);
bool BlockDialPadPanel(bool bBlock);
bool SetRingMode(bool bRinging);

// --- Calls (TValidateTelephonyCalls.cpp) -----------------------------------
bool Dial(const QString &sNumber);
bool Answer();
bool HangUp(bool bMissedCall, bool bCanceledCall, bool bRejectedCall);
// The call still up (dialling, ringing or answered) goes into the last
// calls, as its hang-up would; the console's close uses it before saving.
bool RecordCallInProgress();
bool SendDigit(const QString &sDigit);
bool UpdateLastCalls(const QString &sNumber, TCallDirection_OPT tCallDirection, bool bMissedCall,
                     bool bCanceledCall, bool bRejectedCall, bool bOnlyFill);
// True when the request's From URI names one of the two configured proxies.
bool ValidateFromURI(const QString &sFromURI);

// --- Toggles (TValidateTelephonyToggles.cpp) --------------------------------
bool SetAutoAnswer(bool bForceFalse);
bool SetDoNotDisturb();
bool SetHold();
bool SetMicMute();
bool SetSpkMute();
bool SetDTMFMute();
bool SetRec();

// --- Transfers (TValidateTelephonyTransfer.cpp) ----------------------------
bool BlindTransfer(const QString &sNumber);
bool CancelBlindTransfer();
// Starts a consultation to sDest or, when C has answered, joins A and C.
bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark);
bool CancelAttendedOrSwappedTransfer();
bool SetAttendedOrSwappedTransferState(int nStatusCode);
bool SwapLinesSwappedTransfer(TSwappedTransferLineType_OPT tType);

// --- Devices and volumes (TValidateTelephonyAudio.cpp) ----------------------
// Looks the three configured names up; True when all three exist.
bool ValidateAudioDevices(const QString &sAudioDeviceIn, const QString &sAudioDeviceOut,
                          const QString &sAudioDeviceRing);
bool SetMicVol(int nVolume);
bool SetSpkVol(int nVolume);
bool SetDTMFVol(int nVolume);
bool SetRingVol(int nVolume);
bool SetRingMute();

}  // namespace TelephonyController
