// TelephonyController: the configured sound devices and the four volumes.
#include "TelephonyController.h"

#include "TelephonyGuard.h"
#include "TelephonyRecords.h"
#include "EngineAdapter.h"

namespace {

// A device number in range, or -1.
int InRange(int nId, int nTotal)
{
    return (nId < 0 || nId >= nTotal) ? -1 : nId;
}

TSIPUserAgent *Engine()
{
    return Vax ? Vax->Engine() : nullptr;
}

}  // namespace

namespace TelephonyController {

bool ValidateAudioDevices(const QString &sAudioDeviceIn, const QString &sAudioDeviceOut,
                          const QString &sAudioDeviceRing)
{
    return Guarded("TValidateTelephony", "ValidateAudioDevices", LOG_VALIDATE, [&] {
        if (!Vax)
            return false;
        Tel().nAudioDeviceIn =
            InRange(Vax->GetIDAudioDeviceIn(sAudioDeviceIn), Vax->GetAudioInDeviceTotal());
        Tel().nAudioDeviceOut =
            InRange(Vax->GetIDAudioDeviceOut(sAudioDeviceOut), Vax->GetAudioOutDeviceTotal());
        // The ring plays on an output device.
        Tel().nAudioDeviceRing =
            InRange(Vax->GetIDAudioDeviceOut(sAudioDeviceRing), Vax->GetAudioOutDeviceTotal());
        return Tel().nAudioDeviceIn >= 0 && Tel().nAudioDeviceOut >= 0 &&
               Tel().nAudioDeviceRing >= 0;
    });
}

bool SetMicVol(int nVolume)
{
    return Guarded("TValidateTelephony", "SetMicVol", LOG_VALIDATE, [&] {
        if (Tel().tSIPState == STATE_NONE)
            return true;
        return Vax && Vax->SetMicVol(0, nVolume);
    });
}

bool SetSpkVol(int nVolume)
{
    return Guarded("TValidateTelephony", "SetSpkVol", LOG_VALIDATE, [&] {
        if (Tel().tSIPState == STATE_NONE)
            return true;
        return Vax && Vax->SetSpkVol(0, nVolume);
    });
}

bool SetDTMFVol(int nVolume)
{
    return Guarded("TValidateTelephony", "SetDTMFVol", LOG_VALIDATE, [&] {
        if (Tel().tSIPState == STATE_NONE)
            return true;
        return Vax && Vax->SetDTMFVol(0, nVolume);
    });
}

bool SetRingVol(int nVolume)
{
    return Guarded("TValidateTelephony", "SetRingVol", LOG_VALIDATE, [&] {
        Tel().nRingVol = nVolume;
        if (TSIPUserAgent *engine = Engine())
            engine->PlayerSetVolume(nVolume * 10);
        return true;
    });
}

bool SetRingMute()
{
    return Guarded("TValidateTelephony", "SetRingMute", LOG_VALIDATE, [&] {
        TSIPUserAgent *engine = Engine();
        if (Tel().bInRingMute) {
            if (engine)
                engine->PlayerSetVolume(Tel().nRingVol * 10);
            Tel().bInRingMute = false;
        } else {
            if (engine)
                engine->PlayerSetVolume(0);
            Tel().bInRingMute = true;
        }
        return true;
    });
}

}  // namespace TelephonyController
