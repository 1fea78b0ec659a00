// An operator's calls with the keyboard alone, at the real window: no click,
// no drag (the session only rests the pointer in the window so that the
// keyboard focus stays there without a window manager).
//
//   sipp caller / PBX            console window
//      |  --- INVITE 2001 ---->  |  ringing; Tab moves the focus to a button
//      |  <-- 200 OK ----------  |  Enter (anywhere) answers
//      |  <-- BYE -------------  |  F4
//      |  <-- INVITE 20001 ----  |  typed number, Enter
//      |  <-- re-INVITE -------  |  F2 (a=sendonly), F2 again (a=sendrecv)
//      |  <-- INFO Signal=5 ---  |  digit 5
//      |  <-- BYE -------------  |  F4
//      |  <-- INVITE 20097 ----  |  typed number, Enter; it rings out (180)
//      |  <-- CANCEL ----------  |  F4 (the PBX: 200, 487; ACK)
//      |  <-- INVITE 805 ------  |  Ctrl+5 parks the call in slot 705
//      |  <-- REFER -----------  |  the slot answered: the caller is handed over; F4
//      |  <-- INVITE 20001 ----  |  Tab to the first extension card, Enter
#include <gtest/gtest.h>

#include "DesktopSession.h"
#include "SippPeer.h"

namespace
{

int ConsolePort(DesktopSession &s)
{
    QString output;
    if (!s.Sandbox().Configure({"get", "main", "NETWORK", "SIPPort"}, &output))
        return 0;
    return output.trimmed().toInt();
}

bool Keys(DesktopSession &s, const QString &key, int nTimes = 1)
{
    for (int i = 0; i < nTimes; ++i) {
        if (!s.Key({key}))
            return false;
    }
    return true;
}

// Dials from the keyboard and waits until the PBX answered.
bool CallUp(DesktopSession &s, const QString &number)
{
    if (!s.Type(number))
        return false;
    const DesktopMark mark = s.Now();
    return s.Key({QStringLiteral("Return")}) &&
           s.WaitForPeerRequest(QStringLiteral("INVITE"), number, mark) &&
           s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark);
}

}  // namespace

TEST(DesktopKeyboard, AnOperatorsCallsWithoutTheMouse)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.Focus()) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("Peer: SIP/20001"))) << s.Report();
    const int consolePort = ConsolePort(s);
    ASSERT_GT(consolePort, 0);

    {
        SCOPED_TRACE("incoming call answered with Enter, ended with F4");
        SippPeer caller(QStringLiteral("uac_call.xml"));
        caller.bRtpEcho = false;
        caller.SetKey(QStringLiteral("outcome"), QStringLiteral("answer"));
        DesktopMark mark = s.Now();
        ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:%1").arg(consolePort)))
            << caller.Report().toStdString();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), mark)) << s.Report();
        // Away from the number box: Enter answers wherever the focus is.
        ASSERT_TRUE(Keys(s, QStringLiteral("Tab"), 2)) << s.Report();
        mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("Return"))) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
        EXPECT_TRUE(caller.Messages().contains(QStringLiteral("SIP/2.0 200 OK")));
        mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("F4"))) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
        EXPECT_TRUE(caller.Finish(20000)) << caller.Report().toStdString();
    }
    {
        SCOPED_TRACE("outgoing call: hold, resume, a key tone, F4");
        ASSERT_TRUE(CallUp(s, QStringLiteral("20001"))) << s.Report();
        DesktopMark mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("F2"))) << s.Report();
        SipRequest hold;
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &hold))
            << s.Report();
        EXPECT_TRUE(hold.sText.contains(QStringLiteral("a=sendonly"))) << hold.sText.toStdString();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("ACK"), QString(), mark)) << s.Report();
        mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("F2"))) << s.Report();
        SipRequest resume;
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &resume))
            << s.Report();
        // Both ways again: sendrecv, written or implied.
        EXPECT_FALSE(resume.sText.contains(QStringLiteral("a=sendonly")) ||
                     resume.sText.contains(QStringLiteral("a=inactive")))
            << resume.sText.toStdString();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("ACK"), QString(), mark)) << s.Report();
        mark = s.Now();
        ASSERT_TRUE(s.Type(QStringLiteral("5"))) << s.Report();
        SipRequest info;
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INFO"), QString(), mark, &info))
            << s.Report();
        EXPECT_TRUE(info.sText.contains(QStringLiteral("Signal=5"))) << info.sText.toStdString();
        mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("F4"))) << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("BYE"), QString(), mark)) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
    }
    {
        SCOPED_TRACE("a call ringing out given up with F4");
        const QString silent = kPbxSilentUser;
        ASSERT_TRUE(s.Type(silent)) << s.Report();
        DesktopMark mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("Return"))) << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), silent, mark)) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_DIALING"), mark)) << s.Report();
        mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("F4"))) << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("CANCEL"), silent, mark)) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
        // The PBX's 487 is acknowledged: the call is over on both sides.
        EXPECT_TRUE(s.WaitForPeerRequest(QStringLiteral("ACK"), silent, mark)) << s.Report();
    }
    {
        SCOPED_TRACE("Ctrl+5 parks the call");
        ASSERT_TRUE(CallUp(s, QStringLiteral("5551234"))) << s.Report();
        const DesktopMark mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("ctrl+5"))) << s.Report();
        EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"),
                                     QStringLiteral("Estacionando Chamada"), mark))
            << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QStringLiteral("805"), mark))
            << s.Report();
        // The slot answers at once here: the caller is handed over (REFER).
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REFER"), QString(), mark)) << s.Report();
        ASSERT_TRUE(Keys(s, QStringLiteral("F4"))) << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
    }
    {
        SCOPED_TRACE("Tab to the first extension card, Enter dials it");
        // The number box has the focus back after the call; nine buttons follow.
        ASSERT_TRUE(Keys(s, QStringLiteral("Tab"), 10)) << s.Report();
        const DesktopMark mark = s.Now();
        ASSERT_TRUE(Keys(s, QStringLiteral("Return"))) << s.Report();
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QStringLiteral("20001"), mark))
            << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
        ASSERT_TRUE(Keys(s, QStringLiteral("F4"))) << s.Report();
    }
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
