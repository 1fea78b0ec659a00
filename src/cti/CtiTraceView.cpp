// One text line per panel update, and a dump of the client tables.
#include "CtiTraceView.h"

// Any value other than INUSE and NOTINUSE, including NONE itself, is named "NONE".
QString ParkinglotStateName(TParkinglotState_OPT state)
{
    switch (state) {
        case PARKINGLOT_STATE_INUSE:
            return QStringLiteral("INUSE");
        case PARKINGLOT_STATE_NOTINUSE:
            return QStringLiteral("NOTINUSE");
        default:
            return QStringLiteral("NONE");
    }
}

bool CtiTraceView::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
    // A space missing from the table is still traced, with state NONE, instead of being skipped.
    const TParkinglotState_OPT state =
        m_tables.vParkinglotList.contains(nParkinglotSpace)
            ? m_tables.vParkinglotList[nParkinglotSpace].tParkinglotState
            : PARKINGLOT_STATE_NONE;
    // The two-argument arg fills %2 and %3 in one pass, so a "%" inside the phone number is not
    // substituted again.
    m_lines << QStringLiteral("parking %1 %2 %3")
                   .arg(nParkinglotSpace)
                   .arg(sPhoneNumber, ParkinglotStateName(state));
    return true;
}

bool CtiTraceView::UpdatePeerInfo(int nPeerNumber)
{
    // An extension missing from the table produces no line, yet the update still reports success.
    if (!m_tables.vPeerList.contains(nPeerNumber))
        return true;
    const TClientSocketPeerInfo &peer = m_tables.vPeerList[nPeerNumber];
    // The state is printed as its integer code and the paused flag as 1 or 0, as in "peer 20001 11
    // 0".
    m_lines << QStringLiteral("peer %1 %2 %3")
                   .arg(nPeerNumber)
                   .arg(int(peer.nPeerState))
                   .arg(peer.bPeerPaused ? 1 : 0);
    return true;
}

bool CtiTraceView::UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos)
{
    // Here join or leave comes before the queue number, as in "queue join 10001 1".
    m_lines << QStringLiteral("queue %1 %2 %3")
                   .arg(bEnterQueue ? QStringLiteral("join") : QStringLiteral("leave"))
                   .arg(nQueueNumber)
                   .arg(nQueueCallerPos);
    return true;
}

QStringList DumpCtiTables(const TClientSocketInfo &tables)
{
    QStringList out;
    for (int space = PARKING_FIRST; space <= PARKING_LAST; ++space) {
        const TClientSocketParkinglotInfo &info = tables.vParkinglotList[space];
        // Only configured spaces that are occupied are listed; free or unconfigured spaces are
        // left out.
        if (info.bParkinglotUsed && info.tParkinglotState == PARKINGLOT_STATE_INUSE)
            out << QStringLiteral("table parking %1 INUSE").arg(space);
    }
    for (int peer = PEER_FIRST; peer <= PEER_LAST; ++peer) {
        const TClientSocketPeerInfo &info = tables.vPeerList[peer];
        // A configured extension with code 0 that is not paused is left out, so only extensions
        // with something to show appear.
        if (info.bPeerUsed && (info.nPeerState != 0 || info.bPeerPaused))
            out << QStringLiteral("table peer %1 %2 %3")
                       .arg(peer)
                       .arg(int(info.nPeerState))
                       .arg(info.bPeerPaused ? 1 : 0);
    }
    for (int queue = QUEUE_FIRST; queue <= QUEUE_LAST; ++queue) {
        const TClientSocketQueueInfo &info = tables.vQueueList[queue];
        if (!info.bQueueUsed)
            continue;  // callers are only ever stored in followed queues
        for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
            // Caller slots run from 1 to QUEUE_CALLER_SLOTS, and only occupied ones are printed,
            // with uniqueid, number and start position filling %3, %4 and %5 in one pass.
            if (info.bCallerUsed[slot])
                out << QStringLiteral("table queue %1 %2 %3 %4 %5")
                           .arg(queue)
                           .arg(slot)
                           .arg(info.sUniqueid[slot], info.sCallerIDNum[slot],
                                info.sStartPosition[slot]);
        }
    }
    return out;
}
