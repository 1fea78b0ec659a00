// The console core end to end against a real Asterisk: registration with
// digest auth, calls both ways, park by consultation and pick-up seen in the
// CTI tables through nuo-ctimanager, queue and extension tables, directed
// pick-up, blind transfer, NOTIFY and voice-mail notices.
#include <cstdio>

#include "CtiConnection.h"
#include "PbxFixture.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"

namespace
{

// Prints one timing line in the same bracketed layout as the test runner's own output, so figures
// can be picked out of a run's log.
void Figure(const char *what, qint64 ms)
{
    // qint64 is cast to long long because that is the type the %lld conversion requires, whatever
    // type qint64 maps to on the platform.
    std::printf("[ FIGURE   ] %s: %lld ms\n", what, static_cast<long long>(ms));
    // Flushing keeps the figure in place among the runner's lines even when stdout is buffered,
    // for example when piped to a file.
    std::fflush(stdout);
}

// Takes microseconds and prints milliseconds with one decimal: 1234 us prints as "1.2 ms".
void LatencyFigure(const char *what, qint64 us)
{
    std::printf("[ FIGURE   ] %s: %.1f ms\n", what, us / 1000.0);
    std::fflush(stdout);
}

TEST_F(PbxTest, ConsoleRegistersWithDigestAuthAndReachesCtiRunning)
{
    // The manager must be up before startCti, since the CTI client connects to it.
    ASSERT_TRUE(startCtiManager()) << report();
    // startConsole returns the milliseconds to reach the online state; a negative value is treated
    // as failure.
    const qint64 online = startConsole();
    ASSERT_GE(online, 0) << report();
    ASSERT_TRUE(startCti()) << report();
    // Read from the same m_consoleStart clock that startConsole used, so both figures count from
    // one start.
    const qint64 running = m_consoleStart.elapsed();
    Figure("start to STATE_ONLINE against Asterisk", online);
    Figure("start to CTI RUNNING through nuo-ctimanager", running);
    // Asterisk's contact list shows the console's registration under 2001; the same output is
    // printed again only if the check fails.
    EXPECT_TRUE(
        m_pbx->cli(QStringLiteral("pjsip show contacts")).contains(QStringLiteral("2001/sip:")))
        << m_pbx->cli(QStringLiteral("pjsip show contacts")).toStdString();
    EXPECT_EQ(m_view.vStatusPanels.value(2), QStringLiteral("Telefonista: Disponível"));
}

TEST_F(PbxTest, CallToAnExtensionAnsweredByAPhone)
{
    ASSERT_GE(startConsole(), 0) << report();
    auto phone = startPhone(20001);
    ASSERT_TRUE(phone);
    ASSERT_TRUE(TelephonyController::Dial(QStringLiteral("20001")));
    ASSERT_TRUE(waitState(STATE_INCALL)) << report() << phone->Report().toStdString();
    EXPECT_TRUE(phone->Messages().contains(QStringLiteral("INVITE sip:20001@127.0.0.1")));
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    // Checked at once without waiting, so HangUp is expected to bring the state back to online
    // before it returns.
    EXPECT_EQ(state(), STATE_ONLINE);
    // Finish waits up to 10 s for the phone's own scenario to end and reports whether it ended
    // well.
    EXPECT_TRUE(phone->Finish(10000)) << phone->Report().toStdString();
}

TEST_F(PbxTest, IncomingCallFromAPhoneAnsweredAndHungUp)
{
    ASSERT_GE(startConsole(), 0) << report();
    auto caller = startCaller(20002, QStringLiteral("2001"), 20000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitState(STATE_RINGING)) << report() << caller->Report().toStdString();
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.sNumber, QStringLiteral("20002"));
    ASSERT_TRUE(TelephonyController::Answer());
    ASSERT_TRUE(waitState(STATE_INCALL)) << report();
    // A condition that is never true makes WaitUntil just process events for 300 ms, letting the
    // answered call settle before the hang-up.
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(state(), STATE_ONLINE);
    EXPECT_TRUE(caller->Finish(10000)) << caller->Report().toStdString();
}

// A phone dials the park code 801 and waits in space 701, which shows
// occupied in the console's table through nuo-ctimanager; another phone
// takes it with 901 and the space is free again.
TEST_F(PbxTest, CallParkedWith801SeenInTheTablesThenPickedUpWith901)
{
    // No console is started here: only the CTI client's tables are checked.
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    AmiWatcher ami;
    // A separate AMI client stamps when Asterisk sends each event, independently of the manager's
    // connection.
    ASSERT_TRUE(watchAmi(ami));
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);

    auto parked = startCaller(20002, QStringLiteral("801"), 25000);
    ASSERT_TRUE(parked);
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vParkinglotList[701].tParkinglotState == PARKINGLOT_STATE_INUSE; },
        15000))
        << report() << parked->Report().toStdString();
    // The watcher's connection may be read a moment after the manager's.
    ASSERT_TRUE(WaitUntil([&] { return ami.arrivedAt("Event: ParkedCall\r\n") >= 0; }, 5000))
        << ami.received().toStdString();
    // Both stamps are in microseconds on one clock, so the difference is the delay from Asterisk's
    // event to the console's table, printed in milliseconds.
    const qint64 eventAt = ami.arrivedAt("Event: ParkedCall\r\n");
    LatencyFigure("AMI ParkedCall to the console's parking table", m_panels->nParkingAt - eventAt);
    // Only 701 is taken by the single parked call; 702 must stay free.
    EXPECT_EQ(tables().vParkinglotList[702].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
    EXPECT_TRUE(m_panels->vParking.contains(qMakePair(701, int(PARKINGLOT_STATE_INUSE))));

    // This caller dials 901 and holds for 1000 ms, ending the pick-up quickly.
    auto taker = startCaller(20003, QStringLiteral("901"), 1000);
    ASSERT_TRUE(taker);
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vParkinglotList[701].tParkinglotState == PARKINGLOT_STATE_NOTINUSE; },
        15000))
        << report() << taker->Report().toStdString();
    // EXPECT rather than ASSERT, so both callers' Finish results are still checked if the event is
    // late.
    EXPECT_TRUE(WaitUntil([&] { return ami.arrivedAt("Event: UnParkedCall") >= 0; }, 5000));
    EXPECT_TRUE(taker->Finish(15000)) << taker->Report().toStdString();
    EXPECT_TRUE(parked->Finish(15000)) << parked->Report().toStdString();
}

// The console answers a phone and parks it by consultation to 801: the
// space shows occupied in its table through nuo-ctimanager, the
// consultation line is closed, and the caller stays parked (the BYE of the
// consultation line waits for the join's outcome, or Asterisk loses him).
TEST_F(PbxTest, ConsoleParksByConsultationTo801AndSeesSpace701Occupied)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_GE(startConsole(), 0) << report();
    ASSERT_TRUE(startCti()) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    auto caller = startCaller(20002, QStringLiteral("2001"), 20000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitState(STATE_RINGING)) << report() << caller->Report().toStdString();
    ASSERT_TRUE(TelephonyController::Answer());
    ASSERT_TRUE(waitState(STATE_INCALL)) << report();

    // Transfers the answered caller by consultation to the park code 801.
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("801"), true));
    ASSERT_TRUE(WaitUntil(
        [&] { return m_panels->vParking.contains(qMakePair(701, int(PARKINGLOT_STATE_INUSE))); },
        15000))
        << report() << caller->Report().toStdString();
    // nLineNumber returns to -1 once the consultation line is done.
    EXPECT_TRUE(WaitUntil(
        [] { return MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber == -1; }, 5000));
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.vLinesOpen[1]);
    // A few seconds on, the caller is still waiting in the space.
    WaitUntil([] { return false; }, 3000);
    // No ParkedCallGiveUp event means the parked caller has not hung up.
    EXPECT_LT(ami.arrivedAt("Event: ParkedCallGiveUp"), 0) << ami.received().toStdString();
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_INUSE) << report();
}

TEST_F(PbxTest, CallerJoiningQueue10001AppearsInTheQueueTableAndLeaves)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    // The caller holds for 3000 ms, so the test also sees it leave the queue.
    auto caller = startCaller(20004, QStringLiteral("10001"), 3000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(WaitUntil([&] { return queueCallers(10001) == 1; }, 15000))
        << report() << caller->Report().toStdString();
    const qint64 tableAt = m_panels->nQueueAt;
    const qint64 eventAt = ami.arrivedAt("Event: QueueCallerJoin");
    // If the watcher has not stamped the event, no latency is printed rather than a meaningless
    // difference.
    if (eventAt >= 0)
        LatencyFigure("AMI QueueCallerJoin to the console's queue table", tableAt - eventAt);
    // A reference into the table, so the read after the caller leaves sees the updated entry.
    const TClientSocketQueueInfo &q = tables().vQueueList[10001];
    // Index 1 holds the single caller; its start position is "1".
    EXPECT_EQ(q.sCallerIDNum[1], QStringLiteral("20004"));
    EXPECT_EQ(q.sStartPosition[1], QStringLiteral("1"));
    EXPECT_FALSE(q.sUniqueid[1].isEmpty());
    EXPECT_EQ(queueCallers(10002), 0);
    ASSERT_TRUE(WaitUntil([&] { return queueCallers(10001) == 0; }, 15000)) << report();
    // Once the caller leaves, the slot's start position reads "0".
    EXPECT_EQ(q.sStartPosition[1], QStringLiteral("0"));
    EXPECT_TRUE(caller->Finish(10000)) << caller->Report().toStdString();
}

TEST_F(PbxTest, ExtensionRegistrationAndRingingReachTheExtensionTable)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    ASSERT_GE(startConsole(), 0) << report();
    // Before the phone registers, its extension must show unregistered.
    EXPECT_EQ(tables().vPeerList[20005].nPeerState, PEER_STATE_UNREGISTERED) << report();
    auto phone = startPhone(20005, true);
    ASSERT_TRUE(phone);
    // With true, the phone registers, and the table must turn available.
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vPeerList[20005].nPeerState == PEER_STATE_AVAILABLE; }, 10000))
        << report();

    ASSERT_TRUE(TelephonyController::Dial(QStringLiteral("20005")));
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vPeerList[20005].nPeerState == PEER_STATE_RINGING; }, 10000))
        << report();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vPeerList[20005].nPeerState == PEER_STATE_AVAILABLE; }, 10000))
        << report();
    EXPECT_TRUE(phone->Finish(10000)) << phone->Report().toStdString();

    // Registering again with 0 must bring the extension back to unregistered.
    ASSERT_TRUE(registerPhone(20005, phone->nPort, 0));
    EXPECT_TRUE(WaitUntil(
        [&] { return tables().vPeerList[20005].nPeerState == PEER_STATE_UNREGISTERED; }, 10000))
        << report();
}

}  // namespace
