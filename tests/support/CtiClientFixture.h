// A console-side CTI client wired to a scripted in-process server on a
// loopback port chosen at run time, with the log written into a temporary
// folder so that tests can count log lines.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "CtiConnection.h"
#include "CtiManagerSocket.h"
#include "CtiPanelView.h"
#include "CtiTableFlags.h"
#include "CtiTestRecords.h"
#include "CtiText.h"
#include "CtiTraceView.h"
#include "Log.h"
#include "Records.h"

// Runs the event loop until the condition holds; false after timeoutMs.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Records the status texts and delegates the panel lines to a trace view.
class RecordingPanels : public CtiTraceView
{
public:
    RecordingPanels() : CtiTraceView(MyAppControl.MyCTIManagerInfo.MyClientSocketInfo) {}
    void UpdateCTIStatusBar(const TCtiStatus &status) override
    {
        statuses << status.sText;
        last = status;
    }
    QStringList statuses;
    TCtiStatus last;
};

// Logging into a fresh folder per test, every level written.
class LogFolder
{
public:
    LogFolder()
    {
        StopLogging();
        MyAppInfo.sAppFilePath = m_dir.path() + QStringLiteral("/");
        MyAppInfo.bIsRunning = true;
        MyConfigInfo.nLogVerbose = LOG_VERBOSE;
        StartLogging();
    }
    ~LogFolder() { StopLogging(); }

    // Every line written so far on the channel ("VALIDATE_", "APP_").
    QStringList lines(const QString &channel) const
    {
        WaitLogIdle(5000);
        QStringList out;
        const QDir dir(m_dir.path() + QStringLiteral("/Log"));
        for (const QString &name : dir.entryList({channel + QStringLiteral("*")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                out += CtiBytesToText(CtiView(file.readAll()))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return out;
    }

    // Lines of the channel that contain text.
    int count(const QString &channel, const QString &text) const
    {
        int n = 0;
        for (const QString &line : lines(channel)) n += line.contains(text) ? 1 : 0;
        return n;
    }

private:
    QTemporaryDir m_dir;
};

class CtiClientFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        ResetCtiStreamRecords(info);
        nLanguageIndex = 0;
        MyConfigInfo.MyConfigQueueInfo.sQueues = QStringLiteral("10001,10002");
        MyConfigInfo.MyConfigPeerInfo.sPeers = QStringLiteral("20001,20002");
        MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT = 700;
        MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr = 5;
        MarkCtiTablesFromLists(info.MyClientSocketInfo, MyConfigInfo.MyConfigQueueInfo.sQueues,
                               MyConfigInfo.MyConfigPeerInfo.sPeers, 700);
        CtiClient::AttachSocketClient(&m_socket);
        CtiClient::AttachPanelView(&m_panels);
    }

    void TearDown() override
    {
        if (m_peer)
            m_peer->abort();
        CtiClient::AttachSocketClient(nullptr);
        m_socket.socket().abort();
        CtiClient::AttachPanelView(nullptr);
    }

    TCTIManagerInfo &info() { return MyAppControl.MyCTIManagerInfo; }
    TMainSocketClientStateMachine_OPT state() { return info().tMainSocketClientStateMachine; }

    // Listens on a loopback port and starts the client towards it; true
    // once the server side of the connection exists.
    bool connectClient()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        MyConfigInfo.MyConfigCTIManagerInfo.sServerIP = QStringLiteral("127.0.0.1");
        MyConfigInfo.MyConfigCTIManagerInfo.nServerPort = m_server.serverPort();
        if (!CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"),
                                                    m_server.serverPort()))
            return false;
        if (!WaitFor([this] { return m_server.hasPendingConnections(); }))
            return false;
        m_peer.reset(m_server.nextPendingConnection());
        m_server.close();
        return WaitFor([this] { return m_socket.isConnected(); });
    }

    // Sends text from the server and waits until the client has read it
    // (so the next send arrives as a read of its own).
    bool serverSends(const QByteArray &text)
    {
        const int before = info().nTotalSocketReadEvents;
        m_peer->write(text);
        return WaitFor([&] { return info().nTotalSocketReadEvents != before; });
    }

    // The next CR LF line the client sent (without CR LF), or "<timeout>".
    // The greeting, sent 3 s after connecting, is counted and passed over
    // unless asked for.
    QByteArray clientLine(bool skipGreeting = true, int timeoutMs = 10000)
    {
        for (;;) {
            if (!WaitFor([this] { return (m_received += m_peer->readAll()).contains("\r\n"); },
                         timeoutMs))
                return "<timeout>";
            const int end = m_received.indexOf("\r\n");
            const QByteArray line = m_received.left(end);
            m_received.remove(0, end + 2);
            if (line == "Hi, lets connect...") {
                ++m_greetings;
                if (skipGreeting)
                    continue;
            }
            return line;
        }
    }

    // Bytes the client sent that have not been read as lines yet.
    QByteArray pendingFromClient()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        m_received += m_peer->readAll();
        return m_received;
    }

    // The whole handshake from the server side; true in RUNNING.
    bool runHandshake()
    {
        const std::pair<const char *, const char *> steps[] = {
            {"Welcome to CTIManager 1.0\r\n", "MyAppID: SocketClientTest"},
            {"Token:  ?\r\n", "MyAppToken: rQ4vLm#"},
            {"QueueInfo:  ?\r\n", "GetQueueInfo: (10001,10002)"},
            {"PeerInfo:  ?\r\n", "GetPeerInfo: (20001,20002)"},
            {"FeatureParkInfo:  ?\r\n",
             "GetFeatureParkInfo: (701,702,703,704,705,706,707,708,709,710)"},
            {"Server is ready and up!\r\n", "Server is ready and up!"},
        };
        for (const auto &[prompt, answer] : steps) {
            if (!serverSends(prompt) || clientLine() != answer)
                return false;
        }
        return state() == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
    }

    LogFolder m_log;
    CtiManagerSocket m_socket;
    RecordingPanels m_panels;
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_peer;
    QByteArray m_received;
    int m_greetings = 0;
};
