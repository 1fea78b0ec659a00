// The CTI event stream: cutting into blocks, the parking, extension and
// queue matching, the tables, and the limit on the unfinished tail.
#include <QStringList>
#include <vector>

#include "CtiEventBlock.h"
#include "CtiReference.h"
#include "CtiScan.h"
#include "CtiTestSupport.h"
#include "CtiText.h"

namespace
{

// One parametrized case: a name, the raw bytes fed to the client, the panel update lines expected
// in the order they are produced, and the table dump expected once the stream has been fed. An
// empty list means no update or no table entry is expected.
struct StreamCase {
    const char *name;
    std::string stream;
    QStringList lines;   // panel updates, in order
    QStringList tables;  // DumpCtiTables afterwards
};

// Googletest calls this to print the parameter. It prints only the name, so a failure message
// names the case instead of dumping the raw CR LF stream.
void PrintTo(const StreamCase &c, std::ostream *os)
{
    *os << c.name;
}

// The expectations show which updates leave nothing in the dump. A freed parking space, a peer
// back at state 0 and a queue whose caller left all give an empty table list. "Dial End" is the
// reverse case: it stores state 11 in the table but sends no panel update.
std::vector<StreamCase> StreamCases()
{
    // Built once so that the plain case, the leading-text case and the blank-lines case all feed
    // the same block and expect the same update.
    const std::string parked701 = Parked("ParkedCall", 701, "5511999990000");
    // Each name also becomes the test name through the instantiation lambda, so names must stay
    // unique and be valid googletest identifiers.
    return {
        {"ParkedCallMarksSpaceInUse",
         parked701,
         {"parking 701 5511999990000 INUSE"},
         {"table parking 701 INUSE"}},
        {"ParkedCallGiveUpFreesSpace705",
         Parked("ParkedCall", 705, "3000") + Parked("ParkedCallGiveUp", 705, "3001"),
         {"parking 705 3000 INUSE", "parking 705 3001 NOTINUSE"},
         {}},
        {"TimeOutAndUnParkedFreeTheSpace",
         Parked("ParkedCall", 702, "1") + Parked("ParkedCallTimeOut", 702, "1") +
             Parked("ParkedCall", 703, "2") + Parked("UnParkedCall", 703, "2"),
         {"parking 702 1 INUSE", "parking 702 1 NOTINUSE", "parking 703 2 INUSE",
          "parking 703 2 NOTINUSE"},
         {}},
        {"Space802IsIgnored", Parked("ParkedCall", 802, "1"), {}, {}},
        {"SpaceOutsideTheTenConfiguredIsIgnored", Parked("ParkedCall", 711, "1"), {}, {}},
        {"PeerStatusUnreachableIsOther",
         PeerStatus(20123, "Unreachable"),
         {"peer 20123 2 0"},
         {"table peer 20123 2 0"}},
        {"PeerStatusRegisteredIsAvailable",
         PeerStatus(20123, "Registered"),
         {"peer 20123 11 0"},
         {"table peer 20123 11 0"}},
        {"PeerStatusUnregisteredIsZero",
         PeerStatus(20001, "Registered") + PeerStatus(20001, "Unregistered"),
         {"peer 20001 11 0", "peer 20001 0 0"},
         {}},
        {"UnconfiguredExtensionIsIgnored", PeerStatus(20999, "Registered"), {}, {}},
        {"FourDigitExtensionIsIgnored",
         Block({"Event: Newstate", "Channel: SIP/2001-00000001", "ChannelStateDesc: Up"}),
         {},
         {}},
        {"NewstateRingingOnChannel",
         Block({"Event: Newstate", "Channel: SIP/20002-0000002a", "ChannelStateDesc: Ringing"}),
         {"peer 20002 6 0"},
         {"table peer 20002 6 0"}},
        {"NewchannelDown",
         Block({"Event: Newchannel", "Channel: SIP/20002-0000002b", "ChannelStateDesc: Down"}),
         {"peer 20002 1 0"},
         {"table peer 20002 1 0"}},
        {"DialBeginIsDialing",
         Block({"Event: Dial", "SubEvent: Begin", "Channel: SIP/20001-00000001",
                "Destination: SIP/20002-00000002"}),
         {"peer 20001 4 0"},
         {"table peer 20001 4 0"}},
        {"DialEndStoresAvailableWithoutPanelUpdate",
         Block(
             {"Event: Dial", "SubEvent: End", "Channel: SIP/20001-00000001", "DialStatus: ANSWER"}),
         {},
         {"table peer 20001 11 0"}},
        {"HangupIsAvailable",
         Block({"Event: Newstate", "Channel: SIP/20001-1", "ChannelStateDesc: Up"}) +
             Block({"Event: Hangup", "Channel: SIP/20001-1", "Cause: 16"}),
         {"peer 20001 7 0", "peer 20001 11 0"},
         {"table peer 20001 11 0"}},
        {"QueueMemberPausedSetsAndClears",
         Block({"Event: QueueMemberPaused", "Queue: 10001", "Location: SIP/20002", "Paused: 1"}) +
             Block(
                 {"Event: QueueMemberPaused", "Queue: 10001", "Location: SIP/20002", "Paused: 0"}),
         {"peer 20002 11 1", "peer 20002 11 0"},
         {"table peer 20002 11 0"}},
        {"QueueMemberPausedKeepsRingingState",
         Block({"Event: Newstate", "Channel: SIP/20002-1", "ChannelStateDesc: Ringing"}) +
             Block({"Event: QueueMemberPaused", "Location: SIP/20002", "Paused: yes"}),
         {"peer 20002 6 0", "peer 20002 6 1"},
         {"table peer 20002 6 1"}},
        {"RepeatedJoinKeepsTheCallerInItsSlotAndOneLeaveRemovesIt",
         Join("10001", "1700.1", "3001", 1) + Join("10001", "1700.1", "3002", 2) +
             Leave("10001", "1700.1"),
         {"queue join 10001 1", "queue join 10001 1", "queue leave 10001 1"},
         {}},
        {"JoinsWithoutUniqueidAreTwoCallers",
         Join("10001", "", "3001", 1) + Join("10001", "", "3002", 2),
         {"queue join 10001 1", "queue join 10001 2"},
         {"table queue 10001 1  3001 1", "table queue 10001 2  3002 2"}},
        {"LeaveOfUnknownCallerMakesNoUpdate", Leave("10001", "nobody"), {}, {}},
        {"Queue2001IsNotAQueueNumber", Join("2001", "x", "3001", 1), {}, {}},
        {"UnconfiguredQueueIsIgnored", Join("10003", "x", "3001", 1), {}, {}},
        {"TextBeforeEventIsDiscarded",
         "Response: Success\r\nActionID: 1\r\nExten: 701\r\nMessage: ParkedCall\r\n\r\n" +
             parked701,
         {"parking 701 5511999990000 INUSE"},
         {"table parking 701 INUSE"}},
        {"NoiseEventsChangeNothing",
         Block({"Event: Newexten", "Channel: PJSIP/20001-00000001", "Exten: 701",
                "Application: Dial"}) +
             Block({"Event: VarSet", "Variable: X", "Value: Event: Join"}),
         {},
         {}},
        {"ParkingEventWinsOverExtensionEvent",
         Block({"Event: ParkedCall", "Exten: 704", "Channel: SIP/20001-00000001",
                "CallerIDNum: 20001"}),
         {"parking 704 20001 INUSE"},
         {"table parking 704 INUSE"}},
        {"BlankLinesBetweenBlocks",
         "\r\n\r\n\r\n" + parked701 + "\r\n\r\n",
         {"parking 701 5511999990000 INUSE"},
         {"table parking 701 INUSE"}},
        {"BlockClosedByCrLfCrOnly",
         "Event: ParkedCall\r\nExten: 706\r\nCallerIDNum: 42\r\n\rEvent: PeerStatus\r\n"
         "Peer: SIP/20001\r\nPeerStatus: Registered\r\n\r\n",
         {"parking 706 42 INUSE", "peer 20001 11 0"},
         {"table parking 706 INUSE", "table peer 20001 11 0"}},
    };
}

// Joins the stream fixture, which provides feed, tables, info and m_info, with the googletest
// parameter interface so that each StreamCase runs as its own test.
class CtiStreamCases : public CtiStreamFixture, public testing::WithParamInterface<StreamCase>
{
};

TEST_P(CtiStreamCases, WholeStreamInOneRead)
{
    // A single feed of the whole stream must yield the expected lines. The tables are then
    // compared through their text dump.
    const StreamCase &c = GetParam();
    EXPECT_EQ(feed(c.stream), c.lines);
    EXPECT_EQ(DumpCtiTables(tables()), c.tables);
}

// Every way of cutting the stream in two reads gives the same updates, and
// every block is processed exactly once.
TEST_P(CtiStreamCases, EverySplitIntoTwoReads)
{
    // The cut runs from 0 to the full size inclusive, so the cases where the first read or the
    // second read is empty are covered too.
    const StreamCase &c = GetParam();
    // The reference parser reads the stream whole, and only its processed-event count is used
    // here, as the expected count for every cut.
    CtiReference whole;
    whole.read(c.stream);
    for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
        // Each cut must start from a reset state. The processed-event counter is compared against
        // the whole-stream count on every pass, so it cannot carry over from the cut before.
        ResetFollowedEntries();
        // A fresh view for each cut collects only that cut's lines. Both reads share it, so their
        // updates join in order.
        CtiTraceView view(m_info->MyClientSocketInfo);
        // The unfinished tail left by the first read has to be kept in m_info and joined to the
        // second read for the lines to match.
        CtiClient::ProcessEventStream(*m_info, std::string_view(c.stream).substr(0, cut),
                                                view);
        CtiClient::ProcessEventStream(*m_info, std::string_view(c.stream).substr(cut),
                                                view);
        // ASSERT ends the loop at the first bad cut, and the message gives the cut position for
        // reproduction.
        ASSERT_EQ(view.lines(), c.lines) << "cut at " << cut;
        ASSERT_EQ(m_info->nTotalProcessedEvents, whole.processed) << "cut at " << cut;
    }
}

// Test names come from the case names rather than the default index, so a failing case is easy to
// find.
INSTANTIATE_TEST_SUITE_P(Cti, CtiStreamCases, testing::ValuesIn(StreamCases()),
                         [](const auto &info) { return std::string(info.param.name); });

using CtiStream = CtiStreamFixture;

TEST_F(CtiStream, BlockSplitInsideTheTerminatorIsProcessedOnceWhenItsEndArrives)
{
    // The terminator is the last four bytes, CR LF CR LF.
    const std::string block = PeerStatus(20123, "Registered");    // ends "\r\n\r\n"
    const std::string first = block.substr(0, block.size() - 3);  // up to "...Registered\r"
    // Nothing is emitted and nothing is counted while the block still lacks a full CR LF CR.
    EXPECT_TRUE(feed(first).isEmpty());
    EXPECT_EQ(info().nTotalProcessedEvents, 0);
    // CR LF CR already closes the block; the last LF arrives alone.
    EXPECT_EQ(feed(block.substr(block.size() - 3, 2)), QStringList{"peer 20123 11 0"});
    // The final lone LF belongs to a block that is already closed. It must give no update and
    // leave no tail, otherwise it would start a bogus new block.
    EXPECT_TRUE(feed(block.substr(block.size() - 1)).isEmpty());
    EXPECT_EQ(info().nTotalProcessedEvents, 1);
    EXPECT_TRUE(info().sSaveLastPartOfMessage.isEmpty());
}

TEST_F(CtiStream, UnfinishedBlockIsKeptAsTheTail)
{
    // The tail is kept verbatim, cut in the middle of the value "701".
    feed("Event: ParkedCall\r\nExten: 70");
    EXPECT_EQ(info().sSaveLastPartOfMessage, QByteArray("Event: ParkedCall\r\nExten: 70"));
    // The tail and the new read are parsed as one, so the split value comes back whole as 701.
    EXPECT_EQ(feed("1\r\nCallerIDNum: 9\r\n\r\n"), QStringList{"parking 701 9 INUSE"});
    EXPECT_TRUE(info().sSaveLastPartOfMessage.isEmpty());
}

TEST_F(CtiStream, EventWordSplitAcrossReadsIsFound)
{
    // Junk text comes before the block, so the search for the "Event:" start has to run across the
    // read boundary.
    const std::string stream = "junk text\r\n" + Parked("ParkedCall", 708, "77");
    const size_t cut = stream.find("Event:") + 3;  // "Eve" | "nt:"
    // The first read ends in "Eve". Those bytes must survive the discarding of the junk, or the
    // block would be lost.
    EXPECT_TRUE(feed(stream.substr(0, cut)).isEmpty());
    EXPECT_EQ(feed(stream.substr(cut)), QStringList{"parking 708 77 INUSE"});
}

// Each of the 20 rounds feeds a Join, a PeerStatus and a park event, plus a Leave every third
// round. For example, i = 3 gives a Join to 10001 with id "17000.3", caller "3003" and position 4,
// then peer 20001 Registered, then UnParkedCall on space 704, then a Leave of "17000.3".
TEST_F(CtiStream, OneByteReadsGiveTheSameResultAsTheReference)
{
    std::string stream;
    for (int i = 0; i < 20; ++i) {
        const std::string id = "17000." + std::to_string(i);
        stream += Join(i % 2 ? "10001" : "10002", id, std::to_string(3000 + i), i + 1);
        // i % 3 picks peers 20001 to 20003. 20003 is not in the reference's peer set, so its
        // events must produce nothing on both sides.
        stream += PeerStatus(20001 + i % 3, i % 2 ? "Registered" : "Unreachable");
        stream += Parked(i % 3 ? "ParkedCall" : "UnParkedCall", 701 + i % 10, std::to_string(i));
        if (i % 3 == 0)
            stream += Leave(i % 2 ? "10001" : "10002", id);
    }
    CtiReference reference;
    // The reference's sets of used entries must match what the fixture accepts for the comparison
    // to hold: spaces 701 to 710, peers 20001, 20002 and 20123, and queues 10001 and 10002, as the
    // cases above show.
    reference.parkingUsed = {{701, 1}, {702, 1}, {703, 1}, {704, 1}, {705, 1},
                             {706, 1}, {707, 1}, {708, 1}, {709, 1}, {710, 1}};
    reference.peerUsed = {{20001, 1}, {20002, 1}, {20123, 1}};
    reference.queueUsed = {{10001, 1}, {10002, 1}};
    reference.read(stream);

    QStringList lines;
    // Feeding one byte per read is the finest split possible. Every terminator and every field is
    // cut at every point.
    for (const char c : stream) lines += feed(std::string(1, c));
    QStringList expected;
    // The reference produces byte strings, which are converted to text the same way before the
    // lists are compared.
    for (const std::string &line : reference.lines) expected << CtiBytesToText(line);
    EXPECT_EQ(lines, expected);
    QStringList expectedTables;
    for (const std::string &line : reference.dump()) expectedTables << CtiBytesToText(line);
    EXPECT_EQ(DumpCtiTables(tables()), expectedTables);
    EXPECT_EQ(info().nTotalProcessedEvents, reference.processed);
}

TEST_F(CtiStream, The1001stCallerOfAQueueIsNotRecorded)
{
    std::string stream;
    // Fills every caller slot of queue 10002, and each Join gives one update.
    for (int i = 1; i <= QUEUE_CALLER_SLOTS; ++i)
        stream += Join("10002", "id" + std::to_string(i), "3000", i);
    EXPECT_EQ(feed(stream).size(), QUEUE_CALLER_SLOTS);
    // With no slot free, the extra Join gives no update. The insert counter stays at the slot
    // count, so a rejected caller does not use up a number.
    EXPECT_TRUE(feed(Join("10002", "id1001", "3000", 1001)).isEmpty());
    EXPECT_EQ(tables().vQueueList[10002].nLastInsertCounter, QUEUE_CALLER_SLOTS);
    // A Leave makes room again, in the freed slot.
    EXPECT_EQ(feed(Leave("10002", "id7")), QStringList{"queue leave 10002 7"});
    // The new caller reuses the freed slot 7. Its insert counter keeps counting up, to slot count
    // + 1, and does not restart.
    EXPECT_EQ(feed(Join("10002", "id1002", "3000", 1)), QStringList{"queue join 10002 7"});
    EXPECT_EQ(tables().vQueueList[10002].nInsertCounter[7], QUEUE_CALLER_SLOTS + 1);
}

TEST_F(CtiStream, JoinStoresTheCallerAndLeaveClearsIt)
{
    feed(Join("10001", "1700000000.12", "5511999990000", 3));
    // A reference into the live tables, so the checks after the Leave see its effect.
    const TClientSocketQueueInfo &queue = tables().vQueueList[10001];
    EXPECT_TRUE(queue.bCallerUsed[1]);
    EXPECT_EQ(queue.sUniqueid[1], QStringLiteral("1700000000.12"));
    EXPECT_EQ(queue.sCallerIDNum[1], QStringLiteral("5511999990000"));
    EXPECT_EQ(queue.sCallerIDName[1], QStringLiteral("Name 5511999990000"));
    EXPECT_EQ(queue.sStartPosition[1], QStringLiteral("3"));
    EXPECT_EQ(queue.nInsertCounter[1], 1);
    // The entry time is checked only against a lower bound.
    EXPECT_GT(queue.tDateTimeEnterQueue[1], 40000.0);
    feed(Leave("10001", "1700000000.12"));
    EXPECT_FALSE(queue.bCallerUsed[1]);
    EXPECT_TRUE(queue.sUniqueid[1].isEmpty());
    EXPECT_TRUE(queue.sCallerIDNum[1].isEmpty());
    // The Leave clears the id and the number and resets the start position to "0". The insert
    // counter of the slot is kept.
    EXPECT_EQ(queue.sStartPosition[1], QStringLiteral("0"));
    EXPECT_EQ(queue.nInsertCounter[1], 1);
}

TEST_F(CtiStream, CallerNameIsReadAsWindows1252)
{
    // The name holds the single byte 0xE3, which must be decoded as Windows-1252, where it is ã,
    // and not as UTF-8.
    feed(Block({"Event: Join", "Queue: 10001", "CallerIDNum: 1", "CallerIDName: Jo\xe3o",
                "Uniqueid: u1"}));
    EXPECT_EQ(tables().vQueueList[10001].sCallerIDName[1], QStringLiteral(u"Jo\u00e3o"));
}

// Bytes Windows-1252 leaves undefined must not make two ids equal.
TEST_F(CtiStream, UniqueidsDifferingInAnUndefinedByteStayDistinct)
{
    // 0x81 and 0x8D have no character in Windows-1252. The Leave must still match only the second
    // Join: slot 2 is freed and slot 1 stays in use.
    feed(Join("10001", "a\x81", "1", 1) + Join("10001", "a\x8d", "2", 2));
    EXPECT_EQ(feed(Leave("10001", "a\x8d")), QStringList{"queue leave 10001 2"});
    EXPECT_TRUE(tables().vQueueList[10001].bCallerUsed[1]);
}

TEST_F(CtiStream, TablesSurviveTheEndOfTheStream)
{
    // The stream ends partway through a PeerStatus block.
    feed(Parked("ParkedCall", 701, "1") + "Event: PeerStatus\r\nPeer: SIP/200");
    info().sSaveLastPartOfMessage.clear();  // as a new connection does
    // The parking entry from the completed block survives. The half-received PeerStatus never
    // reaches the tables.
    EXPECT_EQ(DumpCtiTables(tables()), QStringList{"table parking 701 INUSE"});
}

TEST(CtiEventBlock, GetEventFieldTrimsAndNeedsTheLineEnd)
{
    using CtiClient::GetEventField;
    // The key includes ": ". The value is trimmed of spaces and tabs on both sides.
    EXPECT_EQ(GetEventField("CallerIDNum: ", "Event: X\r\nCallerIDNum:  42 \t\r\n"), "42");
    // A value with no CR LF after it counts as missing and gives an empty result, the same as a
    // missing key.
    EXPECT_EQ(GetEventField("CallerIDNum: ", "Event: X\r\nCallerIDNum: 42"), "");
    EXPECT_EQ(GetEventField("Missing: ", "Event: X\r\n"), "");
    // The first occurrence anywhere wins, even inside another key.
    EXPECT_EQ(GetEventField("Num: ", "Event: X\r\nCallerIDNum: 1\r\nNum: 2\r\n"), "1");
}

TEST(CtiEventBlock, Conversions)
{
    using namespace CtiClient;
    // The mapping is case-sensitive: "registered" falls through to 2, the same as "Reachable" and
    // the empty string. "End" and "Event: Hangup" map to 11, the same as "Registered".
    const std::pair<const char *, int> peer[] = {
        {"Registered", 11}, {"End", 11},      {"Event: Hangup", 11}, {"Unregistered", 0},
        {"Down", 1},        {"Ring", 5},      {"Ringing", 6},        {"Up", 7},
        {"Begin", 4},       {"Reachable", 2}, {"registered", 2},     {"", 2}};
    for (const auto &[value, code] : peer) EXPECT_EQ(ConvertPeerInfoToState(value), code) << value;
    // Only the ParkedCall event name counts as in use. Every other name, even an unknown one,
    // gives not in use.
    EXPECT_EQ(ConvertFeatureParkInfoToState("Event: ParkedCall"), PARKINGLOT_STATE_INUSE);
    for (const char *name : {"Event: UnParkedCall", "Event: ParkedCallTimeOut",
                             "Event: ParkedCallGiveUp", "Event: Other"})
        EXPECT_EQ(ConvertFeatureParkInfoToState(name), PARKINGLOT_STATE_NOTINUSE) << name;
}

TEST(CtiEventBlock, ProcessPeerEventsWithoutValueKeyGivesTheEventName)
{
    // Built alone on the heap, outside any fixture, with only extension 20001 marked.
    auto info = std::make_unique<TCTIManagerInfo>();
    MarkCtiTablesFromLists(info->MyClientSocketInfo, QString(), QStringLiteral("20001"), 700);
    std::string_view value;
    int number = -1;
    // With an empty value key, a matching event name is returned as the value itself. The number
    // 20001 is read from the channel, even though the search key already ends in its leading 2.
    EXPECT_TRUE(CtiClient::ProcessPeerEvents(
        info->MyClientSocketInfo, "Event: Hangup\r\nChannel: SIP/20001-0000\r\n", "Event: Hangup",
        value, number, "", "Channel: SIP/2"));
    EXPECT_EQ(value, "Event: Hangup");
    EXPECT_EQ(number, 20001);
    // When the event name does not match, the call returns false and resets both outputs, the
    // value to empty and the number to 0, rather than leaving the previous call's results.
    EXPECT_FALSE(CtiClient::ProcessPeerEvents(
        info->MyClientSocketInfo, "Event: Hangup\r\nChannel: SIP/20001-0000\r\n", "Event: Dial",
        value, number, "", "Channel: SIP/2"));
    EXPECT_EQ(value, "");
    EXPECT_EQ(number, 0);
}

// ---------------------------------------------------------------------------
// The tail limit
// ---------------------------------------------------------------------------

class CountingSink : public CtiBlockSink
{
public:
    // Keeps its own copy of each block so the tests can inspect them after CutEventStream returns.
    void eventBlock(std::string_view block) override { blocks.emplace_back(block); }
    std::vector<std::string> blocks;
};

TEST(CtiStreamTail, ABlockWithoutEndIsDroppedAtTheLimitAndTheStreamResumesAfterIt)
{
    QByteArray tail;
    bool overflow = false;
    CountingSink sink;
    const std::string line = "Variable: " + std::string(54, 'x') + "\r\n";  // 64 bytes
    int overflowReports = 0;
    qsizetype dropped = 0;
    // ASSERT_LE inside the lambda only returns from the lambda, so later reads still run after a
    // failure. The check bounds the tail after every read.
    auto feed = [&](std::string_view chunk) {
        const TCtiCutResult r = CutEventStream(tail, overflow, chunk, sink);
        overflowReports += r.bOverflowStarted ? 1 : 0;
        dropped += r.nDroppedBytes;
        ASSERT_LE(tail.size(), CTI_TAIL_LIMIT + 64 * 1024);
    };
    // Opens a block that gets no terminator during the 32 large reads that follow.
    feed("Event: VarSet\r\n");
    std::string chunk;
    for (int i = 0; i < 1024; ++i) chunk += line;  // 64 KiB per read, 2 MiB in all
    for (int i = 0; i < 32; ++i) feed(chunk);
    EXPECT_TRUE(overflow);
    // Once overflow is set, the bytes of the oversized block are dropped instead of kept. Only a
    // couple of bytes stay, enough for a terminator cut across reads.
    EXPECT_LE(tail.size(), 2);
    // The blank line ends the dropped block and clears overflow. The ParkedCall block after it is
    // delivered normally.
    feed("Last: line\r\n\r\n" + Parked("ParkedCall", 701, "5"));
    EXPECT_FALSE(overflow);
    // Overflow is reported once per oversized block, not once per read.
    EXPECT_EQ(overflowReports, 1);
    EXPECT_GT(dropped, CTI_TAIL_LIMIT);
    // The oversized block never reaches the sink. Only the ParkedCall block does.
    ASSERT_EQ(sink.blocks.size(), 1u);
    // rfind with position 0 is a starts-with check: the delivered block begins right at its Event
    // line.
    EXPECT_EQ(sink.blocks[0].rfind("Event: ParkedCall\r\nPrivilege", 0), 0u);
}

TEST(CtiStreamTail, ABlockJustUnderTheLimitIsKept)
{
    QByteArray tail;
    bool overflow = false;
    CountingSink sink;
    std::string block = "Event: Big\r\n";
    while (block.size() < static_cast<size_t>(CTI_TAIL_LIMIT) - 100) block += "Key: value\r\n";
    CutEventStream(tail, overflow, block, sink);
    EXPECT_FALSE(overflow);
    // The block already ends in CR LF, so this CR LF completes the terminator.
    CutEventStream(tail, overflow, "\r\n", sink);
    ASSERT_EQ(sink.blocks.size(), 1u);
    // The delivered block is the whole kept text, with no byte lost from the tail.
    EXPECT_EQ(sink.blocks[0], block);
}

TEST(CtiStreamTail, TextWithoutEventKeepsOnlyAPossibleStart)
{
    QByteArray tail;
    bool overflow = false;
    CountingSink sink;
    // 100000 bytes with no "Event:" are discarded. Only the trailing "Even" is kept, because it
    // could be the start of one.
    CutEventStream(tail, overflow, std::string(100000, 'z') + "Even", sink);
    EXPECT_EQ(tail, QByteArray("Even"));
    CutEventStream(tail, overflow, "t: X\r\n\r\n", sink);
    ASSERT_EQ(sink.blocks.size(), 1u);
    // The delivered block ends after the CR LF of its last line. The blank line is not part of it.
    EXPECT_EQ(sink.blocks[0], "Event: X\r\n");
}

}  // namespace

namespace
{

// The wide searches against a byte-by-byte one, for every length, start
// and position of the match (the window edges are where they could slip).
TEST(CtiScan, FindByteTripleAgreesWithAPlainSearch)
{
    // The expected answer: the first index at or after from where CR LF CR fits wholly inside the
    // text, or npos. That includes a from too near the end for three bytes.
    auto plain = [](std::string_view text, size_t from) {
        for (size_t i = from; i + 3 <= text.size(); ++i) {
            if (text[i] == '\r' && text[i + 1] == '\n' && text[i + 2] == '\r')
                return i;
        }
        return std::string_view::npos;
    };
    std::string text;
    for (size_t length = 0; length <= 80; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            // Each position is tried for every length from 0 to 80. When at equals the length, no
            // match is placed.
            text.assign(length, 'x');
            if (at + 3 <= length)
                text.replace(at, 3, "\r\n\r");
            else if (at < length)
                text.replace(at, length - at,
                             std::string("\r\n\r").substr(0, length - at));  // cut short
            // Every start position is tried against every match position, so the fast search
            // cannot skip or overrun a match at any point.
            for (size_t from = 0; from <= length; ++from)
                ASSERT_EQ(FindByteTriple(text, from, '\r', '\n', '\r'), plain(text, from))
                    << "length " << length << " match at " << at << " from " << from;
        }
    }
}

TEST(CtiScan, FindTextFindsEveryNeedleLength)
{
    // "E" occurs only at index 0 and inside "EventX", so a search from 1 must skip the first and
    // find "EventX".
    const std::string text = "Event: PeerStatus\r\nPeer: SIP/20001\r\nEventX: y\r\n";
    // Needles of one, two, three and eleven bytes, CR LF, and a missing one, which must give npos
    // like std::string::find.
    for (const char *needle : {"E", "Ev", "Eve", "Peer: SIP/2", "\r\n", "EventX", "missing"})
        EXPECT_EQ(FindText(text, needle, 1), text.find(needle, 1)) << needle;
}

}  // namespace
