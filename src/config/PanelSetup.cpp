// Start-up set-up of the parking, queue and extension records.
#include "PanelSetup.h"

#include "ConfigValueFormat.h"
#include "Log.h"
#include "Records.h"
#include "TextUtil.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace {

// The first five accepted extensions are featured and each tab holds thirty. The 150-entry cap
// fills tab positions 1 to 5 exactly.
constexpr int PEERS_FEATURED = 5;
constexpr int PEERS_PER_TAB = 30;
constexpr int PEERS_MAX = 150;

// Reads a list entry as a number; on failure logs the entry under the
// operation and gives False.
bool entryNumber(const QString &entry, const QString &operation, int *number)
{
    // Only TConfigValueError is caught here. Any other exception thrown while parsing reaches the
    // caller's handler instead of being logged as a bad entry.
    try {
        *number = ParseConfigInteger(entry.trimmed());
        return true;
    } catch (const TConfigValueError &e) {
        // For the entry "12a" under SetQueueInfo the message reads "Error: <what> during
        // SetQueueInfo Process (12a).", with the untrimmed entry shown.
        WriteLog(QStringLiteral("TValidate.") + operation, LOG_VALIDATE,
                 QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) +
                     QStringLiteral(" during ") + operation + QStringLiteral(" Process (") + entry +
                     QStringLiteral(")."),
                 LOG_ERROR);
        return false;
    }
}

void logFailure(const QString &operation, const char *what)
{
    LogOperationError(QStringLiteral("TValidate.") + operation, LOG_APP, QString::fromLocal8Bit(what),
                      operation);
}

}  // namespace

namespace PanelSetup {

bool SetParkinglotInfo()
{
    // Every stored table entry is first marked unused, so after the loop only the numbers of the
    // current parking range are marked used.
    try {
        auto &table = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList;
        table.forEachStored(
            [](int, TClientSocketParkinglotInfo &space) { space.bParkinglotUsed = false; });
        const TConfigParkinglotInfo &config = MyConfigInfo.MyConfigParkinglotInfo;
        TTelephonyParkinglotInfo &lot = MyAppControl.MyTelephonyParkinglotInfo;
        // The count is always the full number of cards, whatever the configuration holds.
        lot.nTotalParkinglot = PARKING_CARDS;
        lot.nFirstAlarmDuration = config.nFirstAlarmDuration;
        lot.nSecondAlarmDuration = config.nSecondAlarmDuration;
        for (int i = 0; i < PARKING_CARDS; ++i) {
            // Computed wide: a huge PARKINGLOTEXT must not wrap into the range.
            const int k = int(std::clamp<qint64>(qint64(config.nParkinglotEXT) + i + 1, INT_MIN, INT_MAX));
            TTelephonyParkinglotSpaceInfo &space = lot.MyTelephonyParkinglotSpaceInfo[i];
            space.nMyID = i;
            space.nPBXID = k;
            space.sDescription = config.sParkinglotSpaceName[i].trimmed();
            space.tState = PARKINGLOT_STATE_NOTINUSE;
            space.sPhoneNumber.clear();
            space.tStartTime = 0;
            // Only a number the CTI table already holds is marked used. Other numbers leave the
            // table as it was.
            if (table.contains(k)) {
                table.writable(k).bParkinglotUsed = true;
                table.writable(k).tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
            }
        }
        return true;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("SetParkinglotInfo"), e.what());
        return false;
    }
}

bool SetQueueInfo()
{
    try {
        const QString operation = QStringLiteral("SetQueueInfo");
        const TConfigQueueInfo &config = MyConfigInfo.MyConfigQueueInfo;
        const QStringList entries = SplitDelimited(QLatin1Char(','), config.sQueues);
        auto &table = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList;
        table.forEachStored([](int, TClientSocketQueueInfo &queue) { queue.bQueueUsed = false; });
        TTelephonyQueueInfo &queues = MyAppControl.MyTelephonyQueueInfo;
        queues.nTotalQueue = 0;
        // Every card is first reset to an empty position, so a card whose list entry is skipped
        // stays empty.
        for (int i = 0; i < QUEUE_CARDS; ++i) {
            TTelephonyQueueSpaceInfo &space = queues.MyTelephonyQueueSpaceInfo[i];
            space.nMyID = i;
            space.nPBXID = 0;  // an empty position
            space.nCallersInQueue = 0;
        }
        // The list is read up to its first empty entry.
        for (int i = 0; i < QUEUE_CARDS && i < entries.size() && !entries[i].isEmpty(); ++i) {
            int number = 0;
            if (!entryNumber(entries[i], operation, &number))
                continue;
            // Numbers outside QUEUE_FIRST..QUEUE_LAST are skipped without a log line; only
            // unparsable entries are logged.
            if (number < QUEUE_FIRST || number > QUEUE_LAST)
                continue;
            ++queues.nTotalQueue;
            TTelephonyQueueSpaceInfo &space = queues.MyTelephonyQueueSpaceInfo[i];
            space.nPBXID = number;
            space.sDescription = config.sQueueSpaceName[i].trimmed();
            space.nCallersInQueue = 0;
            table.writable(number).bQueueUsed = true;
            table.writable(number).nLastInsertCounter = 0;
        }
        return true;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("SetQueueInfo"), e.what());
        return false;
    }
}

bool SetPeerInfo()
{
    try {
        const QString operation = QStringLiteral("SetPeerInfo");
        const TConfigPeerInfo &config = MyConfigInfo.MyConfigPeerInfo;
        auto &table = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList;
        TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
        table.forEachStored([](int, TClientSocketPeerInfo &peer) { peer.bPeerUsed = false; });
        peers.MyTelephonyPeerSpaceInfo.forEachStored([](int, TTelephonyPeerSpaceInfo &space) {
            space.bInUse = false;
            space.bFeatured = false;
            space.nPeerPos = 0;
            space.nTabPos = 0;
        });
        peers.nTotalPeer = 0;
        // Unlike queues, a skipped entry takes no position: positions count accepted extensions
        // only. An empty entry is passed over rather than ending the list.
        for (const QString &entry : SplitDelimited(QLatin1Char(','), config.sPeers)) {
            // The cap is checked before parsing, so nothing after the 150th accepted extension is
            // even read.
            if (peers.nTotalPeer >= PEERS_MAX)
                break;
            if (entry.trimmed().isEmpty())
                continue;
            int number = 0;
            if (!entryNumber(entry, operation, &number))
                continue;
            // Every slot was cleared above, so bInUse here means the number appeared earlier in
            // this list. A duplicate keeps its first position.
            if (number < PEER_FIRST || number > PEER_LAST ||
                peers.MyTelephonyPeerSpaceInfo[number].bInUse)
                continue;
            ++peers.nTotalPeer;
            TTelephonyPeerSpaceInfo &space = peers.MyTelephonyPeerSpaceInfo.writable(number);
            space.bInUse = true;
            space.sPeerID = QString::number(number);
            space.sPeerName = config.sPeerSpaceName[number].trimmed();
            space.nPeerPos = peers.nTotalPeer;
            space.bFeatured = peers.nTotalPeer <= PEERS_FEATURED;
            // Rounds up: positions 1 and 30 give tab 1, 31 gives tab 2, 150 gives tab 5.
            space.nTabPos = (space.nPeerPos + PEERS_PER_TAB - 1) / PEERS_PER_TAB;
            table.writable(number).bPeerUsed = true;
        }
        // For example, 29 extensions give 1 tab, 30 give 2, and 150 give 6 before the PEER_PAGES
        // cap.
        peers.nTotalTab = std::min(peers.nTotalPeer / PEERS_PER_TAB + 1, PEER_PAGES);
        return true;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("SetPeerInfo"), e.what());
        return false;
    }
}

}  // namespace PanelSetup
