// Local sounds on the engine's WAV player, guarded by crsAudioControl.
#include "LocalSounds.h"

#include "Log.h"
#include "Records.h"
#include "EngineAdapter.h"
#include "TelephonyGuard.h"

#include <QFileInfo>

namespace {

void ClearAudioControlRunning()
{
    std::lock_guard<std::recursive_mutex> lock(crsAudioControl);
    MyAppInfo.bAudioControlRunning = false;
}

// True when this request may play: nothing else is playing. Marks the
// player as taken.
bool TakeAudioControl()
{
    try {
        std::lock_guard<std::recursive_mutex> lock(crsAudioControl);
        if (MyAppInfo.bAudioControlRunning)
            return false;
        MyAppInfo.bAudioControlRunning = true;
    } catch (...) {
        // Go on as if the player were free.
    }
    return true;
}

bool PlayLocalSound(const char *operation, const QString &sFileName, int nDevice)
{
    return Guarded("TValidate", operation, LOG_VALIDATE, [&] {
        if (!TakeAudioControl())
            return true;  // dropped: the sound that plays goes on
        const QString sPath = MyAppInfo.sAppFilePath + QStringLiteral("Lib/") + sFileName;
        TSIPUserAgent *engine = Vax ? Vax->Engine() : nullptr;
        bool bPlaying = false;
        if (engine && QFileInfo(sPath).isFile() && !engine->PlayerIsActive()) {
            engine->PlayerSetDevice(nDevice);
            bPlaying = engine->PlayerPlay(sPath);
        }
        // No playback means no end-of-playback event: free the player now,
        // or no local sound would ever play again.
        if (!bPlaying)
            ClearAudioControlRunning();
        return true;
    });
}

}  // namespace

namespace LocalSounds {

bool PlayAudioRingIn(int nDevice)
{
    return PlayLocalSound("PlayAudioRingIn", MyConfigInfo.sRingFileNameIn, nDevice);
}

bool PlayAudioRingOut(int nDevice)
{
    return PlayLocalSound("PlayAudioRingOut", MyConfigInfo.sRingFileNameOut, nDevice);
}

bool PlayAudioDTMF(int nDevice)
{
    return PlayLocalSound("PlayAudioDTMF", MyConfigInfo.sDTMFFileName, nDevice);
}

bool PlayAudioBeep(int nDevice)
{
    return PlayLocalSound("PlayAudioBeep", MyConfigInfo.sBeepFileName, nDevice);
}

bool StopAudioRing()
{
    return true;
}

void wavPlayAudioDeactivate()
{
    try {
        ClearAudioControlRunning();
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.wavPlayAudioDeactivate"), LOG_APP,
                          QString::fromLocal8Bit(e.what()),
                          QStringLiteral("wavPlayAudioDeactivate"));
    }
}

}  // namespace LocalSounds
