// The named choices of the telephony operations, so that a call site says what
// it asks for (HangUp(HANGUP_MISSED), not HangUp(true, false, false)). Shared
// by the controller, the window's command interface and the tests.
#pragma once

namespace TelephonyController {

// How a call ended, for the list of last calls and what the window shows next.
enum THangUpReason {
    HANGUP_ENDED,     // either side hung up a call (or gave up dialling)
    HANGUP_MISSED,    // the caller gave up while the phone rang: kept to call back
    HANGUP_CANCELED,  // an outgoing call cancelled before it was answered
    HANGUP_REJECTED,  // the operator turned a ringing call away
};

// What SetAutoAnswer does: flip the operator's switch, or turn it off.
enum TAutoAnswerChange {
    AUTOANSWER_TOGGLE,
    AUTOANSWER_OFF,
};

// Whether a failed registration arms the main timer's retry.
enum TRegisterRetry {
    REGISTER_RETRY_NONE,
    REGISTER_RETRY_BY_TIMER,
};

// How the engine let a call's line go in a hang-up: a ringing call turned
// away stops the ringing display too.
enum TLineReleased {
    RELEASED_ENDED,
    RELEASED_REJECTED,
};

// Which failure response ended an outgoing call: a 4xx (request failure) or
// a 6xx (general failure).
enum TFailureKind {
    FAILURE_REQUEST,
    FAILURE_GENERAL,
};

}  // namespace TelephonyController
