// The mediastreamer2 factory of the engine: sound cards listed by number,
// codec availability, the pump of media events onto the UI thread and the
// ticker the calls' audio runs on.
#pragma once

#include <QString>
#include <QStringList>

#include "MediaTeardownQueue.h"
#include "SipCallTicker.h"

struct _MSFactory;
struct _MSSndCard;

class SipMediaEngine {
public:
    SipMediaEngine();
    ~SipMediaEngine();
    SipMediaEngine(const SipMediaEngine &) = delete;
    SipMediaEngine &operator=(const SipMediaEngine &) = delete;

    _MSFactory *Factory() const { return pFactory; }

    // Card names as "<driver> Unknown: <description>", numbered from 0.
    QStringList CaptureNames() const;
    QStringList PlaybackNames() const;
    // The card of a number; -1 gives the default card. nullptr when out of range.
    _MSSndCard *CaptureCard(int nDeviceId) const;
    _MSSndCard *PlaybackCard(int nDeviceId) const;
    // Scans the cards again (only call it while no stream or player uses one).
    void ReloadCards();

    bool IsCodecSupported(const char *pMime) const;

    // Delivers pending filter notifications (runs their callbacks here);
    // nothing while a teardown runs, which may be destroying their filters.
    void PumpEvents();

    // Where ended streams are torn down, off the UI thread.
    MediaTeardownQueue &Teardowns() { return teardowns; }

    // The one ticker every call's stream runs on.
    SipCallTicker &CallTicker() { return callTicker; }

private:
    _MSFactory *pFactory = nullptr;
    MediaTeardownQueue teardowns;
    SipCallTicker callTicker{teardowns};  // ended before the teardown worker
};
