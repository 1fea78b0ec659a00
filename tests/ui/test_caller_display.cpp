// Who is calling, as the operator sees it before and after answering: the
// call panel, the tray tooltip, the ringing balloon, and the number box
// when a call rings after a missed one.
#include <QComboBox>
#include <QLabel>
#include <QSystemTrayIcon>

#include "Catalogue.h"
#include "NuoPanel.h"
#include "OperatorFixture.h"
#include "TelephonyView.h"

namespace
{

QString Placeholder()
{
    return CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
}

QString Available()
{
    return CatalogueText(Cat::UI_STATE_AVAILABLE);
}

// The panel shows the caller whole or, when too long, the name cut with
// "…" and the number whole.
bool ShowsCaller(const QString &shown, const QString &caller, const QString &number)
{
    if (shown == caller)
        return true;
    const QString cut = shown.section(QChar(0x2026), 0, 0);
    return shown.endsWith(QLatin1Char(' ') + number) && shown.contains(QChar(0x2026)) &&
           caller.startsWith(cut);
}

class CallerDisplayTest : public OperatorTest
{
protected:
    void ring(const QString &sCallId, const QString &sDisplayName, const QString &sNumber)
    {
        engine.OnIncomingCall(sCallId, sDisplayName, sNumber,
                              QStringLiteral("sip:") + sNumber + QStringLiteral("@pbx.test:5060"),
                              QStringLiteral("sip:2001@pbx.test"));
        ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    }
    QString caption() const
    {
        return find<QLabel>(QStringLiteral("lblTelephonyCurrentCallNumber"))->text();
    }
    QColor panelColour() const
    {
        return find<NuoPanel>(QStringLiteral("pnlTelephonyCurrentCall"))->color();
    }
    // What the call panel shows and its hint (the whole text).
    QString hint() const
    {
        return find<QLabel>(QStringLiteral("lblTelephonyCurrentCallNumber"))->toolTip();
    }
    QString trayTip() const { return window->trayIcon()->toolTip(); }
    QString title() const { return window->windowTitle(); }
};

}  // namespace

TEST_F(CallerDisplayTest, CallerIsNamedWhileRingingAfterAnsweringAndNotAfterAMissedCall)
{
    start();
    struct TRow {
        const char *name;
        QString sDisplayName, sNumber, sShown;
    };
    const TRow rows[] = {
        {"name and number", "Transportes Rio", "2135550142", "Transportes Rio 2135550142"},
        {"the name only repeats the number", "2135550143", "2135550143", "2135550143"},
        {"no From display name", "", "2135550144", "2135550144"},
    };
    const QColor ringing = QColor::fromRgb(CALL_PANEL_ACTIVE);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Ringing: panel, tray tooltip and one short balloon name the caller.
        const QString echo = echoed([&] { ring(QStringLiteral("call-a"), row.sDisplayName, row.sNumber); });
        EXPECT_TRUE(echo.contains(QStringLiteral("MSG balloon-info ") + row.sShown + QLatin1Char('\n')))
            << echo.toStdString();
        EXPECT_TRUE(ShowsCaller(caption(), row.sShown, row.sNumber)) << caption().toStdString();
        EXPECT_EQ(hint(), CatalogueText(Cat::UI_STATE_RINGING) + QStringLiteral(": ") + row.sShown);
        EXPECT_EQ(panelColour(), ringing);
        EXPECT_EQ(trayTip(), title() + QLatin1Char('\n') + row.sShown);

        // Answered: still named.
        engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
        ASSERT_EQ(tel().tSIPState, STATE_INCALL);
        EXPECT_TRUE(ShowsCaller(caption(), row.sShown, row.sNumber)) << caption().toStdString();
        EXPECT_EQ(hint(), row.sShown);
        EXPECT_EQ(panelColour(), ringing);
        EXPECT_EQ(trayTip(), title() + QLatin1Char('\n') + row.sShown);
        click("imgTelephonyDialHangup");
        ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
        EXPECT_EQ(caption(), Available());
        EXPECT_EQ(trayTip(), title());

        // Missed: the panel and the tray are idle again, the number waits in the box.
        ring(QStringLiteral("call-b"), row.sDisplayName, row.sNumber);
        engine.OnIncomingCallRingingStop(QStringLiteral("call-b"));
        ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
        EXPECT_EQ(caption(), Available());
        EXPECT_EQ(trayTip(), title());
        EXPECT_EQ(numberBox()->currentText(), row.sNumber);
        EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], row.sNumber);
    }
}

TEST_F(CallerDisplayTest, NumberBoxNeverShowsAMissedNumberWhileAnotherCallRings)
{
    start();
    const QString missed = QStringLiteral("2135550142");
    const QString next = QStringLiteral("31965430033");
    ring(QStringLiteral("call-1"), QStringLiteral("Transportes Rio"), missed);
    engine.OnIncomingCallRingingStop(QStringLiteral("call-1"));
    ASSERT_EQ(numberBox()->currentText(), missed);

    // A second call rings: the box does not offer the first caller's number.
    ring(QStringLiteral("call-2"), QStringLiteral("Ana Lima"), next);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    EXPECT_EQ(hint(), CatalogueText(Cat::UI_STATE_RINGING) + QStringLiteral(": Ana Lima ") + next);
    // Answered and ended: the missed number is back, ready to call back.
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    click("imgTelephonyDialHangup");
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
    EXPECT_EQ(numberBox()->currentText(), missed);
    EXPECT_TRUE(tel().bHasMissedCall);

    // Rejected while ringing: the same.
    ring(QStringLiteral("call-3"), QString(), next);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    click("imgTelephonyCallRingingReject");
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
    EXPECT_EQ(numberBox()->currentText(), missed);

    // Missed too: the newer missed number takes the box.
    ring(QStringLiteral("call-4"), QString(), next);
    engine.OnIncomingCallRingingStop(QStringLiteral("call-4"));
    EXPECT_EQ(numberBox()->currentText(), next);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], next);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[1], missed);

    // Digits typed after a missed call are the operator's own: they stay.
    setNumber(QStringLiteral("555"));
    ring(QStringLiteral("call-5"), QString(), missed);
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("555"));
}
