// Many CTI clients on one epoll loop: each connects, runs the console's
// handshake prompt by prompt, then counts the event blocks it receives and,
// for the stamped ones ("UserEvent: NuoStamp", "Stamp: MICROSECONDS" of the
// monotonic clock), how long they took to arrive.
#pragma once

#include <QString>
#include <cstdint>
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

    // Opens the connections. False, with the reason, when the loop cannot
    // be made or the address is wrong.
    bool start(QString *error);
    // Serves the connections until the deadline (monotonic microseconds)
    // or until done() holds.
    template <typename Done>
    void runUntil(int64_t deadlineUs, Done done)
    {
        while (!done() && turn(deadlineUs)) {
        }
    }

    int running() const { return m_running; }
    int lost() const { return m_lost; }
    int64_t blocks() const { return m_blocks; }
    // Fewest and most blocks any client received (0 and 0 with no client).
    int64_t fewestBlocks() const;
    int64_t mostBlocks() const;
    // Delays of the stamped blocks since the last reset, in microseconds.
    std::vector<int64_t> &delays() { return m_delays; }
    // Starts counting blocks and delays afresh.
    void resetCounts();

    static int64_t NowUs();

private:
    struct Client;
    bool turn(int64_t deadlineUs);
    void readFrom(Client &c, int64_t nowUs);
    void takeHandshake(Client &c, std::string_view chunk);
    void takeBlocks(Client &c, int64_t nowUs);
    void lose(Client &c);

    TCtiLoadOptions m_options;
    TCtiHandshakeRequest m_request;
    int m_epoll = -1;
    std::vector<Client> m_clients;
    int m_running = 0;
    int m_lost = 0;
    int64_t m_blocks = 0;
    std::vector<int64_t> m_delays;
};
