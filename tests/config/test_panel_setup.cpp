// The parking, queue and extension records filled at start-up.
#include "ConfigTestSupport.h"
#include "PanelSetup.h"
#include "Records.h"

#include <gtest/gtest.h>

#include <array>

// Each test builds a fresh TConfigSandbox. config and tables are references to the global records
// that PanelSetup reads and fills, so a test writes its input through config and reads the results
// from tables and MyAppControl.
class PanelSetupTest : public ::testing::Test {
protected:
    TConfigSandbox sandbox;
    TConfigInfo &config = MyConfigInfo;
    TClientSocketInfo &tables = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
};

// With nParkinglotEXT = 700 the ten spaces get nMyID 0..9 and nPBXID 701..710, which is the
// extension plus one plus the index. vParkinglotList is indexed by that PBX number.
TEST_F(PanelSetupTest, ParkingSpacesAreNumberedFromTheExtension)
{
    config.MyConfigParkinglotInfo.nParkinglotEXT = 700;
    config.MyConfigParkinglotInfo.sParkinglotSpaceName[2] = QStringLiteral("  Vaga VIP ");
    config.MyConfigParkinglotInfo.nFirstAlarmDuration = 30;
    config.MyConfigParkinglotInfo.nSecondAlarmDuration = 45;
    // A flag left over from an earlier setup. The call must clear every flag outside 701..710, so
    // both 750 and 711, the first number past the block, end up false.
    tables.vParkinglotList.writable(750).bParkinglotUsed = true;  // from an earlier configuration
    ASSERT_TRUE(PanelSetup::SetParkinglotInfo());

    const TTelephonyParkinglotInfo &lot = MyAppControl.MyTelephonyParkinglotInfo;
    EXPECT_EQ(lot.nTotalParkinglot, 10);
    EXPECT_EQ(lot.nFirstAlarmDuration, 30);
    EXPECT_EQ(lot.nSecondAlarmDuration, 45);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lot.MyTelephonyParkinglotSpaceInfo[i].nMyID, i);
        EXPECT_EQ(lot.MyTelephonyParkinglotSpaceInfo[i].nPBXID, 701 + i);
        EXPECT_EQ(lot.MyTelephonyParkinglotSpaceInfo[i].tState, PARKINGLOT_STATE_NOTINUSE);
        EXPECT_TRUE(tables.vParkinglotList[701 + i].bParkinglotUsed);
        EXPECT_EQ(tables.vParkinglotList[701 + i].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
    }
    // The configured description is stored with its surrounding spaces trimmed.
    EXPECT_EQ(lot.MyTelephonyParkinglotSpaceInfo[2].sDescription, QStringLiteral("Vaga VIP"));
    EXPECT_FALSE(tables.vParkinglotList[750].bParkinglotUsed);
    EXPECT_FALSE(tables.vParkinglotList[711].bParkinglotUsed);
}

// With 795 the block runs 796..805. The space record still holds 805, while the table flag is
// asserted for 801 only.
TEST_F(PanelSetupTest, ParkingSpacesBeyondTheTableGetNoFlag)
{
    config.MyConfigParkinglotInfo.nParkinglotEXT = 795;
    ASSERT_TRUE(PanelSetup::SetParkinglotInfo());
    EXPECT_EQ(MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[9].nPBXID, 805);
    EXPECT_TRUE(tables.vParkinglotList[801].bParkinglotUsed);
    // The extension plus one would overflow int here. The call must still succeed, and no wrapped
    // value may set any flag from PARKING_FIRST to PARKING_LAST.
    config.MyConfigParkinglotInfo.nParkinglotEXT = 2147483647;  // no overflow into the range
    ASSERT_TRUE(PanelSetup::SetParkinglotInfo());
    for (int k = PARKING_FIRST; k <= PARKING_LAST; ++k)
        EXPECT_FALSE(tables.vParkinglotList[k].bParkinglotUsed) << k;
}

// One row of the parameterised queue test: the QUEUESLIST text, the expected nTotalQueue and the
// expected nPBXID at each of the three positions.
struct QueueCase {
    const char *name;
    const char *list;
    int total;
    std::array<int, 3> positions;  // nPBXID per position, 0 = empty
};

// gtest calls this to print a failing parameter, so failures show the list text rather than raw
// bytes.
void PrintTo(const QueueCase &c, std::ostream *os)
{
    *os << "QUEUESLIST=" << c.list;
}

class QueueSetup : public PanelSetupTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueSetup, FillsThePositionsOfTheList)
{
    const QueueCase &c = GetParam();
    config.MyConfigQueueInfo.sQueues = QString::fromLatin1(c.list);
    // Position 0's name has spaces around it, to check that the stored description is trimmed.
    config.MyConfigQueueInfo.sQueueSpaceName = {QStringLiteral(" Fila 1 "), QStringLiteral("Fila 2"),
                                                QStringLiteral("Fila 3")};
    ASSERT_TRUE(PanelSetup::SetQueueInfo());
    const TTelephonyQueueInfo &queues = MyAppControl.MyTelephonyQueueInfo;
    EXPECT_EQ(queues.nTotalQueue, c.total);
    for (int i = 0; i < 3; ++i) {
        const int pbx = c.positions[i];
        EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[i].nPBXID, pbx) << "position " << i;
        // An empty position has no PBX number, so there is no table entry or nMyID to check.
        if (pbx != 0) {
            EXPECT_TRUE(tables.vQueueList[pbx].bQueueUsed);
            EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[i].nMyID, i);
        }
    }
    if (c.positions[0] != 0) {
        EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[0].sDescription, QStringLiteral("Fila 1"));
    }
}

// A bad or out-of-range entry keeps its slot empty and later entries keep their positions, so
// "10001, abc, 10003" gives two queues at positions 0 and 2. An empty entry ends the list, so
// "10001,,10003" gives one queue. Entries past the third are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lists, QueueSetup,
    ::testing::Values(QueueCase{"bad_middle_entry", "10001, abc, 10003", 2, {10001, 0, 10003}},
                      QueueCase{"three", "10001,10002,10003", 3, {10001, 10002, 10003}},
                      QueueCase{"fourth_ignored", "10001,10002,10003,10004", 3, {10001, 10002, 10003}},
                      QueueCase{"out_of_range_skipped", "9999,11001,11002", 1, {0, 11001, 0}},
                      QueueCase{"stops_at_empty_entry", "10001,,10003", 1, {10001, 0, 0}},
                      QueueCase{"empty_list", "", 0, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<QueueCase> &info) { return std::string(info.param.name); });

// The bad entry does not fail the call; it is logged as an error that quotes the entry text.
TEST_F(PanelSetupTest, BadQueueEntryIsLogged)
{
    config.MyConfigQueueInfo.sQueues = QStringLiteral("10001, abc, 10003");
    ASSERT_TRUE(PanelSetup::SetQueueInfo());
    EXPECT_TRUE(sandbox.logText().contains(
        QStringLiteral("ERROR[000] TValidate.SetQueueInfo: Error: 'abc' is not a valid integer value "
                       "during SetQueueInfo Process ( abc).")))
        << sandbox.logText().toStdString();
}

namespace {

// Joins count consecutive numbers starting at first; for example, peerList(20001, 3) gives
// "20001,20002,20003".
QString peerList(int first, int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QString::number(first + i);
    return entries.join(QLatin1Char(','));
}

}  // namespace

// Extensions take a 1-based nPeerPos in list order, 30 to a tab, and the first five are featured,
// so 31 extensions put 20031 alone on tab 2. MyTelephonyPeerSpaceInfo is indexed by the extension
// number itself.
TEST_F(PanelSetupTest, ThirtyOneExtensionsGiveTwoTabsAndFiveFeatured)
{
    config.MyConfigPeerInfo.sPeers = peerList(20001, 31);
    config.MyConfigPeerInfo.sPeerSpaceName.writable(20001) = QStringLiteral(" Recep\u00E7\u00E3o ");
    ASSERT_TRUE(PanelSetup::SetPeerInfo());
    const TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    EXPECT_EQ(peers.nTotalPeer, 31);
    EXPECT_EQ(peers.nTotalTab, 2);
    for (int n = 20001; n <= 20031; ++n) {
        const TTelephonyPeerSpaceInfo &space = peers.MyTelephonyPeerSpaceInfo[n];
        const int pos = n - 20000;
        EXPECT_TRUE(space.bInUse);
        EXPECT_EQ(space.nPeerPos, pos);
        EXPECT_EQ(space.bFeatured, pos <= 5) << n;
        EXPECT_EQ(space.nTabPos, pos <= 30 ? 1 : 2) << n;
        EXPECT_EQ(space.sPeerID, QString::number(n));
        EXPECT_TRUE(tables.vPeerList[n].bPeerUsed);
    }
    EXPECT_EQ(peers.MyTelephonyPeerSpaceInfo[20001].sPeerName, QStringLiteral("Recep\u00E7\u00E3o"));
    EXPECT_FALSE(peers.MyTelephonyPeerSpaceInfo[20032].bInUse);
}

// Exactly 30 extensions still report two tabs, even though 20030, the last of them, sits on tab 1.
TEST_F(PanelSetupTest, ThirtyExtensionsStillGiveTwoTabs)
{
    config.MyConfigPeerInfo.sPeers = peerList(20001, 30);
    ASSERT_TRUE(PanelSetup::SetPeerInfo());
    EXPECT_EQ(MyAppControl.MyTelephonyPeerInfo.nTotalTab, 2);
    EXPECT_EQ(MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[20030].nTabPos, 1);
}

// Only the first 150 entries are kept: 21000..21149, the last at position 150 on tab 5. From 21150
// onward nothing is in use or flagged.
TEST_F(PanelSetupTest, AtMostOneHundredFiftyExtensionsOnFiveTabs)
{
    config.MyConfigPeerInfo.sPeers = peerList(21000, 160);
    ASSERT_TRUE(PanelSetup::SetPeerInfo());
    const TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    EXPECT_EQ(peers.nTotalPeer, 150);
    EXPECT_EQ(peers.nTotalTab, 5);
    EXPECT_EQ(peers.MyTelephonyPeerSpaceInfo[21149].nTabPos, 5);
    EXPECT_FALSE(peers.MyTelephonyPeerSpaceInfo[21150].bInUse);
    EXPECT_FALSE(tables.vPeerList[21150].bPeerUsed);
}

// Unlike queues, peers skip bad entries and continue. The bad entry (which is logged), the empty
// one, the duplicate 20001 and the out-of-range 19999 and 30002 are dropped, and " 30001 " is
// trimmed. The three kept extensions get consecutive positions 1..3 with no holes.
TEST_F(PanelSetupTest, BadDuplicateAndOutOfRangeExtensionsAreSkipped)
{
    config.MyConfigPeerInfo.sPeers = QStringLiteral("20001, abc,,29999,20001,19999,30002, 30001 ");
    ASSERT_TRUE(PanelSetup::SetPeerInfo());
    const TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    EXPECT_EQ(peers.nTotalPeer, 3);
    EXPECT_EQ(peers.nTotalTab, 1);
    EXPECT_EQ(peers.MyTelephonyPeerSpaceInfo[20001].nPeerPos, 1);
    EXPECT_EQ(peers.MyTelephonyPeerSpaceInfo[29999].nPeerPos, 2);
    EXPECT_EQ(peers.MyTelephonyPeerSpaceInfo[30001].nPeerPos, 3);
    EXPECT_TRUE(sandbox.logText().contains(
        QStringLiteral("TValidate.SetPeerInfo: Error: 'abc' is not a valid integer value during "
                       "SetPeerInfo Process ( abc).")));
}
