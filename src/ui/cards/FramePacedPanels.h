// Paces the CTI panel updates to the screen's frame rate: the client tables
// change with every event, the cards and the CTI status follow them at most
// once per frame. What an event changed is only noted; the frame brings the
// cards to what the tables hold then, which is what the same events applied
// one by one would have shown. An update after a quiet spell is shown at
// once, so a single event is not delayed. A stream that keeps every frame
// busy is shown at half that rate: nobody reads cards that change faster,
// and painting them is most of what the window does under load.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "CtiPanelView.h"
#include "CtiStatus.h"

class FramePacedPanels : public QObject, public CtiPanelView
{
public:
    static constexpr int kFrameMs = 16;      // about 60 frames a second
    static constexpr int kBusyFrameMs = 33;  // about 30, once the stream keeps on
    static constexpr int kFramesBeforeSlowing = 8;

    explicit FramePacedPanels(CtiPanelView &window, QObject *parent = nullptr);

    bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber) override;
    bool UpdatePeerInfo(int nPeerNumber) override;
    bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos) override;
    void UpdateCTIStatusBar(const TCtiStatus &status) override;

    // Shows everything noted so far now.
    void flush();
    bool hasPending() const;
    // The frame length in use: kFrameMs, or kBusyFrameMs while a stream
    // keeps every frame busy.
    int frameMs() const { return m_busyFrames >= kFramesBeforeSlowing ? kBusyFrameMs : kFrameMs; }

private:
    struct TParkedSpace {
        QString sPhoneNumber;
        bool bFreedMeanwhile = false;  // a new call parked after the last one left
    };
    void schedule();

    CtiPanelView &m_window;
    QTimer m_frame;
    QElapsedTimer m_sinceFrame;
    int m_busyFrames = 0;  // frames since the last quiet spell
    std::map<int, TParkedSpace> m_parking;
    std::set<int> m_peers;
    std::set<std::pair<int, int>> m_queueSlots;  // queue, caller slot
    bool m_statusPending = false;
    TCtiStatus m_status;
    bool m_colourPending = false;
    uint32_t m_colour = 0;
};
