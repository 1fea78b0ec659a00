// Texts of the window in the three languages, FitTextToWidth, the status
// bar panels, tray balloons and drawing attention.
#include "WindowFixture.h"

#include "AppInfoBar.h"
#include "CtiStatus.h"
#include "NuoPanel.h"
#include "TextUtil.h"
#include "UiStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <thread>

namespace {

QString Text(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *panel = qobject_cast<NuoPanel *>(widget))
        return panel->caption();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return QString();
}

}  // namespace

// Each row is traced against one rule at 7 units per character. If the text fits (length × 7 ≤
// width) it stays whole. Otherwise round((width − 12) / 7) characters are kept and "..." is added.
// Example: "abc" at 21 is 21 ≤ 21, so it stays whole. At 20 it is cut to (20 − 12) / 7 = 1.1, so
// one character remains: "a...". "abcd" at 27 gives 15 / 7 = 2.1, so "ab...". The rows at widths
// 19 and 10 give "?", even for empty text.
TEST(FitTextToWidth, ShortensByCharacterCount)
{
    struct TRow {
        const char *text;
        int width;
        const char *expected;
    };
    const TRow rows[] = {
        {"anything", 19, "?"},
        {"", 10, "?"},
        {"abc", 21, "abc"},
        {"abc", 20, "a..."},
        {"123456789012345678901234567890123456", 256, "123456789012345678901234567890123456"},
        // 37 characters are more than 256 / 7: the first nearest(244 / 7) = 35 remain.
        {"1234567890123456789012345678901234567", 256,
         "12345678901234567890123456789012345..."},
        {"abcd", 27, "ab..."},
        {"abcde", 35, "abcde"},
        {"abcde", 34, "abc..."},
        // 236 - 12 = 224 = 32 x 7 exactly; (248 - 12) / 7 = 33.7 rounds up to 34.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop", 236, "abcdefghijklmnopqrstuvwxyzabcdef..."},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop", 248, "abcdefghijklmnopqrstuvwxyzabcdefgh..."},
    };
    for (const TRow &row : rows)
        EXPECT_EQ(FitTextToWidth(QString::fromLatin1(row.text), row.width),
                  QString::fromLatin1(row.expected))
            << row.text << " @ " << row.width;
    // Exact halves go to the even neighbour, not always up: 32.5 gives 32 and 33.5 gives 34.
    EXPECT_EQ(RoundHalfEven(32.5), 32);
    EXPECT_EQ(RoundHalfEven(33.5), 34);
}

// nLanguage 1 is the English build. Its texts for the operator label, the settings label and the
// number box are empty rather than falling back to another language.
TEST_F(WindowTest, EnglishShowsItsEmptyCaptionsAsEmpty)
{
    TPanelConfig config;
    config.nLanguage = 1;
    config.nPeers = 40;
    build(config);
    EXPECT_EQ(Text(find("lblTelephonist")), QString());
    EXPECT_EQ(Text(find("lblTelephonyConfig")), QString());
    EXPECT_EQ(Text(find("cboTelephonyNumber")), QString());
    // The action-bar hints name their keys in every language.
    const std::pair<const char *, const char *> hints[] = {
        {"imgTelephonyAutoAnswer", "Auto answer (F7)"},  {"imgTelephonyDND", "Do not disturb (F6)"},
        {"imgTelephonyHold", "Hold (F2)"},               {"imgTelephonyRecord", "Record (F5)"},
        {"imgTelephonyDialPad", "Dial pad (F8)"},        {"imgTelephonyMicMute", "Mute microphone (F3)"},
        {"imgTelephonyCallRingingReject", "Reject (Esc)"}};
    for (const auto &[control, hint] : hints)
        EXPECT_EQ(find(QString::fromLatin1(control))->toolTip(), QString::fromUtf8(hint)) << control;
    EXPECT_EQ(find("imgUserName")->toolTip(), QStringLiteral("(Extension Number) User Name"));
    EXPECT_EQ(Text(find("lblTelephonyParkinglotTitle")), QString());
    EXPECT_EQ(Text(find("pnlTelephonyLeftInfoTabQueue")), QString());
    // The third extensions tab shows only its number in English, where Portuguese shows "Ramais
    // 2".
    EXPECT_EQ(Text(MyAppControl.MyTelephonyPeerInfo.pnlTelephonyUserTab[2]), QStringLiteral("2"));
    EXPECT_EQ(Text(MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0].lblNoCallers), QString());
    EXPECT_EQ(Text(find("lblTelephonyCurrentCallNumber")), QStringLiteral("Available"));
    // The telephony button is only as wide as its picture when its caption is empty.
    EXPECT_EQ(find("pnlTelephonist")->width(), 60 + 8);
}

// One table holds rows for both Portuguese (0) and Spanish (2). Each language builds its own
// window and checks only its own rows. The hint flag picks the tooltip instead of the visible
// text. The last Spanish row checks that the operator label is empty, as in English.
TEST_F(WindowTest, PortugueseAndSpanishCaptions)
{
    struct TRow {
        int language;
        const char *control;
        const char *text;
        bool hint;
    };
    const TRow rows[] = {
        {0, "lblTelephonist", "Telefonista", false},
        {0, "lblTelephonyConfig", "Configurações", false},
        {0, "cboTelephonyNumber", "Digite o número de destino", false},
        {0, "lblTelephonyParkinglotTitle", "Estacionamento:", false},
        {0, "pnlTelephonyLeftInfoTabQueue", "Fila de Espera", false},
        {0, "pnlTelephonyLeftInfoTabConference", "Conferência", false},
        {0, "pnlTelephonyUserTab2", "Ramais 2", false},
        {0, "lblTelephonyUserFeatured", "Usuários Principais", false},
        {0, "lblTelephonyUserGeneral1", "Demais Usuários", false},
        {0, "lblTelephonyCurrentCallNumber", "Disponível", false},
        {0, "imgTelephonyDialPad", "Teclado de Discagem (F8)", true},
        {0, "imgTelephonyCallRingingReject", "Rejeitar (Esc)", true},
        {0, "lblUserLoginTime", "Horário do Login", true},
        {2, "lblTelephonyConfig", "Configuraciones", false},
        {2, "imgTelephonyDialPad", "Teclado de Marcado (F8)", true},
        {2, "cboTelephonyNumber", "Escriba el numero de destino", false},
        {2, "imgTelephonyAudioControl", "Control de Audio (F9)", true},
        {2, "imgTelephonyHold", "Poner en espera (F2)", true},
        {2, "lblTelephonyCurrentCallNumber", "Disponible", false},
        {2, "lblTelephonist", "", false},
    };
    for (int language : {0, 2}) {
        TPanelConfig config;
        config.nLanguage = language;
        config.nPeers = 40;
        build(config);
        for (const TRow &row : rows) {
            if (row.language != language)
                continue;
            QWidget *control = find(QString::fromLatin1(row.control));
            ASSERT_NE(control, nullptr) << row.control;
            EXPECT_EQ(row.hint ? control->toolTip() : Text(control), QString::fromUtf8(row.text))
                << row.control;
        }
        // Both the window and the shared window records are dropped, so the next language builds
        // from nothing instead of reusing controls from the previous one.
        window.reset();
        ResetWindowRecords();
    }
}

// The operator line is "(login) display name". The first window uses the short default name, which
// fits whole.
TEST_F(WindowTest, LongOperatorNameIsShortenedToThePanel)
{
    MyConfigInfo.sAuthLogin = QStringLiteral("2000");
    TPanelConfig config;
    build(config);
    // "(2000) Telefonista" fits whole.
    EXPECT_EQ(Text(find("lblUserName")), QStringLiteral("(2000) Telefonista"));
    window.reset();
    ResetWindowRecords();
    // A second window is built by hand after changing the display name, because the new name must
    // be in place before the window reads it. The 42-character line is cut to its first 35
    // characters plus "...".
    ConfigurePanels(config);
    MyConfigInfo.sDisplayName = QStringLiteral("Maria Aparecida dos Santos Oliveira");
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->SetWindowLanguage());
    const QString full = QStringLiteral("(2000) Maria Aparecida dos Santos Oliveira");
    EXPECT_EQ(Text(find("lblUserName")), full.left(35) + QStringLiteral("..."));
    // The name is put back to the default that the other tests in this file expect to find.
    MyConfigInfo.sDisplayName = QStringLiteral("Telefonista");
}

// The brackets appear only when there is a login. With no login, only the name is shown, and with
// neither the label is empty.
TEST_F(WindowTest, OperatorLineWithoutAnAccountHasNoEmptyBrackets)
{
    struct TRow {
        const char *name;
        QString sLogin, sDisplayName, sShown;
    };
    const TRow rows[] = {
        {"no login", "", "Telefonista", "Telefonista"},
        {"nothing at all", "", "", ""},
        {"login and name", "2000", "Telefonista", "(2000) Telefonista"},
    };
    for (const TRow &row : rows) {
        ConfigurePanels(TPanelConfig());
        MyConfigInfo.sAuthLogin = row.sLogin;
        MyConfigInfo.sDisplayName = row.sDisplayName;
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(window->SetWindowLanguage());
        EXPECT_EQ(Text(find("lblUserName")), row.sShown) << row.name;
        window.reset();
        ResetWindowRecords();
    }
    // These are the defaults that the rest of the file builds with.
    MyConfigInfo.sAuthLogin = QStringLiteral("2000");
    MyConfigInfo.sDisplayName = QStringLiteral("Telefonista");
}

// Only Portuguese has a text for the running CTI state. English and Spanish leave it empty, so
// their panel reads "CTI: " followed by the counters "(read/processed)". Status panels 1, 3 and 4
// hold the CTI, version and SIP-notify texts.
TEST_F(WindowTest, StatusBarTextsInTheThreeLanguages)
{
    struct TRow {
        int language;
        const char *cti;
        const char *version;
    };
    const TRow rows[] = {
        {0, "CTI: Conexão Estabelecida! (Total/Processed MSGs: 120/118)", "Versão: 1.0.0.0"},
        {1, "CTI:  (120/118)", "Version: 1.0.0.0"},
        {2, "CTI:  (120/118)", "Versión: 1.0.0.0"},
    };
    for (const TRow &row : rows) {
        TPanelConfig config;
        config.nLanguage = row.language;
        build(config);
        TCTIManagerInfo &cti = MyAppControl.MyCTIManagerInfo;
        cti.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
        cti.nTotalSocketReadEvents = 120;
        cti.nTotalProcessedEvents = 118;
        window->UpdateCTIStatusBar();
        EXPECT_EQ(window->statusPanelText(1), QString::fromUtf8(row.cti)) << row.language;
        EXPECT_EQ(find<CtiIndicator>("shpAppInfoCTI")->color(), UiColor::CtiGreen);
        window->UpdateVersionStatusBar(QStringLiteral("1.0.0.0"));
        EXPECT_EQ(window->statusPanelText(3), QString::fromUtf8(row.version));
        MyAppInfo.nCountSIPMsgNotify = 3;
        window->UpdateNotifyStatusBar();
        EXPECT_EQ(window->statusPanelText(4), QStringLiteral("SN: 3"));
        // An authenticating state is yellow; a state outside the table keeps the colour.
        cti.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2;
        window->UpdateCTIStatusBar();
        EXPECT_EQ(find<CtiIndicator>("shpAppInfoCTI")->color(), UiColor::CtiYellow);
        // State 42 gives an empty description and no counters. The indicator stays yellow only
        // because the previous update set it so.
        cti.tMainSocketClientStateMachine = TMainSocketClientStateMachine_OPT(42);
        window->UpdateCTIStatusBar();
        EXPECT_EQ(window->statusPanelText(1), QStringLiteral("CTI: "));
        EXPECT_EQ(find<CtiIndicator>("shpAppInfoCTI")->color(), UiColor::CtiYellow);
        window.reset();
        ResetWindowRecords();
    }
}

// With the echo variable set, each balloon is also written to stderr as "MSG balloon-<kind>
// <text>", and the test reads those lines.
TEST_F(WindowTest, TrayBalloonsSkipBlankTextsAndArriveFromOtherThreads)
{
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    build();
    testing::internal::CaptureStderr();
    window->ShowTrayIconMessage(MSG_TRAYINFO, QStringLiteral("   "), 5);
    window->ShowTrayIconMessage(MSG_TRAYWARNING, QStringLiteral("Atenção"), 5);
    window->ShowTrayIconMessage(MSG_TRAYERROR, QStringLiteral("Falha"), 5);
    std::thread worker([this] {
        window->ShowTrayIconMessage(MSG_TRAYINFO, QStringLiteral("De outra thread"), 2);
    });
    worker.join();
    // At this point no balloon-info line may appear, and that covers two cases. The blank "   "
    // text is dropped outright. The worker's message has not been shown yet, since it is queued
    // for the window's thread.
    const QString before = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(before.contains(QStringLiteral("balloon-info")));
    EXPECT_TRUE(before.contains(QStringLiteral("MSG balloon-warning Atenção")));
    EXPECT_TRUE(before.contains(QStringLiteral("MSG balloon-error Falha")));
    // The worker's balloon waits for the window's thread.
    testing::internal::CaptureStderr();
    // Running the event loop delivers the queued balloon from the worker thread.
    QApplication::processEvents();
    const QString after = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(after.contains(QStringLiteral("MSG balloon-info De outra thread")));
    // The variable is cleared so later tests in the process do not echo.
    qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
}

// Turning flashing on sets the counter to 2, and each stop request lowers it by one: 1, 0, then
// -1. Turning it on again resets it to 2, however low it has gone.
TEST_F(WindowTest, FlashBringsTheWindowForwardOnTheNextTwoStopRequests)
{
    build();
    EXPECT_TRUE(window->SetWindowFlash(true));
    EXPECT_EQ(MyWindowComponentInfo.nFlashWindowActive, 2);
    const int expected[] = {1, 0, -1};
    for (int value : expected) {
        EXPECT_TRUE(window->SetWindowFlash(false));
        EXPECT_EQ(MyWindowComponentInfo.nFlashWindowActive, value);
    }
    EXPECT_TRUE(window->SetWindowFlash(true));
    EXPECT_EQ(MyWindowComponentInfo.nFlashWindowActive, 2);
    // Bringing the window forward without activating it must still leave it visible.
    window->ForceForegroundNoActivate();
    EXPECT_TRUE(window->isVisible());
}

// ResizeWindow records whether the window is maximized. Each processEvents lets the state change
// take effect before ResizeWindow reads it.
TEST_F(WindowTest, MaximizeIsRememberedForTheTrayClick)
{
    build();
    window->showMaximized();
    QApplication::processEvents();
    window->ResizeWindow(true);
    EXPECT_TRUE(MyWindowComponentInfo.bIsMaximized);
    window->showMinimized();
    QApplication::processEvents();
    // A minimize does not clear the flag, so the earlier maximize is still remembered.
    window->ResizeWindow(true);
    EXPECT_TRUE(MyWindowComponentInfo.bIsMaximized);
    // The tray click restores the window to the maximized state it had before it was minimized.
    window->tryPrincipalClick();
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QApplication::processEvents();
    window->ResizeWindow(true);
    EXPECT_FALSE(MyWindowComponentInfo.bIsMaximized);
}

// The settings callback runs while the settings button is still shown as selected. The callback
// then clicks the telephony button, so the selection moves back to it.
TEST_F(WindowTest, SettingsButtonLeavesTheTelephonyButtonSelected)
{
    build();
    auto *telephonist = find<NuoPanel>("pnlTelephonist");
    auto *config = find<NuoPanel>("pnlTelephonyConfig");
    int asked = 0;
    window->onSettingsRequested = [&] {
        ++asked;
        EXPECT_EQ(config->color(), UiColor::ToolbarSelected);
        window->pnlTelephonistClick();
    };
    window->pnlTelephonyConfigClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(telephonist->color(), UiColor::ToolbarSelected);
    // The tag marks which toolbar button is selected: 1 for selected, 0 for not.
    EXPECT_EQ(Tag(telephonist), 1);
    EXPECT_EQ(config->color(), UiColor::Toolbar);
    EXPECT_EQ(Tag(config), 0);
    // Hovering the selected button keeps its colour; the other toggles.
    emit telephonist->left(telephonist);
    EXPECT_EQ(telephonist->color(), UiColor::ToolbarSelected);
    emit config->entered(config);
    EXPECT_EQ(config->color(), UiColor::ToolbarSelected);
    emit config->left(config);
    EXPECT_EQ(config->color(), UiColor::Toolbar);
}
