// TelephonyController: the configured sound devices and the four volumes.
#include "TelephonyController.h"

#include "Catalogue.h"
#include "TelephonyGuard.h"
#include "TelephonyRecords.h"
#include "EngineAdapter.h"

namespace {

// A device number in range, or -1.
int InRange(int nId, int nTotal)
{
    return (nId < 0 || nId >= nTotal) ? -1 : nId;
}

// The default device's name (the dialog stores it in the language it was
// shown in) means the system's default device: the engine's -1, always there.
bool IsDefaultDeviceName(const QString &sName)
{
    for (int nLanguage = 0; nLanguage < 3; ++nLanguage)
        if (sName == CatalogueText(Cat::UI_DEFAULT_DEVICE, nLanguage))
            return true;
    return false;
}

enum TDeviceKind { CAPTURE_DEVICE, PLAYBACK_DEVICE };

// Sets nDevice to the device's number (-1 for the system default); False
// when a named device is missing. The default's name needs no device list.
bool ResolveDevice(const QString &sName, TDeviceKind tKind, int &nDevice)
{
    if (IsDefaultDeviceName(sName)) {
        nDevice = -1;
        return true;
    }
    nDevice = tKind == CAPTURE_DEVICE
                  ? InRange(Vax->GetIDAudioDeviceIn(sName), Vax->GetAudioInDeviceTotal())
                  : InRange(Vax->GetIDAudioDeviceOut(sName), Vax->GetAudioOutDeviceTotal());
    return nDevice >= 0;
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
        const bool bIn = ResolveDevice(sAudioDeviceIn, CAPTURE_DEVICE, Tel().nAudioDeviceIn);
        const bool bOut = ResolveDevice(sAudioDeviceOut, PLAYBACK_DEVICE, Tel().nAudioDeviceOut);
        // The ring plays on an output device.
        const bool bRing =
            ResolveDevice(sAudioDeviceRing, PLAYBACK_DEVICE, Tel().nAudioDeviceRing);
        return bIn && bOut && bRing;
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
