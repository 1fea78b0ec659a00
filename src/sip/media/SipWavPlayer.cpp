// Local WAV playback over mediastreamer2's media player.
#include "SipWavPlayer.h"

#include "SipMediaEngine.h"

#include <QFile>

#include <mediastreamer2/msmediaplayer.h>

SipWavPlayer::SipWavPlayer(SipMediaEngine &engine_) : engine(engine_) {}

SipWavPlayer::~SipWavPlayer()
{
    Stop();
}

void SipWavPlayer::OnEof(void *pUser)
{
    // Runs on a media thread: only raise the flag.
    static_cast<SipWavPlayer *>(pUser)->bEnded = true;
}

SipWavPlayer::TResult SipWavPlayer::Play(const QString &sFileName, MSSndCard *pCard, float fGain)
{
    Stop();
    // A card's reference count is not atomic: an ended call's teardown may
    // still be releasing this card.
    engine.Teardowns().WaitForAll();
    if (!pCard)
        return PLAY_NO_CARD;
    pPlayer = ms_media_player_new(engine.Factory(), pCard, nullptr, nullptr);
    if (!pPlayer)
        return PLAY_NO_CARD;
    ms_media_player_set_eof_callback(pPlayer, OnEof, this);
    const QByteArray file = QFile::encodeName(sFileName);
    if (!QFile::exists(sFileName) || !ms_media_player_open(pPlayer, file.constData())) {
        Stop();
        return PLAY_CANNOT_OPEN;
    }
    ms_media_player_set_volume_gain(pPlayer, fGain);
    bEnded = false;
    if (!ms_media_player_start(pPlayer)) {
        Stop();
        return PLAY_CANNOT_START;
    }
    return PLAY_OK;
}

void SipWavPlayer::Stop()
{
    if (!pPlayer)
        return;
    engine.Teardowns().WaitForAll();
    ms_media_player_close(pPlayer);
    ms_media_player_free(pPlayer);
    pPlayer = nullptr;
    bEnded = false;
}

void SipWavPlayer::SetGain(float fGain)
{
    if (pPlayer)
        ms_media_player_set_volume_gain(pPlayer, fGain);
}

bool SipWavPlayer::TakeEnded()
{
    if (!pPlayer || !bEnded.exchange(false))
        return false;
    Stop();
    return true;
}
