// The window as the telephony controller's view: the telephone panel of the
// status bar in three languages, the call display, controls by name, the
// number box and the voice-mail blink.
#include "WindowFixture.h"

#include "NuoImage.h"
#include "NuoPanel.h"
#include "RecordingTelephonyView.h"
#include "TelephonyStatusBar.h"
#include "TelephonyView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// This fixture unregisters the window as the telephony view before the base teardown. No test
// leaves the global pointing at its window.
class TelephonyViewTest : public WindowTest {
protected:
    void TearDown() override
    {
        SetTelephonyView(nullptr);
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(TelephonyViewTest, TelephonePanelOfTheStatusBarInTheThreeLanguages)
{
    struct TRow {
        int language;
        TVaxSIPState_OPT state;
        TTransferState_OPT transfer;
        const char *text;
    };
    const TRow rows[] = {
        {0, STATE_ONLINE, TRANSFER_NONE, "Telefonista: Disponível"},
        {0, STATE_ONLINE, TRANSFER_INCALL, "Telefonista: Aguardando Desligar"},
        {0, STATE_OFFLINE, TRANSFER_NONE, "Telefonista: Não Registrado"},
        {0, STATE_DIAL_ERROR, TRANSFER_NONE, "Telefonista: Falha na Discagem"},
        // English: the operator's name is empty and so is the dial-error text.
        {1, STATE_ONLINE, TRANSFER_NONE, ": Available"},
        {1, STATE_DIAL_ERROR, TRANSFER_NONE, ": "},
        {1, STATE_RINGING, TRANSFER_NONE, ": Ringing"},
        {2, STATE_INCALL, TRANSFER_NONE, ": En uso"},
    };
    // Each language needs its own build, because the language is taken from the configuration when
    // the window is built.
    for (int language : {0, 1, 2}) {
        TPanelConfig config;
        config.nLanguage = language;
        build(config);
        // UpdateTelephonyStatusBar writes through the registered view. The view must be set after
        // each new build.
        SetTelephonyView(window.get());
        for (const TRow &row : rows) {
            if (row.language != language)
                continue;
            MyAppControl.MyTelephonyInfo.tSIPState = row.state;
            MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState = row.transfer;
            // The status bar text is derived from the SIP state and the transfer state set just
            // above. It lands in status panel 2.
            TelephonyStatusBar::UpdateTelephonyStatusBar();
            EXPECT_EQ(window->statusPanelText(2), QString::fromUtf8(row.text)) << row.text;
        }
        // The view is unregistered before the window is destroyed, and the window's records are
        // reset before the next build.
        SetTelephonyView(nullptr);
        window.reset();
        ResetWindowRecords();
    }
    // The transfer state is global. It is put back so that it does not carry into later tests.
    MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState = TRANSFER_NONE;
}

TEST_F(TelephonyViewTest, CallDisplayAndControlsByName)
{
    build();
    ITelephonyView &view = *window;
    // The number becomes the label text, and the name becomes its tooltip.
    view.SetCallNumber(QStringLiteral("1155551234"), QStringLiteral("Maria"));
    EXPECT_EQ(find<QLabel>("lblTelephonyCurrentCallNumber")->text(), QStringLiteral("1155551234"));
    EXPECT_EQ(find("lblTelephonyCurrentCallNumber")->toolTip(), QStringLiteral("Maria"));
    view.SetCallPanelColour(CALL_PANEL_ACTIVE);
    EXPECT_EQ(find<NuoPanel>("pnlTelephonyCurrentCall")->color(), QColor(0xFF, 0xCC, 0xCC));
    view.SetCallDuration(QStringLiteral("01:02:03"));
    QWidget *duration = find("lblTelephonyCurrentCallDuration");
    EXPECT_EQ(static_cast<QLabel *>(duration)->text(), QStringLiteral("01:02:03"));
    // The duration label ends 8 pixels short of the panel's right edge.
    EXPECT_EQ(duration->geometry().right() + 1, find("pnlTelephonyCurrentCall")->width() - 8);

    // Every control the controller names exists, except the lists of the
    // hidden conference and route panels.
    for (int i = 0; i < TELEPHONY_CONTROL_COUNT; ++i) {
        // The loop asks the controller for the name of each control, in order. A name the window
        // does not build fails the lookup.
        const QString name = QString::fromLatin1(TelephonyControlName(TTelephonyControl(i)));
        if (name == QLatin1String("cboTelephonyConference") || name == QLatin1String("cmdTelephonyConference") ||
            name == QLatin1String("cboTelephonyRoute"))
            continue;
        EXPECT_NE(find(name), nullptr) << name.toStdString();
    }
    // The controller's words reach those controls.
    find("imgTelephonyHold")->setEnabled(false);
    view.EnableCallButtons();
    EXPECT_TRUE(find("imgTelephonyHold")->isEnabled());
    view.EnableTransferButtons(false);
    EXPECT_FALSE(find("imgTelephonyBlindTransfer")->isEnabled());
    EXPECT_FALSE(find("imgTelephonySwappedTransfer")->isEnabled());
    view.ShowRinging(true);
    EXPECT_FALSE(find("imgTelephonyMicMute")->isVisible());
    EXPECT_TRUE(find("imgTelephonyCallRingingReject")->isVisible());
    view.LockNumberBox(true);
    EXPECT_TRUE(find<QComboBox>("cboTelephonyNumber")->lineEdit()->isReadOnly());
    view.EnableDialPad(false);
    EXPECT_FALSE(find("imgTelephonyDPDPoundKey")->isEnabled());
    view.EnableAudioLevels(false);
    EXPECT_FALSE(find("barTelephonyACRing")->isEnabled());
    EXPECT_FALSE(find("imgTelephonyACRingUp")->isEnabled());
    // Lists the window does not build are left alone.
    view.LockRouteList(true);
    view.EnableConferenceList(false);
    view.ShowDialOrHangUp(true);
    EXPECT_EQ(find<NuoImage>("imgTelephonyDialHangup")->item(), PICTURE_HANGUP);
}

// While a call's media is encrypted the current-call panel shows a lock, told
// to screen readers, between the number and the duration.
TEST_F(TelephonyViewTest, LockOnTheCurrentCallPanelWhileMediaIsEncrypted)
{
    build();
    ITelephonyView &view = *window;
    QWidget *lock = find("imgTelephonyCallEncrypted");
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isVisible());
    // The English index is set only while SetCallEncrypted runs. The text checked after the reset
    // is English, so the description is fixed at the moment of the call.
    nLanguageIndex = 1;
    view.SetCallEncrypted(true);
    nLanguageIndex = 0;
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(lock->parentWidget(), find("pnlTelephonyCurrentCall"));
    EXPECT_EQ(lock->accessibleDescription(), QStringLiteral("Call media encrypted (SRTP)"));
    EXPECT_EQ(lock->accessibleName(), lock->accessibleDescription());
    EXPECT_EQ(lock->toolTip(), lock->accessibleDescription());
    EXPECT_FALSE(static_cast<QLabel *>(lock)->pixmap(Qt::ReturnByValue).isNull());
    // The lock lies between the number label and the duration label, with no overlap.
    EXPECT_LE(find("lblTelephonyCurrentCallNumber")->geometry().right(), lock->geometry().left());
    EXPECT_LE(lock->geometry().right(), find("lblTelephonyCurrentCallDuration")->geometry().left());
    view.SetCallEncrypted(false);
    EXPECT_FALSE(lock->isVisible());
    // Hiding the lock also clears its description, so screen readers no longer announce it.
    EXPECT_TRUE(lock->accessibleDescription().isEmpty());
}

TEST_F(TelephonyViewTest, NumberBoxTextCaretSelectionAndList)
{
    build();
    ITelephonyView &view = *window;
    auto *box = find<QComboBox>("cboTelephonyNumber");
    // Before any number is shown, the box's current text is the prompt.
    EXPECT_EQ(box->currentText(), QStringLiteral("Digite o número de destino"));
    view.ShowNumber(QStringLiteral("20001"));
    view.SetNumberCaret(2);
    EXPECT_EQ(view.NumberCaret(), 2);
    EXPECT_EQ(view.NumberSelectionLength(), 0);
    find<QComboBox>("cboTelephonyNumber")->lineEdit()->setSelection(1, 3);
    // setSelection(1, 3) selects three characters, and the view reports that length.
    EXPECT_EQ(view.NumberSelectionLength(), 3);
    view.SetNumberCaret(2);
    // Replacing the list keeps the typed text and the caret where they were.
    view.SetNumberItems({QStringLiteral("100"), QStringLiteral("200")});
    EXPECT_EQ(box->currentText(), QStringLiteral("20001"));
    EXPECT_EQ(view.NumberCaret(), 2);
    EXPECT_EQ(find<QComboBox>("cboTelephonyNumber")->count(), 2);
    view.SetOperatorName(QStringLiteral("(2000) ") + QString(60, QLatin1Char('x')));
    // The name is 7 + 60 = 67 characters long. The label cuts it to 38, counted in the code as 35
    // plus 3.
    EXPECT_EQ(find<QLabel>("lblUserName")->text().size(), 35 + 3);
}

TEST_F(TelephonyViewTest, VoiceMailBlinksWhileAMessageWaits)
{
    build();
    auto *voiceMail = find<NuoImage>("imgTelephonyVoiceMail");
    MyVoiceMailInfo.bIsMsgWaiting = true;
    MyVoiceMailInfo.nBlinkState = 0;
    // Starting the blink needs a waiting message. The blink state starts at 0 here, and the first
    // tick goes from there.
    window->StartVoiceMailBlink();
    auto *timer = window->findChild<QTimer *>(QStringLiteral("tmrVoicemailBlink"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The timer slot is called directly, so each call is one tick. The picture alternates between
    // 21 and 20.
    window->tmrVoicemailBlinkTimer();
    EXPECT_EQ(voiceMail->item(), 21);
    EXPECT_EQ(voiceMail->toolTip(), QStringLiteral("Você possui Mensagem(ns) em seu Correio de Voz"));
    window->tmrVoicemailBlinkTimer();
    EXPECT_EQ(voiceMail->item(), 20);
    MyVoiceMailInfo.bIsMsgWaiting = false;
    // With no message waiting, a tick sets picture 20 and the plain tooltip, and stops the timer.
    window->tmrVoicemailBlinkTimer();
    EXPECT_EQ(voiceMail->item(), 20);
    EXPECT_EQ(voiceMail->toolTip(), QStringLiteral("Correio de Voz"));
    EXPECT_FALSE(timer->isActive());
}
