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
    if (!pCard)
        return PLAY_NO_CARD;
    if (!QFile::exists(sFileName))
        return PLAY_CANNOT_OPEN;
    // A card's reference count is not atomic: an ended call's teardown may
    // still be releasing this card. Start when it is done.
    if (engine.Teardowns().IsBusy()) {
        pending = TPendingPlay{sFileName, pCard, fGain};
        return PLAY_OK;
    }
    return Start({sFileName, pCard, fGain});
}

SipWavPlayer::TResult SipWavPlayer::Start(const TPendingPlay &play)
{
    pPlayer = ms_media_player_new(engine.Factory(), play.pCard, nullptr, nullptr);
    if (!pPlayer)
        return PLAY_NO_CARD;
    ms_media_player_set_eof_callback(pPlayer, OnEof, this);
    const QByteArray file = QFile::encodeName(play.sFileName);
    if (!QFile::exists(play.sFileName) || !ms_media_player_open(pPlayer, file.constData())) {
        Stop();
        return PLAY_CANNOT_OPEN;
    }
    ms_media_player_set_volume_gain(pPlayer, play.fGain);
    bEnded = false;
    if (!ms_media_player_start(pPlayer)) {
        Stop();
        return PLAY_CANNOT_START;
    }
    return PLAY_OK;
}

void SipWavPlayer::Iterate()
{
    if (!pending || engine.Teardowns().IsBusy())
        return;
    const TPendingPlay play = *pending;
    pending.reset();
    // Whoever asked was told it plays: a failure now is its end.
    if (Start(play) != PLAY_OK)
        bFailedLate = true;
}

void SipWavPlayer::Stop()
{
    pending.reset();
    bFailedLate = false;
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
    if (pending)
        pending->fGain = fGain;
    if (pPlayer)
        ms_media_player_set_volume_gain(pPlayer, fGain);
}

bool SipWavPlayer::TakeEnded()
{
    if (bFailedLate) {
        bFailedLate = false;
        return true;
    }
    // Closing waits for a teardown that runs: the end is taken a turn later.
    if (!pPlayer || engine.Teardowns().IsBusy() || !bEnded.exchange(false))
        return false;
    Stop();
    return true;
}
