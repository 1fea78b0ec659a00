// Many CTI clients on one epoll loop per core: each connects, runs the
// console's handshake prompt by prompt (CtiHandshakeFeed), then counts the
// event blocks it receives and, for the stamped ones (CtiBlockStampUs), how
// long they took to arrive. The clients are dealt round the loops, so
// reading them is not what limits a measurement.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "CtiHandshake.h"

struct TCtiLoadOptions {
    QString sHost = QStringLiteral("127.0.0.1");
    quint16 nPort = 50387;
    int nClients = 100;
    // The lists each client asks for, as a console sends them.
    QByteArray sQueues = "10001,10002";
    QByteArray sPeers = "20001,20002";
    QByteArray sParking = "701,702,703,704,705,706,707,708,709,710";
};

class CtiLoadClients
{
public:
    explicit CtiLoadClients(TCtiLoadOptions options);
    ~CtiLoadClients();

    // Opens the connections. False, with the reason, when a loop cannot
    // be made or the address is wrong.
    bool start(QString *error);
    // Serves the connections on every loop's thread until the deadline
    // (monotonic microseconds) or until done() holds (asked every few
    // milliseconds on the calling thread).
    void runUntil(int64_t deadlineUs, const std::function<bool()> &done);

    int running() const;
    int lost() const;
    int64_t blocks() const;
    // Fewest and most blocks any client received (0 and 0 with no client).
    int64_t fewestBlocks() const;
    int64_t mostBlocks() const;
    // Delays of the stamped blocks since the last reset, in microseconds
    // (read between runs).
    std::vector<int64_t> &delays();
    // Starts counting blocks and delays afresh (between runs).
    void resetCounts();

    static int64_t NowUs();

private:
    struct Client;
    struct Loop;
    bool turn(Loop &loop, int64_t deadlineUs);
    void readFrom(Loop &loop, Client &c, int64_t nowUs);
    void takeHandshake(Loop &loop, Client &c, std::string_view chunk);
    void takeBlocks(Loop &loop, Client &c, int64_t nowUs);
    void lose(Loop &loop, Client &c);

    TCtiLoadOptions m_options;
    TCtiHandshakeRequest m_request;
    std::unique_ptr<Client[]> m_clients;
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::vector<int64_t> m_delays;
};
