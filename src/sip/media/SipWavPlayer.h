// The local WAV player (ring, ring-back, key tone, beep) on a chosen
// playback card, with a volume and an end-of-playback flag polled by the engine.
#pragma once

#include <QString>

#include <atomic>

class SipMediaEngine;
struct _MSMediaPlayer;
struct _MSSndCard;

class SipWavPlayer {
public:
    explicit SipWavPlayer(SipMediaEngine &engine);
    ~SipWavPlayer();
    SipWavPlayer(const SipWavPlayer &) = delete;
    SipWavPlayer &operator=(const SipWavPlayer &) = delete;

    enum TResult { PLAY_OK, PLAY_NO_CARD, PLAY_CANNOT_OPEN, PLAY_CANNOT_START };
    TResult Play(const QString &sFileName, _MSSndCard *pCard, float fGain);
    void Stop();
    bool IsActive() const { return pPlayer != nullptr; }
    void SetGain(float fGain);

    // True once when the file played to its end (the player is then closed).
    bool TakeEnded();

private:
    SipMediaEngine &engine;
    _MSMediaPlayer *pPlayer = nullptr;
    std::atomic<bool> bEnded{false};
    static void OnEof(void *pUser);
};
