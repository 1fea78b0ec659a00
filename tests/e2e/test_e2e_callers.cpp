// Who is calling and whom to call, at the real window: a caller's From
// display name and number announced while the phone rings, and Ctrl+F with
// part of a name finding the extension that Enter then dials or, in a call,
// hands the call to.
//
//   sipp PBX / caller              console window
//      |  --- INVITE 2001 -------->  |  From "Maria Silva" <sip:5551234@...>
//      |                             |  balloon "Maria Silva 5551234"
//      |  <-- 486 Busy Here -------  |  Escape in the find field (ringing)
//      |                             |  Ctrl+F "financ" Enter (idle)
//      |  <-- INVITE 20003 --------  |  STATE_DIALING → STATE_INCALL
//      |  <-- BYE -----------------  |  hang-up button
//      |  <-- INVITE 5551234 ------  |  typed number, Enter → STATE_INCALL
//      |                             |  Ctrl+F "financ" Enter (in a call)
//      |  <-- REFER (Refer-To 20003) |  blind transfer → STATE_ONLINE
#include <gtest/gtest.h>

#include "DesktopCalls.h"
#include "DesktopSession.h"
#include "SippPeer.h"

namespace
{

const QStringList kNames[] = {
    {"set", "peers", "PEER", "NOME_PEER_20001", "Recepcao"},
    {"set", "peers", "PEER", "NOME_PEER_20002", "Comercial - Beatriz"},
    {"set", "peers", "PEER", "NOME_PEER_20003", "Financeiro - Joao"},
    {"set", "peers", "PEER", "NOME_PEER_20004", "Suporte - Carlos"},
};

void NameTheExtensions(DesktopSession &s)
{
    for (const QStringList &line : kNames)
        s.options.settings << line;
}

}  // namespace

TEST(DesktopCallers, RingingCallerIsAnnouncedByNameAndNumberAndEscapeInTheFindFieldRejects)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    const int consolePort = ConsolePort(s);
    ASSERT_GT(consolePort, 0);
    ASSERT_TRUE(s.Focus()) << s.Report();
    // The find field has the keys when the call comes in.
    ASSERT_TRUE(s.Key({QStringLiteral("ctrl+f")})) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("20"))) << s.Report();

    SippPeer caller(QStringLiteral("uac_call.xml"));  // From "Maria Silva" <sip:5551234@…>
    caller.bRtpEcho = false;
    caller.SetKey(QStringLiteral("outcome"), QStringLiteral("reject"));
    const DesktopMark mark = s.Now();
    ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:%1").arg(consolePort)))
        << caller.Report().toStdString();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), mark)) << s.Report();
    EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"),
                                 QStringLiteral("Maria Silva 5551234"), mark))
        << s.Report();

    // Escape still rejects while the phone rings, even in the find field.
    const DesktopMark ringing = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("Escape")})) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), ringing)) << s.Report();
    EXPECT_TRUE(caller.Finish(20000)) << caller.Report().toStdString();
    EXPECT_TRUE(caller.Messages().contains(QStringLiteral("SIP/2.0 486")))
        << caller.Messages().toStdString();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopCallers, CtrlFPartOfANameAndEnterDialsWhenIdleAndTransfersInACall)
{
    DesktopSession s;
    NameTheExtensions(s);
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("Peer: SIP/20003"))) << s.Report();
    ASSERT_TRUE(s.Focus()) << s.Report();

    // Idle: the found extension is dialled.
    DesktopMark mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("ctrl+f")})) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("financ"))) << s.Report();
    ASSERT_TRUE(s.WaitForWidget(QStringLiteral("pnlTelephonyUserFound"))) << s.Report();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    SipRequest invite;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QStringLiteral("20003"), mark,
                                     &invite))
        << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
    mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyDialHangup"))) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();

    // In a call: the call is handed to the found extension.
    ASSERT_TRUE(CallUp(s, QStringLiteral("5551234"))) << s.Report();
    mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("ctrl+f")})) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("financ"))) << s.Report();
    ASSERT_TRUE(s.WaitForWidget(QStringLiteral("pnlTelephonyUserFound"))) << s.Report();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    SipRequest refer;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REFER"), QString(), mark, &refer))
        << s.Report();
    EXPECT_TRUE(ReferTo(refer, QStringLiteral("20003"))) << refer.sText.toStdString();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
