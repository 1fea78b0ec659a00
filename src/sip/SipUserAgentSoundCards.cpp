// SipUserAgent: the sound cards offered to the console, rescanned while idle.
#include "SipUserAgent.h"

#include "SipAudioLine.h"
#include "SipMediaEngine.h"
#include "SipWavPlayer.h"

#include <QDateTime>

void SipUserAgent::ReloadCardsWhenIdle()
{
    // Cards come and go (headsets); rescan at most every three seconds and only
    // while no call, ended call still being torn down or local sound holds one.
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    if (nNow - nCardsLoadedMs < 3000 || pPlayer->IsActive() || pMedia->Teardowns().IsBusy())
        return;
    for (const TLine &line : vLines)
        if (line.pAudio && line.pAudio->IsRunning())
            return;
    pMedia->ReloadCards();
    nCardsLoadedMs = nNow;
}

int SipUserAgent::GetAudioInDevTotal()
{
    ReloadCardsWhenIdle();
    nLastError = 0;
    return pMedia->CaptureNames().size();
}

int SipUserAgent::GetAudioOutDevTotal()
{
    ReloadCardsWhenIdle();
    nLastError = 0;
    return pMedia->PlaybackNames().size();
}

QString SipUserAgent::CardNameAt(const QStringList &names, int DeviceId, int nFailCode)
{
    if (DeviceId < 0 || DeviceId >= names.size()) {
        Fail(nFailCode);
        return QString();
    }
    nLastError = 0;
    return names[DeviceId];
}

QString SipUserAgent::GetAudioInDevName(int DeviceId)
{
    return CardNameAt(pMedia->CaptureNames(), DeviceId, SIPUA_MIC_UNUSABLE);
}

QString SipUserAgent::GetAudioOutDevName(int DeviceId)
{
    return CardNameAt(pMedia->PlaybackNames(), DeviceId, SIPUA_SPK_UNUSABLE);
}
