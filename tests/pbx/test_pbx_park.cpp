// Parking the demo's desk-phone caller on the real Asterisk: after the
// REFER's NOTIFY "SIP/2.0 200 OK" Asterisk leaves the operator's dialog up
// for the console to end, as most PBXs do. The console must be free (online)
// at once, and the caller must stay in the space.
//
//   sipp 20009 (data/demo/pbx-caller.xml) --INVITE 2001--> Asterisk --> console answers
//   console: hold, INVITE 803, REFER Replaces --> Asterisk parks 20009 in 703
//            <-- NOTIFY 200;  BYE --> (the console's own leg)
#include <cstdio>

#include <QDir>
#include <QFile>

#include "PbxFixture.h"
#include "TelephonyController.h"

namespace
{

// The demo's caller: one call from 20009 to the operator, with no pause.
std::unique_ptr<SippPeer> StartDemoCaller(const QTemporaryDir &dir, int sipPort)
{
    const QString csv = dir.filePath(QStringLiteral("callers.csv"));
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write("SEQUENTIAL\n20009;[authentication username=20009 password=pw20009];2001;0\n");
    file.close();
    auto caller = std::make_unique<SippPeer>(QDir(QStringLiteral(NUO_SIP_SCENARIOS))
                                                 .relativeFilePath(QStringLiteral(
                                                     NUO_SOURCE_DIR "/data/demo/pbx-caller.xml")));
    caller->AddArgs({QStringLiteral("-inf"), csv});
    if (!caller->StartClient(QStringLiteral("127.0.0.1:%1").arg(sipPort))) {
        ADD_FAILURE() << caller->Report().toStdString();
        return nullptr;
    }
    return caller;
}

TEST_F(PbxTest, ParkingTheDemoCallerFreesTheConsoleAtOnceAndTheCallerStaysIn703)
{
    ASSERT_GE(startConsole(), 0) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    QTemporaryDir dir;
    auto caller = StartDemoCaller(dir, m_pbx->sipPort());
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitState(STATE_RINGING)) << report() << caller->Report().toStdString();
    ASSERT_TRUE(TelephonyController::Answer());
    ASSERT_TRUE(waitState(STATE_INCALL)) << report();
    // The engine takes a transfer once the PBX's ACK has confirmed the call.
    WaitUntil([] { return false; }, 500);

    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("803"), true));
    ASSERT_TRUE(WaitUntil([&] { return ami.arrivedAt("ParkingSpace: 703") >= 0; }, 15000))
        << ami.received().toStdString() << report();
    const qint64 parkedUs = ami.arrivedAt("ParkingSpace: 703");
    // Free within a second of the park, through the normal hang-up.
    const bool bOnline = waitState(STATE_ONLINE, 1000);
    std::printf("[ FIGURE   ] ParkedCall in 703 to the console online: %.1f ms\n",
                double(PbxClockUs() - parkedUs) / 1000.0);
    std::fflush(stdout);
    EXPECT_TRUE(bOnline) << "state " << state() << "\n" << report();
    ASSERT_TRUE(waitState(STATE_ONLINE, 15000)) << report();
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.vLinesOpen[1]);
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState, TRANSFER_NONE);

    // A few seconds on, the caller still waits in 703 (Asterisk says so).
    WaitUntil([] { return false; }, 3000);
    EXPECT_TRUE(caller->IsRunning()) << caller->Report().toStdString();
    EXPECT_LT(ami.arrivedAt("Event: ParkedCallGiveUp"), 0) << ami.received().toStdString();
    const QString lot = m_pbx->cli(QStringLiteral("parking show default"));
    const QString parked = lot.mid(lot.indexOf(QStringLiteral("Parked Calls")));
    EXPECT_TRUE(parked.contains(QStringLiteral("703"))) << lot.toStdString();
    EXPECT_TRUE(parked.contains(QStringLiteral("20009"))) << lot.toStdString();
    EXPECT_TRUE(m_presenter.vBoxes.isEmpty()) << report();
}

}  // namespace
