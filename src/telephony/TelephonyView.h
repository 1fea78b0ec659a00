// The narrow view through which the telephony controller touches the main
// window: call display, telephony controls, number box, tray and attention.
#pragma once

#include "Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The window controls the telephony controller enables, shows or locks.
enum TTelephonyControl : uint8_t {
    imgTelephonyAutoAnswer,
    imgTelephonyDND,
    imgTelephonyBlindTransfer,
    imgTelephonyAttendedTransfer,
    imgTelephonySwappedTransfer,
    cboTelephonyConference,
    cmdTelephonyConference,
    cboTelephonyRoute,
    imgTelephonyDialHangup,
    imgTelephonyMicMute,
    imgTelephonyCallRingingReject,
    barTelephonyACMic,
    barTelephonyACSpk,
    barTelephonyACDTMF,
    barTelephonyACRing,
    imgTelephonyACMicUp,
    imgTelephonyACMicDown,
    imgTelephonyACSpkUp,
    imgTelephonyACSpkDown,
    imgTelephonyACDTMFUp,
    imgTelephonyACDTMFDown,
    imgTelephonyACRingUp,
    imgTelephonyACRingDown,
    imgTelephonyACMic,
    imgTelephonyACSpk,
    imgTelephonyACDTMF,
    imgTelephonyACRing,
    cboTelephonyNumber,
    imgTelephonyDPD0,
    imgTelephonyDPD1,
    imgTelephonyDPD2,
    imgTelephonyDPD3,
    imgTelephonyDPD4,
    imgTelephonyDPD5,
    imgTelephonyDPD6,
    imgTelephonyDPD7,
    imgTelephonyDPD8,
    imgTelephonyDPD9,
    imgTelephonyDPDStar,
    imgTelephonyDPDPoundKey,
    imgTelephonyHold,
    imgTelephonyConference,
    imgTelephonyVoiceMail,
    TELEPHONY_CONTROL_COUNT
};

// The control's name as the window knows it ("imgTelephonyHold").
const char *TelephonyControlName(TTelephonyControl control);

// Pictures of imgTelephonyDialHangup.
constexpr int PICTURE_DIAL = 31;
constexpr int PICTURE_HANGUP = 33;

// Colours of pnlTelephonyCurrentCall (RGB).
constexpr uint32_t CALL_PANEL_IDLE = 0xF6F6F6;
constexpr uint32_t CALL_PANEL_ACTIVE = 0xFFCCCC;

class ITelephonyView {
public:
    virtual ~ITelephonyView() = default;

    // --- Call display -----------------------------------------------------
    // lblTelephonyCurrentCallNumber: caption and hint.
    virtual void SetCallNumber(const QString &caption, const QString &hint) = 0;
    // pnlTelephonyCurrentCall's colour, RGB.
    virtual void SetCallPanelColour(uint32_t rgb) = 0;
    // The lock on the current-call panel: shown while the call's media is
    // encrypted (SRTP).
    virtual void SetCallEncrypted(bool bEncrypted) { (void)bEncrypted; }
    // The call state has changed (published with every state, after the
    // call display): what depends on the call, not on its colour, follows.
    virtual void CallStateChanged() = 0;
    // A transfer or a park did not go through (the held caller is back on
    // line 0): the window tells the operator, screen readers included.
    // Comes after the state change that follows the failure.
    virtual void TransferFailed() {}
    // lblTelephonyCurrentCallDuration ("hh:nn:ss").
    virtual void SetCallDuration(const QString &text) = 0;

    // --- Controls ---------------------------------------------------------
    virtual void SetControlEnabled(TTelephonyControl control, bool enabled) = 0;
    virtual void SetControlVisible(TTelephonyControl control, bool visible) = 0;
    // Only cboTelephonyRoute and cboTelephonyNumber are ever made read-only.
    virtual void SetControlReadOnly(TTelephonyControl control, bool readOnly) = 0;
    // imgTelephonyDialHangup's picture: PICTURE_DIAL or PICTURE_HANGUP.
    virtual void SetDialHangupPicture(int picture) = 0;

    // --- Number box (cboTelephonyNumber) -----------------------------------
    virtual QString NumberText() = 0;
    virtual void SetNumberText(const QString &text) = 0;
    // Caret position (0 = before the first character); with a selection,
    // where the selection starts.
    virtual int NumberCaret() = 0;
    virtual int NumberSelectionLength() = 0;  // 0 when nothing is selected
    virtual void SetNumberCaret(int position) = 0;
    // Replaces the drop-down list.
    virtual void SetNumberItems(const QStringList &items) = 0;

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
    // Starts tmrVoicemailBlink.
    virtual void StartVoiceMailBlink() = 0;
    // Sets the mouse cursor back to the default.
    virtual void RestoreCursor() = 0;
};

// The view the controller talks to: the one given to TelephonyController::Create,
// or a view that only logs when none is set. Never null.
ITelephonyView *TelephonyView();
// nullptr falls back to the logging view.
void SetTelephonyView(ITelephonyView *view);
