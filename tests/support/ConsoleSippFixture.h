// The real nuoconsole program registered at a sipp registrar, for tests that
// drive it from outside: a sandbox of its own, the registrar (pbx.xml: 20099
// busy, 20098 gone), the console's settings and process, and the waits on
// the state lines of its log.
//
//   sipp registrar          console              sipp caller
//        |  <-- REGISTER ----  |                      |
//        |  --- 200 OK ----->  |  STATE_ONLINE         |   StartOnline
//        |                     |  <----- INVITE -----  |
//        |                     |  ------ 180 ------->  |  STATE_RINGING
//        |                     |  <----- CANCEL -----  |
//        |                     |  ------ 487 ------->  |  STATE_ONLINE   AnswersSip
#pragma once

#include "ConsoleSandbox.h"
#include "SippPeer.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>

class ConsoleSippTest : public ::testing::Test
{
protected:
    ConsoleSippTest();
    // Starts the registrar (arguments added before this call apply) and
    // picks the console's SIP port.
    void SetUp() override;
    // A console still running is stopped: SIGTERM, killed after 5 s.
    void TearDown() override;

    // Settings for the test account behind the registrar (or behind
    // nProxyPort), the CTI manager nobody (port 9), then extra.
    void Configure(const QList<QStringList> &extra = {}, int nProxyPort = 0);
    // Starts the console and waits until its log says it is registered.
    void StartOnline();
    // True once "State: <sState>" is in the log (after the first nFrom characters).
    bool WaitForState(const QString &sState, int nTimeoutMs, int nFrom = 0);
    // True once the log after nFrom shows the phone ringing and then idle again.
    bool RangThenWentIdle(int nFrom = 0, int nTimeoutMs = 10000);
    // A sipp caller rings the console and gives up; True when it played its part.
    bool CallerGivesUp();
    // The console still answers SIP: a caller rings it and gives up, and it
    // rang and went back to idle.
    bool AnswersSip();
    // SIGTERM: the console must end within 20 s with exit code 0.
    void StopCleanly();

    // Everything the console wrote on stderr so far ("MSG ..." lines).
    QString Stderr();
    // The log's tail, stderr, the registrar's and the last caller's reports.
    std::string Report();

    ConsoleSandbox box;
    SippPeer registrar{QStringLiteral("../../telephony/scenarios/pbx.xml")};
    QProcess console;
    int nConsolePort = 0;
    QString sCallerReport;  // the last caller's, for failure reports

private:
    QString m_stderr;
};
