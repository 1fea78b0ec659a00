// The console core against a real Asterisk (scripts/pbx.sh): the SIP engine
// and telephony controller register as 2001, nuo-ctimanager follows the
// PBX through AMI, and the console's CTI client reads its tables from it.
// sipp plays the other phones. Without root, or without a way to make the
// Asterisk chroot, every test is skipped with the reason.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "CtiClientFixture.h"
#include "RecordingPresenter.h"
#include "RecordingTelephonyView.h"
#include "SippPeer.h"
#include "TSIPUserAgent.h"

// Asterisk for this test process, started once and stopped at exit.
class PbxProcess
{
public:
    static PbxProcess &Get();
    bool isUp() const { return m_up; }
    QString reason() const { return m_reason; }
    QString value(const QString &key) const { return m_values.value(key); }
    int sipPort() const { return value(QStringLiteral("sip_port")).toInt(); }
    int amiPort() const { return value(QStringLiteral("ami_port")).toInt(); }
    // Runs scripts/pbx.sh with the argument; its exit code (-1 when it did not run).
    int run(const QString &argument, QString *output = nullptr, int timeoutMs = 600000);
    // "core stop now" and up again on the same ports is not possible (the
    // ports are chosen again): this restarts Asterisk and reloads the values.
    bool restart();
    void stop();
    // A CLI command inside the chroot; its output.
    QString cli(const QString &command);

private:
    PbxProcess();
    bool m_up = false;
    QString m_reason;
    QMap<QString, QString> m_values;
};

// A plain AMI connection of the test's own: actions, and the time at which
// events arrived, to measure what reaches the console through nuo-ctimanager.
class AmiWatcher
{
public:
    bool login(int port, const QString &user, const QString &secret);
    // Sends an action (lines without the final empty line).
    void action(const QByteArray &lines);
    // Microseconds on the test clock at which a message containing the
    // text arrived; -1 while none did.
    qint64 arrivedAt(const QByteArray &text);
    // The arrival times of every message containing the text, in order.
    QList<qint64> arrivals(const QByteArray &text);
    QByteArray received();

private:
    QTcpSocket m_socket;
    QByteArray m_all;
    QList<QPair<qint64, QByteArray>> m_messages;
    QByteArray m_pending;
};

// The test clock shared by the watcher and the tests, in microseconds.
qint64 PbxClockUs();

// The console's panels, stamping each update on the test clock.
class PbxPanels : public RecordingPanels
{
public:
    bool UpdateParkinglotInfo(int space, const QString &number) override
    {
        nParkingAt = PbxClockUs();
        vParking << qMakePair(
            space, int(MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList[space]
                           .tParkinglotState));
        return RecordingPanels::UpdateParkinglotInfo(space, number);
    }
    bool UpdatePeerInfo(int peer) override
    {
        nPeerAt = PbxClockUs();
        return RecordingPanels::UpdatePeerInfo(peer);
    }
    bool UpdateQueueInfo(bool enter, int queue, int pos) override
    {
        nQueueAt = PbxClockUs();
        return RecordingPanels::UpdateQueueInfo(enter, queue, pos);
    }
    qint64 nParkingAt = -1, nPeerAt = -1, nQueueAt = -1;
    QList<QPair<int, int>> vParking;  // (space, state) of every parking update
};

class PbxTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // nuo-ctimanager against this Asterisk; its CTI port.
    bool startCtiManager();
    // The console's CTI client towards nuo-ctimanager, until RUNNING.
    bool startCti();
    // The SIP engine and telephony controller registered as 2001 (adjust
    // changes the settings first: another account, TLS); the milliseconds
    // to STATE_ONLINE, -1 when it does not get there.
    qint64 startConsole(const std::function<void(TConfigInfo &)> &adjust = {},
                        int onlineTimeoutMs = 15000);
    // A phone's registration (Contact: the port of the sipp answering for it).
    bool registerPhone(int ext, int contactPort, int expires = 600);
    // A phone that answers (uas_answer.xml, waiting for the BYE), or with
    // bRingOnly one that rings until the call is taken elsewhere
    // (phone_ring.xml), registered as ext; null after a failure.
    std::unique_ptr<SippPeer> startPhone(int ext, bool bRingOnly = false);
    // The test's own AMI connection, logged in.
    bool watchAmi(AmiWatcher &ami);
    // A phone of the PBX (ext, with its password) calling number and staying
    // holdMs after the answer (caller.xml); null when sipp did not start.
    std::unique_ptr<SippPeer> startCaller(int ext, const QString &number, int holdMs);
    // A sipp playing a scenario of tests/pbx/scenarios.
    std::unique_ptr<SippPeer> pbxSipp(const QString &scenario);

    bool waitState(TVaxSIPState_OPT state, int timeoutMs = 15000);
    TVaxSIPState_OPT state() const { return MyAppControl.MyTelephonyInfo.tSIPState; }
    TClientSocketInfo &tables() { return MyAppControl.MyCTIManagerInfo.MyClientSocketInfo; }
    int queueCallers(int queue);
    std::string report();
    QString asteriskLog();
    QString consoleLog();

    PbxProcess *m_pbx = nullptr;
    QTemporaryDir m_appDir;
    RecordingTelephonyView m_view;
    RecordingPresenter m_presenter;
    std::unique_ptr<TSIPUserAgent> m_ua;
    std::unique_ptr<QProcess> m_ctiManager;
    QByteArray m_ctiManagerLog;
    int m_ctiPort = 0;
    std::unique_ptr<CtiManagerSocket> m_ctiSocket;
    std::unique_ptr<PbxPanels> m_panels;
    QElapsedTimer m_consoleStart;
};
