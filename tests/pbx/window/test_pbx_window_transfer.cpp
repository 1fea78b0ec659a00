// The real window against the real Asterisk: the console runs under Xvfb
// (DesktopSession) registered at the test PBX as 2001, with nuo-ctimanager
// following the PBX through AMI; xdotool drags the current call onto
// parking slot 703 and types Ctrl+T 20002 Enter for a blind transfer.
//
//   sipp 20009 --INVITE 2001--> Asterisk --> console (Enter answers)
//   console: panel dropped on slot 703 --INVITE 803--> Asterisk parks 20009 in 703
//   sipp 20010 --INVITE 903--> Asterisk: 20009 picked up from 703
//   sipp 20011 --INVITE 2001--> console (Enter), Ctrl+T 20002 Enter --REFER-->
//   Asterisk --INVITE 20002--> sipp phone 20002 answers; the console is free;
//   the PBX hangs up the caller and 20002
#include <cstdio>

#include "DesktopSession.h"
#include "PbxFixture.h"

namespace
{

// The info row of parking card `slot` is on the screen.
bool ParkedRowShown(DesktopSession &s, int slot)
{
    const QString row = QStringLiteral("pnlParkinglotSpace%1/pnlInfo").arg(slot);
    for (const WidgetPlace &place : s.WidgetMap()) {
        if (place.sPath.endsWith(row))
            return place.bVisible;
    }
    return false;
}

}  // namespace

TEST_F(PbxTest, WindowParksByDragInSlot703AndTransfersWithCtrlT)
{
    ASSERT_TRUE(startCtiManager()) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    auto target = startPhone(20002);
    ASSERT_TRUE(target);

    DesktopSession s;
    s.options.ctiManager = false;
    s.options.peers = QStringLiteral("20001,20002,20003,20004");
    s.options.settings = {
        {"set", "main", "SIP", "SIPProxy", QStringLiteral("127.0.0.1:%1").arg(m_pbx->sipPort())},
        {"set", "cti", "CTIMANAGER", "SERVERPORT", QString::number(m_ctiPort)},
    };
    ASSERT_TRUE(s.Start()) << s.Report();
    // The CTI manager told the console that 20002 is registered.
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("Peer: SIP/20002"), {}, 20000)) << s.Report();

    // A caller, answered with Enter in the number box.
    auto caller = startCaller(20009, QStringLiteral("2001"), 60000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), {}, 15000)) << s.Report();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("cboTelephonyNumber"))) << s.Report();
    DesktopMark mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
    // The engine takes a transfer once the PBX's ACK has confirmed the call.
    WaitUntil([] { return false; }, 500);

    // Dragged onto slot 703: Asterisk parks the caller there.
    mark = s.Now();
    ASSERT_TRUE(s.DragWidget(QStringLiteral("pnlTelephonyCurrentCall"),
                             QStringLiteral("pnlParkinglotSpace2")))
        << s.Report();
    const qint64 droppedUs = PbxClockUs();
    EXPECT_TRUE(s.WaitForMessage(QStringLiteral("balloon-info"),
                                 QStringLiteral("Estacionando Chamada"), mark))
        << s.Report();
    ASSERT_TRUE(WaitUntil([&] { return ami.arrivedAt("ParkingSpace: 703") >= 0; }, 20000))
        << ami.received().toStdString() << s.Report();
    // A figure for the notes: from the return of xdotool's drag.
    std::printf("Drop on slot 703 to ParkedCall at Asterisk: %.1f ms\n",
                double(ami.arrivedAt("ParkingSpace: 703") - droppedUs) / 1000.0);
    // The card shows the parked caller (its info row appears).
    EXPECT_TRUE(WaitUntil([&] { return ParkedRowShown(s, 2); }, 10000)) << s.Report();
    // Asterisk leaves the operator's own leg to the console, which ends it
    // once the park is reported done: free without touching anything.
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark, 20000)) << s.Report();

    // A phone picks the parked caller up with 903.
    auto taker = startCaller(20010, QStringLiteral("903"), 2000);
    ASSERT_TRUE(taker);
    EXPECT_TRUE(WaitUntil([&] { return ami.arrivedAt("Event: UnParkedCall") >= 0; }, 15000))
        << ami.received().toStdString();
    EXPECT_TRUE(taker->Finish(20000)) << taker->Report().toStdString();
    EXPECT_TRUE(caller->Finish(20000)) << caller->Report().toStdString();

    // A second caller, handed to 20002 from the keyboard. The mark comes
    // first: the call may ring before sipp's start is noticed here. The
    // caller stays long enough for any machine's typing; the PBX ends the
    // transferred call once the test has seen it reach 20002.
    mark = s.Now();
    auto second = startCaller(20011, QStringLiteral("2001"), 60000);
    ASSERT_TRUE(second);
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), mark, 15000)) << s.Report();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("cboTelephonyNumber"))) << s.Report();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark)) << s.Report();
    WaitUntil([] { return false; }, 500);
    mark = s.Now();
    ASSERT_TRUE(s.Key({QStringLiteral("ctrl+t")})) << s.Report();
    ASSERT_TRUE(s.Type(QStringLiteral("20002"))) << s.Report();
    ASSERT_TRUE(s.Key({QStringLiteral("Return")})) << s.Report();
    ASSERT_TRUE(WaitUntil(
        [&] { return target->Messages().contains(QStringLiteral("INVITE sip:20002@")); }, 15000))
        << target->Report().toStdString() << s.Report();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), mark, 15000)) << s.Report();
    // The caller and 20002 are talking through the PBX: it hangs both up.
    ASSERT_TRUE(WaitUntil(
        [&] { return target->Messages().contains(QStringLiteral("ACK sip:")); }, 15000))
        << target->Report().toStdString();
    m_pbx->cli(QStringLiteral("channel request hangup all"));
    EXPECT_TRUE(second->Finish(20000)) << second->Report().toStdString();
    EXPECT_TRUE(target->Finish(20000)) << target->Report().toStdString();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
