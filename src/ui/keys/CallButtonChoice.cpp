// The call button's choice.
#include "CallButtonChoice.h"

TCallButtonAction CallButtonChoice(TVaxSIPState_OPT tState, TTransferState_OPT tTransfer)
{
    switch (tState) {
        case STATE_INCALL:
            // During a consultation the button gives it up; once the held
            // caller has gone (A_ABORT) it ends the call that is left.
            if (tTransfer != TRANSFER_NONE && tTransfer != TRANSFER_INCALL_A_ABORT)
                return CALLBUTTON_GIVE_UP_CONSULTATION;
            return CALLBUTTON_HANG_UP;
        case STATE_DIALING:
            return CALLBUTTON_CANCEL;
        case STATE_RINGING:
            return CALLBUTTON_ANSWER;
        case STATE_ONLINE:
            if (tTransfer == TRANSFER_INCALL_A_ABORT)
                return CALLBUTTON_GIVE_UP_CONSULTATION;
            return tTransfer == TRANSFER_NONE ? CALLBUTTON_DIAL : CALLBUTTON_NOTHING;
        default:
            return CALLBUTTON_NOTHING;
    }
}

TCallButtonAction CallButtonChoice()
{
    const TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
    return CallButtonChoice(tel.tSIPState, tel.MyTransferCallInfo.tTransferState);
}

bool EnterPressesCallButton(TCallButtonAction tAction)
{
    return tAction == CALLBUTTON_ANSWER || tAction == CALLBUTTON_DIAL;
}

bool F4PressesCallButton(TCallButtonAction tAction)
{
    return tAction == CALLBUTTON_HANG_UP || tAction == CALLBUTTON_CANCEL ||
           tAction == CALLBUTTON_GIVE_UP_CONSULTATION;
}
