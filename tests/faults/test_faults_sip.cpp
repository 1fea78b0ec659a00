// Faults of the SIP engine met on the wire: a flood of NOTIFYs that starved
// everything else on the engine's thread, and a close that overran its
// countdown while the PBX was dead.
//
// A close while the PBX is dead: the engine waits for the answer to its BYE
// only as long as the close countdown lasts. Before, it waited three
// seconds when told to stop and three more when destroyed, whatever was
// left of the countdown, so the close overran it.
//
//   engine                      PBX (sipp)
//     INVITE, ACK  <-- 200 -->  in call
//                               dies (SIGSTOP): answers nothing
//     close countdown: N ms left
//     UnInitialize: BYE  ------>   (silence)
//     destroyed
//   UnInitialize and the destruction together: within the N ms (+ slack)
#include "CloseCountdown.h"
#include "EngineFixture.h"
#include "NotifyRateLimit.h"
#include "RawSipRequest.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstdio>

namespace
{

struct TDeadPbxRow {
    const char *pName;
    int nCountdownLeftMs;  // what is left of the close countdown when SIP stops
};

void PrintTo(const TDeadPbxRow &row, std::ostream *os) { *os << row.pName; }

class DeadPbxAtClose : public EngineFixture, public ::testing::WithParamInterface<TDeadPbxRow>
{
protected:
    void TearDown() override
    {
        ClearCloseCountdown();
        pbx.Freeze(false);
        EngineFixture::TearDown();
    }

    SippPeer pbx{QStringLiteral("uas_in_call.xml")};
};

TEST_P(DeadPbxAtClose, StopsWaitingWhenTheCountdownEnds)
{
    const TDeadPbxRow row = GetParam();
    pbx.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(pbx.StartServer()) << pbx.Report().toStdString();
    ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:%1").arg(pbx.nPort)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(pbx), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0")))
        << vEvents.join('\n').toStdString() << pbx.Report().toStdString();
    pbx.Freeze(true);

    StartCloseCountdown(row.nCountdownLeftMs);
    QElapsedTimer stopping;
    stopping.start();
    ua->UnInitialize();
    ua.reset();
    const qint64 nStopMs = stopping.elapsed();
    std::printf("[ FIGURE   ] %d ms of the countdown left: SIP stopped in %lld ms\n",
                row.nCountdownLeftMs, static_cast<long long>(nStopMs));
    std::fflush(stdout);
    // The old fixed waits took 6 s; the countdown bounds them now. The
    // slack is for a loaded machine, far below the three seconds of one wait.
    EXPECT_LT(nStopMs, row.nCountdownLeftMs + 1500);
    // The close goes on running the event loop: the BYE still went out, it
    // was only not waited for. The PBX reads it once it comes back.
    pbx.Freeze(false);
    EXPECT_TRUE(WaitUntil([&] { return pbx.Messages().contains(QLatin1String("BYE sip:")); }, 5000))
        << pbx.Report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, DeadPbxAtClose,
                         ::testing::Values(TDeadPbxRow{"HalfASecondLeft", 500},
                                           TDeadPbxRow{"CountdownOver", 0}),
                         [](const auto &info) { return std::string(info.param.pName); });

// The rate limit on its own: one-second windows per sender address.
struct TRateStep {
    const char *pSource;
    qint64 nAtMs;
    int nCount;                          // NOTIFYs sent at that moment
    int nAdmitted;                       // of them, admitted
    bool bFirstRefusal;                  // the first refused one opens a flood
};

TEST(NotifyRateLimitFaults, AdmitsFiftyASecondPerSender)
{
    const TRateStep steps[] = {
        {"10.0.0.1", 0, 50, 50, false},     // the limit, all admitted
        {"10.0.0.1", 10, 30, 0, true},      // over it in the same second
        {"10.0.0.2", 20, 50, 50, false},    // another sender has its own
        {"10.0.0.1", 999, 5, 0, false},     // still the same window
        {"10.0.0.1", 1000, 60, 50, false},  // a new second: 50 again
    };
    NotifyRateLimit limit(50);
    for (const TRateStep &step : steps) {
        int nAdmitted = 0, nFirst = 0;
        for (int i = 0; i < step.nCount; ++i) {
            const NotifyRateLimit::TVerdict v = limit.Admit(QLatin1String(step.pSource), step.nAtMs);
            nAdmitted += v == NotifyRateLimit::TVerdict::Admit ? 1 : 0;
            nFirst += v == NotifyRateLimit::TVerdict::RefuseFirst ? 1 : 0;
        }
        EXPECT_EQ(nAdmitted, step.nAdmitted) << step.pSource << " at " << step.nAtMs;
        EXPECT_EQ(nFirst, step.bFirstRefusal ? 1 : 0) << step.pSource << " at " << step.nAtMs;
    }
    EXPECT_EQ(limit.TakeRefused(), 30 + 5 + 10);
    EXPECT_EQ(limit.TakeRefused(), 0);
    // After the flood was counted, the next refusal opens a new one.
    EXPECT_EQ(limit.Admit(QStringLiteral("10.0.0.1"), 1001), NotifyRateLimit::TVerdict::RefuseFirst);
}

// Thousands of forged sender addresses: each is new, each admitted, and the
// table stays bounded (they end up sharing one slot and its limit).
TEST(NotifyRateLimitFaults, ForgedSendersShareOneLimit)
{
    NotifyRateLimit limit(50);
    int nAdmitted = 0;
    for (int i = 0; i < 5000; ++i)
        nAdmitted += limit.Admit(QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256), 0) ==
                             NotifyRateLimit::TVerdict::Admit
                         ? 1
                         : 0;
    EXPECT_GE(nAdmitted, 256);
    EXPECT_LE(nAdmitted, 256 + 50);
}

// The engine under a burst of NOTIFYs from one sender, an OPTIONS ping after
// it: the excess is answered 503 without reaching the application, and the
// ping is answered.
class NotifyFlood : public EngineFixture
{
};

TEST_F(NotifyFlood, ExcessIsAnswered503AndThePingStillAnswered)
{
    ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:9")));
    QUdpSocket flood;
    ASSERT_TRUE(flood.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const int nSent = 300;
    int nOk = 0, nRefused = 0;
    bool bPingAnswered = false;
    const auto readAnswers = [&] {
        while (flood.hasPendingDatagrams()) {
            const QByteArray reply = flood.receiveDatagram().data();
            if (reply.contains("CSeq: 1 OPTIONS"))
                bPingAnswered = bPingAnswered || reply.startsWith("SIP/2.0 200");
            else if (reply.startsWith("SIP/2.0 200"))
                ++nOk;
            else if (reply.startsWith("SIP/2.0 503"))
                ++nRefused;
        }
    };
    for (int i = 0; i < nSent; ++i) {
        // Ten at a time, the engine (on this thread) reading them between,
        // as the sockets' receive buffers take them.
        if (i % 10 == 0) {
            WaitUntil([] { return false; }, 2);
            readAnswers();
        }
        flood.writeDatagram(RawSipRequest(QStringLiteral("NOTIFY"), nSipPort, flood.localPort(), i,
                                          QStringLiteral("Event: nuo-command\r\n"
                                                         "Subscription-State: terminated\r\n"
                                                         "NuoCmnd: NuoConsoleLog\r\n")),
                            QHostAddress::LocalHost, quint16(nSipPort));
    }
    flood.writeDatagram(RawSipRequest(QStringLiteral("OPTIONS"), nSipPort, flood.localPort(),
                                      nSent, QString()),
                        QHostAddress::LocalHost, quint16(nSipPort));
    WaitUntil(
        [&] {
            readAnswers();
            return bPingAnswered && nOk + nRefused >= nSent;
        },
        20000);
    const int nTold = CountEvents(QStringLiteral("OnMsgNOTIFY"));
    std::printf("[ FIGURE   ] %d NOTIFYs at once: %d answered 200 and told, %d answered 503\n",
                nSent, nOk, nRefused);
    std::fflush(stdout);
    EXPECT_TRUE(bPingAnswered);
    EXPECT_EQ(nOk + nRefused, nSent);
    EXPECT_EQ(nTold, nOk);
    // 50 a second: the burst spans one window, two on a loaded machine.
    EXPECT_GE(nOk, 50);
    EXPECT_LE(nOk, 100);
}

}  // namespace
