// One serving thread of nuo-ctimanager: an epoll loop over the consoles it
// serves (and, for the first thread, the listening socket: it deals the new
// consoles out to the threads in turn). It runs their handshakes and
// writes them the event blocks the server hands over. A block batch is
// encoded once, shared read-only by every console that gets it, queued per
// console and written with scatter/gather. A console that falls too far
// behind is disconnected.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/socket.h>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "CtiHandshake.h"

// Bytes written to many consoles, never changed once made.
using TCtiSharedBytes = std::shared_ptr<const QByteArray>;

// Counters every serving thread and the server share.
struct TCtiServeShared {
    explicit TCtiServeShared(TCtiServerOptions options) : options(std::move(options)) {}
    const TCtiServerOptions options;
    std::atomic<int> nextId{1};         // console numbers, in the order of arrival
    int nThreads = 1;
    std::atomic<int> running{0};        // consoles receiving blocks
    std::atomic<int> keepingUp{0};      // ...of which with little waiting to be sent
    std::atomic<qint64> handedOver{0};  // bytes handed to the threads, not yet queued
};

// What a serving thread tells the server; each is called on the thread and
// must only hand over (the server posts them to its own thread).
struct TCtiWorkerCalls {
    std::function<void(const QString &line)> log;
    // A console finished its handshake: the server answers with activate().
    std::function<void(int worker, int id, const TCtiConsoleRequest &request)> finishedHandshake;
    // A console accepted by the listening thread goes to another thread.
    std::function<void(int worker, int id, int fd, const sockaddr_storage &peer)> handOver;
    // A console that had been activated in that group is gone.
    std::function<void(int group)> left;
    // running, keepingUp or handedOver changed in a way that may pause or
    // resume the source.
    std::function<void()> flowChanged;
};

class CtiServeWorker
{
public:
    // The limits of what waits to be sent to one console.
    static constexpr qint64 kHighWater = 1 << 20;      // beyond it, not keeping up
    static constexpr qint64 kDropBacklog = 64 << 20;   // beyond it, disconnected

    CtiServeWorker(int index, TCtiServeShared *shared, TCtiWorkerCalls calls);
    ~CtiServeWorker();
    CtiServeWorker(const CtiServeWorker &) = delete;
    CtiServeWorker &operator=(const CtiServeWorker &) = delete;

    // Starts the thread; with a listening socket (not owned) it also accepts
    // the consoles. False, with the reason, when its epoll cannot be made.
    bool start(int listenFd, QString *error);

    // Called from any thread; the serving thread applies them in order.
    // Blocks for every activated console: batch[group], when not null.
    void broadcast(std::shared_ptr<const std::vector<TCtiSharedBytes>> batch, int count,
                   qint64 bytes);
    // The console starts receiving: first initial, then the blocks of group.
    void activate(int id, int group, TCtiSharedBytes initial);
    // Serves a console another thread accepted.
    void adopt(int id, int fd, const sockaddr_storage &peer);

private:
    struct Console;
    struct TMessage;
    void run();
    void takeMessages();
    void acceptAll();
    void serve(int id, int fd, const sockaddr_storage &peer);
    void readFrom(Console &c);
    void enqueue(Console &c, TCtiSharedBytes bytes);
    void flush(Console &c);
    void checkBacklog(Console &c);
    void drop(quint64 id, const QString &why);
    void post(TMessage message);

    const int m_index;
    TCtiServeShared *m_shared;
    TCtiWorkerCalls m_calls;
    int m_epoll = -1;
    int m_wake = -1;  // eventfd: messages are waiting
    int m_listen = -1;  // the listening socket, first thread only (not owned)
    int m_nextThread = 0;  // the thread the next console goes to
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<TMessage> m_inbox;  // guarded by m_mutex
    std::unordered_map<quint64, std::unique_ptr<Console>> m_consoles;  // by number; this thread only
    bool m_stopping = false;
};
