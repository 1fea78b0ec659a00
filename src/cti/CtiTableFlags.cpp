// Marks the followed queues, extensions and parking spaces from list texts.
#include "CtiTableFlags.h"

#include "TextUtil.h"

namespace
{
// Counts list positions, not accepted entries, so invalid queue entries still use up one of the
// three places.
constexpr int kMaxQueues = 3;
constexpr int kMaxPeers = 150;
}  // namespace

void MarkCtiTablesFromLists(TClientSocketInfo &tables, const QString &sQueues,
                            const QString &sPeers, int nParkinglotEXT)
{
    // Every stored space is cleared first, so spaces followed by an earlier call stop being
    // followed unless this call marks them again.
    tables.vParkinglotList.forEachStored(
        [](int, TClientSocketParkinglotInfo &space) { space.bParkinglotUsed = false; });
    for (int i = 0; i < PARKING_CARDS; ++i) {
        // The sum is taken in qint64 so that a large nParkinglotEXT cannot overflow. With 700, the
        // candidates are 701 up to 700 + PARKING_CARDS, and any candidate outside
        // PARKING_FIRST..PARKING_LAST is skipped.
        const qint64 space = qint64(nParkinglotEXT) + i + 1;
        if (space < PARKING_FIRST || space > PARKING_LAST)
            continue;
        TClientSocketParkinglotInfo &entry = tables.vParkinglotList.writable(int(space));
        entry.bParkinglotUsed = true;
        entry.tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
    }

    tables.vQueueList.forEachStored(
        [](int, TClientSocketQueueInfo &queue) { queue.bQueueUsed = false; });
    const QStringList queues = SplitDelimited(QLatin1Char(','), sQueues);
    // With "10001,x,10002,10003", the invalid "x" still counts as a place, so only 10001 and 10002
    // are marked. With "10001,,10002", reading stops at the empty entry.
    for (int i = 0; i < kMaxQueues && i < queues.size() && !queues[i].isEmpty(); ++i) {
        bool ok = false;
        const int queue = queues[i].trimmed().toInt(&ok);
        if (!ok || !tables.vQueueList.contains(queue))
            continue;
        TClientSocketQueueInfo &entry = tables.vQueueList.writable(queue);
        entry.bQueueUsed = true;
        entry.nLastInsertCounter = 0;
    }

    tables.vPeerList.forEachStored(
        [](int, TClientSocketPeerInfo &peer) { peer.bPeerUsed = false; });
    // Unlike the queues, peers count only accepted entries, and an empty entry is skipped rather
    // than ending the list.
    int accepted = 0;
    for (const QString &entry : SplitDelimited(QLatin1Char(','), sPeers)) {
        if (accepted >= kMaxPeers)
            break;
        if (entry.isEmpty())
            continue;
        bool ok = false;
        const int peer = entry.trimmed().toInt(&ok);
        // The bPeerUsed test skips duplicates; it can be relied on only because every flag was
        // cleared just above.
        if (!ok || !tables.vPeerList.contains(peer) || tables.vPeerList[peer].bPeerUsed)
            continue;
        tables.vPeerList.writable(peer).bPeerUsed = true;
        ++accepted;
    }
}
