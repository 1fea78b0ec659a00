// Events per second through the CTI client's cut-and-apply path (no window),
// for reads of 64 B, 1 KB, 64 KB and 1 MB over a realistic PBX mix: mostly
// events the console does not follow (Newexten, VarSet, device and bridge
// events), then extension, parking and queue events.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CtiEventStream.h"
#include "CtiPanelView.h"
#include "CtiTableFlags.h"
#include "Records.h"

namespace
{

// Each line is ended by CRLF and one empty line closes the block, so every event ends in
// "\r\n\r\n", which is the separator between events in the stream.
std::string Block(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string &line : lines) out += line + "\r\n";
    return out + "\r\n";
}

// n sets the channel suffix to n % 90 + 10 (10 to 99), the caller to n % 1000 and the priority to
// n % 9 + 1. Blocks therefore vary a little in length, and each block keeps its own Uniqueid.
std::string Newexten(int n)
{
    const std::string id = "1797090211." + std::to_string(n);
    return Block({"Event: Newexten", "Privilege: dialplan,all",
                  "Channel: SIP/trunk-000000" + std::to_string(n % 90 + 10), "ChannelState: 4",
                  "ChannelStateDesc: Ring", "CallerIDNum: 5511999990" + std::to_string(n % 1000),
                  "CallerIDName: Caller", "ConnectedLineNum: <unknown>",
                  "ConnectedLineName: <unknown>", "Language: en",
                  "AccountCode: ", "Context: from-trunk", "Exten: 10001",
                  "Priority: " + std::to_string(n % 9 + 1), "Uniqueid: " + id, "Linkedid: " + id,
                  "Extension: 10001", "Application: Queue", "AppData: 10001,t,,,300"});
}

// The same ids as Newexten for the same n, with a queue position n % 7 + 1 (1 to 7) as the value.
std::string VarSet(int n)
{
    const std::string id = "1797090211." + std::to_string(n);
    return Block({"Event: VarSet", "Privilege: dialplan,all",
                  "Channel: SIP/trunk-000000" + std::to_string(n % 90 + 10), "ChannelState: 6",
                  "ChannelStateDesc: Up", "CallerIDNum: 5511999990" + std::to_string(n % 1000),
                  "CallerIDName: Caller", "Context: from-trunk", "Exten: 10001", "Priority: 3",
                  "Uniqueid: " + id, "Linkedid: " + id, "Variable: QUEUEPOSITION",
                  "Value: " + std::to_string(n % 7 + 1)});
}

// Gives 40 numbers, 20001 to 20040, while BM_CtiStream marks only 20001 to 20020. For n = 57 this
// gives 20018, which is marked; for n = 25 it gives 20026, which is not.
std::string Peer(int n)
{
    return std::to_string(20001 + n % 40);
}

// One cycle of the mix: 100 blocks, every Join left again within the cycle.
std::string Cycle(int cycle)
{
    std::string out;
    for (int i = 0; i < 100; ++i) {
        const int n = cycle * 100 + i;
        const std::string channel =
            "Channel: SIP/" + Peer(n) + "-0000" + std::to_string(n % 9000 + 1000);
        switch (i % 20) {
            case 0:
            case 2:
            case 5:
            case 9:
            case 13:
            case 17:
                out += Newexten(n);
                break;
            case 1:
            case 6:
            case 11:
            case 15:
            case 19:
                out += VarSet(n);
                break;
            case 3:
                out += Block({"Event: DeviceStateChange", "Privilege: call,all",
                              "Device: SIP/" + Peer(n), "State: INUSE"});
                break;
            case 4:
                out += Block({"Event: Newstate", "Privilege: call,all", channel, "ChannelState: 5",
                              "ChannelStateDesc: Ringing", "CallerIDNum: " + Peer(n),
                              "CallerIDName: Phone", "Uniqueid: 1797090211." + std::to_string(n)});
                break;
            case 7:
                out += Block({"Event: ExtensionStatus", "Privilege: call,all", "Exten: " + Peer(n),
                              "Context: internal", "Hint: SIP/" + Peer(n), "Status: 1",
                              "StatusText: InUse"});
                break;
            case 8:
                // i % 40 == 8 holds for i = 8, 48 and 88, which get a Dial Begin; i = 28 and 68
                // get a Dial End.
                out +=
                    i % 40 == 8
                        ? Block({"Event: Dial", "Privilege: call,all", "SubEvent: Begin", channel,
                                 "Destination: SIP/trunk-00000001", "CallerIDNum: " + Peer(n),
                                 "UniqueID: 1797090211." + std::to_string(n),
                                 "Dialstring: trunk/0800"})
                        : Block({"Event: Dial", "Privilege: call,all", "SubEvent: End", channel,
                                 "UniqueID: 1797090211." + std::to_string(n),
                                 "DialStatus: ANSWER"});
                break;
            case 10:
                out +=
                    Block({"Event: Hangup", "Privilege: call,all", channel,
                           "Uniqueid: 1797090211." + std::to_string(n), "CallerIDNum: " + Peer(n),
                           "CallerIDName: Phone", "Cause: 16", "Cause-txt: Normal Clearing"});
                break;
            case 12:
                out += Block({"Event: PeerStatus", "Privilege: system,all", "ChannelType: SIP",
                              "Peer: SIP/" + Peer(n),
                              "PeerStatus: " + std::string(n % 3 ? "Registered" : "Unreachable"),
                              "Address: 127.0.0.1:5060"});
                break;
            case 14:
                // This case is reached for i = 14, 34, 54, 74 and 94. The first two join queue
                // 10001 with Uniqueids ending in 14 and 34, and the last three leave with i - 40,
                // giving 14, 34 and 54.
                if (i < 50)
                    out += Block({"Event: Join", "Privilege: call,all",
                                  "Channel: SIP/trunk-0000" + std::to_string(n),
                                  "CallerIDNum: 5511999990" + std::to_string(i),
                                  "CallerIDName: Caller " + std::to_string(i), "Queue: 10001",
                                  "Position: 1", "Count: 1",
                                  "Uniqueid: 1797090211." + std::to_string(i)});
                else
                    out += Block({"Event: Leave", "Privilege: call,all",
                                  "Channel: SIP/trunk-0000" + std::to_string(n), "Queue: 10001",
                                  "Count: 0", "Uniqueid: 1797090211." + std::to_string(i - 40)});
                break;
            case 16:
                out +=
                    Block({"Event: Newchannel", "Privilege: call,all", channel, "ChannelState: 0",
                           "ChannelStateDesc: Down", "CallerIDNum: " + Peer(n),
                           "Uniqueid: 1797090211." + std::to_string(n)});
                break;
            case 18:
                // This case is reached for i = 18, 38, 58, 78 and 98. Both i % 10 + 1 and (i - 50)
                // % 10 + 1 are 9 here, so every park and unpark in the cycle names space 709.
                if (i < 50)
                    out += Block({"Event: ParkedCall", "Privilege: call,all",
                                  "Exten: 70" + std::to_string(i % 10 + 1 > 9 ? 9 : i % 10 + 1),
                                  "Channel: SIP/trunk-00000011", "From: SIP/20001-00000012",
                                  "Timeout: 45", "CallerIDNum: 5511999990000",
                                  "CallerIDName: Caller"});
                else
                    out += Block({"Event: UnParkedCall", "Privilege: call,all",
                                  "Exten: 70" +
                                      std::to_string((i - 50) % 10 + 1 > 9 ? 9 : (i - 50) % 10 + 1),
                                  "Channel: SIP/trunk-00000011", "From: SIP/20002-00000013",
                                  "CallerIDNum: 5511999990000", "CallerIDName: Caller"});
                break;
        }
    }
    return out;
}

// Every panel update reports success and draws nothing, so the timing covers cutting and applying
// events and no window work.
class NullPanels : public CtiPanelView
{
public:
    bool UpdateParkinglotInfo(int, const QString &) override { return true; }
    bool UpdatePeerInfo(int) override { return true; }
    bool UpdateQueueInfo(bool, int, int) override { return true; }
    void UpdateCTIStatusBar(const TCtiStatus &) override {}
};

// About 4 MB of stream, so that even 1 MB reads see several of them.
const std::string &Stream(int *blocks)
{
    // The lambda fills count as a side effect. Function-local statics are built once, so later
    // calls return the same stream and the same block count.
    static int count = 0;
    static const std::string stream = [] {
        std::string s;
        // Whole cycles are appended until the size passes 4 MiB, so the stream always ends on a
        // block boundary and holds a multiple of 100 blocks.
        for (int c = 0; s.size() < 4u * 1024 * 1024; ++c) {
            s += Cycle(c);
            count += 100;
        }
        return s;
    }();
    *blocks = count;
    return stream;
}

void BM_CtiStream(benchmark::State &state)
{
    const size_t chunk = static_cast<size_t>(state.range(0));
    int blocks = 0;
    const std::string &stream = Stream(&blocks);
    // ProcessEventStream works on this global record, so its counters and tables carry over from
    // one Arg to the next.
    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    MyConfigInfo.nLogVerbose = 1;  // the default: VERBOSE lines are not written
    // Marks queues 10001 and 10002, peers 20001 to 20020 and parking at 700 as the ones followed,
    // as a configuration would.
    MarkCtiTablesFromLists(
        info.MyClientSocketInfo, QStringLiteral("10001,10002"),
        QStringLiteral("20001,20002,20003,20004,20005,20006,20007,20008,20009,20010,"
                       "20011,20012,20013,20014,20015,20016,20017,20018,20019,20020"),
        700);
    // Emptied before timing, so that each Arg starts from the same state whatever an earlier run
    // left there.
    info.sSaveLastPartOfMessage.clear();
    NullPanels panels;
    // The counter is global and keeps growing, so only the increase since this point is compared.
    const int before = info.nTotalProcessedEvents;
    for (auto _ : state) {
        // Chunks cut the stream at fixed byte offsets, often in the middle of a line. substr
        // clamps the last chunk: a 4,194,500-byte stream read in 1 MiB chunks gives four full
        // chunks and one of 196 bytes.
        for (size_t pos = 0; pos < stream.size(); pos += chunk)
            CtiClient::ProcessEventStream(
                info, std::string_view(stream).substr(pos, chunk), panels);
    }
    const int64_t events = static_cast<int64_t>(state.iterations()) * blocks;
    // Each pass must count every block exactly once; a lost or doubled event makes the rate
    // meaningless, so the run is marked as failed.
    if (info.nTotalProcessedEvents - before != events)
        state.SkipWithError("not every block was processed");
    state.SetItemsProcessed(events);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(stream.size()));
    // kIsRate divides the event total by the measured time, which gives events per second.
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    // The average block size, for example 4.2 MB over 12,000 blocks gives about 350 bytes per
    // event.
    state.counters["bytes/event"] = static_cast<double>(stream.size()) / blocks;
}

}  // namespace

// From reads smaller than one block up to reads holding thousands of blocks.
BENCHMARK(BM_CtiStream)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(64 * 1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond);
