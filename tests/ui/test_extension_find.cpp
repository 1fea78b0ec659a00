// Type-to-find on the extension column: Ctrl+F and a few letters or digits
// show the matching cards of every page (case and accents ignored), Up and
// Down move the selection, Enter dials it or hands the call to it, Escape
// gives the pages back; while the phone rings Enter and Escape still answer
// and reject. The result cards follow their extensions and act like them.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "Catalogue.h"
#include "Artwork.h"
#include "CurrentCallDrag.h"
#include "ExtensionFind.h"
#include "ExtensionFoundCard.h"
#include "NuoScrollBox.h"
#include "OperatorFixture.h"
#include "TelephonyController.h"
#include "UiStyle.h"

namespace
{

class ExtensionFindTest : public OperatorTest
{
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        TPanelConfig config;
        config.nPeers = 40;  // extensions 20031.. are on page 2
        config.vPeerNames = {{20001, QStringLiteral("Recepção")},
                             {20002, QStringLiteral("Comercial - Beatriz")},
                             {20003, QStringLiteral("Financeiro - João")},
                             {20004, QStringLiteral("Recepção Sul")},
                             {20035, QStringLiteral("João Pedro - Almoxarifado")}};
        ASSERT_NO_FATAL_FAILURE(startWithTransferActions(config));
        TClientSocketInfo &cti = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
        for (int number = 20001; number <= 20040; ++number)
            cti.vPeerList.writable(number).nPeerState = PEER_STATE_AVAILABLE;
        engine.Reset();
        telephone.calls.clear();
    }
    ExtensionFind &finder() const { return *window->extensionFind(); }
    QLineEdit *field() const { return finder().field(); }
    QWidget *card(int number) const
    {
        return MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].pnlInfo;
    }
    // Ctrl+F from wherever the focus is, then the text as typed.
    void findText(const QString &text)
    {
        key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(window->focusWidget(), field());
        // Each character as its own key; accented letters as a keyboard
        // layout sends them (a key code Qt does not name, and the text).
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(keyTarget(), c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(keyTarget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(keyTarget(), &release);
        }
    }
    // The cards on screen in the results, in their order.
    std::vector<int> shownCards() const
    {
        std::vector<int> shown;
        auto *results = find<NuoScrollBox>(QStringLiteral("pnlTelephonyUserFound"));
        if (!results || !results->isVisible())
            return shown;
        for (int number : finder().matches()) {
            ExtensionFoundCard *c = finder().resultCard(number);
            if (c && c->parentWidget() == results->content() && c->isVisible())
                shown.push_back(number);
        }
        return shown;
    }

};

std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

}  // namespace

TEST_F(ExtensionFindTest, QueriesShowTheMatchingCardsOfEveryPageAndEscapeGivesThePagesBack)
{
    struct TRow {
        const char *name;
        QString sQuery;
        std::vector<int> vMatches;
    };
    std::vector<int> fragment{20003};
    for (int n : Range(20030, 20039))
        fragment.push_back(n);
    const TRow rows[] = {
        {"without the accent", "recep", {20001, 20004}},
        {"upper case with accents", "RECEPÇÃO", {20001, 20004}},
        {"a name on both pages", "joao", {20003, 20035}},
        {"two words", "pedro joão", {20035}},
        {"a number fragment across the pages", "003", fragment},
        {"the end of a number", "0035", {20035}},
        {"name and number", "user 2002", {20020, 20021, 20022, 20023, 20024, 20025, 20026,
                                           20027, 20028, 20029}},
        {"no match", "xyz", {}},
    };
    QWidget *featured = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserFeatured;
    QWidget *page2 = MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserGeneral[2];
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        findText(row.sQuery);
        EXPECT_EQ(finder().matches(), row.vMatches);
        EXPECT_EQ(shownCards(), row.vMatches);
        EXPECT_EQ(find<QLabel>(QStringLiteral("lblTelephonyPeerFindNone"))->isVisible(),
                  row.vMatches.empty());
        // The number box never saw the typed digits.
        EXPECT_EQ(numberBox()->currentText(),
                  CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder));
        EXPECT_TRUE(digits().isEmpty());

        key(Qt::Key_Escape);
        EXPECT_TRUE(field()->text().isEmpty());
        EXPECT_FALSE(finder().isFiltering());
        EXPECT_FALSE(find(QStringLiteral("pnlTelephonyUserFound"))->isVisible());
        EXPECT_EQ(card(20001)->parentWidget(), featured);
        EXPECT_EQ(card(20035)->parentWidget(), page2);
        EXPECT_TRUE(card(20001)->isVisible());
    }
}

TEST_F(ExtensionFindTest, UpDownMoveTheSelectionAndEnterDialsItWhenIdle)
{
    findText(QStringLiteral("recep"));
    EXPECT_EQ(finder().selectedExtension(), 20001);
    key(Qt::Key_Down);
    EXPECT_EQ(finder().selectedExtension(), 20004);
    key(Qt::Key_Down);  // stays on the last
    EXPECT_EQ(finder().selectedExtension(), 20004);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    QWidget *frame = find(QStringLiteral("pnlTelephonyUserFoundSelection"));
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->geometry().contains(finder().resultCard(20004)->geometry()));

    key(Qt::Key_Return);
    EXPECT_EQ(telephone.calls, QStringList{QStringLiteral("Dial 20004")});
    EXPECT_EQ(tel().tSIPState, STATE_DIALING);
    EXPECT_TRUE(engine.LastCall(QStringLiteral("Connect")).contains(QStringLiteral("sip:20004@")));
    // Acted on: the filter is gone.
    EXPECT_FALSE(finder().isFiltering());
}

TEST_F(ExtensionFindTest, EnterDuringACallHandsTheCallToTheSelectedExtension)
{
    callUp(QStringLiteral("5551234"));
    engine.Reset();
    // A busy extension is refused, as a drop on its card would be.
    MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList.writable(20003).nPeerState =
        PEER_STATE_UP;
    findText(QStringLiteral("financeiro"));
    key(Qt::Key_Return);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("TransferCallEx")), 0);
    EXPECT_TRUE(finder().isFiltering());
    key(Qt::Key_Escape);

    findText(QStringLiteral("almox"));
    key(Qt::Key_Return);
    EXPECT_EQ(engine.LastCall(QStringLiteral("TransferCallEx")),
              QStringLiteral("TransferCallEx(0, 20035)"));
}

TEST_F(ExtensionFindTest, WhileRingingEnterAndEscapeInTheFieldAnswerAndReject)
{
    const auto ring = [this](const QString &sCallId) {
        engine.OnIncomingCall(sCallId, QStringLiteral("Ana Lima"), QStringLiteral("3001"),
                              QStringLiteral("sip:3001@pbx.test:5060"),
                              QStringLiteral("sip:2001@pbx.test"));
        ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    };
    findText(QStringLiteral("recep"));
    ring(QStringLiteral("call-1"));
    ASSERT_EQ(window->focusWidget(), field());
    key(Qt::Key_Return);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("AcceptCall")), 1);
    EXPECT_TRUE(telephone.calls.filter(QStringLiteral("Dial")).isEmpty());
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    click("imgTelephonyDialHangup");
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);

    findText(QStringLiteral("joao"));
    ring(QStringLiteral("call-2"));
    ASSERT_EQ(window->focusWidget(), field());
    key(Qt::Key_Escape);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("RejectCall")), 1);
    EXPECT_EQ(tel().tSIPState, STATE_ONLINE);
    // The filter is still there: Escape was the phone's.
    EXPECT_EQ(field()->text(), QStringLiteral("joao"));
}

TEST_F(ExtensionFindTest, ResultCardsFollowTheirExtensionsAndActLikeTheirCards)
{
    TClientSocketInfo &cti = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
    findText(QStringLiteral("joao"));
    ExtensionFoundCard *result = finder().resultCard(20035);  // a card of page 2
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    // What a screen reader says of it and its hint are the card's.
    EXPECT_EQ(result->accessibleName(), card(20035)->accessibleName());
    EXPECT_EQ(result->toolTip(), QStringLiteral("20035 - João Pedro - Almoxarifado"));
    EXPECT_EQ(Tag(result), 20035);

    // The stream changes the extension: the result follows.
    struct TRow {
        int state;
        int picture;
    };
    for (const TRow &row : {TRow{PEER_STATE_UP, Artwork::PIC_CARD_RED},
                            TRow{PEER_STATE_RINGING, Artwork::PIC_CARD_ORANGE}}) {
        cti.vPeerList.writable(20035).nPeerState = row.state;
        ASSERT_TRUE(window->UpdatePeerInfo(20035));
        EXPECT_EQ(result->picture(), row.picture) << row.state;
        EXPECT_EQ(result->accessibleDescription(), card(20035)->accessibleDescription());
        EXPECT_FALSE(result->accessibleDescription().isEmpty());
    }

    // A click on it is a click on the card: a ringing extension is picked up.
    QTest::mouseClick(result, Qt::LeftButton);
    EXPECT_EQ(telephone.calls, QStringList{QStringLiteral("Dial *9820035")});
    key(Qt::Key_Escape);

    // In a call (the picked-up one), the call dropped on a result is dropped
    // on that extension (the pages under the results do not count).
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    ASSERT_EQ(tel().tSIPState, STATE_INCALL);
    cti.vPeerList.writable(20035).nPeerState = PEER_STATE_AVAILABLE;
    window->UpdatePeerInfo(20035);
    findText(QStringLiteral("almox"));
    result = finder().resultCard(20035);
    ASSERT_NE(result, nullptr);
    QWidget *form = window->centralWidget();
    const QPoint middle = result->mapTo(form, result->rect().center());
    EXPECT_EQ(window->currentCallDrag()->ExtensionAt(middle), 20035);
    // Enter on the focused result hands the call on, as on the card.
    engine.Reset();
    result->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(engine.LastCall(QStringLiteral("TransferCallEx")),
              QStringLiteral("TransferCallEx(0, 20035)"));
}
