// The telephony duties of the main window's timers, one call per tick: the
// window's tmrMain (every 5 s) and tmrOneSec (every second) call these.
#pragma once

// The main timer's duty counting: adds one tick to counter and tells whether
// a duty with a period of nPeriodSeconds fires now (then the counter restarts).
// A period of P seconds fires every (P div 5) + 1 ticks.
bool MainTimerDutyFires(int &counter, int nPeriodSeconds);

namespace TelephonyTimers {
// Main timer: keep-alive re-registration, retry of a failed registration
// and the audio-device check. Does nothing while the console is closing.
void MainTimerTick();
// One-second timer: call duration, hang-up of a failed dial on its sixth
// second, repetition of the ring and ring-back sounds.
void OneSecondTick();
}  // namespace TelephonyTimers
