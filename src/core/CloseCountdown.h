// The end of the close countdown, for every layer: what a close waits for
// from peers (the SIP stack's answers to its BYEs and un-REGISTER) never
// outlasts it, so a dead PBX cannot make the close overrun.
#pragma once

// The close countdown begins: it ends nMs from now.
void StartCloseCountdown(int nMs);
// No close under way any more (a new start; tests).
void ClearCloseCountdown();
// nMs, cut to what is left of a close countdown under way (0 once it ended).
int WithinCloseCountdown(int nMs);
