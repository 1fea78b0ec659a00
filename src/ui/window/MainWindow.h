// The console's main window (TfrmPrincipal): toolbar, telephony page with
// the action bar and the three PBX columns, status bar, tray icon. It holds
// and wires its parts (ActionBar with its NumberBox, CurrentCallPanel, the
// columns, PbxStateLine, WindowAttention, WindowAccess) and hands each part
// its share of ITelephonyView.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "CtiPanelView.h"
#include "PanelHost.h"
#include "Records.h"
#include "TelephonyCommands.h"
#include "TelephonyView.h"

class ActionBar;
class AppInfoBar;
class CurrentCallDrag;
class CurrentCallPanel;
class ExtensionColumn;
class ExtensionFind;
class NumberBox;
class NuoImage;
class NuoPanel;
class KeyDispatcher;
class QKeyEvent;
class NuoScrollBox;
class ParkingColumn;
class PbxStateLine;
class QLabel;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QueueColumn;
class TransferActions;
class TransferKeys;
class WindowAccess;
class WindowAttention;

class MainWindow : public QMainWindow, public CtiPanelView, public PanelHost, public ITelephonyView
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Asked when the window is about to close: True lets it close.
    std::function<bool()> onCloseQuery;
    // Told once the window has closed.
    std::function<void()> onClosed;
    // The settings button: shows the configuration dialog (the telephony
    // controller's VerifySIPConf with bVerifyIniConfig False), which ends by
    // calling pnlTelephonistClick. Empty: the telephony page is shown again.
    std::function<void()> onSettingsRequested;

    // --- Start-up ---------------------------------------------------------
    // Captions, hints, skin, cards and the first layout pass, once, while the
    // start-up runs (after the configuration filled the records). False when
    // something could not be applied (logged).
    bool SetWindowLanguage();

    // --- Layout -------------------------------------------------------------
    // The layout pass; runs fully once per size change. False when the
    // window is hidden and not forced, or on a failure (logged).
    bool ResizeWindow(bool bForced) override;
    // Places the page control between the toolbar and the status bar.
    void ChangePgcMainPosition(QWidget *tNextPage);
    // Sizes below 1024 x 708 are refused.
    static bool FormCanResize(int nWidth, int nHeight);
    // Closes the open drop-down panel of the action bar.
    void CloseTelephonyDynamicPanels();
    // Toolbar tab buttons.
    void pnlTelephonistClick();
    void pnlTelephonyConfigClick();

    // --- PBX panels (the CTI client calls these) ------------------------------
    // Without a CTI manager: text on one line in place of the three columns.
    void ShowPbxColumnsUnavailable(const QString &text);
    bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber) override;
    bool UpdatePeerInfo(int nPeerNumber) override;
    bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos) override;
    void BeginPanelUpdates() override;
    void EndPanelUpdates() override;
    // The one-second tick of the panels: waiting times and alarm colours.
    void UpdateParkinglotDuration(TDateTime now);
    void UpdateQueueDuration(TDateTime now);
    void UpdateParkinglotDuration();
    void UpdateQueueDuration();
    // Where the operator's input (cards, action bar, dial pad, keyboard)
    // goes; not owned, may be nullptr.
    void setTelephonyCommands(TelephonyCommands *commands);
    TelephonyCommands *telephonyCommands() const override { return m_commands; }

    // --- Status bar, tray and attention (WindowAttention) ----------------------
    static constexpr int kStatusPanels = 5;
    void setStatusPanelText(int panel, const QString &text);
    QString statusPanelText(int panel) const;
    // Panel 1 and the indicator colour.
    void UpdateCTIStatusBar(const TCtiStatus &status) override;
    // The same from the CTI records.
    void UpdateCTIStatusBar();
    // Panel 3: the version label followed by sVersion (the product version
    // and the custom build name, as the caller joins them); panel 4: "SN: "
    // and the count of received NOTIFY requests.
    void UpdateVersionStatusBar(const QString &sVersion);
    void UpdateNotifyStatusBar();
    // A tray balloon; callable from any thread (queued to the window's thread).
    void ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                             int nTimeoutInSeconds) override;
    bool SetWindowFlash(bool bEnable) override;
    void ForceForegroundNoActivate() override;
    void tryPrincipalClick();
    QSystemTrayIcon *trayIcon() const;

    // --- What the telephony controller asks of the window ---------------------
    void SetCallNumber(const QString &caption, const QString &hint) override;
    void SetCallPanelColour(uint32_t rgb) override;
    void SetCallEncrypted(bool bEncrypted) override;
    void CallStateChanged() override;
    void SetCallDuration(const QString &text) override;
    // Announced to screen readers (WindowAccess).
    void TransferFailed() override;
    void EnableCallButtons() override;
    void EnableTransferButtons(bool bEnabled) override;
    void EnableBlindTransfer(bool bEnabled) override;
    void EnableConferenceList(bool bEnabled) override;
    void LockRouteList(bool bLocked) override;
    void EnableDialHangUp(bool bEnabled) override;
    void ShowDialOrHangUp(bool bHangUp) override;
    void ShowMicMute(bool bShown) override;
    void ShowRinging(bool bRinging) override;
    void EnableAudioLevels(bool bEnabled) override;
    void EnableDialPad(bool bEnabled) override;
    void LockNumberBox(bool bLocked) override;
    void ShowNumber(const QString &number) override;
    int NumberCaret() override;
    int NumberSelectionLength() override;
    void SetNumberCaret(int position) override;
    void SetNumberItems(const QStringList &items) override;
    void SetStatusPanelText(int panel, const QString &text) override;
    void ShowFromTray() override;
    void SetTrayCaller(const QString &caller) override;
    void SetOperatorName(const QString &text) override;
    void ShowTelephonyPage() override;
    // Starts tmrVoicemailBlink, which blinks the voice-mail picture while a
    // message waits and stops itself afterwards.
    void StartVoiceMailBlink() override;
    void RestoreCursor() override;
    void tmrVoicemailBlinkTimer();

    // --- The window's parts ----------------------------------------------------
    ActionBar *actionBar() const { return m_actionBar; }
    CurrentCallPanel *currentCallPanel() const { return m_currentCall; }
    NumberBox *numberBox() const { return m_numberBox; }

    // --- Dial pad and number box, for the keyboard -------------------------------
    // Deletes in the number: nTag 0 before the caret, 1 after it (or the selection).
    void deleteInNumber(int nTag);
    // The box's text as shown (the hint included).
    QString NumberText() const;
    // What the keyboard needs to know and do.
    bool isTelephonyPageActive() const;
    bool isNumberBoxFocused() const;
    // Focuses the number box with the caret after its last character.
    void focusNumberBoxAtEnd();
    QString numberSelectedText() const;
    // Shows the dial-pad key of a dial character pressed or released.
    void showDialPadKeyPressed(QChar digit, bool bPressed);
    // The one keyboard path and its table (src/ui/keys).
    KeyDispatcher *keyboard() const { return m_keyboard; }
    // Enter on a focused extension or parking card during a call: transfer
    // or park, as a drop of the call on that card.
    bool cardKeyApplies() const;
    void cardEnterInCall();

    // --- Handing the current call on -------------------------------------------
    // Where drops of the current-call panel and the park and transfer keys
    // go; not owned, may be nullptr.
    void setTransferActions(TransferActions *actions);
    CurrentCallDrag *currentCallDrag() const { return m_currentCallDrag; }
    TransferKeys *transferKeys() const { return m_transferKeys; }
    // Type-to-find on the extension column (Ctrl+F).
    ExtensionFind *extensionFind() const { return m_extensionFind; }

    // --- One-second tick ---------------------------------------------------------
    // lblUserDurLastLogin: time since the program started, "hh:nn:ss",
    // starting again from 00:00:00 every 24 hours.
    void ShowUptime(TDateTime now);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Construction, one helper per area.
    void createToolbar();
    NuoPanel *createToolbarTabButton(const QString &name, int picture);
    void createPageControl();
    void createActionBar();
    void createBody();
    void createCurrentCallPanel();
    void createStatusBar();
    void createTransferInput();
    void applyTransferHints();
    // The current-call panel's home place, above the parking column.
    QPoint currentCallHome() const;

    // Layout steps.
    void layoutToolbarTabButton(NuoPanel *panel, NuoImage *image, QLabel *label);
    void layoutGeneral();
    void layoutTelephonyPage();
    void alignTelephonyPage();
    void applySkin();
    void toolbarTabHover(NuoPanel *panel, bool entered);
    void pnlTelephonyLeftInfoTabClick(QWidget *sender);

    // Toolbar.
    NuoPanel *tbrMain = nullptr;
    NuoPanel *pnlUserInfo = nullptr;
    NuoImage *imgUserName = nullptr;
    QLabel *lblUserName = nullptr;
    NuoImage *imgUserLoginTime = nullptr;
    QLabel *lblUserLoginTime = nullptr;
    NuoImage *imgUserDurLastLogin = nullptr;
    QLabel *lblUserDurLastLogin = nullptr;
    QWidget *cmdSeparator = nullptr;
    NuoPanel *pnlTelephonist = nullptr;
    NuoImage *imgTelephonist = nullptr;
    QLabel *lblTelephonist = nullptr;
    NuoPanel *pnlTelephonyConfig = nullptr;
    NuoImage *imgTelephonyConfig = nullptr;
    QLabel *lblTelephonyConfig = nullptr;

    // Page control and its parts.
    QStackedWidget *pgcMain = nullptr;
    QWidget *tabTelephony = nullptr;
    ActionBar *m_actionBar = nullptr;
    NumberBox *m_numberBox = nullptr;

    // Body.
    NuoPanel *pnlTelephony = nullptr;
    NuoPanel *pnlTelephonyLeftInfo = nullptr;
    QStackedWidget *pgcTelephonyLeftInfo = nullptr;
    QWidget *tabTelephonyQueue = nullptr;
    QWidget *tabTelephonyConference = nullptr;
    NuoScrollBox *pnlTelephonyQueue = nullptr;
    NuoPanel *pnlTelephonyLeftInfoTabQueue = nullptr;
    NuoPanel *pnlTelephonyLeftInfoTabConference = nullptr;
    NuoPanel *pnlTelephonySeparator1 = nullptr;
    NuoPanel *pnlTelephonyPeer = nullptr;
    QStackedWidget *pgcTelephonyPeer = nullptr;
    NuoPanel *pnlTelephonySeparator2 = nullptr;
    NuoScrollBox *pnlTelephonyParkinglot = nullptr;
    QLabel *lblTelephonyParkinglotTitle = nullptr;
    QLabel *lblTelephonyParkinglotValue = nullptr;

    CurrentCallPanel *m_currentCall = nullptr;

    AppInfoBar *pnlAppInfo = nullptr;
    // Status bar texts, tray, balloons and flashing.
    std::unique_ptr<WindowAttention> m_attention;
    // Tab order, screen-reader names and what follows the call state.
    std::unique_ptr<WindowAccess> m_access;

    ParkingColumn *m_parking = nullptr;
    PbxStateLine *m_pbxState = nullptr;
    QueueColumn *m_queues = nullptr;
    ExtensionColumn *m_extensions = nullptr;
    ExtensionFind *m_extensionFind = nullptr;
    TelephonyCommands *m_commands = nullptr;
    KeyDispatcher *m_keyboard = nullptr;
    CurrentCallDrag *m_currentCallDrag = nullptr;
    TransferKeys *m_transferKeys = nullptr;
    bool m_closing = false;
    bool m_shownOnce = false;
    bool m_languageApplied = false;
};
