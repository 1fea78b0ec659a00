// The operator at the real window, with real key and mouse events: a typed
// number dialled with Enter and hung up with the button, incoming calls
// answered with Enter and rejected with Escape, hold from the action bar and
// a key tone from the dial pad.
//
//   sipp PBX / caller          console window
//      |                         |  types 20001, Enter
//      |  <-- INVITE 20001 ----  |  STATE_DIALING
//      |  --- 180, 200 ------->  |  STATE_INCALL
//      |                         |  click on the hang-up button
//      |  <-- BYE -------------  |  STATE_ONLINE
//      |  --- INVITE 2001 ---->  |  STATE_RINGING, Enter in the number box
//      |  <-- 200 OK ----------  |  STATE_INCALL
//      |  --- INVITE 2001 ---->  |  STATE_RINGING, Escape in the number box
//      |  <-- 486 Busy Here ---  |  STATE_ONLINE
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "DesktopCalls.h"
#include "DesktopSession.h"
#include "SippPeer.h"

namespace
{

const QString kHangup = QStringLiteral("imgTelephonyDialHangup");
const QString kNumberBox = QStringLiteral("cboTelephonyNumber");

// The distinct users of the INVITEs the PBX received since the mark.
QStringList InviteUsers(const DesktopSession &s, const DesktopMark &since)
{
    QStringList users;
    const QList<SipRequest> requests = s.PeerRequests();
    for (int i = since.nPeerRequests; i < requests.size(); ++i) {
        const QString &line = requests[i].sRequestLine;
        if (line.startsWith(QStringLiteral("INVITE sip:")) && line.contains(QLatin1Char('@')))
            users << line.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
    }
    users.removeDuplicates();  // retransmissions
    return users;
}

}  // namespace

TEST(DesktopOperator, TypedNumberIsDialledWithEnterAndHungUpWithTheButton)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.Focus()) << s.Report();

    std::vector<double> enterToInviteMs;
    for (int i = 0; i < 20; ++i) {
        const QString number = QStringLiteral("55512%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(s.Type(number)) << s.Report();
        const DesktopMark mark = s.Now();
        ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
        const qint64 enterAtUs = s.LastInputUs();
        SipRequest invite;
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), number, mark, &invite))
            << number.toStdString() << s.Report();
        enterToInviteMs.push_back(double(invite.nAtUs - enterAtUs) / 1000.0);
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
        EXPECT_EQ(InviteUsers(s, mark), QStringList{number}) << s.Report();

        const DesktopMark answered = s.Now();
        ASSERT_TRUE(s.ClickWidget(kHangup)) << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("BYE"), QString(), answered)) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), answered)) << s.Report();
    }
    std::sort(enterToInviteMs.begin(), enterToInviteMs.end());
    // A figure for the notes, not a requirement of the test.
    std::printf("Enter to INVITE at the PBX, 20 calls: median %.1f ms (min %.1f, max %.1f)\n",
                (enterToInviteMs[9] + enterToInviteMs[10]) / 2.0, enterToInviteMs.front(),
                enterToInviteMs.back());
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopOperator, IncomingCallsAreAnsweredWithEnterAndRejectedWithEscape)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    const int consolePort = ConsolePort(s);
    ASSERT_GT(consolePort, 0);
    const QString console = QStringLiteral("127.0.0.1:%1").arg(consolePort);

    struct TRow {
        const char *outcome;  // what the sipp caller expects (uac_call.xml)
        const char *key;
        const char *stateAfterKey;
    };
    const TRow rows[] = {
        {"answer", "Return", "State: STATE_INCALL"},
        {"reject", "Escape", "State: STATE_ONLINE"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.outcome);
        // While ringing, Enter and Escape act in the number box.
        ASSERT_TRUE(s.ClickWidget(kNumberBox)) << s.Report();
        SippPeer caller(QStringLiteral("uac_call.xml"));
        caller.bRtpEcho = false;
        caller.SetKey(QStringLiteral("outcome"), QLatin1String(row.outcome));
        const DesktopMark mark = s.Now();
        ASSERT_TRUE(caller.StartClient(console)) << caller.Report().toStdString();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), mark)) << s.Report();
        const DesktopMark ringing = s.Now();
        ASSERT_TRUE(s.Key({QLatin1String(row.key)})) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QLatin1String(row.stateAfterKey), ringing)) << s.Report();
        if (QLatin1String(row.outcome) == QLatin1String("answer")) {
            EXPECT_TRUE(caller.Messages().contains(QStringLiteral("SIP/2.0 200 OK")));
            ASSERT_TRUE(s.ClickWidget(kHangup)) << s.Report();
        }
        EXPECT_TRUE(caller.Finish(20000)) << caller.Report().toStdString();
        if (QLatin1String(row.outcome) == QLatin1String("reject")) {
            EXPECT_TRUE(caller.Messages().contains(QStringLiteral("SIP/2.0 486")))
                << caller.Messages().toStdString();
        }
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), ringing)) << s.Report();
    }
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopOperator, HoldFromTheBarAndAKeyToneFromTheDialPad)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.Focus()) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("20001"))) << s.Report();
    DesktopMark mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();

    // Hold: a re-INVITE that only sends; again: back to both ways.
    mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyHold"))) << s.Report();
    SipRequest hold;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &hold))
        << s.Report();
    EXPECT_TRUE(hold.sText.contains(QStringLiteral("a=sendonly"))) << hold.sText.toStdString();
    // The re-INVITE's 200 OK has been taken: the PBX waits for the next request.
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("ACK"), QString(), mark)) << s.Report();
    mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyHold"))) << s.Report();
    SipRequest resume;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &resume))
        << s.Report();
    EXPECT_FALSE(resume.sText.contains(QStringLiteral("a=sendonly"))) << resume.sText.toStdString();
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("ACK"), QString(), mark)) << s.Report();

    // A dial-pad key during the call: the tone in the configured mode (SIP INFO).
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyDialPad"))) << s.Report();
    ASSERT_TRUE(s.WaitForWidget(QStringLiteral("imgTelephonyDPD5"))) << s.Report();
    mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyDPD5"))) << s.Report();
    SipRequest info;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INFO"), QString(), mark, &info)) << s.Report();
    EXPECT_TRUE(info.sText.contains(QStringLiteral("Signal=5"))) << info.sText.toStdString();

    mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(kHangup)) << s.Report();
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("BYE"), QString(), mark)) << s.Report();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
