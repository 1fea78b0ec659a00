// The console's main window (TfrmPrincipal): toolbar, telephony page with
// the action bar and the three PBX columns, status bar, tray icon.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

#include "CtiPanelView.h"
#include "PanelHost.h"
#include "Records.h"
#include "TelephonyCommands.h"
#include "TelephonyView.h"

class AppInfoBar;
class CurrentCallDrag;
class ExtensionColumn;
class ExtensionFind;
class NuoImage;
class NuoPanel;
class KeyDispatcher;
class QKeyEvent;
class NuoScrollBox;
class ParkingColumn;
class QComboBox;
class QLabel;
class QSlider;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QueueColumn;
class TransferActions;
class TransferKeys;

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

    // --- Status bar, tray and attention --------------------------------------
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
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    // --- What the telephony controller asks of the window ---------------------
    void SetCallNumber(const QString &caption, const QString &hint) override;
    void SetCallPanelColour(uint32_t rgb) override;
    void SetCallEncrypted(bool bEncrypted) override;
    void CallStateChanged() override;
    void SetCallDuration(const QString &text) override;
    // Announced to screen readers (MainWindowAccess.cpp).
    void TransferFailed() override;
    void SetControlEnabled(TTelephonyControl control, bool enabled) override;
    void SetControlVisible(TTelephonyControl control, bool visible) override;
    void SetControlReadOnly(TTelephonyControl control, bool readOnly) override;
    void SetDialHangupPicture(int picture) override;
    QString NumberText() override;
    void SetNumberText(const QString &text) override;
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

    // --- Operator input: action bar and audio-control panel ------------------
    // (MainWindowActionBar.cpp)
    void imgTelephonyAutoAnswerClick();
    void imgTelephonyDNDClick();
    void imgTelephonyHoldClick();
    void imgTelephonyRecordClick();
    // Dials the voice mail ("*736") while idle and stops the blinking.
    void imgTelephonyVoiceMailClick();
    void imgTelephonyAudioControlClick();
    void imgTelephonyDialPadClick();
    // Dial, answer, hang up or cancel a consultation, by call and transfer
    // state; otherwise balloon 6002.
    void imgTelephonyDialHangupClick();
    void imgTelephonyMicMuteClick();
    void imgTelephonyCallRingingRejectClick();
    void imgTelephonyACMuteClick(TAudioRow row);
    void barTelephonyACChange(TAudioRow row, int nPosition);

    // --- Dial pad and number box (MainWindowNumberBox.cpp) -------------------
    // Deletes in the number: nTag 0 before the caret, 1 after it (or the selection).
    void deleteInNumber(int nTag);
    void imgTelephonyDPClearClick();
    void cboNumberClick();
    void cboNumberEnter();
    void cboNumberExit();
    void cboNumberSelect();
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
    // F4: hangs up, cancels a dial, or gives up a consultation or a park
    // being set up (the held caller comes back); otherwise nothing.
    void hangUpOrGiveUp();
    // Enter on a focused extension or parking card during a call: transfer
    // or park, as a drop of the call on that card.
    bool cardKeyApplies() const;
    void cardEnterInCall();

    // --- Handing the current call on (MainWindowTransfer.cpp) -----------------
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Construction, one helper per area.
    void createToolbar();
    NuoPanel *createToolbarTabButton(const QString &name, int picture);
    void createPageControl();
    void createActionBar();
    void createAudioControlPanel();
    void createDialPadPanel();
    void registerTelephonyControls();
    void createBody();
    void createCurrentCallPanel();
    void createStatusBar();
    void createTrayIcon();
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
    void showTrayIconMessageNow(TTrayMessages_OPT tType, const QString &sMessage,
                                int nTimeoutInSeconds);
    void toolbarTabHover(NuoPanel *panel, bool entered);
    void pnlTelephonyLeftInfoTabClick(QWidget *sender);

    // Action bar handlers' helpers.
    struct TToggleButton {
        NuoImage *image;
        int normal;
        int hover;
        int on;
        bool TTelephonyInfo::*flag;
        bool bHoverNeedsEnabled;
    };
    void connectActionBar();
    void connectDialPad();

    // Keyboard and screen-reader access (MainWindowAccess.cpp).
    // Tab stops, names and the page-wide call keys, once at construction.
    void setupKeyboardAccess();
    // Names that depend on the language, after the captions are in place.
    void applyAccessibleNames();
    // Extension cards, then parking cards, follow the action bar.
    void orderCardTabStops();
    // What follows every call state: toggle pictures and states, the call
    // panel's description, the focus and the announcements.
    void followCallState();
    // Announces a text to screen readers from the current-call panel.
    void announce(const QString &text);
    // Focuses the number box for the operator without clearing its hint.
    void focusNumberBoxKeepingHint();
    // The action-bar buttons in Tab order.
    QList<NuoImage *> actionBarButtons() const;
    const TToggleButton *toggleButton(const QWidget *image) const;
    void toggleClick(NuoImage *image, const char *handler,
                     const std::function<bool(TelephonyCommands &)> &operation);
    void toggleDropDown(NuoPanel *panel, NuoImage *opener, int hover, int open);
    void muteClick(TAudioRow row, const char *handler);
    void showAudioLevels();
    void actionBarHover(QWidget *sender, bool bEntered);
    void dialPadKeyClick(NuoImage *key);
    void dialPadKeyHover(NuoImage *key, bool bEntered);
    bool cboNumberKeyPress(QKeyEvent *event);
    bool showsPlaceholder() const;
    void clearPlaceholder();
    void showDigits();
    // The placeholder is drawn in a font small enough to show it whole.
    void fitNumberBoxPlaceholder();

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

    // Page control and action bar.
    QStackedWidget *pgcMain = nullptr;
    QWidget *tabTelephony = nullptr;
    NuoPanel *pnlTelephonyActions = nullptr;
    NuoImage *imgTelephonyAutoAnswer = nullptr;
    NuoImage *imgTelephonyDND = nullptr;
    NuoImage *imgTelephonyHold = nullptr;
    NuoImage *imgTelephonyRecord = nullptr;
    NuoImage *imgTelephonyVoiceMail = nullptr;
    NuoImage *imgTelephonyAudioControl = nullptr;
    QComboBox *cboTelephonyNumber = nullptr;
    NuoImage *imgTelephonyDialPad = nullptr;
    NuoImage *imgTelephonyDialHangup = nullptr;
    NuoImage *imgTelephonyMicMute = nullptr;
    NuoImage *imgTelephonyCallRingingReject = nullptr;
    NuoImage *imgTelephonyBlindTransfer = nullptr;
    NuoImage *imgTelephonyAttendedTransfer = nullptr;
    NuoImage *imgTelephonySwappedTransfer = nullptr;
    NuoImage *imgTelephonyConference = nullptr;
    NuoImage *imgTelephonyRoute = nullptr;
    NuoPanel *pnlTelephonyAudioControl = nullptr;
    NuoPanel *pnlTelephonyDialPad = nullptr;
    std::array<QSlider *, AUDIO_ROW_COUNT> barTelephonyAC{};
    std::array<NuoImage *, AUDIO_ROW_COUNT> imgTelephonyACMute{};
    std::array<NuoImage *, 12> m_dialPadKeys{};
    NuoImage *imgTelephonyDPClear = nullptr;
    std::array<TToggleButton, 4> m_toggles{};
    // What SetControlEnabled, SetControlVisible and SetControlReadOnly reach.
    std::array<QWidget *, TELEPHONY_CONTROL_COUNT> m_telephonyControls{};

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

    // Current call.
    NuoPanel *pnlTelephonyCurrentCall = nullptr;
    NuoImage *imgTelephonyCurrentCallDragBars = nullptr;
    QLabel *lblTelephonyCurrentCallNumber = nullptr;
    QLabel *lblTelephonyCurrentCallDuration = nullptr;
    QLabel *imgTelephonyCallEncrypted = nullptr;  // the lock while media is encrypted

    AppInfoBar *pnlAppInfo = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QTimer *tmrVoicemailBlink = nullptr;

    ParkingColumn *m_parking = nullptr;
    QueueColumn *m_queues = nullptr;
    ExtensionColumn *m_extensions = nullptr;
    ExtensionFind *m_extensionFind = nullptr;
    TelephonyCommands *m_commands = nullptr;
    KeyDispatcher *m_keyboard = nullptr;
    CurrentCallDrag *m_currentCallDrag = nullptr;
    TransferKeys *m_transferKeys = nullptr;
    TransferActions *m_transferActions = nullptr;
    bool m_closing = false;
    // The call state of the last followCallState, to see rings and ends.
    int m_followedState = -1;
    bool m_shownOnce = false;
    // Set while the window itself gives the number box the focus.
    bool m_keepHintOnFocus = false;
    bool m_languageApplied = false;
};
