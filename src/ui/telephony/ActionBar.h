// The action bar of the telephony page (pnlTelephonyActions): the toggle
// buttons, voice mail, the number box, dial/hang-up, microphone mute and
// reject, with its two drop-down panels (audio control and dial pad). Its
// handlers decide which telephony command to call and which picture to
// show; the controller does the work and keeps the call state.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "Records.h"
#include "TelephonyCommands.h"
#include "TelephonyView.h"

class NumberBox;
class NuoImage;
class NuoPanel;
class QSlider;
class QTimer;

class ActionBar : public QObject, public IActionBarView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    // Built on the telephony page; the drop-down panels open below the bar.
    explicit ActionBar(QWidget *page);

    NuoPanel *panel() const { return pnlTelephonyActions; }
    NumberBox *numberBox() const { return m_numberBox; }
    // Where the operator's input goes; not owned, may be nullptr.
    void setCommands(TelephonyCommands *commands);
    // Told after a toggle or a mute changed a call flag (pictures and
    // descriptions that follow the call are brought up to date).
    std::function<void()> onCallFlagsChanged;
    // A tray balloon (the window's).
    std::function<void(TTrayMessages_OPT, const QString &, int)> showBalloon;

    // --- What the controller asks (IActionBarView) ----------------------------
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
    // Starts tmrVoicemailBlink, which blinks the voice-mail picture while a
    // message waits and stops itself afterwards.
    void StartVoiceMailBlink() override;
    void tmrVoicemailBlinkTimer();

    // --- Start-up -----------------------------------------------------------
    // Hints of the buttons and the number box's hint and list.
    void applyCaptions();
    // Names read aloud (after the hints are in place).
    void applyAccessibleNames();
    // The number box first, then the buttons in Tab order.
    void setupTabOrder();
    // The buttons in Tab order, after the number box.
    QList<NuoImage *> buttons() const;
    // The drop-down panels open over the page's body.
    void raiseDropDowns();
    // The toggles' pictures and every button's on/off description follow
    // the call's flags (hold ends with its call).
    void showCallFlags();

    // --- The operator's input ---------------------------------------------------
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
    // Closes the open drop-down panel.
    void closeDropDowns();
    // Shows the dial-pad key of a dial character pressed or released.
    void showDialPadKeyPressed(QChar digit, bool bPressed);

private:
    struct TToggleButton {
        NuoImage *image;
        int normal;
        int hover;
        int on;
        bool TTelephonyInfo::*flag;
        bool bHoverNeedsEnabled;
    };

    // Construction (ActionBar.cpp).
    void createButtons(QWidget *page);
    void createAudioControlPanel(QWidget *page);
    void createDialPadPanel(QWidget *page);
    void connectInput();

    // Handlers' helpers (ActionBarInput.cpp).
    const TToggleButton *toggleButton(const QWidget *image) const;
    void toggleClick(NuoImage *image, const char *handler,
                     const std::function<bool(TelephonyCommands &)> &operation);
    void toggleDropDown(NuoPanel *panel, NuoImage *opener, int hover, int open);
    void muteClick(TAudioRow row, const char *handler);
    void showAudioLevels();
    void hover(QWidget *sender, bool bEntered);
    void dialPadKeyClick(NuoImage *key);
    void dialPadKeyHover(NuoImage *key, bool bEntered);
    void callFlagsChanged();

    NuoPanel *pnlTelephonyActions = nullptr;
    NuoImage *imgTelephonyAutoAnswer = nullptr;
    NuoImage *imgTelephonyDND = nullptr;
    NuoImage *imgTelephonyHold = nullptr;
    NuoImage *imgTelephonyRecord = nullptr;
    NuoImage *imgTelephonyVoiceMail = nullptr;
    NuoImage *imgTelephonyAudioControl = nullptr;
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
    std::array<NuoImage *, AUDIO_ROW_COUNT> imgTelephonyACDown{};
    std::array<NuoImage *, AUDIO_ROW_COUNT> imgTelephonyACUp{};
    std::array<NuoImage *, 12> m_dialPadKeys{};
    std::array<TToggleButton, 4> m_toggles{};
    NumberBox *m_numberBox = nullptr;
    QTimer *tmrVoicemailBlink = nullptr;
    TelephonyCommands *m_commands = nullptr;
};
