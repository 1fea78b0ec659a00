// The local WAV player (ring, ring-back, key tone, beep) on a chosen
// playback card, with a volume and an end-of-playback flag polled by the engine.
#pragma once

#include <QString>
#include <atomic>
#include <optional>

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
    // While an ended call is still being torn down (the beep after a hang-up)
    // the sound is only checked and then started by Iterate once the teardown
    // is done, a few milliseconds later, instead of holding the caller.
    TResult Play(const QString &sFileName, _MSSndCard *pCard, float fGain);
    void Stop();
    bool IsActive() const { return pPlayer != nullptr || pending.has_value(); }
    void SetGain(float fGain);

    // Call every few tens of milliseconds on the UI thread: starts a
    // postponed sound.
    void Iterate();
    // True once when the file played to its end, or a postponed sound could
    // not start (the player is then closed).
    bool TakeEnded();

private:
    struct TPendingPlay {
        QString sFileName;
        _MSSndCard *pCard = nullptr;
        float fGain = 1.0f;
    };

    SipMediaEngine &engine;
    _MSMediaPlayer *pPlayer = nullptr;
    std::atomic<bool> bEnded{false};
    std::optional<TPendingPlay> pending;  // waits for the teardowns to end
    bool bFailedLate = false;             // a postponed sound did not start

    TResult Start(const TPendingPlay &play);
    static void OnEof(void *pUser);
};
