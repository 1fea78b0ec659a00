// Capacities, start values and number tables of the state records.
#include "DateTime.h"
#include "Records.h"

#include <gtest/gtest.h>

TEST(Records, NumberTablesCoverTheirPbxRanges)
{
    // The queue table's 1001 slots hold 10001 through 11001 (11001 − 10001 + 1 = 1001), so 10000
    // is outside; the peer and parking-lot tables are probed one past their top numbers, 30002 and
    // 802.
    auto &client = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
    EXPECT_EQ(client.vQueueList.kSize, 1001);
    EXPECT_EQ(client.vPeerList.kSize, 10001);
    EXPECT_EQ(client.vParkinglotList.kSize, 101);
    EXPECT_TRUE(client.vQueueList.contains(10001));
    EXPECT_TRUE(client.vQueueList.contains(11001));
    EXPECT_FALSE(client.vQueueList.contains(10000));
    EXPECT_FALSE(client.vPeerList.contains(30002));
    EXPECT_FALSE(client.vParkinglotList.contains(802));
    // Zeroed at allocation.
    EXPECT_FALSE(client.vQueueList[11001].bCallerUsed[1000]);
    // Slots are indexed by the PBX number itself, not by a zero-based position.
    EXPECT_EQ(client.vPeerList[30001].nPeerState, 0);
}

TEST(Records, StartValues)
{
    // Both values are moved away from their start values first, so the checks below show
    // InitProcessStartValues resets them rather than finding them untouched.
    MyConfigInfo.nLogVerbose = 3;
    MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[10] = "123";
    InitProcessStartValues();
    EXPECT_TRUE(MyAppInfo.bIsRunning);
    EXPECT_TRUE(MyAppInfo.bUsingMainProxy);
    EXPECT_EQ(nLanguageIndex, 0);
    EXPECT_EQ(MyConfigInfo.nLogVerbose, 0);
    EXPECT_TRUE(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[10].isEmpty());
    EXPECT_EQ(MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine,
              MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    // An empty codec position is CODEC_NULL, not GSM (which is 0).
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec1, CODEC_NULL);
    // Both paths end in a separator, so callers append names directly, as the config tests do with
    // userDir() + "Lib".
    EXPECT_TRUE(MyAppInfo.sAppFilePath.endsWith('/'));
    EXPECT_TRUE(MyAppInfo.sUserHomePath.endsWith("/"));
}

TEST(Records, ComposedMessageHoldsAHundredTexts)
{
    // Start from an empty record so slots filled by an earlier test do not shorten the count.
    MyComposedMessage = TComposedMessage();
    for (int i = 0; i < COMPOSED_MESSAGE_SLOTS; ++i)
        ASSERT_TRUE(AddComposedMessage(QString::number(i)));
    // The 101st text is refused with false and the position stays at 100.
    EXPECT_FALSE(AddComposedMessage("one too many"));
    EXPECT_EQ(MyComposedMessage.nMsgPos, 100);
    EXPECT_EQ(MyComposedMessage.sMsgs[99], "99");
}

TEST(DateTime, DayCountsAndDurations)
{
    const QDateTime noon(QDate(1899, 12, 31), QTime(12, 0));
    // Noon on 1899-12-31 is 1.5: one whole day after day zero plus half a day, so day zero begins
    // at midnight of 1899-12-30.
    EXPECT_DOUBLE_EQ(ToDateTime(noon), 1.5);
    EXPECT_EQ(FromDateTime(1.5), noon);
    // 90 / 86400 of a day is 90 seconds.
    EXPECT_EQ(SecondsBetween(1.0, 1.0 + 90.0 / 86400.0), 90);
    // 3725 s = 3600 (1 h) + 120 (2 min) + 5 s.
    EXPECT_EQ(FormatDuration(3725), "01:02:05");
    EXPECT_EQ(FormatDuration(0), "00:00:00");
}
