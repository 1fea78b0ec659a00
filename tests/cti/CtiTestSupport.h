// Shared pieces of the CTI tests: event block builders and a stream fixture
// with its own client tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CtiEventStream.h"
#include "CtiTableFlags.h"
#include "CtiTestRecords.h"
#include "CtiTraceView.h"

// One block with CR LF line ends and the closing empty line.
inline std::string Block(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string &line : lines) out += line + "\r\n";
    return out + "\r\n";
}

inline std::string PeerStatus(int peer, const std::string &status)
{
    return Block({"Event: PeerStatus", "Privilege: system,all", "ChannelType: SIP",
                  "Peer: SIP/" + std::to_string(peer), "PeerStatus: " + status});
}

inline std::string Parked(const std::string &event, int space, const std::string &caller)
{
    return Block({"Event: " + event, "Privilege: call,all", "Exten: " + std::to_string(space),
                  "Channel: SIP/trunk-00000011", "CallerIDNum: " + caller,
                  "CallerIDName: Caller " + caller, "Timeout: 45"});
}

inline std::string Join(const std::string &queue, const std::string &uniqueid,
                        const std::string &number, int position)
{
    return Block({"Event: Join", "Privilege: call,all", "Channel: SIP/trunk-0000002a",
                  "CallerIDNum: " + number, "CallerIDName: Name " + number, "Queue: " + queue,
                  "Position: " + std::to_string(position), "Count: " + std::to_string(position),
                  "Uniqueid: " + uniqueid});
}

inline std::string Leave(const std::string &queue, const std::string &uniqueid)
{
    return Block({"Event: Leave", "Privilege: call,all", "Channel: SIP/trunk-0000002a",
                  "Queue: " + queue, "Count: 0", "Uniqueid: " + uniqueid});
}

// The client's stream state and tables, followed entries as in a small
// configuration: queues 10001 and 10002, extensions 20001, 20002 and 20123,
// parking extension 700 (spaces 701..710).
class CtiStreamFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        MarkCtiTablesFromLists(tables(), QStringLiteral("10001,10002"),
                               QStringLiteral("20001,20002,20123"), 700);
    }

    // Back to the start state without allocating the tables again: only
    // followed entries ever change.
    void ResetFollowedEntries()
    {
        ResetCtiStreamRecords(*m_info);
        for (int queue : {10001, 10002}) {
            TClientSocketQueueInfo &q = tables().vQueueList.writable(queue);
            for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
                q.bCallerUsed[slot] = false;
                q.sUniqueid[slot].clear();
            }
            q.nLastInsertCounter = 0;
        }
        for (int peer : {20001, 20002, 20123})
            tables().vPeerList.writable(peer) = TClientSocketPeerInfo{true, 0, false};
        for (int space = 701; space <= 710; ++space)
            tables().vParkinglotList.writable(space).tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
    }

    TClientSocketInfo &tables() { return m_info->MyClientSocketInfo; }
    TCTIManagerInfo &info() { return *m_info; }

    // Feeds one read; returns the panel lines it produced.
    QStringList feed(const std::string &chunk)
    {
        m_view.clear();
        CtiClient::ProcessEventStream(*m_info, chunk, m_view);
        return m_view.lines();
    }

    std::unique_ptr<TCTIManagerInfo> m_info = std::make_unique<TCTIManagerInfo>();
    CtiTraceView m_view{m_info->MyClientSocketInfo};
};
