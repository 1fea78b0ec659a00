// Handing the current call on from the window, offscreen: dropping the
// current-call panel on parking and extension cards (strict borders, the
// shown page only, busy slots and extensions), the snap-back, and the same
// from the keyboard (Ctrl+digit parks, Ctrl+T types a transfer target).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <functional>

#include "Catalogue.h"
#include "CurrentCallDrag.h"
#include "OperatorFixture.h"
#include "TelephonyController.h"
#include "TransferKeys.h"

namespace
{

// Where in the form's client area a widget lies.
QRect FormRect(QWidget *form, QWidget *widget)
{
    return QRect(widget->mapTo(form, QPoint(0, 0)), widget->size());
}

QWidget *ParkingCard(int slot)
{
    return MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[slot].pnlMain;
}

QWidget *ExtensionCard(int number)
{
    return MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[number].pnlInfo;
}

// A point well inside a card of page 2 where no card of page 1 lies (the
// pages share their place in the window); (-1, -1) when there is none.
QPoint PageTwoOnlyPoint(QWidget *form)
{
    for (int number = 20031; number <= 20040; ++number) {
        const QRect card = FormRect(form, ExtensionCard(number));
        for (int dy = 5; dy < card.height() - 5; dy += 5) {
            const QPoint p(card.left() + 20, card.top() + dy);
            bool onPageOne = false;
            for (int other = 20001; other <= 20030; ++other)
                onPageOne = onPageOne || FormRect(form, ExtensionCard(other)).contains(p);
            if (!onPageOne)
                return p;
        }
    }
    return QPoint(-1, -1);
}

}  // namespace

class TransferTest : public OperatorTest
{
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        TPanelConfig config;
        config.nPeers = 40;  // extensions 20031.. are on page 2
        ASSERT_NO_FATAL_FAILURE(startWithTransferActions(config));
        // The CTI table: every slot free but 704; 20002 and page 2 free, 20003 ringing.
        TClientSocketInfo &cti = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
        for (int space = 701; space <= 710; ++space) {
            cti.vParkinglotList.writable(space).bParkinglotUsed = true;
            cti.vParkinglotList.writable(space).tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
        }
        cti.vParkinglotList.writable(704).tParkinglotState = PARKINGLOT_STATE_INUSE;
        cti.vPeerList.writable(20002).nPeerState = PEER_STATE_AVAILABLE;
        for (int number = 20031; number <= 20040; ++number)
            cti.vPeerList.writable(number).nPeerState = PEER_STATE_AVAILABLE;
        cti.vPeerList.writable(20003).nPeerState = PEER_STATE_RINGING;
        callUp(QStringLiteral("5551234"));
        engine.Reset();
    }
    QWidget *form() const { return window->centralWidget(); }
    QWidget *panel() const { return find(QStringLiteral("pnlTelephonyCurrentCall")); }

    // A mouse event at a point of the form; moves carry the buttons held.
    void mouse(QWidget *target, QEvent::Type type, QPoint formPoint, Qt::MouseButton button)
    {
        const QPoint global = form()->mapToGlobal(formPoint);
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, target->mapFromGlobal(global), global, changed, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses on the panel's number label, moves and releases at `to`.
    void drag(QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *grip = find(QStringLiteral("lblTelephonyCurrentCallNumber"));
        const QPoint from = FormRect(form(), grip).center();
        mouse(grip, QEvent::MouseButtonPress, from, button);
        mouse(panel(), QEvent::MouseMove, (from + to) / 2, button);
        mouse(panel(), QEvent::MouseMove, to, button);
        mouse(panel(), QEvent::MouseButtonRelease, to, button);
    }
    // The consultation call to a parking code on line 1 ("" when none).
    QString parkDialled() const
    {
        const QString connect = engine.LastCall(QStringLiteral("Connect"));
        return connect.startsWith(QStringLiteral("Connect(1, sip:"))
                   ? connect.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0)
                   : QString();
    }

};

// ---------------------------------------------------------------- drops

struct TDropCase {
    const char *name;
    std::function<QPoint(QWidget *form)> point;
    QString park;      // code dialled on line 1, "" for none
    QString transfer;  // blind transfer target, "" for none
    QString balloon;   // echoed balloon, "" for none
};

TEST_F(TransferTest, DropsParkOrTransferOnlyOnFreeTargetsInsideTheirBorders)
{
    const QString parking =
        QStringLiteral("MSG balloon-info ") + CatalogueText(Cat::UI_BALLOON_PARKING_CALL);
    const QString dialing =
        QStringLiteral("MSG balloon-info ") + CatalogueText(Cat::UI_BALLOON_DIALING_USER);
    const QString busy = QStringLiteral("MSG balloon-warning 6005");
    auto inside = [](QWidget *card, int dx, int dy) {
        return [card, dx, dy](QWidget *f) { return FormRect(f, card).topLeft() + QPoint(dx, dy); };
    };
    ASSERT_NE(PageTwoOnlyPoint(form()), QPoint(-1, -1));
    const std::vector<TDropCase> cases = {
        {"border of slot 703", inside(ParkingCard(2), 0, 10), "", "", ""},
        {"one pixel inside slot 703", inside(ParkingCard(2), 1, 10), "803", "", parking},
        {"slot 704 in use", inside(ParkingCard(3), 20, 20), "", "", busy},
        {"free extension 20002", inside(ExtensionCard(20002), 1, 1), "", "20002",
         dialing + "20002"},
        {"bottom-right border of 20002",
         [](QWidget *f) { return FormRect(f, ExtensionCard(20002)).bottomRight() + QPoint(1, 1); },
         "", "", ""},
        {"ringing extension 20003", inside(ExtensionCard(20003), 30, 30), "", "", ""},
        {"queue card",
         [](QWidget *f) {
             return FormRect(f,
                             MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0].pnlMain)
                 .center();
         },
         "", "", ""},
        {"page-2 card while page 1 is shown", [](QWidget *f) { return PageTwoOnlyPoint(f); }, "",
         "", ""},
    };
    for (const TDropCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tel().tSIPState, STATE_INCALL);
        const QPoint home = panel()->pos();
        const QPoint to = c.point(form());
        const QString echo = echoed([&] { drag(to); });
        EXPECT_EQ(parkDialled(), c.park);
        EXPECT_EQ(engine.LastCall(QStringLiteral("TransferCallEx")),
                  c.transfer.isEmpty() ? QString()
                                       : QStringLiteral("TransferCallEx(0, %1)").arg(c.transfer));
        if (c.balloon.isEmpty())
            EXPECT_FALSE(echo.contains(QStringLiteral("MSG balloon"))) << echo.toStdString();
        else
            EXPECT_TRUE(echo.contains(c.balloon)) << echo.toStdString();
        EXPECT_EQ(panel()->pos(), home);
        EXPECT_FALSE(
            MyWindowComponentInfo.MyPanelCurrentCallComponentInfo.bPanelCurrentCallCapturing);
        // Back to a plain call for the next case.
        if (tel().MyTransferCallInfo.nLineNumber >= 0)
            TelephonyController::CancelAttendedOrSwappedTransfer();
        if (tel().tSIPState != STATE_INCALL)
            callUp(QStringLiteral("5551234"));
        engine.Reset();
    }
    // With page 2 shown, the same point is a drop on its card.
    const QPoint pageTwo = PageTwoOnlyPoint(form());
    find<QStackedWidget>(QStringLiteral("pgcTelephonyPeer"))
        ->setCurrentWidget(MyAppControl.MyTelephonyPeerInfo.tabTelephonyUser[2]);
    drag(pageTwo);
    EXPECT_TRUE(engine.LastCall(QStringLiteral("TransferCallEx"))
                    .startsWith(QStringLiteral("TransferCallEx(0, 2003")))
        << engine.LastCall(QStringLiteral("TransferCallEx")).toStdString();
}

TEST_F(TransferTest, NoDragWithoutTheLeftButtonOrACallAndNoActionWhereItStarted)
{
    const QPoint home = panel()->pos();
    const QPoint onSlot = FormRect(form(), ParkingCard(0)).center();
    QWidget *grip = find(QStringLiteral("lblTelephonyCurrentCallNumber"));
    // The right button does not pick the panel up.
    mouse(grip, QEvent::MouseButtonPress, FormRect(form(), grip).center(), Qt::RightButton);
    EXPECT_FALSE(MyWindowComponentInfo.MyPanelCurrentCallComponentInfo.bPanelCurrentCallCapturing);
    mouse(panel(), QEvent::MouseMove, onSlot, Qt::RightButton);
    mouse(panel(), QEvent::MouseButtonRelease, onSlot, Qt::RightButton);
    EXPECT_EQ(panel()->pos(), home);
    // Released where it was pressed: nothing.
    drag(FormRect(form(), grip).center());
    EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 0);
    EXPECT_EQ(panel()->pos(), home);
    // While the panel is carried it follows the pointer, outside the window too.
    const QPoint from = FormRect(form(), grip).center();
    mouse(grip, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(panel(), QEvent::MouseMove, from + QPoint(-900, 40), Qt::LeftButton);
    EXPECT_EQ(panel()->pos(), home + QPoint(-900, 40));
    // The call ends meanwhile: the drop on a free slot only snaps back.
    TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
    engine.Reset();
    mouse(panel(), QEvent::MouseButtonRelease, onSlot, Qt::LeftButton);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 0);
    EXPECT_EQ(panel()->pos(), home);
    // Idle: no drag at all.
    mouse(grip, QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_FALSE(MyWindowComponentInfo.MyPanelCurrentCallComponentInfo.bPanelCurrentCallCapturing);
}

// ---------------------------------------------------------------- keys

TEST_F(TransferTest, CtrlDigitParksInThatSlotWithTheChecksOfADropAndEscapeGivesItUp)
{
    unfocus();
    QString echo = echoed([&] { key(Qt::Key_3, Qt::ControlModifier); });
    EXPECT_EQ(parkDialled(), QStringLiteral("803"));
    EXPECT_TRUE(echo.contains(CatalogueText(Cat::UI_BALLOON_PARKING_CALL))) << echo.toStdString();
    // Escape gives the park up while it is being set up: line 1 closes.
    key(Qt::Key_Escape);
    EXPECT_EQ(tel().MyTransferCallInfo.nLineNumber, -1);
    EXPECT_EQ(engine.LastCall(QStringLiteral("Disconnect")), QStringLiteral("Disconnect(1)"));
    EXPECT_EQ(tel().tSIPState, STATE_INCALL);
    engine.Reset();
    // Slot 4 (704) is in use: warning 6005, nothing dialled.
    echo = echoed([&] { key(Qt::Key_4, Qt::ControlModifier); });
    EXPECT_TRUE(echo.contains(QStringLiteral("MSG balloon-warning 6005"))) << echo.toStdString();
    EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 0);
    // Ctrl+0 is slot 10 (710 parks with 810); no key tone went out.
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(parkDialled(), QStringLiteral("810"));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 0);
}

TEST_F(TransferTest, CtrlTTypesATargetWithoutKeyTonesAndEnterTransfersIt)
{
    setNumber(QStringLiteral("12"));
    unfocus();
    key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(window->transferKeys()->inTargetMode());
    EXPECT_EQ(numberBox()->currentText(), QString());
    EXPECT_EQ(numberEdit()->placeholderText(), CatalogueText(Cat::UI_HINT_TRANSFER_TO));
    type(QStringLiteral("2x00*02"));
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("20002"));
    key(Qt::Key_Backspace);
    type(QStringLiteral("2"));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 0);
    const QString echo = echoed([&] { key(Qt::Key_Return); });
    EXPECT_EQ(engine.CountCalls(QStringLiteral("TransferCallEx")), 1);
    EXPECT_EQ(engine.LastCall(QStringLiteral("TransferCallEx")),
              QStringLiteral("TransferCallEx(0, 20002)"));
    EXPECT_TRUE(
        echo.contains(CatalogueText(Cat::UI_BALLOON_DIALING_USER) + QStringLiteral("20002")));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 0);
    EXPECT_FALSE(window->transferKeys()->inTargetMode());
}

TEST_F(TransferTest, TransferTargetKeysFollowTheDropChecksAndEscapeRestoresTheBox)
{
    setNumber(QStringLiteral("12"));
    const QString placeholder = numberEdit()->placeholderText();
    // A shown extension that rings: nothing, as a drop on its card.
    key(Qt::Key_T, Qt::ControlModifier);
    type(QStringLiteral("20003"));
    key(Qt::Key_Enter);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("TransferCallEx")), 0);
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("12"));
    // Escape leaves the mode and gives the box back as it was.
    key(Qt::Key_T, Qt::ControlModifier);
    type(QStringLiteral("99"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->transferKeys()->inTargetMode());
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(digits(), QStringLiteral("12"));
    EXPECT_EQ(numberEdit()->placeholderText(), placeholder);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 0);
    // A number without a card goes as typed.
    key(Qt::Key_T, Qt::ControlModifier);
    type(QStringLiteral("5550000"));
    key(Qt::Key_Return);
    EXPECT_EQ(engine.LastCall(QStringLiteral("TransferCallEx")),
              QStringLiteral("TransferCallEx(0, 5550000)"));
    // Outside a call Ctrl+T does nothing.
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(window->transferKeys()->inTargetMode());
}
