// A call's mixed recording as a small graph joined to the running stream.
#include "SipCallRecorder.h"

#include <mediastreamer2/mediastream.h>
#include <mediastreamer2/msaudiomixer.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msinterfaces.h>
#include <mediastreamer2/msticker.h>

#include "SipGraphSplice.h"

SipCallRecorder::SipCallRecorder(MSFactory *pFactory_) : pFactory(pFactory_) {}

SipCallRecorder::~SipCallRecorder()
{
    // Stopping here means a recorder destroyed mid-call still takes its filters out of the
    // stream's graph and closes the file before they are freed.
    Stop();
}

bool SipCallRecorder::Start(AudioStream *pStream_, MSFilter *pReceiveTee_, int nReceivePin_,
                            const QByteArray &fileName)
{
    // A second Start on a running recorder first ends the earlier recording, so one recorder holds
    // at most one graph and one file.
    Stop();
    MSTicker *pTicker = pStream_->ms.sessions.ticker;
    MSFilter *pEncoder = pStream_->ms.encoder;
    // The send tee goes on the link into encoder input 0; with no ticker, receive tee or such a
    // link, nothing has been made yet, so returning leaves nothing to undo.
    if (!pTicker || !pReceiveTee_ || !pEncoder || !pEncoder->inputs[0])
        return false;
    pSendTee = ms_factory_create_filter(pFactory, MS_TEE_ID);
    pMixer = ms_factory_create_filter(pFactory, MS_AUDIO_MIXER_ID);
    pWriter = ms_factory_create_filter(pFactory, MS_FILE_REC_ID);
    if (!pSendTee || !pMixer || !pWriter) {
        DestroyFilters();
        return false;
    }
    // Both sides summed into one channel at the call's rate, as heard.
    int nRate = pStream_->sample_rate > 0 ? pStream_->sample_rate : 8000;
    // A stream reporting sample_rate 0 and nchannels 0 is recorded as 8000 Hz mono.
    int nChannels = pStream_->nchannels > 0 ? pStream_->nchannels : 1;
    int nConference = 0;
    // Passing 0 leaves conference mode off, so the mixer sums its inputs into output 0.
    ms_filter_call_method(pMixer, MS_AUDIO_MIXER_ENABLE_CONFERENCE_MODE, &nConference);
    ms_filter_call_method(pMixer, MS_FILTER_SET_SAMPLE_RATE, &nRate);
    ms_filter_call_method(pMixer, MS_FILTER_SET_NCHANNELS, &nChannels);
    ms_filter_call_method(pWriter, MS_FILTER_SET_SAMPLE_RATE, &nRate);
    ms_filter_call_method(pWriter, MS_FILTER_SET_NCHANNELS, &nChannels);
    // The file is opened before the graph is touched, so a failure here leaves the running call
    // unchanged.
    if (ms_filter_call_method(pWriter, MS_RECORDER_OPEN,
                              const_cast<char *>(fileName.constData())) != 0) {
        DestroyFilters();
        return false;
    }
    {
        SipTickerLock lock(pTicker);
        // What we send: the link into the encoder.
        const MSCPoint feed = pEncoder->inputs[0]->prev;
        if (!SpliceTeeAfter(feed.filter, feed.pin, pSendTee, pTicker)) {
            // The file was already opened above, so it is closed before the filters go.
            ms_filter_call_method_noarg(pWriter, MS_RECORDER_CLOSE);
            DestroyFilters();
            return false;
        }
        // The send tee's output 0 still feeds the encoder, so its output 1 goes to mixer pin 0,
        // and the receive side goes to mixer pin 1.
        ms_filter_link(pSendTee, 1, pMixer, 0);
        ms_filter_link(pReceiveTee_, nReceivePin_, pMixer, 1);
        ms_filter_link(pMixer, 0, pWriter, 0);
        // The send tee was prepared by SpliceTeeAfter; the mixer and writer are prepared here
        // under the same lock so they are ready on the next tick.
        PreprocessFilter(pMixer, pTicker);
        PreprocessFilter(pWriter, pTicker);
        ms_filter_call_method_noarg(pWriter, MS_RECORDER_START);
    }
    // The fields are set only after success, so IsRunning and Stop only ever see a complete graph.
    pStream = pStream_;
    pReceiveTee = pReceiveTee_;
    nReceivePin = nReceivePin_;
    return true;
}

void SipCallRecorder::Stop()
{
    if (!pStream)
        return;
    {
        SipTickerLock lock(pStream->ms.sessions.ticker);
        ms_filter_unlink(pReceiveTee, nReceivePin, pMixer, 1);
        ms_filter_unlink(pSendTee, 1, pMixer, 0);
        UnspliceTee(pSendTee);
        ms_filter_unlink(pMixer, 0, pWriter, 0);
    }
    // The writer no longer has an input, so no tick writes while the file is paused and closed.
    ms_filter_call_method_noarg(pWriter, MS_RECORDER_PAUSE);
    ms_filter_call_method_noarg(pWriter, MS_RECORDER_CLOSE);
    PostprocessFilter(pWriter);
    PostprocessFilter(pMixer);
    PostprocessFilter(pSendTee);
    // Postprocess runs before destroy, as each filter has left the graph.
    DestroyFilters();
    pStream = nullptr;
    pReceiveTee = nullptr;
}

void SipCallRecorder::DestroyFilters()
{
    // Each pointer is cleared so that a later call never destroys the same filter twice.
    for (MSFilter **ppFilter : {&pSendTee, &pMixer, &pWriter}) {
        if (*ppFilter)
            ms_filter_destroy(*ppFilter);
        *ppFilter = nullptr;
    }
}
