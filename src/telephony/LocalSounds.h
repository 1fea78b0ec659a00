// The four local sounds (incoming ring, ring-back, received key tone, hang-up
// beep), played one at a time on the engine's local WAV player.
#pragma once

#include <QString>

namespace LocalSounds {
// Each plays its file from the program's Lib folder on the given output
// device. A request while another sound plays is dropped (True).
bool PlayAudioRingIn(int nDevice);
bool PlayAudioRingOut(int nDevice);
bool PlayAudioDTMF(int nDevice);
bool PlayAudioBeep(int nDevice);
// Does nothing: a ring stops at the end of its file and is not repeated
// once the call state changes.
bool StopAudioRing();
// The player reached the end of a sound: the next one may play.
void wavPlayAudioDeactivate();
}  // namespace LocalSounds
