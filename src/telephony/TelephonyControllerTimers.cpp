// TelephonyController: what the main timer's and the one-second timer's
// telephony duties do to the registration and the call state.
#include "TelephonyController.h"

#include "TelephonyHooks.h"
#include "TelephonyRecords.h"

namespace TelephonyController {

void RefreshRegistration()
{
    // Only an idle registered phone refreshes; a call must not be disturbed.
    // A refresh, not an un-register first: without its contact the PBX
    // would turn away the calls arriving in between, every period.
    if (Tel().tSIPState == STATE_ONLINE)
        RegisterToProxy();
}

void RetryRegistration()
{
    if (Tel().tSIPState != STATE_OFFLINE)
        return;
    OnRegistering();
    TControlTimerInfo &control = MyMainTimer.MyControlTimer;
    control.nRetryRegisterInterval = 0;
    control.bRetryRegisterEnabled = false;
    UnRegisterToProxy();
    TelephonyPause(100, false);
    RegisterToProxy();
}

void ExpireFailedDial()
{
    const TVaxSIPState_OPT tState = Tel().tSIPState;
    if (tState != STATE_DIAL_BUSY && tState != STATE_DIAL_NOANSWER && tState != STATE_DIAL_ERROR)
        return;
    // HangUp resets the count.
    if (++Tel().nErrorCount > 5)
        HangUp(HANGUP_ENDED);
}

}  // namespace TelephonyController
