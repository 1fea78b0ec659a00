// The real console window on a private X display, against a sipp PBX and
// nuo-ctimanager: what the operator sees at start and what a click on an
// extension card does.
//
//   sipp PBX              console window             nuo-ctimanager
//      |  <-- REGISTER ----  |                              |
//      |  --- 200 OK ----->  |  STATE_ONLINE                |
//      |                     |  <-- "peer 20002 registered" |
//      |                     |  click on card 20002         |
//      |  <-- INVITE 20002 - |  STATE_DIALING               |
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSize>
#include <cstdio>

#include "DesktopSession.h"

namespace
{

// The users of the INVITEs the PBX received since the mark.
QStringList InviteUsers(const DesktopSession &s, const DesktopMark &since)
{
    QStringList users;
    const QList<SipRequest> requests = s.PeerRequests();
    for (int i = since.nPeerRequests; i < requests.size(); ++i) {
        const QString &line = requests[i].sRequestLine;
        if (line.startsWith(QStringLiteral("INVITE sip:")))
            users << line.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
    }
    users.removeDuplicates();  // retransmissions
    return users;
}

}  // namespace

TEST(DesktopConsole, RegistersAndShowsItsWindowWithTheExtensionCards)
{
    DesktopSession s;
    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_TRUE(s.Start()) << s.Report();
    // A figure for the notes, not a requirement of the test.
    std::printf("start to the window and STATE_ONLINE (CTI handshake done): %lld ms\n",
                static_cast<long long>(sinceStart.elapsed()));

    EXPECT_EQ(s.WindowRect().size(), QSize(1024, 708)) << s.Report();
    SipRequest registration;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REGISTER"), QString(), {}, &registration))
        << s.Report();
    EXPECT_TRUE(registration.sText.contains(QStringLiteral("From: <sip:2001@127.0.0.1>")))
        << registration.sText.toStdString();
    EXPECT_TRUE(registration.sText.contains(QStringLiteral("User-Agent: NuoConsole")))
        << registration.sText.toStdString();

    // Every configured extension has its card on the first page, inside the window.
    for (const QString &card : {QStringLiteral("pnlPeer20001"), QStringLiteral("pnlPeer20004")}) {
        WidgetPlace place;
        ASSERT_TRUE(s.FindWidget(card, &place)) << s.Report();
        EXPECT_TRUE(place.bVisible) << card.toStdString();
        EXPECT_TRUE(s.WindowRect().contains(place.rect)) << card.toStdString();
    }
    // The session's settings are complete: no error or warning for the operator.
    for (const QString &line : s.ConsoleStderr().split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("MSG "))) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("MSG balloon-info "))) << line.toStdString();
        }
    }

    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopConsole, ClickOnAFreeExtensionCardDialsExactlyThatExtension)
{
    DesktopSession s;
    s.options.ctiScript = QStringLiteral(
        "peer 20001 registered\n"
        "peer 20002 registered\n"
        "peer 20003 unregistered\n");
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("Peer: SIP/20003"))) << s.Report();
    ASSERT_TRUE(s.WaitForWidget(QStringLiteral("pnlPeer20002"))) << s.Report();

    const DesktopMark mark = s.Now();
    // An unregistered extension's card dials nothing; the free one next to it does.
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("pnlPeer20003"))) << s.Report();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("pnlPeer20002"))) << s.Report();
    SipRequest invite;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &invite))
        << s.Report();
    std::printf("click on the card to the INVITE at the PBX: %.1f ms\n",
                double(invite.nAtUs - s.LastInputUs()) / 1000.0);
    EXPECT_TRUE(invite.sRequestLine.startsWith(QStringLiteral("INVITE sip:20002@")))
        << invite.sRequestLine.toStdString();
    EXPECT_TRUE(invite.sText.contains(QStringLiteral("From: <sip:2001@127.0.0.1>")))
        << invite.sText.toStdString();
    EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"), QStringLiteral("20002"), mark))
        << s.Report();
    EXPECT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_DIALING"), mark)) << s.Report();
    EXPECT_EQ(InviteUsers(s, mark), QStringList{QStringLiteral("20002")}) << s.Report();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopConsole, ClickOnARingingExtensionCardPicksItsCallUp)
{
    DesktopSession s;
    s.options.ctiScript = QStringLiteral(
        "peer 20004 registered\n"
        "peer 20004 ringing\n");
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("ChannelStateDesc: Ringing"))) << s.Report();

    const DesktopMark mark = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("pnlPeer20004"))) << s.Report();
    SipRequest invite;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QString(), mark, &invite))
        << s.Report();
    std::printf("click on the ringing card to the INVITE at the PBX: %.1f ms\n",
                double(invite.nAtUs - s.LastInputUs()) / 1000.0);
    // Directed pick-up: *98 and the extension.
    EXPECT_TRUE(invite.sRequestLine.startsWith(QStringLiteral("INVITE sip:*9820004@")))
        << invite.sRequestLine.toStdString();
    EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"), QStringLiteral("20004"), mark))
        << s.Report();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
