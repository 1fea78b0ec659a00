// The one mediastreamer2 ticker that runs the audio of every call: made for
// the first call, kept while calls follow each other, and ended a few seconds
// after the last call's stream is gone (a running ticker wakes its thread a
// hundred times a second). Used on the UI thread only.
#pragma once

#include <QTimer>

class MediaTeardownQueue;
struct _MSTicker;

class SipCallTicker {
public:
    // The thread's name, as the library names a stream's own ticker.
    static const char *const kThreadName;

    explicit SipCallTicker(MediaTeardownQueue &teardowns);
    // Ends the ticker; every stream given one must be gone.
    ~SipCallTicker();
    SipCallTicker(const SipCallTicker &) = delete;
    SipCallTicker &operator=(const SipCallTicker &) = delete;

    // The ticker for a stream about to start, made when there is none;
    // nullptr when the library could not make one.
    _MSTicker *Acquire();
    // A stream given the ticker by Acquire is gone: its graph has left the
    // ticker (its teardown has run).
    void Release();
    bool IsRunning() const { return pTicker != nullptr; }

private:
    MediaTeardownQueue &teardowns;
    _MSTicker *pTicker = nullptr;
    int nUsers = 0;
    QTimer idle;  // once, after the last stream went

    void EndIfIdle();
};
