// Who is calling, on screen before the operator answers: the call panel,
// the tray tooltip and a short balloon name the caller; a missed caller's
// number waiting in the number box steps aside while another call rings.
#pragma once

#include <QString>

namespace TelephonyCallerDisplay {

// How long the balloon of a ringing call stays (seconds, one more on
// screen): most calls are answered within ten seconds, and the next
// balloon replaces it anyway.
constexpr int kRingingBalloonSeconds = 5;

// "<name> <number>" of the call on line 0 (the name is the From display
// name of an incoming call), or the number alone.
QString CurrentCaller();

// A call is about to ring: when the number box still shows the last missed
// caller's number, it is put aside (it stays first in the last calls) and
// the box shows the placeholder, so the operator never reads it as the new
// caller's number.
void PutMissedNumberAside();
// The phone is idle again after a call that was not missed: the number put
// aside goes back into the box, ready to call back. False when there was none.
bool RestoreMissedNumber();
// A missed call shows its own number: whatever was put aside is dropped.
void ForgetMissedNumber();

// The ringing call on the call panel (caption, hint) and in the tray tooltip.
void ShowRingingCaller();
// The balloon "<name> <number>" when a call starts ringing.
void AnnounceRingingCaller();

}  // namespace TelephonyCallerDisplay
