// The calls' shared ticker: made on demand, ended once idle for a while.
#include "SipCallTicker.h"

#include <mediastreamer2/msticker.h>
#include <pthread.h>

#include "MediaTeardownQueue.h"

// Exported by the library but missing from its headers: the priority it
// gives a stream's own ticker (MS_AUDIO_PRIO, else high).
extern "C" MSTickerPrio __ms_get_default_prio(bool_t is_video);

namespace {

// Calls following each other within this keep the ticker and its thread.
constexpr int kKeepIdleMs = 5000;

}  // namespace

const char *const SipCallTicker::kThreadName = "Audio MSTicker";

SipCallTicker::SipCallTicker(MediaTeardownQueue &teardowns_) : teardowns(teardowns_)
{
    idle.setSingleShot(true);
    idle.setInterval(kKeepIdleMs);
    QObject::connect(&idle, &QTimer::timeout, [this] { EndIfIdle(); });
}

SipCallTicker::~SipCallTicker()
{
    if (pTicker)
        ms_ticker_destroy(pTicker);
}

MSTicker *SipCallTicker::Acquire()
{
    if (!pTicker) {
        MSTickerParams params = {};
        params.name = kThreadName;
        params.prio = __ms_get_default_prio(FALSE);
        pTicker = ms_ticker_new_with_params(&params);
        if (!pTicker)
            return nullptr;
        // Named for the thread lists of top and /proc, where it is the only
        // media thread that outlives a call.
        pthread_setname_np(pTicker->thread, kThreadName);
    }
    ++nUsers;
    idle.stop();
    return pTicker;
}

void SipCallTicker::Release()
{
    if (nUsers > 0 && --nUsers == 0)
        idle.start();
}

void SipCallTicker::EndIfIdle()
{
    if (!pTicker || nUsers > 0)
        return;
    // A teardown still queued may be taking a graph off the ticker.
    if (teardowns.IsBusy()) {
        idle.start();
        return;
    }
    ms_ticker_destroy(pTicker);
    pTicker = nullptr;
}
