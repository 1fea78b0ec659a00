// What the green-red call button does now, by call and transfer state: the
// one place that decides it. The button does it on a click; Enter and F4
// press the button only for their share of it (Enter answers and dials, F4
// ends what is under way), so no key can do what the button would not.
#pragma once

#include "Records.h"

enum TCallButtonAction {
    CALLBUTTON_NOTHING,               // no call action now: the button shows balloon 6002
    CALLBUTTON_DIAL,                  // idle: dial the number box
    CALLBUTTON_ANSWER,                // ringing
    CALLBUTTON_HANG_UP,               // in a call
    CALLBUTTON_CANCEL,                // dialling: give the call up (CANCEL)
    CALLBUTTON_GIVE_UP_CONSULTATION,  // a consultation or a park being set up:
                                      // line 1 ends, the held caller comes back
};

TCallButtonAction CallButtonChoice(TVaxSIPState_OPT tState, TTransferState_OPT tTransfer);
// The same for the call as it stands (MyAppControl.MyTelephonyInfo).
TCallButtonAction CallButtonChoice();

// Enter presses the button to answer or to dial, never to end a call.
bool EnterPressesCallButton(TCallButtonAction tAction);
// F4 presses it to hang up, cancel a dial or give up a consultation.
bool F4PressesCallButton(TCallButtonAction tAction);
