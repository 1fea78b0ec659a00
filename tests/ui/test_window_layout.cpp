// Layout of the main window: geometry at the minimum and a large size, the
// once-per-size-change pass, the toolbar buttons and the three columns.
#include "WindowFixture.h"

#include "Catalogue.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "TextUtil.h"

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLabel>
#include <QStackedWidget>

TEST_F(WindowTest, MinimumSizeGivesTheThreeColumnsTheirPlaces)
{
    build();
    // The fixture opens at the minimum size. The toolbar takes 89 rows and the status panel 22,
    // which leaves 708 - 89 - 22 = 597 for the page control.
    ASSERT_EQ(window->size(), QSize(1024, 708));
    EXPECT_EQ(find("tbrMain")->geometry(), QRect(0, 0, 1024, 89));
    EXPECT_EQ(find("pnlAppInfo")->geometry(), QRect(0, 708 - 22, 1024, 22));
    EXPECT_EQ(find("pgcMain")->geometry(), QRect(0, 89, 1024, 708 - 89 - 22));
    QWidget *peer = find("pnlTelephonyPeer");
    QWidget *parking = find("pnlTelephonyParkinglot");
    QWidget *left = find("pnlTelephonyLeftInfo");
    // The left column fills the page except for a 44-pixel strip: 597 - 44 = 553.
    EXPECT_EQ(left->geometry(), QRect(0, 0, 250, 708 - 89 - 22 - 44));
    EXPECT_EQ(find("pnlTelephonySeparator1")->geometry().left(), 249);
    EXPECT_EQ(peer->x(), 253);
    // The middle column is 1024 + 16 - 500 - 23 = 517 wide.
    EXPECT_EQ(peer->width(), 1024 + 16 - 2 * 250 - 23);
    EXPECT_EQ(parking->geometry(), QRect(1024 - 250, 0, 250, left->height()));
    // 1024 + 16 - 250 - 6 - 16 = 768.
    EXPECT_EQ(find("pnlTelephonySeparator2")->x(), 1024 + 16 - 250 - 6 - 16);
    // The current-call panel sits over the parking column, level with the number box.
    EXPECT_EQ(find("pnlTelephonyCurrentCall")->geometry(), QRect(1024 - 250 + 6, 89 + 9, 238, 27));
}

TEST_F(WindowTest, ToolbarTabButtonsStayAtTheRightEdgeAtEveryWidth)
{
    build();
    for (int width : {1024, 1300, 1920}) {
        resizeTo(width, 708);
        QWidget *config = find("pnlTelephonyConfig");
        QWidget *telephonist = find("pnlTelephonist");
        // QRect::right is inclusive, so right() + 1 is the first column past the panel. Config
        // ends 2 pixels short of the window, and the telephonist panel ends where config starts.
        EXPECT_EQ(config->geometry().right() + 1, width - 2) << width;
        EXPECT_EQ(telephonist->geometry().right() + 1, config->x()) << width;
    }
}

TEST_F(WindowTest, StatusBarPanelsTakeTheirShareOfTheWidth)
{
    build();
    for (int width : {1024, 1500}) {
        resizeTo(width, 800);
        QWidget *bar = find("stbAppInfo");
        ASSERT_EQ(bar->width(), width);
        // Panel 0 keeps 25 pixels, and the others take fractions rounded half to even. At 1024
        // they are 512, 205 (from 204.8), 146 (from 146.3) and 256.
        const int expected[] = {25, RoundHalfEven(width / 2.0), RoundHalfEven(width / 5.0),
                                RoundHalfEven(width / 7.0), RoundHalfEven(width / 4.0)};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(find(QStringLiteral("stbAppInfoPanel%1").arg(i))->width(), expected[i]) << i;
        // The indicator stays inside panel 0.
        QWidget *indicator = find("shpAppInfoCTI");
        // The indicator keeps the same place inside panel 0 at every width.
        EXPECT_EQ(indicator->geometry(), QRect(4, 3, 15, 15));
    }
}

TEST_F(WindowTest, ThreeQueueCardsShareTheQueueAreaTwelvePixelsApart)
{
    build();
    for (QSize size : {QSize(1024, 708), QSize(1600, 1000)}) {
        resizeTo(size.width(), size.height());
        auto *area = find<NuoScrollBox>("pnlTelephonyQueue");
        // Three cards and four 12-pixel gaps: 48 pixels of gap, and the rest is split with integer
        // division. An area 300 high gives (300 - 48) / 3 = 84 per card.
        const int expectedHeight = (area->height() - 48) / 3;
        int top = 12;
        for (int i = 0; i < 3; ++i) {
            QWidget *card = MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[i].pnlMain;
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->height(), expectedHeight) << size.height();
            EXPECT_EQ(card->y(), top) << i;
            EXPECT_EQ(card->width(), area->width() - 12);
            // The next card starts below this one plus the 12-pixel gap.
            top += expectedHeight + 12;
        }
    }
}

TEST_F(WindowTest, ParkingCardsStackTenPixelsApartAndSpanTheColumn)
{
    build();
    const auto &spaces = MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo;
    for (int i = 1; i < PARKING_CARDS; ++i) {
        // Each card is 32 high with 10 between them, and 250 - 12 = 238 wide.
        EXPECT_EQ(spaces[i].pnlMain->y(), spaces[i - 1].pnlMain->y() + 32 + 10);
        EXPECT_EQ(spaces[i].pnlMain->width(), 250 - 12);
    }
    EXPECT_EQ(spaces[0].pnlMain->x(), 6);
    // The filler starts 2 pixels below the bottom of space index 9.
    EXPECT_EQ(MyAppControl.MyTelephonyParkinglotInfo.pnlSpaceBottom->y(),
              spaces[9].pnlMain->geometry().bottom() + 2);
}

TEST_F(WindowTest, NumberBoxShowsItsWholePlaceholderAndNumbersAtTheirOwnSize)
{
    // Each language gets its own window. Both paths through the loop reset the window and the
    // records, so the next build starts fresh.
    for (int language : {0, 1, 2}) {
        TPanelConfig config;
        config.nLanguage = language;
        build(config);
        auto *box = find<QComboBox>("cboTelephonyNumber");
        QLineEdit *edit = box->lineEdit();
        const QString placeholder = CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
        ASSERT_EQ(edit->text(), placeholder) << language;
        // With an empty placeholder there is nothing to measure, so only the reset is done.
        if (placeholder.isEmpty()) {  // the English catalogue has none
            window.reset();
            ResetWindowRecords();
            continue;
        }
        // The whole text inside the edit's text area (its 2-pixel margins aside).
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(placeholder),
                  edit->contentsRect().width() - 4)
            << language;
        EXPECT_GE(edit->font().pointSizeF(), 7.0);
        // A number is shown at the box's own 10 pt.
        box->setEditText(QStringLiteral("5551234"));
        EXPECT_EQ(edit->font().pointSizeF(), 10.0);
        box->setEditText(placeholder);
        EXPECT_LT(edit->font().pointSizeF(), 10.0);
        window.reset();
        ResetWindowRecords();
    }
    // Set back to 0 so the language chosen in this test does not carry into later ones.
    nLanguageIndex = 0;
}

TEST_F(WindowTest, FeaturedSectionWithThreeExtensionsHoldsThemWhole)
{
    TPanelConfig config;
    config.nPeers = 3;
    build(config);
    QWidget *featured = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeatured;
    QWidget *general = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserGeneral[1];
    // Each of the three extension cards must sit in the featured panel and lie wholly inside its
    // rectangle.
    for (int number = 20001; number <= 20003; ++number) {
        QWidget *card = MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].pnlInfo;
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->parentWidget(), featured);
        EXPECT_TRUE(featured->rect().contains(card->geometry())) << number;
    }
    // The general section starts right under the featured one.
    EXPECT_EQ(general->y(), featured->y() + featured->height());
}

TEST_F(WindowTest, NoBarUnderTheLastParkingSpace)
{
    build();
    QWidget *column = find("pnlTelephonyParkinglot");
    QWidget *bottom = MyAppControl.MyTelephonyParkinglotInfo.pnlSpaceBottom;
    ASSERT_NE(bottom, nullptr);
    // Renders the column to an image, so the filler can be compared with the column 20 pixels
    // below it at the same x.
    const QImage image = column->grab().toImage();
    // The filler under space 710 looks like the column around it.
    const QPoint inFiller = bottom->mapTo(column, QPoint(bottom->width() / 2, bottom->height() / 2));
    const QPoint beside(inFiller.x(), bottom->mapTo(column, QPoint(0, bottom->height() + 20)).y());
    // Makes sure the comparison pixel lies inside the grabbed image.
    ASSERT_LT(beside.y(), image.height());
    EXPECT_EQ(image.pixel(inFiller), image.pixel(beside));
}

TEST_F(WindowTest, LayoutRunsOncePerSizeChange)
{
    build();
    QWidget *card = MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[0].pnlMain;
    // Narrows the card by hand, so it is possible to see whether a layout pass places it again.
    card->resize(100, card->height());
    // A forced pass without a size change only places the page control.
    EXPECT_TRUE(window->ResizeWindow(true));
    // The width of 100 shows that the forced pass at the same size left the card alone.
    EXPECT_EQ(card->width(), 100);
    resizeTo(1100, 708);
    // A real size change runs the full layout, which restores the card to 238.
    EXPECT_EQ(card->width(), 238);
    EXPECT_TRUE(MyWindowComponentInfo.MyMainPageControlResizeInfo.bGeneralResized);
    EXPECT_TRUE(MyWindowComponentInfo.MyMainPageControlResizeInfo.bTelephonyResized);
}

TEST_F(WindowTest, HiddenWindowIsLaidOutOnlyWhenForced)
{
    build();
    window->hide();
    // A hidden window is laid out only when the pass is forced.
    EXPECT_FALSE(window->ResizeWindow(false));
    EXPECT_TRUE(window->ResizeWindow(true));
}

TEST_F(WindowTest, SizesBelowTheMinimumAreRefused)
{
    // The minimum is 1024x708, and one pixel less in either direction is refused.
    EXPECT_TRUE(MainWindow::FormCanResize(1024, 708));
    EXPECT_FALSE(MainWindow::FormCanResize(1023, 708));
    EXPECT_FALSE(MainWindow::FormCanResize(1024, 707));
    build();
    // The too-small size is refused, so the window stays at least at the minimum.
    resizeTo(800, 500);
    EXPECT_GE(window->width(), 1024);
    EXPECT_GE(window->height(), 708);
}

