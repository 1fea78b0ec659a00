// EngineAdapter: the engine's sound devices by number and name, and the volumes.
#include "EngineAdapter.h"

#include "TelephonyGuard.h"
#include "TelephonyRecords.h"

namespace {

// Volume bar positions 0..10 give the engine's 5..255.
int ScaledVolume(int nVolume)
{
    // Bar position 0 gives 5, 4 gives 105 and 10 gives 255; values outside 0..10 are not clamped,
    // so 11 gives 280.
    return nVolume * 25 + 5;
}

}  // namespace

int EngineAdapter::GetAudioInDeviceTotal()
{
    // The 0 passed here is the declared failure value, so a failed count reads as no devices.
    return GuardedOperation<int>("TVax", "GetAudioInDeviceTotal", LOG_SIP, 0,
                                 [&] { return m_engine->GetAudioInDevTotal(); });
}

int EngineAdapter::GetAudioOutDeviceTotal()
{
    return GuardedOperation<int>("TVax", "GetAudioOutDeviceTotal", LOG_SIP, 0,
                                 [&] { return m_engine->GetAudioOutDevTotal(); });
}

bool EngineAdapter::GetListAudioDeviceIn(QStringList &list)
{
    return Guarded("TVax", "GetListAudioDeviceIn", LOG_SIP, [&] {
        // The list is cleared first, so the name at index id is device id.
        list.clear();
        // A failed count yields 0 devices and so an empty list that is still reported as success.
        const int nTotal = GetAudioInDeviceTotal();
        for (int id = 0; id < nTotal; ++id)
            list.append(m_engine->GetAudioInDevName(id));
        return true;
    });
}

bool EngineAdapter::GetListAudioDeviceOut(QStringList &list)
{
    return Guarded("TVax", "GetListAudioDeviceOut", LOG_SIP, [&] {
        list.clear();
        const int nTotal = GetAudioOutDeviceTotal();
        for (int id = 0; id < nTotal; ++id)
            list.append(m_engine->GetAudioOutDevName(id));
        return true;
    });
}

int EngineAdapter::GetIDAudioDeviceIn(const QString &sDeviceParam)
{
    return GuardedOperation<int>("TVax", "GetIDAudioDeviceIn", LOG_SIP, -1, [&] {
        const int nTotal = GetAudioInDeviceTotal();
        for (int id = 0; id < nTotal; ++id) {
            // Names are compared exactly, case included; when two devices share a name, the lower
            // id wins.
            if (m_engine->GetAudioInDevName(id) == sDeviceParam)
                return id;
        }
        return -1;
    });
}

int EngineAdapter::GetIDAudioDeviceOut(const QString &sDeviceParam)
{
    return GuardedOperation<int>("TVax", "GetIDAudioDeviceOut", LOG_SIP, -1, [&] {
        const int nTotal = GetAudioOutDeviceTotal();
        for (int id = 0; id < nTotal; ++id) {
            if (m_engine->GetAudioOutDevName(id) == sDeviceParam)
                return id;
        }
        return -1;
    });
}

// The line number is ignored: the engine's microphone volume is not set per line.
bool EngineAdapter::SetMicVol(int, int nVolume)
{
    return Guarded("TVax", "SetMicVol", LOG_SIP, [&] {
        m_engine->SetMicVolume(ScaledVolume(nVolume));
        // The unscaled bar position is stored, not the engine value.
        Tel().nMicVol = nVolume;
        return true;
    });
}

bool EngineAdapter::SetSpkVol(int, int nVolume)
{
    return Guarded("TVax", "SetSpkVol", LOG_SIP, [&] {
        m_engine->SetSpkVolume(ScaledVolume(nVolume));
        Tel().nSpkVol = nVolume;
        return true;
    });
}

bool EngineAdapter::SetDTMFVol(int, int nVolume)
{
    return Guarded("TVax", "SetDTMFVol", LOG_SIP, [&] {
        // Unlike microphone and speaker, the DTMF volume goes to the engine unscaled.
        m_engine->SetDTMFVolume(nVolume);
        // SetDTMFMute restores this stored value when the mute is lifted, so it must not be
        // overwritten with 0 while muted.
        Tel().nDTMFVol = nVolume;
        return true;
    });
}
