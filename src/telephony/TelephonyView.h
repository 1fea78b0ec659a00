// The narrow view through which the telephony controller touches the main
// window: call display, telephony controls, number box, tray and attention.
#pragma once

#include "Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Colours of the current-call panel (RGB).
constexpr uint32_t CALL_PANEL_IDLE = 0xF6F6F6;
constexpr uint32_t CALL_PANEL_ACTIVE = 0xFFCCCC;

// The current-call panel: who or what the call is, its colour, its lock and
// its duration.
class ICallPanelView {
public:
    virtual ~ICallPanelView() = default;
    // The caller or the state ("Disponível") and the hint with it all.
    virtual void SetCallNumber(const QString &caption, const QString &hint) = 0;
    // The panel's colour, RGB (CALL_PANEL_IDLE, CALL_PANEL_ACTIVE).
    virtual void SetCallPanelColour(uint32_t rgb) = 0;
    // The lock on the panel: shown while the call's media is encrypted (SRTP).
    virtual void SetCallEncrypted(bool bEncrypted) { (void)bEncrypted; }
    // "hh:nn:ss".
    virtual void SetCallDuration(const QString &text) = 0;
};

// The action bar with its audio-control panel and dial pad, in the
// operator's words: what can be pressed, seen or typed for the call's state.
class IActionBarView {
public:
    virtual ~IActionBarView() = default;
    // Auto-answer, do-not-disturb, hold, conference, voice mail and the four
    // mute switches of the audio panel: usable in every state.
    virtual void EnableCallButtons() = 0;
    // The blind, attended and swapped transfer buttons.
    virtual void EnableTransferButtons(bool bEnabled) = 0;
    // The blind transfer button alone (a consultation runs).
    virtual void EnableBlindTransfer(bool bEnabled) = 0;
    // The conference list and its button.
    virtual void EnableConferenceList(bool bEnabled) = 0;
    // The route list can be looked at but not changed.
    virtual void LockRouteList(bool bLocked) = 0;
    // The dial/hang-up button: usable, and which of the two it shows.
    virtual void EnableDialHangUp(bool bEnabled) = 0;
    virtual void ShowDialOrHangUp(bool bHangUp) = 0;
    // The microphone-mute button.
    virtual void ShowMicMute(bool bShown) = 0;
    // A call rings: the reject button in the microphone-mute button's place.
    virtual void ShowRinging(bool bRinging) = 0;
    // The audio panel's level bars and their up and down buttons.
    virtual void EnableAudioLevels(bool bEnabled) = 0;
    // The dial pad's keys.
    virtual void EnableDialPad(bool bEnabled) = 0;
    // The number box takes no edits (SIP is not registered).
    virtual void LockNumberBox(bool bLocked) = 0;
    // Blinks the voice-mail button while a message waits (it stops itself).
    virtual void StartVoiceMailBlink() = 0;
};

// The number box. The controller keeps the number (ShownNumber); the box
// shows it, and its hint when it is empty.
class INumberBoxView {
public:
    virtual ~INumberBoxView() = default;
    // Shows a number; an empty one shows the box's hint.
    virtual void ShowNumber(const QString &number) = 0;
    // Caret position (0 = before the first character); with a selection,
    // where the selection starts.
    virtual int NumberCaret() = 0;
    virtual int NumberSelectionLength() = 0;  // 0 when nothing is selected
    virtual void SetNumberCaret(int position) = 0;
    // Replaces the drop-down list (the last calls); the number shown stays.
    virtual void SetNumberItems(const QStringList &items) = 0;
};

// Everything the telephony controller shows: the window's parts above, the
// status bar, the tray and the window's attention.
class ITelephonyView : public ICallPanelView, public IActionBarView, public INumberBoxView {
public:
    // The call state has changed (published with every state, after the
    // call display): what depends on the call, not on its colour, follows.
    virtual void CallStateChanged() = 0;
    // A transfer or a park did not go through (the held caller is back on
    // line 0): the window tells the operator, screen readers included.
    // Comes after the state change that follows the failure.
    virtual void TransferFailed() {}

    // --- Status bar, tray and attention -------------------------------------
    // Panel 2 (telephone state) and panel 4 (NOTIFY count) of stbAppInfo.
    virtual void SetStatusPanelText(int panel, const QString &text) = 0;
    // A tray balloon; a blank message shows nothing.
    virtual void ShowTrayIconMessage(TTrayMessages_OPT type, const QString &message,
                                     int timeoutSeconds) = 0;
    // True flashes the window; False brings it forward on the first two
    // requests after a flash. Returns False only on an unexpected failure.
    virtual bool SetWindowFlash(bool enable) = 0;
    // Raises the window above the others without taking the focus.
    virtual void ForceForegroundNoActivate() = 0;
    // Brings the window out of the tray (the tray icon's click).
    virtual void ShowFromTray() = 0;
    // The tray icon's tooltip names the caller of the call ringing or up
    // ("Transportes Rio 2135550142"); an empty text puts back the title.
    virtual void SetTrayCaller(const QString &caller) { (void)caller; }

    // --- Odds and ends ------------------------------------------------------
    // lblUserName: the operator's name, shortened to the panel's width.
    virtual void SetOperatorName(const QString &text) = 0;
    // Shows the telephony page (the operator panel's click).
    virtual void ShowTelephonyPage() = 0;
    // Sets the mouse cursor back to the default.
    virtual void RestoreCursor() = 0;
};

// The view the controller talks to: the one given to TelephonyController::Create,
// or a view that only logs when none is set. Never null.
ITelephonyView *TelephonyView();
// nullptr falls back to the logging view.
void SetTelephonyView(ITelephonyView *view);
