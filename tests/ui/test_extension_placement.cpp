// Placement of extension cards in columns of 170 pixels: the column count
// from the separator's width, the featured area, pages and position gaps.
#include "WindowFixture.h"

#include "ExtensionColumn.h"
#include "NuoScrollBox.h"
#include "PanelHost.h"

#include <QStackedWidget>

#include <memory>

namespace {

// Shows no tray message, gives no telephony commands and reports every resize as done, so an
// ExtensionColumn can be built and placed with no window around it.
class QuietHost : public PanelHost {
public:
    void ShowTrayIconMessage(TTrayMessages_OPT, const QString &, int) override {}
    TelephonyCommands *telephonyCommands() const override { return nullptr; }
    bool ResizeWindow(bool) override { return true; }
};

// One extension column on its own, as wide as the test needs.
class ExtensionPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWindowRecords(); }
    // The widget tree under peer is deleted before the records are reset, so the next place()
    // builds its pages and cards on an empty record set; the table-driven tests call TearDown then
    // SetUp between rows for that reason.
    void TearDown() override
    {
        peer.reset();
        ResetWindowRecords();
    }

    // peerWidth: the column; the separator is 23 pixels narrower.
    void place(int peerWidth, int peers, int height = 2000)
    {
        // Only nPeers is set; extensions are numbered from 20001, so 8 peers give 20001 to 20008.
        TPanelConfig config;
        config.nPeers = peers;
        ConfigurePanels(config);
        peer = std::make_unique<QWidget>();
        peer->resize(peerWidth, height);
        auto *pages = new QStackedWidget(peer.get());
        pages->setGeometry(0, 0, peerWidth, height);
        // The column lays its pages into the stacked widget, and the separator it uses ends up 23
        // pixels narrower than peerWidth.
        column = new ExtensionColumn(host, peer.get(), pages);
        ASSERT_TRUE(column->createExtensionPages());
        ASSERT_TRUE(column->placeExtensionCards(true));
    }

    QWidget *card(int number) const
    {
        return MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].pnlInfo;
    }
    QWidget *separator() const
    {
        return MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeaturedSeparator;
    }

    QuietHost host;
    std::unique_ptr<QWidget> peer;
    ExtensionColumn *column = nullptr;
};

}  // namespace

TEST_F(ExtensionPlacementTest, FiveFeaturedInFourColumnsCloseTheFeaturedAreaBelowTheFifth)
{
    place(850 + 23, 8);
    const int sLeft = separator()->x();
    const int top = separator()->y() + 11;
    // With an 850-pixel separator and four columns, gap = (850 - 680) / 6 = 28 by integer
    // division, so card i sits at sLeft + 28 + i * 215: the fourth card (i = 3) at sLeft + 673.
    const int gap = (850 - 4 * 170) / 6;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(card(20001 + i)->pos(), QPoint(sLeft + gap + i * (170 + 17 + gap), top)) << i;
        EXPECT_EQ(card(20001 + i)->parentWidget(), MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeatured);
    }
    // The fifth featured card wraps to a second row one pitch lower: 74 pixels of card plus 17 of
    // spacing.
    EXPECT_EQ(card(20005)->pos(), QPoint(sLeft + gap, top + 74 + 17));
    QWidget *featured = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeatured;
    QWidget *general = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserGeneral[1];
    // Two rows close the featured area 10 pixels below the second row: top + 182 + 10.
    EXPECT_EQ(featured->height(), top + 2 * (74 + 17) + 10);
    EXPECT_EQ(general->y(), featured->y() + featured->height());
    // The others start again at the top of the general area.
    EXPECT_EQ(card(20006)->parentWidget(), general);
    EXPECT_EQ(card(20006)->pos(), QPoint(sLeft + gap, top));
    // One row of general cards: 74 pixels of card and a 10-pixel margin below it.
    EXPECT_EQ(general->height(), top + 84);
}

TEST_F(ExtensionPlacementTest, FewerThanFiveFeaturedEndTheFeaturedAreaBelowTheirLastRow)
{
    struct TRow {
        int separatorWidth;
        int rows;  // of the three featured cards
    };
    // A 400-pixel separator holds two columns, so the third card starts a second row; at 900 all
    // three fit in one row.
    const TRow rows[] = {{400, 2}, {900, 1}};
    for (const TRow &row : rows) {
        // The page count is three, so every card is featured and none reaches the general page.
        place(row.separatorWidth + 23, 3);
        const int top = separator()->y() + 11;
        QWidget *featured = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeatured;
        QWidget *general = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserGeneral[1];
        EXPECT_EQ(card(20003)->y(), top + (row.rows - 1) * (74 + 17)) << row.separatorWidth;
        // One row keeps the area's first height; two close it below the second.
        EXPECT_EQ(featured->height(), row.rows == 1 ? 148 : top + 2 * (74 + 17) + 10)
            << row.separatorWidth;
        EXPECT_TRUE(featured->rect().contains(card(20003)->geometry())) << row.separatorWidth;
        EXPECT_EQ(general->y(), featured->y() + featured->height()) << row.separatorWidth;
        TearDown();
        SetUp();
    }
}

TEST_F(ExtensionPlacementTest, ColumnCountFollowsTheSeparatorWidth)
{
    struct TRow {
        int separatorWidth;
        int columns;
    };
    // 170 + S left (6) is one column; more never gives over five; a width
    // just past a step keeps a column less so the row stays inside.
    const TRow rows[] = {{175, 0}, {176, 1}, {400, 2}, {880, 4}, {1200, 5}, {2400, 5}};
    for (const TRow &row : rows) {
        place(row.separatorWidth + 23, 30);
        int columns = 0;
        // 20006 is the first card of the general page, so the cards sharing its y make up one full
        // row; 25 cards fill at least a row at every width tested.
        const int firstRow = card(20006)->y();
        for (int number = 20006; number <= 20030; ++number) {
            if (card(number)->y() == firstRow)
                ++columns;
        }
        // qMax maps a count of 0 to 1, since a separator too narrow for one column still places
        // one card per row.
        EXPECT_EQ(qMax(columns, 1), qMax(row.columns, 1)) << row.separatorWidth;
        if (row.columns == 0) {
            // Every card starts a new row.
            EXPECT_EQ(card(20007)->x(), card(20006)->x());
            EXPECT_EQ(card(20007)->y(), card(20006)->y() + 74 + 17);
        }
        for (int number = 20001; number <= 20030; ++number) {
            QWidget *c = card(number);
            if (row.columns > 0) {
                // Each card must end inside the separator's right edge; skipped for the
                // zero-column row, where a card is wider than the space.
                EXPECT_LE(c->x() + c->width(), row.separatorWidth + separator()->x())
                    << row.separatorWidth << " " << number;
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ExtensionPlacementTest, ThirtyOneExtensionsMakeTwoPagesAndTheLastIsOnPageTwo)
{
    place(900, 31);
    TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    // Thirty extensions fill page 1, so the 31st alone goes to page 2.
    EXPECT_EQ(column->pageCount(), 2);
    EXPECT_EQ(card(20031)->parentWidget(), peers.pnlTelephonyUserGeneral[2]);
    EXPECT_EQ(card(20030)->parentWidget(), peers.pnlTelephonyUserGeneral[1]);
    // Page 2 has no featured area: its first card starts at the separator's top.
    EXPECT_EQ(card(20031)->y(), peers.pnlTelephonyUserFeaturedSeparator->y() + 11);
}

TEST_F(ExtensionPlacementTest, PositionGapsLeaveNoHole)
{
    TPanelConfig config;
    config.nPeers = 9;
    ConfigurePanels(config);
    TTelephonyPeerInfo &peers = MyAppControl.MyTelephonyPeerInfo;
    // Position 7 has no entry: the card of position 8 takes its place.
    peers.MyTelephonyPeerSpaceInfo.writable(20007).nPeerPos = 0;
    peer = std::make_unique<QWidget>();
    peer->resize(900, 1500);
    auto *pages = new QStackedWidget(peer.get());
    pages->setGeometry(0, 0, 900, 1500);
    column = new ExtensionColumn(host, peer.get(), pages);
    ASSERT_TRUE(column->createExtensionPages());
    ASSERT_TRUE(column->placeExtensionCards(true));
    EXPECT_EQ(card(20007), nullptr);
    // The separator is 900 - 23 = 877 pixels, so gap = (877 - 680) / 6 = 32, and 20008 sits one
    // pitch of 219 pixels right of 20006.
    const int gap = (877 - 4 * 170) / 6;
    EXPECT_EQ(card(20008)->x(), card(20006)->x() + 170 + 17 + gap);
}

TEST_F(ExtensionPlacementTest, BlankNameShowsOnlyTheNumber)
{
    TPanelConfig config;
    config.nPeers = 2;
    // An empty default name for every peer, then a name of spaces for 20002: both should fall back
    // to the bare number.
    config.sPeerName = QString();
    ConfigurePanels(config);
    MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo.writable(20002).sPeerName = QStringLiteral("   ");
    peer = std::make_unique<QWidget>();
    peer->resize(900, 900);
    auto *pages = new QStackedWidget(peer.get());
    pages->setGeometry(0, 0, 900, 900);
    column = new ExtensionColumn(host, peer.get(), pages);
    ASSERT_TRUE(column->createExtensionPages());
    ASSERT_TRUE(column->placeExtensionCards(true));
    for (int number : {20001, 20002}) {
        QWidget *label = MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].lblDesc;
        EXPECT_EQ(label->toolTip(), QString::number(number));
    }
}
