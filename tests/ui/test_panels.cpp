// The PBX panels of the window: parking cards, queue rows, extension card
// pictures, the one-second tick and the clicks that reach the telephone.
#include "WindowFixture.h"

#include "Artwork.h"
#include "DateTime.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "UiStyle.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <vector>

namespace {

// Returns the parking card at a zero-based index. The tests pair index 0 with space 701 and index
// 2 with space 703.
TTelephonyParkinglotSpaceInfo &Space(int index)
{
    return MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[index];
}

// These are the CTI client tables that the window reads when an Update call tells it something
// changed. Each test writes these tables first and then calls the window.
TClientSocketInfo &Tables()
{
    return MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
}

// Marks the space as in use in the table before sending the event, because UpdateParkinglotInfo
// reads the state from the table. ASSERT_TRUE only returns from this helper, so a failure here
// does not stop the calling test.
void Park(MainWindow &window, int space, const QString &number)
{
    Tables().vParkinglotList.writable(space).tParkinglotState = PARKINGLOT_STATE_INUSE;
    ASSERT_TRUE(window.UpdateParkinglotInfo(space, number));
}

// A caller in the client table, as the event stream leaves it on a Join.
void TableCaller(int queue, int slot, int arrival, const QString &number, TDateTime enter = 0)
{
    // Fills one caller slot the way a Join leaves it. The window orders rows by nInsertCounter,
    // not by slot number.
    TClientSocketQueueInfo &table = Tables().vQueueList.writable(queue);
    table.bCallerUsed[slot] = true;
    table.sCallerIDNum[slot] = number;
    table.nInsertCounter[slot] = arrival;
    table.tDateTimeEnterQueue[slot] = enter;
    // Keeps the queue's last counter at the highest arrival written so far. Callers added out of
    // order therefore never lower it.
    table.nLastInsertCounter = qMax(table.nLastInsertCounter, arrival);
}

// Positions follow the configured queue list. In these tests 10001 is at 0, 10002 at 1 and 10003
// at 2.
TTelephonyQueueSpaceInfo &Queue(int position)
{
    return MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[position];
}

QString Caption(QWidget *label)
{
    // The cast assumes that the widget really is a QLabel. Every caller passes a label field.
    return static_cast<QLabel *>(label)->text();
}

TDateTime SecondsAfter(TDateTime start, int seconds)
{
    // A TDateTime counts in days, so seconds are divided by 86400. For example, 75 seconds adds
    // about 0.000868 to start.
    return start + seconds / 86400.0;
}

}  // namespace

// ---------------------------------------------------------------- parking

TEST_F(WindowTest, ParkedCallTurnsItsCardGreenAndMovesTheCardsBelowDownBy23)
{
    // The card tops are recorded before any event, so later moves can be compared against the idle
    // layout.
    build();
    std::vector<int> tops;
    for (int i = 0; i < PARKING_CARDS; ++i)
        tops.push_back(Space(i).pnlMain->y());
    const int bottom = MyAppControl.MyTelephonyParkinglotInfo.pnlSpaceBottom->y();

    // Space 703 is the third card, Space(2).
    Park(*window, 703, QStringLiteral("11 5555-1234"));

    auto *card = Control<NuoPanel>(Space(2).pnlMain);
    EXPECT_EQ(card->color(), UiColor::AlarmNone);
    // A parked card grows from 32 to 55 pixels tall. That 23-pixel difference is the shift checked
    // below.
    EXPECT_EQ(card->height(), 55);
    EXPECT_TRUE(Space(2).pnlInfo->isVisible());
    EXPECT_EQ(Caption(Space(2).lblPhoneNumer), QStringLiteral("11 5555-1234"));
    EXPECT_EQ(LabelColor(Control<QLabel>(Space(2).lblDesc)), UiColor::Text);
    // The parked card and the cards above it keep their places. Only the cards after it move.
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(Space(i).pnlMain->y(), tops[i]) << i;
    for (int i = 3; i < PARKING_CARDS; ++i)
        EXPECT_EQ(Space(i).pnlMain->y(), tops[i] + 23) << i;
    // The bottom filler panel moves by the same 23 pixels, so nothing overlaps it.
    EXPECT_EQ(MyAppControl.MyTelephonyParkinglotInfo.pnlSpaceBottom->y(), bottom + 23);

    // The next tick shows the first waiting time.
    window->UpdateParkinglotDuration(SecondsAfter(Space(2).tStartTime, 1));
    // One second after the start time recorded by the park event, the label shows exactly
    // 00:00:01.
    EXPECT_EQ(Caption(Space(2).lblDuration), QStringLiteral("00:00:01"));

    // Unparked: back to the idle card and the old places.
    Tables().vParkinglotList.writable(703).tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
    // The table is set to not-in-use first. The unpark event then carries an empty number.
    ASSERT_TRUE(window->UpdateParkinglotInfo(703, QString()));
    EXPECT_EQ(card->height(), 32);
    EXPECT_EQ(card->color(), UiColor::CardIdle);
    EXPECT_FALSE(Space(2).pnlInfo->isVisible());
    for (int i = 0; i < PARKING_CARDS; ++i)
        EXPECT_EQ(Space(i).pnlMain->y(), tops[i]) << i;
}

TEST_F(WindowTest, SecondParkedCallEventKeepsTheFirstStartTime)
{
    build();
    Park(*window, 701, QStringLiteral("100"));
    // The start time is moved 20 seconds into the past. If the repeated event restarted the clock,
    // the new start would differ and the check would catch it.
    Space(0).tStartTime -= 20 / 86400.0;
    const TDateTime start = Space(0).tStartTime;
    Park(*window, 701, QStringLiteral("100"));
    EXPECT_EQ(Space(0).tStartTime, start);
}

TEST_F(WindowTest, ParkingAlarmColoursAndSmilesFollowTheThresholds)
{
    // The bounds are inclusive. At 30 seconds the card is still AlarmNone and only 31 turns it to
    // AlarmFirst; likewise 45 stays AlarmFirst and 46 becomes AlarmSecond.
    build();  // thresholds 30 and 45
    Park(*window, 701, QStringLiteral("100"));
    const TDateTime start = Space(0).tStartTime;
    struct TRow {
        int seconds;
        QColor color;
        int picture;
        const char *shown;
    };
    const TRow rows[] = {
        {0, UiColor::AlarmNone, Artwork::PIC_SMILE, "00:00:00"},
        {30, UiColor::AlarmNone, Artwork::PIC_SMILE, "00:00:30"},
        {31, UiColor::AlarmFirst, Artwork::PIC_NEUTRAL, "00:00:31"},
        {45, UiColor::AlarmFirst, Artwork::PIC_NEUTRAL, "00:00:45"},
        {46, UiColor::AlarmSecond, Artwork::PIC_SAD, "00:00:46"},
        {3600 + 61, UiColor::AlarmSecond, Artwork::PIC_SAD, "01:01:01"},
        // A day or more wraps to the time of day.
        {86400 + 5, UiColor::AlarmNone, Artwork::PIC_SMILE, "00:00:05"},
    };
    // Each row is a separate tick measured from the same start. Colour, face picture and caption
    // are all checked for the same instant.
    for (const TRow &row : rows) {
        window->UpdateParkinglotDuration(SecondsAfter(start, row.seconds));
        EXPECT_EQ(Control<NuoPanel>(Space(0).pnlMain)->color(), row.color) << row.seconds;
        EXPECT_EQ(Control<NuoImage>(Space(0).imgSmile)->item(), row.picture) << row.seconds;
        EXPECT_EQ(Caption(Space(0).lblDuration), QString::fromLatin1(row.shown)) << row.seconds;
    }
    // Free spaces do not tick.
    EXPECT_EQ(Caption(Space(1).lblDuration), QStringLiteral("00:00:00"));
}

TEST_F(WindowTest, ParkingEventsForSpacesWithoutACardAreIgnored)
{
    build();
    // None of these spaces has a card. The numbers lie below, above and far past the card range.
    for (int space : {0, 700, 711, 801, 802, 99999}) {
        // Only spaces inside the table's range are written. The others are sent as events without
        // any table entry.
        if (space >= PARKING_FIRST && space <= PARKING_LAST)
            Tables().vParkinglotList.writable(space).tParkinglotState = PARKINGLOT_STATE_INUSE;
        // An ignored event still reports success.
        EXPECT_TRUE(window->UpdateParkinglotInfo(space, QStringLiteral("1"))) << space;
    }
    // No card grew to the parked height of 55, so no ignored event reached a card.
    for (int i = 0; i < PARKING_CARDS; ++i)
        EXPECT_EQ(Space(i).pnlMain->height(), 32);
}

TEST_F(WindowTest, ClickOnAParkedCallPicksItUpOrParksTheCurrentCall)
{
    // With this variable set, the window echoes its messages to stderr. The captures below can
    // then see the balloon text.
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    build();
    Park(*window, 703, QStringLiteral("555"));
    // The click goes to the description label on the parked card, not to the card itself.
    QWidget *label = Space(2).lblDesc;

    struct TRow {
        const char *name;
        TVaxSIPState_OPT state;
        bool transferResult;
        QStringList calls;
    };
    const TRow rows[] = {
        {"idle dials the pick-up code", STATE_ONLINE, true, {QStringLiteral("Dial 903")}},
        {"in a call starts the consultation", STATE_INCALL, true, {QStringLiteral("Transfer 903 park")}},
        {"a consultation that cannot start is cancelled", STATE_INCALL, false,
         {QStringLiteral("Transfer 903 park"), QStringLiteral("Cancel")}},
        {"ringing does nothing", STATE_RINGING, true, {}},
    };
    for (const TRow &row : rows) {
        // The recording telephone is emptied for each row, so the rows' calls do not pile up.
        telephone.calls.clear();
        telephone.transferResult = row.transferResult;
        MyAppControl.MyTelephonyInfo.tSIPState = row.state;
        testing::internal::CaptureStderr();
        QTest::mouseClick(label, Qt::LeftButton);
        const std::string echoed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(telephone.calls, row.calls) << row.name;
        // The pick-up balloon is expected on every row, including the ringing row that sends
        // nothing to the telephone.
        EXPECT_NE(echoed.find("MSG balloon-info Capturando Chamada Estacionada"), std::string::npos)
            << row.name;
    }
    // A free space does nothing, wherever it is clicked (the rounded edge too).
    telephone.calls.clear();
    MyAppControl.MyTelephonyInfo.tSIPState = STATE_ONLINE;
    // The point (2, 16) lies on the card's rounded left edge. On a free card nothing is sent.
    QTest::mouseClick(Space(0).pnlMain, Qt::LeftButton, {}, QPoint(2, 16));
    EXPECT_TRUE(telephone.calls.isEmpty());
    // The rounded edge of a parked card reaches the card.
    QTest::mouseClick(Space(2).pnlMain, Qt::LeftButton, {}, QPoint(2, 16));
    EXPECT_EQ(telephone.calls, QStringList{QStringLiteral("Dial 903")});
    // The variable is cleared so that later tests do not echo messages.
    qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
}

// ---------------------------------------------------------------- queues

TEST_F(WindowTest, QueueRowsStackInArrivalOrderAndTheCaptionCountsThem)
{
    build();
    // Slots 7, 2 and 5 arrive in that order with counters 1, 2 and 3. The rows must therefore
    // stack as 7, 2, 5, not in slot order.
    TableCaller(10002, 7, 1, QStringLiteral("1001"));
    TableCaller(10002, 2, 2, QStringLiteral("1002"));
    TableCaller(10002, 5, 3, QStringLiteral("1003"));
    for (int slot : {7, 2, 5})
        ASSERT_TRUE(window->UpdateQueueInfo(true, 10002, slot));
    TTelephonyQueueSpaceInfo &queue = Queue(1);
    EXPECT_EQ(queue.nCallersInQueue, 3);
    // Rows are 26 pixels apart, so they sit at y = 0, 26 and 52.
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[7].pnlInfo->y(), 0);
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[2].pnlInfo->y(), 26);
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[5].pnlInfo->y(), 52);
    EXPECT_FALSE(queue.lblNoCallers->isVisible());
    EXPECT_EQ(Control<NuoPanel>(queue.pnlMain)->color(), UiColor::AlarmNone);

    // The table flag is cleared before the leave event, as the event stream does on a Leave.
    Tables().vQueueList.writable(10002).bCallerUsed[2] = false;
    ASSERT_TRUE(window->UpdateQueueInfo(false, 10002, 2));
    EXPECT_EQ(queue.nCallersInQueue, 2);
    // The row's widget is gone and its pointer is null, so the slot can be filled again later.
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[2].pnlInfo, nullptr);
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[7].pnlInfo->y(), 0);
    // Slot 5 moves up from 52 to 26 and closes the gap left by slot 2.
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[5].pnlInfo->y(), 26);
    // The caption ends with the remaining count in brackets. Here two callers are left.
    EXPECT_EQ(queue.lblDesc->toolTip(), QStringLiteral("10002 - Fila 2 ( 2 )"));
    EXPECT_EQ(Caption(queue.lblDesc), QStringLiteral("10002 - Fila 2 ( 2 )"));

    // These leaves arrive while the slots' table flags are still set, and each one still removes
    // its row.
    for (int slot : {7, 5})
        ASSERT_TRUE(window->UpdateQueueInfo(false, 10002, slot));
    EXPECT_EQ(queue.nCallersInQueue, 0);
    EXPECT_TRUE(queue.lblNoCallers->isVisible());
    // An empty queue shows the "no callers" label and returns to the idle card colour.
    EXPECT_EQ(Control<NuoPanel>(queue.pnlMain)->color(), UiColor::CardIdle);
    // Other queues are untouched.
    EXPECT_EQ(Queue(0).nCallersInQueue, 0);
}

TEST_F(WindowTest, RepeatedJoinAndUnknownLeaveDoNotMiscount)
{
    build();
    TableCaller(10001, 1, 1, QStringLiteral("1001"));
    ASSERT_TRUE(window->UpdateQueueInfo(true, 10001, 1));
    // A second Join for a slot that already has a row does not add another row.
    ASSERT_TRUE(window->UpdateQueueInfo(true, 10001, 1));
    EXPECT_EQ(Queue(0).nCallersInQueue, 1);
    // A Leave for slot 9, which was never joined, does not lower the count.
    ASSERT_TRUE(window->UpdateQueueInfo(false, 10001, 9));
    EXPECT_EQ(Queue(0).nCallersInQueue, 1);
    // None of these slots adds a row. The slots -1 and 1001 are outside the slot range, and slot 0
    // holds no caller in the table.
    for (int slot : {-1, 0, 1001})
        EXPECT_TRUE(window->UpdateQueueInfo(true, 10001, slot));
    // Queue 12000 has no card, so the event is ignored and still returns true.
    EXPECT_TRUE(window->UpdateQueueInfo(true, 12000, 1));
    EXPECT_EQ(Queue(0).nCallersInQueue, 1);
}

TEST_F(WindowTest, QueueRowsLeaveRoomForTheScrollBarWhenTheyDoNotFit)
{
    build();
    TTelephonyQueueSpaceInfo &queue = Queue(0);
    // A single row is as wide as the separator line. Rows that overflow lose 17 pixels to the
    // vertical scroll bar.
    const int separator = queue.imgSeparator->width();
    TableCaller(10001, 1, 1, QStringLiteral("1"));
    ASSERT_TRUE(window->UpdateQueueInfo(true, 10001, 1));
    EXPECT_EQ(queue.MyTelephonyQueueCallersInfo[1].pnlInfo->width(), separator);
    for (int slot = 2; slot <= 30; ++slot) {
        TableCaller(10001, slot, slot, QString::number(slot));
        ASSERT_TRUE(window->UpdateQueueInfo(true, 10001, slot));
    }
    auto *callers = Control<NuoScrollBox>(queue.pnlCallerInQueue);
    // Thirty rows of 26 pixels need 780 pixels. The box must be shorter than that for the scroll
    // bar to appear.
    ASSERT_LT(callers->height(), 30 * 26);
    for (int slot = 1; slot <= 30; ++slot) {
        QWidget *row = CallerInSight(queue, slot).pnlInfo;
        ASSERT_NE(row, nullptr) << slot;
        EXPECT_EQ(row->width(), separator - 17) << slot;
        QWidget *duration = queue.MyTelephonyQueueCallersInfo[slot].lblDuration;
        // The duration label ends at the row's width minus the separator's x offset. The label
        // follows the narrower row too.
        EXPECT_EQ(duration->geometry().right() + 1, row->width() - queue.imgSeparator->x());
    }
    // A resize keeps the rule.
    resizeTo(1200, 900);
    // After the resize, the 17-pixel cut applies only if the box is still shorter than 780.
    EXPECT_EQ(CallerInSight(queue, 1).pnlInfo->width(),
              queue.imgSeparator->width() - (callers->height() < 30 * 26 ? 17 : 0));
}

TEST_F(WindowTest, QueueWaitingTimesTick)
{
    build();
    const TDateTime enter = NowAsDateTime();
    TableCaller(10003, 4, 1, QStringLiteral("4004"), enter);
    ASSERT_TRUE(window->UpdateQueueInfo(true, 10003, 4));
    window->UpdateQueueDuration(SecondsAfter(enter, 75));
    // Queue 10003 is at position 2. After 75 seconds the label reads 00:01:15, that is 1 minute
    // and 15 seconds.
    EXPECT_EQ(Caption(Queue(2).MyTelephonyQueueCallersInfo[4].lblDuration), QStringLiteral("00:01:15"));
}

// ---------------------------------------------------------------- extensions

TEST_F(WindowTest, ExtensionCardPictureFollowsStateAndPause)
{
    build();
    const int number = 20003;
    // Extension 20003 gets a card from the default configuration. It starts with the grey picture.
    auto *picture = Control<NuoImage>(MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].imgInfo);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->item(), Artwork::PIC_CARD_GREY);
    struct TRow {
        int state;
        bool paused;
        int expected;  // -1: unchanged
    };
    // Rows run in order, and each sets both state and pause. Pause turns an available card red,
    // but a ringing card stays orange even when paused. DOWN and the unknown state 13 leave the
    // previous picture in place.
    const TRow rows[] = {
        {PEER_STATE_AVAILABLE, false, Artwork::PIC_CARD_GREEN},
        {PEER_STATE_AVAILABLE, true, Artwork::PIC_CARD_RED},
        {PEER_STATE_RINGING, true, Artwork::PIC_CARD_ORANGE},
        {PEER_STATE_UNREGISTERED, false, Artwork::PIC_CARD_GREY},
        {PEER_STATE_ERROR, true, Artwork::PIC_CARD_RED},
        {PEER_STATE_UNREGISTERED, false, Artwork::PIC_CARD_GREY},
        {PEER_STATE_DOWN, false, -1},
        {PEER_STATE_UP, false, Artwork::PIC_CARD_RED},
        {PEER_STATE_RING, false, Artwork::PIC_CARD_RED},
        {PEER_STATE_OTHER, false, Artwork::PIC_CARD_RED},
        {PEER_STATE_AVAILABLE, false, Artwork::PIC_CARD_GREEN},
        {13, false, -1},
        {PEER_STATE_DIALING, false, Artwork::PIC_CARD_RED},
    };
    int previous = picture->item();
    for (const TRow &row : rows) {
        Tables().vPeerList.writable(number).nPeerState = uint8_t(row.state);
        Tables().vPeerList.writable(number).bPeerPaused = row.paused;
        ASSERT_TRUE(window->UpdatePeerInfo(number));
        // For an "unchanged" row, the picture left by the previous row is expected.
        const int expected = row.expected < 0 ? previous : row.expected;
        EXPECT_EQ(picture->item(), expected) << row.state << " paused " << row.paused;
        previous = picture->item();
    }
    // Numbers with no card, both outside the configured range and inside the 20000s, are ignored
    // and report success.
    for (int outside : {0, 20000, 30002, 40000, 20999})
        EXPECT_TRUE(window->UpdatePeerInfo(outside)) << outside;
}

TEST_F(WindowTest, ClickOnAnExtensionDialsOrPicksUpOnlyWhileIdle)
{
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    build();
    const int number = 20004;
    // The click goes to the card panel, and the telephone calls and echoed balloons are recorded
    // for each row.
    QWidget *card = MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].pnlInfo;
    struct TRow {
        const char *name;
        int state;
        TVaxSIPState_OPT sip;
        QStringList calls;
        const char *balloon;
    };
    // Only an idle operator acts. A ringing extension is picked up with *98 followed by its
    // number, and an available one is dialled directly. During a call, or on an extension in a
    // call, nothing is sent.
    const TRow rows[] = {
        {"ringing, idle: directed pick-up", PEER_STATE_RINGING, STATE_ONLINE,
         {QStringLiteral("Dial *9820004")}, "Capturando Chamada do Usuário 20004"},
        {"available, idle: dial", PEER_STATE_AVAILABLE, STATE_ONLINE, {QStringLiteral("Dial 20004")},
         "Discando para o usuário 20004"},
        {"ringing during a call: nothing", PEER_STATE_RINGING, STATE_INCALL, {}, nullptr},
        {"in a call: nothing", PEER_STATE_UP, STATE_ONLINE, {}, nullptr},
    };
    for (const TRow &row : rows) {
        telephone.calls.clear();
        Tables().vPeerList.writable(number).nPeerState = uint8_t(row.state);
        MyAppControl.MyTelephonyInfo.tSIPState = row.sip;
        testing::internal::CaptureStderr();
        // The picture covers the card and is not enabled: the click reaches the card.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(150, 60));
        const QString echoed = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(telephone.calls, row.calls) << row.name;
        // When nothing should happen, no balloon of any kind may be echoed.
        if (row.balloon)
            EXPECT_TRUE(echoed.contains(QString::fromUtf8(row.balloon))) << row.name;
        else
            EXPECT_FALSE(echoed.contains(QStringLiteral("balloon"))) << row.name;
    }
    qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
}

TEST_F(WindowTest, TabHeaderClickSelectsItsPage)
{
    TPanelConfig config;
    // Sixty-five extensions need three pages of tab headers.
    config.nPeers = 65;  // three pages
    build(config);
    TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    ASSERT_EQ(peers.nTotalTab, 3);
    auto *pages = find<QStackedWidget>("pgcTelephonyPeer");
    // Pages are numbered from 1, and page 1 is shown after the build.
    EXPECT_EQ(pages->currentWidget(), peers.tabTelephonyUser[1]);
    QTest::mouseClick(peers.pnlTelephonyUserTab[2], Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget(), peers.tabTelephonyUser[2]);
    for (int i = 1; i <= 3; ++i) {
        auto *header = Control<NuoPanel>(peers.pnlTelephonyUserTab[i]);
        // Only the selected header is white with normal text. The other headers use the idle tab
        // colour and muted text.
        EXPECT_EQ(header->color(), i == 2 ? UiColor::White : UiColor::TabIdle) << i;
        EXPECT_EQ(header->fontColor(), i == 2 ? UiColor::Text : UiColor::TextMuted) << i;
    }
    // A resize keeps the selected page.
    resizeTo(1300, 800);
    EXPECT_EQ(pages->currentWidget(), peers.tabTelephonyUser[2]);
    // Headers run from the right edge to the left, each overlapping the next by 2.
    QWidget *peer = find("pnlTelephonyPeer");
    // The first header starts 90 pixels left of the column's right edge. Each next header starts
    // 88 further left, so a 90-pixel header overlaps its neighbour by 2.
    EXPECT_EQ(peers.pnlTelephonyUserTab[1]->x(), peer->width() - 90);
    EXPECT_EQ(peers.pnlTelephonyUserTab[2]->x(), peers.pnlTelephonyUserTab[1]->x() - 88);
    // Header 4 is a disabled filler. It reaches from the left edge to 3 pixels past the start of
    // header 3.
    EXPECT_EQ(peers.pnlTelephonyUserTab[4]->width(), peers.pnlTelephonyUserTab[3]->x() + 3);
    EXPECT_FALSE(peers.pnlTelephonyUserTab[4]->isEnabled());
}

TEST_F(WindowTest, QueueListWithAGapShowsTheQueuesWithoutAHole)
{
    TPanelConfig config;
    // "abc" is not a queue number, so only 10001 and 10003 get cards.
    config.sQueues = QStringLiteral("10001,abc,10003");
    build(config);
    EXPECT_EQ(MyAppControl.MyTelephonyQueueInfo.nTotalQueue, 2);
    // Position 1 stays empty, and 10003 keeps position 2.
    EXPECT_EQ(Queue(1).pnlMain, nullptr);
    auto *area = find<NuoScrollBox>("pnlTelephonyQueue");
    // Two cards share the area, with 12-pixel gaps above, between and below. For an area 400 high,
    // each card is (400 - 36) / 2 = 182 high.
    const int height = (area->height() - 3 * 12) / 2;
    EXPECT_EQ(Queue(0).pnlMain->geometry(), QRect(6, 12, area->width() - 12, height));
    // The second card begins one gap below the first. With the example above it starts at 12 + 182
    // + 12 = 206.
    EXPECT_EQ(Queue(2).pnlMain->y(), 12 + height + 12);
    TableCaller(10003, 1, 1, QStringLiteral("77"));
    // Events for 10003 still reach its card at position 2.
    ASSERT_TRUE(window->UpdateQueueInfo(true, 10003, 1));
    EXPECT_EQ(Queue(2).nCallersInQueue, 1);
}

// Without a CTI manager the three PBX columns give way to one line of text
// across the page, which follows the window's size.
TEST_F(WindowTest, WithoutACtiManagerTheColumnsGiveWayToOneLine)
{
    TPanelConfig config;
    // No queues and no extensions are configured, so the columns hold nothing to show.
    config.sQueues = QString();
    config.nPeers = 0;
    build(config);
    window->ShowPbxColumnsUnavailable(QStringLiteral("CTI manager not configured"));
    auto *line = find<QLabel>(QStringLiteral("lblTelephonyPbxState"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("CTI manager not configured"));
    for (const char *column : {"pnlTelephonyLeftInfo", "pnlTelephonyPeer", "pnlTelephonyParkinglot"})
        EXPECT_FALSE(find(QLatin1String(column))->isVisible()) << column;
    auto *page = find(QStringLiteral("pnlTelephony"));
    // The line is 24 pixels narrower than the page. The same width is checked again after the
    // resize.
    EXPECT_EQ(line->width(), page->width() - 24);
    resizeTo(1280, 800);
    EXPECT_EQ(line->width(), page->width() - 24);
    EXPECT_TRUE(line->isVisible());
}
