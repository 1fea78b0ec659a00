// The operator hands calls on at the real window, with real mouse and key
// events: the current-call panel dragged onto a free parking card starts the
// park (a consultation to the slot's code), dragged onto a free extension
// card it transfers the call (REFER), and Ctrl+T, a number and Enter do the
// same from the keyboard.
//
//   sipp PBX                     console window
//      |  <-- INVITE 5551234 --  |  typed number, Enter
//      |  --- 200 ------------>  |  STATE_INCALL
//      |  <-- INVITE 803 ------  |  panel dropped on slot 703 ("Estacionando Chamada")
//      |  <-- REFER -----------  |  panel dropped on extension 20002 / Ctrl+T 20002 Enter
//      |  --- 202 ------------>  |  the operator's leg ends (BYE), STATE_ONLINE
#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "DesktopCalls.h"
#include "DesktopSession.h"

namespace
{

qint64 WallClockNowUs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

}  // namespace

TEST(DesktopTransfer, PanelDroppedOnAFreeSlotParksAndOnAFreeExtensionTransfers)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("Peer: SIP/20002"))) << s.Report();

    // Park: the consultation to slot 703's code, 803.
    ASSERT_TRUE(CallUp(s, QStringLiteral("5551234"))) << s.Report();
    DesktopMark mark = s.Now();
    ASSERT_TRUE(s.DragWidget(QStringLiteral("pnlTelephonyCurrentCall"),
                             QStringLiteral("pnlParkinglotSpace2")))
        << s.Report();
    EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"),
                                 QStringLiteral("Estacionando Chamada"), mark))
        << s.Report();
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("INVITE"), QStringLiteral("803"), mark))
        << s.Report();
    // The panel is back at its place.
    WidgetPlace panel;
    ASSERT_TRUE(s.FindWidget(QStringLiteral("pnlTelephonyCurrentCall"), &panel)) << s.Report();
    WidgetPlace column;
    ASSERT_TRUE(s.FindWidget(QStringLiteral("pnlTelephonyParkinglot"), &column)) << s.Report();
    EXPECT_EQ(panel.rect.left(), column.rect.left() + 6) << s.Report();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("imgTelephonyDialHangup"))) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();

    // Blind transfer by a drop on extension 20002, five times for the figure.
    std::vector<double> dropToReferMs;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(CallUp(s, QStringLiteral("55500%1").arg(i))) << s.Report();
        mark = s.Now();
        ASSERT_TRUE(
            s.DragWidget(QStringLiteral("pnlTelephonyCurrentCall"), QStringLiteral("pnlPeer20002")))
            << s.Report();
        // The drag's last step is the release; xdotool has returned by now.
        const qint64 releasedUs = WallClockNowUs();
        SipRequest refer;
        ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REFER"), QString(), mark, &refer))
            << s.Report();
        EXPECT_TRUE(ReferTo(refer, QStringLiteral("20002"))) << refer.sText.toStdString();
        dropToReferMs.push_back(double(refer.nAtUs - releasedUs) / 1000.0);
        EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"), QStringLiteral("20002"), mark))
            << s.Report();
        ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
    }
    std::sort(dropToReferMs.begin(), dropToReferMs.end());
    // A figure for the notes (the release is stamped when xdotool returns,
    // so the figure can only be smaller than the true delay by that much).
    std::printf(
        "Drop on an extension to REFER at the PBX, 5 transfers: median %.1f ms "
        "(min %.1f, max %.1f)\n",
        dropToReferMs[2], dropToReferMs.front(), dropToReferMs.back());
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

TEST(DesktopTransfer, CtrlTTypedNumberAndEnterTransfersWithoutKeyTones)
{
    DesktopSession s;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(CallUp(s, QStringLiteral("5551234"))) << s.Report();
    const DesktopMark mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("ctrl+t")})) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("20002"))) << s.Report();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    const qint64 enterUs = s.LastInputUs();
    SipRequest refer;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REFER"), QString(), mark, &refer))
        << s.Report();
    EXPECT_TRUE(ReferTo(refer, QStringLiteral("20002"))) << refer.sText.toStdString();
    std::printf("Ctrl+T 20002 Enter to REFER at the PBX: %.1f ms\n",
                double(refer.nAtUs - enterUs) / 1000.0);
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark)) << s.Report();
    // The digits went into the box only: no key tone reached the PBX.
    for (const SipRequest &request : s.PeerRequests())
        EXPECT_FALSE(request.sRequestLine.startsWith(QStringLiteral("INFO")))
            << request.sText.toStdString();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
