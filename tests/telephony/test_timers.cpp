// The telephony duties of the five-second and one-second timers.
#include "TelephonyExpect.h"
#include "TelephonyFixture.h"

#include "TelephonyTimers.h"

namespace {

// Each row pairs a period with the tick interval it should fire on. The pairs follow nPeriod / 5 +
// 1 with integer division, e.g. 60 gives 13, 7 gives 2, and 0 gives 1, i.e. every tick.
struct TDutyCase {
    int nPeriod;
    int nEvery;  // fires on every n-th tick
};

class DutyCounting : public ::testing::TestWithParam<TDutyCase> {};

TEST_P(DutyCounting, FiresEveryPeriodDivFivePlusOneTicks)
{
    int counter = 0;
    QList<int> fired;
    // Three intervals are run from a zeroed counter. Firing exactly at n, 2n and 3n shows that the
    // counter restarts whenever the duty fires.
    for (int tick = 1; tick <= 3 * GetParam().nEvery; ++tick)
        if (MainTimerDutyFires(counter, GetParam().nPeriod))
            fired << tick;
    const int n = GetParam().nEvery;
    EXPECT_EQ(fired, (QList<int>{n, 2 * n, 3 * n}));
}

INSTANTIATE_TEST_SUITE_P(Telephony, DutyCounting,
                         ::testing::Values(TDutyCase{60, 13}, TDutyCase{30, 7}, TDutyCase{10, 3},
                                           TDutyCase{5, 2}, TDutyCase{0, 1}, TDutyCase{7, 2}),
                         [](const ::testing::TestParamInfo<TDutyCase> &info) {
                             // The periods in the table are all different, so the generated names
                             // such as Period60 are unique.
                             return "Period" + std::to_string(info.param.nPeriod);
                         });

class TimerTest : public TelephonyTest {
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        // A keep-alive time of 30 means a refresh on every 7th tick (30 / 5 + 1).
        MyConfigInfo.bEnableKeepAlive = true;
        MyConfigInfo.nKeepAliveTime = 30;
        CreateController();
    }
    int ReRegistrations() const { return engine.CountCalls("RegisterToProxy"); }
};

// The refresh never un-registers first: the PBX keeps the operator's
// contact, so no call is turned away while it runs.
TEST_F(TimerTest, KeepAliveRefreshesAnIdlePhoneEverySevenTicks)
{
    // Ticks 1 to 6 do nothing. The 7th sends one RegisterToProxy(300) with no pause. Seven more
    // ticks add the second refresh, and no un-register ever appears.
    MainTimerTicks(6);
    EXPECT_EQ(ReRegistrations(), 0);
    engine.Reset();
    MainTimerTicks(1);
    EXPECT_EQ(engine.vCalls, QStringList{"RegisterToProxy(300)"});
    EXPECT_EQ(nPauses, 0);
    MainTimerTicks(7);
    EXPECT_EQ(ReRegistrations(), 2);
    EXPECT_EQ(engine.CountCalls("UnRegisterToProxy"), 0);
}

TEST_F(TimerTest, KeepAliveLeavesACallAlone)
{
    CallUp();
    engine.Reset();
    MainTimerTicks(14);
    EXPECT_EQ(ReRegistrations(), 0);
    EXPECT_EQ(MyMainTimer.nKeepAliveCount, 0);  // it fired, and did nothing
}

TEST_F(TimerTest, NothingRunsWhileClosing)
{
    // The running flag is restored before the checks, so later fixture code sees the application
    // running again.
    MyAppInfo.bIsRunning = false;
    MainTimerTicks(30);
    MyAppInfo.bIsRunning = true;
    EXPECT_TRUE(engine.vCalls.isEmpty());
    EXPECT_EQ(MyMainTimer.nKeepAliveCount, 0);
}

TEST_F(TimerTest, AFailedRegistrationIsRetriedOnTheThirdTickOnce)
{
    // With keep-alive off and its time at 0, only the failed-registration retry can fire. It fires
    // on the third tick, un-registers before registering, disarms itself, and stays silent for the
    // next ten ticks.
    MyMainTimer.MyControlTimer.bKeepAliveEnabled = false;
    MyConfigInfo.nKeepAliveTime = 0;
    engine.OnFailToRegister();
    MainTimerTicks(2);
    EXPECT_EQ(ReRegistrations(), 0);
    MainTimerTicks(1);
    EXPECT_EQ(State(), STATE_REGISTERING);
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"UnRegisterToProxy()", "RegisterToProxy(300)"}));
    EXPECT_FALSE(MyMainTimer.MyControlTimer.bRetryRegisterEnabled);
    EXPECT_EQ(MyMainTimer.MyControlTimer.nRetryRegisterInterval, 0);
    MainTimerTicks(10);
    EXPECT_EQ(ReRegistrations(), 1);
}

TEST_F(TimerTest, TheRetryStaysArmedUntilThePhoneIsOffline)
{
    MyMainTimer.MyControlTimer.bKeepAliveEnabled = false;
    engine.OnFailToRegister();            // keep-alive 30: every 7th tick
    engine.OnTryingToRegister();          // registering again meanwhile
    // While registration is in progress, seven ticks pass without a retry, yet the retry remains
    // armed. The later 408 failure lets the next seven ticks fire it once.
    MainTimerTicks(7);
    EXPECT_EQ(ReRegistrations(), 0);
    EXPECT_TRUE(MyMainTimer.MyControlTimer.bRetryRegisterEnabled);
    engine.OnFailToRegisterEx(408, "Request Timeout");
    MainTimerTicks(7);
    EXPECT_EQ(ReRegistrations(), 1);
}

TEST_F(TimerTest, AnInvalidDeviceIsReportedEveryThirteenTicks)
{
    MyMainTimer.MyControlTimer.bKeepAliveEnabled = false;
    // "Gone" matches no listed device. It is reported on the 13th tick as a five-second tray
    // error, and again after 13 more ticks.
    MyConfigInfo.sAudioDeviceRing = "Gone";
    MainTimerTicks(12);
    EXPECT_TRUE(view.vBalloons.isEmpty());
    MainTimerTicks(1);
    ASSERT_EQ(view.vBalloons.size(), 1);
    EXPECT_EQ(view.vBalloons[0].sMessage, Text(Cat::MSG_3003));
    EXPECT_EQ(view.vBalloons[0].tType, MSG_TRAYERROR);
    EXPECT_EQ(view.vBalloons[0].nSeconds, 5);
    MainTimerTicks(13);
    EXPECT_EQ(view.vBalloons.size(), 2);
}

TEST_F(TimerTest, TheDefaultDevicesAreCheckedSilently)
{
    MyMainTimer.MyControlTimer.bKeepAliveEnabled = false;
    // The default-device text is not checked against the device list, so 26 ticks raise no
    // balloon.
    MyConfigInfo.sAudioDeviceIn = MyConfigInfo.sAudioDeviceOut = MyConfigInfo.sAudioDeviceRing =
        Text(Cat::UI_DEFAULT_DEVICE);
    MainTimerTicks(26);
    EXPECT_TRUE(view.vBalloons.isEmpty());
}

TEST_F(TimerTest, ValidDevicesAreCheckedSilently)
{
    MainTimerTicks(26);
    EXPECT_TRUE(view.vBalloons.isEmpty());
}

TEST_F(TimerTest, TheCallDurationIsShownEverySecondAndWrapsAfterADay)
{
    CallUp();
    OneSecondTicks(3);
    EXPECT_EQ(view.sDuration, "00:00:03");
    // The clock jumps by one day, one hour and two minutes. With the next tick the duration reads
    // 3 + 3720 + 1 = 3724 s, i.e. 01:02:04, and the whole day is dropped.
    now = now.addSecs(24 * 3600 + 3600 + 2 * 60);
    OneSecondTicks(1);
    EXPECT_EQ(view.sDuration, "01:02:04");
}

TEST_F(TimerTest, NoDurationOutsideACall)
{
    // The call is only being dialled here, never answered, so no duration is set.
    TelephonyController::Dial("5551234");
    OneSecondTicks(3);
    EXPECT_EQ(view.Count("SetCallDuration"), 0);
}

}  // namespace
