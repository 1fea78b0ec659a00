// The mixed recording of a running call, built only while it records: a tee
// put before the encoder (what we send) and a spare pin of the call's receive
// tee (what we hear) feed a mixer whose sum mediastreamer2's file recorder
// writes as a PCM WAV file at the call's sample rate. Calls that are not
// recorded carry none of it.
#pragma once

#include <QByteArray>

struct _AudioStream;
struct _MSFactory;
struct _MSFilter;

class SipCallRecorder {
public:
    explicit SipCallRecorder(_MSFactory *pFactory);
    ~SipCallRecorder();
    SipCallRecorder(const SipCallRecorder &) = delete;
    SipCallRecorder &operator=(const SipCallRecorder &) = delete;

    // Joins the graph of a running stream and writes into fileName (a new
    // file) from now on. False, with the graph unchanged, when the file or a
    // filter cannot be made or the stream has no encoder input to tap.
    bool Start(_AudioStream *pStream, _MSFilter *pReceiveTee, int nReceivePin,
               const QByteArray &fileName);
    // Leaves the graph and closes the file; nothing when not started.
    void Stop();
    bool IsRunning() const { return pStream != nullptr; }

private:
    _MSFactory *pFactory;
    _AudioStream *pStream = nullptr;
    _MSFilter *pReceiveTee = nullptr;
    int nReceivePin = 0;
    _MSFilter *pSendTee = nullptr;
    _MSFilter *pMixer = nullptr;
    _MSFilter *pWriter = nullptr;

    void DestroyFilters();
};
