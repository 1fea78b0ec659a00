// A panel view that writes one text line per panel update, and a dump of the
// client tables, for administrators who need to see why a panel shows what
// it shows, and for tests:
//   parking 701 5511999990000 INUSE
//   peer 20001 11 0
//   queue join 10001 1
//   table queue 10001 1 1700000000.12 5511999990000 1
#pragma once

#include <QStringList>

#include "CtiPanelView.h"
#include "Records.h"

class CtiTraceView : public CtiPanelView
{
public:
    // The tables are read for the state after each event.
    explicit CtiTraceView(const TClientSocketInfo &tables) : m_tables(tables) {}

    bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber) override;
    bool UpdatePeerInfo(int nPeerNumber) override;
    bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos) override;
    void UpdateCTIStatusBar(const TCtiStatus &) override {}

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    const TClientSocketInfo &m_tables;
    QStringList m_lines;
};

// "INUSE", "NOTINUSE" or "NONE".
QString ParkinglotStateName(TParkinglotState_OPT state);

// The final tables, each group in ascending order: "table parking <space>
// INUSE" per occupied configured space, "table peer <extension> <code>
// <paused>" per configured extension whose code is not 0 or that is
// paused, "table queue <queue> <slot> <uniqueid> <number> <position>" per
// occupied caller slot of a followed queue.
QStringList DumpCtiTables(const TClientSocketInfo &tables);
