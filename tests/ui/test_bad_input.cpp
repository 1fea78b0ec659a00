// Input the window must survive: the most extensions the configuration
// allows, a queue full of callers, names longer than a card, events for
// numbers that have no card. The window keeps its size and stays usable.
#include "WindowFixture.h"

#include "DateTime.h"
#include "NuoScrollBox.h"
#include "PanelSetup.h"
#include "UiStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>

namespace {

// Every child control lies inside its parent's width.
void ExpectInsideParent(QWidget *widget, const char *what)
{
    // geometry().right() is x + width - 1, so the check below means the widget's width fits inside
    // its parent; only the horizontal extent is checked. The ASSERT returns from this helper only.
    QWidget *parent = widget->parentWidget();
    ASSERT_NE(parent, nullptr);
    EXPECT_GE(widget->x(), 0) << what;
    EXPECT_LE(widget->geometry().right(), parent->width() - 1) << what;
}

}  // namespace

TEST_F(WindowTest, OneHundredFiftyExtensionsWithLongNamesFillFivePages)
{
    TPanelConfig config;
    config.nPeers = 200;  // the configuration keeps the first 150
    // 120-character names force shortening on every card.
    config.sPeerName = QString(120, QLatin1Char('W'));
    build(config, 1024, 708);
    TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    EXPECT_EQ(peers.nTotalPeer, 150);
    // 150 extensions fill five tabs, and each tab is one page of the stack.
    EXPECT_EQ(peers.nTotalTab, 5);
    EXPECT_EQ(find<QStackedWidget>("pgcTelephonyPeer")->count(), 5);
    // Each size, including an odd one, rechecks every card's placement.
    for (QSize size : {QSize(1024, 708), QSize(1920, 1080), QSize(1030, 710)}) {
        resizeTo(size.width(), size.height());
        EXPECT_EQ(window->size(), size);
        for (int number = PEER_FIRST; number < PEER_FIRST + 150; ++number) {
            const TTelephonyPeerSpaceInfo &entry = peers.MyTelephonyPeerSpaceInfo[number];
            ASSERT_NE(entry.pnlInfo, nullptr) << number;
            ExpectInsideParent(entry.pnlInfo, "card");
            // The name label ends within the card.
            EXPECT_LE(entry.lblDesc->geometry().right(), entry.pnlInfo->width()) << number;
            // Featured cards sit on the featured panel; the others sit on the general panel of
            // their tab.
            EXPECT_EQ(entry.pnlInfo->parentWidget(), entry.bFeatured
                                                         ? peers.pnlTelephonyUserFeatured
                                                         : peers.pnlTelephonyUserGeneral[entry.nTabPos]);
        }
    }
    const QString label = static_cast<QLabel *>(peers.MyTelephonyPeerSpaceInfo[20001].lblDesc)->text();
    // nearest((170 - 12) / 7) = 23 characters remain.
    EXPECT_EQ(label.size(), 23 + 3);
    // The shortened name ends in an ellipsis.
    EXPECT_TRUE(label.endsWith(QStringLiteral("...")));
    // The fifth page scrolls to hold its cards.
    auto *lastPage = Control<NuoScrollBox>(peers.pnlTelephonyUser[5]);
    // The fifth page's scroll content must reach the bottom of its general panel, so every card
    // there can be scrolled to.
    EXPECT_GE(lastPage->content()->height(), peers.pnlTelephonyUserGeneral[5]->geometry().bottom());
}

TEST_F(WindowTest, AThousandCallersInOneQueueStayInTheirCard)
{
    TPanelConfig config;
    // A single queue, 10001.
    config.sQueues = QStringLiteral("10001");
    build(config);
    TClientSocketQueueInfo &table = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList.writable(10001);
    // Every caller gets the same entry time, so one duration applies to all rows.
    const TDateTime enter = NowAsDateTime();
    QElapsedTimer clock;
    clock.start();
    // Slots count from 1; filling every slot gives the 1000 callers checked below.
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        table.bCallerUsed[slot] = true;
        table.sCallerIDNum[slot] = QString(60, QLatin1Char('9'));
        table.nInsertCounter[slot] = slot;
        table.tDateTimeEnterQueue[slot] = enter;
        ASSERT_TRUE(window->UpdateQueueInfo(true, 10001, slot));
    }
    const qint64 joins = clock.elapsed();
    clock.restart();
    // TDateTime counts days, so 5/86400 adds five seconds, which the duration label below shows as
    // 00:00:05.
    window->UpdateQueueDuration(enter + 5 / 86400.0);
    const qint64 tick = clock.elapsed();
    // The timings are only printed, never asserted.
    std::printf("1000 joins: %lld ms; one tick over 1000 rows: %lld ms\n", (long long)joins,
                (long long)tick);

    TTelephonyQueueSpaceInfo &queue = MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0];
    EXPECT_EQ(queue.nCallersInQueue, 1000);
    auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
    // Rows exist only for the callers in sight (and one cut at the bottom).
    const auto rows = [&queue] {
        int n = 0;
        for (const TTelephonyQueueCallersInfo &caller : queue.MyTelephonyQueueCallersInfo)
            n += caller.pnlInfo ? 1 : 0;
        return n;
    };
    // Rows are 26 pixels high; rows exist only for as many as fit, plus two.
    EXPECT_LE(rows(), callers->height() / 26 + 2);
    // Bringing caller 1000 into sight puts its row at 999 * 26 = 25974, and the row count stays
    // within the same bound.
    EXPECT_EQ(CallerInSight(queue, 1000).pnlInfo->y(), 999 * 26);
    EXPECT_LE(rows(), callers->height() / 26 + 2);
    EXPECT_TRUE(callers->showsVerticalBar());
    ExpectInsideParent(queue.pnlMain, "queue card");
    ExpectInsideParent(callers, "caller list");
    QWidget *row = CallerInSight(queue, 500).pnlInfo;
    QWidget *number = queue.MyTelephonyQueueCallersInfo[500].lblPhoneNumer;
    QWidget *duration = queue.MyTelephonyQueueCallersInfo[500].lblDuration;
    ASSERT_NE(row, nullptr);
    // 17 pixels are left for the vertical bar.
    EXPECT_LE(row->width(), callers->width() - 17);
    // The phone number ends before the duration starts.
    EXPECT_LE(number->geometry().right(), duration->x());
    EXPECT_EQ(static_cast<QLabel *>(duration)->text(), QStringLiteral("00:00:05"));
    // A thousand callers do not change the window size.
    EXPECT_EQ(window->size(), QSize(1024, 708));
    resizeTo(1280, 900);
    // After the resize, caller 1000 keeps its row position.
    EXPECT_EQ(CallerInSight(queue, 1000).pnlInfo->y(), 999 * 26);

    // Everyone leaves again.
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot)
        ASSERT_TRUE(window->UpdateQueueInfo(false, 10001, slot));
    // With all callers gone the count is 0 and the no-callers label shows.
    EXPECT_EQ(queue.nCallersInQueue, 0);
    EXPECT_TRUE(queue.lblNoCallers->isVisible());
}

TEST_F(WindowTest, LongQueueAndParkingNamesAreShortenedInsideTheirCards)
{
    TPanelConfig config;
    build(config);
    // The window is destroyed and its records reset so that the long names below are in the
    // settings before SetParkinglotInfo and SetQueueInfo read them and a new window is built.
    window.reset();
    ResetWindowRecords();
    ConfigurePanels(config);
    for (QString &name : MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName)
        name = QString(200, QLatin1Char('Q'));
    for (QString &name : MyConfigInfo.MyConfigParkinglotInfo.sParkinglotSpaceName)
        name = QString(200, QLatin1Char('P'));
    // A 300-character parking-lot name, checked against its column below.
    MyConfigInfo.MyConfigParkinglotInfo.sParkinglotName = QString(300, QLatin1Char('N'));
    ASSERT_TRUE(PanelSetup::SetParkinglotInfo());
    ASSERT_TRUE(PanelSetup::SetQueueInfo());
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->SetWindowLanguage());
    window->show();
    QApplication::processEvents();
    // Shortened to the column width - 17: nearest((233 - 12) / 7) = 32 characters.
    for (const auto &space : MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo) {
        // "<ID> - " is followed by 26 P's and an ellipsis; with a three-digit ID that makes 6 + 26
        // = 32 characters.
        EXPECT_EQ(static_cast<QLabel *>(space.lblDesc)->text(),
                  QString::number(space.nPBXID) + QStringLiteral(" - ") + QString(26, QLatin1Char('P')) +
                      QStringLiteral("..."));
        // The tooltip keeps the full name.
        EXPECT_TRUE(space.lblDesc->toolTip().endsWith(QString(200, QLatin1Char('P'))));
        ExpectInsideParent(space.pnlMain, "parking card");
    }
    for (const auto &queue : MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo) {
        EXPECT_EQ(static_cast<QLabel *>(queue.lblDesc)->text().size(), 32 + 3);
        ExpectInsideParent(queue.pnlMain, "queue card");
    }
    QWidget *value = find("lblTelephonyParkinglotValue");
    // The lot value label stays inside its column.
    EXPECT_LE(value->geometry().right(), find("pnlTelephonyParkinglot")->width());
    EXPECT_EQ(window->size(), QSize(1024, 708));
}

TEST_F(WindowTest, ParkingLotNumberedOutsideTheSpaceRangeStaysQuiet)
{
    TPanelConfig config;
    config.nParkinglotEXT = 795;  // spaces 796..805: the last four have no CTI table entry
    build(config);
    for (int space : {796, 801, 802, 805}) {
        // Only spaces up to PARKING_LAST get a CTI table entry marked in use.
        if (space <= PARKING_LAST)
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList.writable(space).tParkinglotState =
                PARKINGLOT_STATE_INUSE;
        // An update for a space without a table entry still returns true.
        EXPECT_TRUE(window->UpdateParkinglotInfo(space, QStringLiteral("1")));
    }
    const auto &spaces = MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo;
    // Spaces 796 and 801 had entries marked in use and grow to 55 pixels; 802 has none and stays
    // at 32.
    EXPECT_EQ(spaces[0].pnlMain->height(), 55);
    EXPECT_EQ(spaces[5].pnlMain->height(), 55);
    EXPECT_EQ(spaces[6].pnlMain->height(), 32);
    // Clicking a card whose space has no table entry does nothing.
    MyAppControl.MyTelephonyInfo.tSIPState = STATE_ONLINE;
    // Index 8 is space 804. The phone is online, so a card that had an entry could place a call;
    // this one places none.
    QTest::mouseClick(spaces[8].pnlMain, Qt::LeftButton);
    EXPECT_TRUE(telephone.calls.isEmpty());
}

TEST_F(WindowTest, AllParkedCardsScrollAndKeepTheirDurationsClearOfTheBar)
{
    build();
    // All ten spaces 701 to 710 are in use, which makes the column scroll.
    for (int space = 701; space <= 710; ++space) {
        MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList.writable(space).tParkinglotState =
            PARKINGLOT_STATE_INUSE;
        ASSERT_TRUE(window->UpdateParkinglotInfo(space, QStringLiteral("1234")));
    }
    auto *column = find<NuoScrollBox>("pnlTelephonyParkinglot");
    EXPECT_TRUE(column->showsVerticalBar());
    for (const auto &space : MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo)
        EXPECT_LE(space.pnlMain->geometry().right(), column->width() - 17) << space.nPBXID;
}

TEST_F(WindowTest, NoQueuesConfiguredStillLaysOutTheOtherColumns)
{
    TPanelConfig config;
    // No queues and no extensions.
    config.sQueues = QString();
    config.nPeers = 0;
    build(config);
    EXPECT_EQ(MyAppControl.MyTelephonyQueueInfo.nTotalQueue, 0);
    resizeTo(1300, 900);
    // 1300 + 16 - 523 = 793.
    EXPECT_EQ(find("pnlTelephonyPeer")->width(), 1300 + 16 - 523);
    // The parking card keeps 238 pixels.
    EXPECT_EQ(MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[0].pnlMain->width(), 238);
    // 1300 - 250 + 6 = 1056.
    EXPECT_EQ(find("pnlTelephonyCurrentCall")->x(), 1300 - 250 + 6);
}
