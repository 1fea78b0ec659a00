// CTI panel updates shown at most once per frame.
#include "FramePacedPanels.h"

#include <utility>

#include "Records.h"

FramePacedPanels::FramePacedPanels(CtiPanelView &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    // Single shot: each schedule() arms one flush, and nothing arms another until an update is
    // noted after that flush has run.
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &FramePacedPanels::flush);
}

bool FramePacedPanels::hasPending() const
{
    return m_statusPending || !m_parking.empty() || !m_peers.empty() || !m_queueSlots.empty();
}

void FramePacedPanels::schedule()
{
    // An armed frame already covers this update; restarting the timer would only push the flush
    // later.
    if (m_frame.isActive())
        return;
    // Before any frame has been shown, the elapsed time is taken as past the quiet limit, so the
    // first update goes out at once.
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : 2 * kBusyFrameMs + 1;
    // A gap longer than two busy frames (66 ms) counts as a quiet spell and returns the panels to
    // the fast rate.
    if (since > 2 * kBusyFrameMs)
        m_busyFrames = 0;
    const int frame = frameMs();
    // The delay is what is left of the current frame: with a 16 ms frame, 5 ms since the last one
    // gives 11 ms, and 40 ms gives 0, shown at once.
    m_frame.start(int(qBound<qint64>(0, frame - since, frame)));
}

bool FramePacedPanels::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
    // Keyed by space number, so several events for one space within a frame collapse to the last
    // phone number.
    TParkedSpace &space = m_parking[nParkinglotSpace];
    const auto &tables = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
    // The table is read here, when the event arrives, so a short free moment between two parked
    // calls is not lost; the flag is only ever set, never cleared.
    if (tables.vParkinglotList[nParkinglotSpace].tParkinglotState !=
        PARKINGLOT_STATE_INUSE)
        space.bFreedMeanwhile = true;
    space.sPhoneNumber = sPhoneNumber;
    schedule();
    return true;
}

bool FramePacedPanels::UpdatePeerInfo(int nPeerNumber)
{
    m_peers.insert(nPeerNumber);
    schedule();
    return true;
}

bool FramePacedPanels::UpdateQueueInfo(bool, int nQueueNumber, int nQueueCallerPos)
{
    // The set drops repeats of the same queue and slot; bEnterQueue is not kept, because flush
    // reads the table instead.
    m_queueSlots.emplace(nQueueNumber, nQueueCallerPos);
    schedule();
    return true;
}

void FramePacedPanels::UpdateCTIStatusBar(const TCtiStatus &status)
{
    // The text is the last one; a colour, once given, stays until replaced.
    m_status = status;
    m_statusPending = true;
    if (status.bHasColour) {
        m_colourPending = true;
        m_colour = status.nColour;
    }
    schedule();
}

void FramePacedPanels::flush()
{
    // flush() can also be called directly; stopping the timer keeps an armed frame from showing
    // everything a second time.
    m_frame.stop();
    m_sinceFrame.start();
    // Eight flushes with no quiet spell between them switch frameMs() to 33 ms; the count stops
    // rising there.
    m_busyFrames = qMin(m_busyFrames + 1, kFramesBeforeSlowing);
    // Taken first: an update made while showing waits for the next frame.
    const auto parking = std::exchange(m_parking, {});
    const auto peers = std::exchange(m_peers, {});
    const auto queueSlots = std::exchange(m_queueSlots, {});
    const TClientSocketInfo &tables = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
    m_window.BeginPanelUpdates();

    for (const auto &[number, space] : parking) {
        // A space that was freed and taken again within the frame holds a
        // new call: its card starts a new waiting time.
        const int index = number - MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT - 1;
        if (space.bFreedMeanwhile && index >= 0 && index < PARKING_CARDS)
            MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[index].tState =
                PARKINGLOT_STATE_NOTINUSE;
        m_window.UpdateParkinglotInfo(number, space.sPhoneNumber);
    }
    for (int number : peers) m_window.UpdatePeerInfo(number);
    for (const auto &[queue, slot] : queueSlots) {
        const TClientSocketQueueInfo &table = tables.vQueueList[queue];
        // Whether the caller still waits is read from the table at flush time; the slot is
        // range-checked before it indexes bCallerUsed.
        const bool waiting = slot >= 1 && slot <= QUEUE_CALLER_SLOTS && table.bCallerUsed[slot];
        m_window.UpdateQueueInfo(waiting, queue, slot);
    }
    m_window.EndPanelUpdates();
    if (m_statusPending) {
        TCtiStatus status = m_status;
        // A colour given by any status since the last flush is carried, even when the latest
        // status had none.
        status.bHasColour = m_colourPending;
        status.nColour = m_colour;
        m_statusPending = m_colourPending = false;
        m_window.UpdateCTIStatusBar(status);
    }
}
