// The action bar's handlers: toggles, voice mail, the drop-down panels,
// dial/answer/hang-up, reject, mutes and volumes, hover pictures and the dial
// pad's keys. They decide which telephony command to call and which picture
// to show; the controller does the work and keeps the call state.
#include "ActionBar.h"

#include <QSlider>
#include <QVariant>

#include "CallButtonChoice.h"
#include "Catalogue.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TelephonyController.h"
#include "TelephonyGuard.h"

namespace
{

// Shorthand for the telephony info inside MyAppControl; every handler reads call state and flags
// through it, so pictures follow what the controller last set rather than what was clicked.
TTelephonyInfo &Tel()
{
    return MyAppControl.MyTelephonyInfo;
}

// Pictures of imlImages44x47 (action bar) and imlImages26x26 (audio panel).
constexpr int kVoiceMailNormal = 20;
constexpr int kVoiceMailHover = 21;
constexpr int kAudioControlNormal = 22;
constexpr int kAudioControlHover = 23;
constexpr int kAudioControlOpen = 24;
constexpr int kDialPadNormal = 28;
constexpr int kDialPadHover = 29;
constexpr int kDialPadOpen = 30;
constexpr int kDialNormal = 31;
constexpr int kDialHover = 32;
constexpr int kHangupNormal = 33;
constexpr int kHangupHover = 34;
constexpr int kMicMuteNormal = 138;
constexpr int kMicMuteOn = 139;

// The mute switches of the audio panel: normal and muted picture, flag.
struct TMuteRow {
    int normal;
    int muted;
    // Pointer to the TTelephonyInfo member holding this row's mute state, read as Tel().*flag
    // after SetMute so the switch shows the controller's result.
    bool TTelephonyInfo::*flag;
};
// Indexed by TAudioRow, so the order must match the row values and the handler-name tables in
// imgTelephonyACMuteClick and barTelephonyACChange; for example, the first row pairs pictures 2
// and 3 with bInMicMute.
const TMuteRow kMuteRows[AUDIO_ROW_COUNT] = {
    {2, 3, &TTelephonyInfo::bInMicMute},
    {4, 5, &TTelephonyInfo::bInSpkMute},
    {6, 7, &TTelephonyInfo::bInDTMFMute},
    {8, 9, &TTelephonyInfo::bInRingMute},
};

// The hang-up pair of pictures applies while a call can be ended from the button.
bool ShowsHangup()
{
    // In a call or while dialing the button ends the call. When online, it does so only while the
    // transfer state is TRANSFER_INCALL_A_ABORT. Any other state, such as STATE_RINGING, gets the
    // dial pictures.
    const TVaxSIPState_OPT state = Tel().tSIPState;
    return state == STATE_INCALL || state == STATE_DIALING ||
           (state == STATE_ONLINE &&
            Tel().MyTransferCallInfo.tTransferState == TRANSFER_INCALL_A_ABORT);
}

}  // namespace

// ---------------------------------------------------------------- wiring

void ActionBar::connectInput()
{
    // Every image here shares one enter/leave handler, and hover() tells them apart by the sender
    // pointer. An image added to this list without a branch there keeps its picture on hover.
    for (NuoImage *image :
         {imgTelephonyAutoAnswer, imgTelephonyDND, imgTelephonyHold, imgTelephonyRecord,
          imgTelephonyVoiceMail, imgTelephonyAudioControl, imgTelephonyDialPad,
          imgTelephonyDialHangup, imgTelephonyMicMute, imgTelephonyCallRingingReject}) {
        connect(image, &NuoImage::entered, this, [this](QWidget *w) { hover(w, true); });
        connect(image, &NuoImage::left, this, [this](QWidget *w) { hover(w, false); });
    }
    connect(imgTelephonyAutoAnswer, &NuoImage::clicked, this,
            [this] { imgTelephonyAutoAnswerClick(); });
    connect(imgTelephonyDND, &NuoImage::clicked, this, [this] { imgTelephonyDNDClick(); });
    connect(imgTelephonyHold, &NuoImage::clicked, this, [this] { imgTelephonyHoldClick(); });
    connect(imgTelephonyRecord, &NuoImage::clicked, this, [this] { imgTelephonyRecordClick(); });
    connect(imgTelephonyVoiceMail, &NuoImage::clicked, this,
            [this] { imgTelephonyVoiceMailClick(); });
    connect(imgTelephonyAudioControl, &NuoImage::clicked, this,
            [this] { imgTelephonyAudioControlClick(); });
    connect(imgTelephonyDialPad, &NuoImage::clicked, this, [this] { imgTelephonyDialPadClick(); });
    connect(imgTelephonyDialHangup, &NuoImage::clicked, this,
            [this] { imgTelephonyDialHangupClick(); });
    connect(imgTelephonyMicMute, &NuoImage::clicked, this, [this] { imgTelephonyMicMuteClick(); });
    connect(imgTelephonyCallRingingReject, &NuoImage::clicked, this,
            [this] { imgTelephonyCallRingingRejectClick(); });
    // The row is captured by value, so each lambda keeps its own row after the loop ends.
    for (int row = 0; row < AUDIO_ROW_COUNT; ++row) {
        const auto audioRow = static_cast<TAudioRow>(row);
        connect(imgTelephonyACMute[row], &NuoImage::clicked, this,
                [this, audioRow] { imgTelephonyACMuteClick(audioRow); });
        connect(barTelephonyAC[row], &QSlider::valueChanged, this,
                [this, audioRow](int position) { barTelephonyACChange(audioRow, position); });
    }
    // Each key passes itself, so one handler serves all keys and reads its digit and pictures from
    // the key's dynamic properties.
    for (NuoImage *key : m_dialPadKeys) {
        connect(key, &NuoImage::clicked, this, [this, key] { dialPadKeyClick(key); });
        connect(key, &NuoImage::entered, this, [this, key] { dialPadKeyHover(key, true); });
        connect(key, &NuoImage::left, this, [this, key] { dialPadKeyHover(key, false); });
    }
}

// ---------------------------------------------------------------- toggle buttons

const ActionBar::TToggleButton *ActionBar::toggleButton(const QWidget *image) const
{
    // Linear search by widget pointer. It returns nullptr for images that are not toggles, which
    // lets hover() fall through to its other branches.
    for (const TToggleButton &toggle : m_toggles) {
        if (toggle.image == image)
            return &toggle;
    }
    return nullptr;
}

// Shared body of the four toggle buttons: close any drop-down, run the command, then redraw from
// the flag in Tel(). If the command changed nothing, the picture still matches the unchanged
// state. The operation's bool is not used here; the record handler reports its own failure.
void ActionBar::toggleClick(NuoImage *image, const char *handler,
                             const std::function<bool(TelephonyCommands &)> &operation)
{
    Guarded("TfrmPrincipal", handler, LOG_APP, [&] {
        closeDropDowns();
        // Without a command object the click still redraws and notifies, so the button just
        // re-shows its current flag.
        if (m_commands)
            operation(*m_commands);
        const TToggleButton *toggle = toggleButton(image);
        // Only the on or normal picture is chosen here, never hover, even though the pointer is
        // over the button.
        image->setItem(Tel().*(toggle->flag) ? toggle->on : toggle->normal);
        callFlagsChanged();
        return true;
    });
}

void ActionBar::imgTelephonyAutoAnswerClick()
{
    toggleClick(imgTelephonyAutoAnswer, "imgTelephonyAutoAnswerClick",
                [](TelephonyCommands &c) { return c.SetAutoAnswer(TelephonyController::AUTOANSWER_TOGGLE); });
}

void ActionBar::imgTelephonyDNDClick()
{
    toggleClick(imgTelephonyDND, "imgTelephonyDNDClick",
                [](TelephonyCommands &c) { return c.SetDoNotDisturb(); });
}

void ActionBar::imgTelephonyHoldClick()
{
    toggleClick(imgTelephonyHold, "imgTelephonyHoldClick",
                [](TelephonyCommands &c) { return c.SetHold(); });
}

void ActionBar::imgTelephonyRecordClick()
{
    toggleClick(imgTelephonyRecord, "imgTelephonyRecordClick", [this](TelephonyCommands &c) {
        // Read before SetRec may change the flag, so the message describes the attempt that failed
        // rather than the state after it.
        const bool bWasRecording = Tel().bInRec;
        if (c.SetRec())
            return true;
        // 1005: a recording could not be stopped; 1004: one could not be started.
        const QString sText = CatalogueText(bWasRecording ? Cat::MSG_1005 : Cat::MSG_1004);
        WriteLog(QStringLiteral("TfrmPrincipal.imgTelephonyRecordClick"), LOG_APP, sText,
                 LOG_ERROR);
        // showBalloon is an optional callback; without it the failure is only logged.
        if (showBalloon)
            showBalloon(MSG_TRAYINFO, sText, 5);
        // Returning false only ends this lambda; toggleClick still redraws the button from bInRec.
        return false;
    });
}

// ---------------------------------------------------------------- voice mail and drop-downs

void ActionBar::imgTelephonyVoiceMailClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyVoiceMailClick", LOG_APP, [&] {
        closeDropDowns();
        // Outside STATE_ONLINE the click only closes the drop-downs: nothing is dialled and the
        // waiting flag stays set.
        if (Tel().tSIPState != STATE_ONLINE)
            return true;
        // Goes through the same Dial command as the dial button, with a fixed string instead of
        // the number box.
        if (m_commands)
            m_commands->Dial(QStringLiteral("*736"));
        // The blink timer settles on the normal picture at its next tick.
        MyVoiceMailInfo.bIsMsgWaiting = false;
        return true;
    });
}

// The panel is told apart only by comparison with pnlTelephonyAudioControl; any other panel is
// handled as the dial pad and paired with the audio panel.
void ActionBar::toggleDropDown(NuoPanel *panel, NuoImage *opener, int hover, int open)
{
    // At most one drop-down panel is open: the other one closes first.
    const bool audio = panel == pnlTelephonyAudioControl;
    NuoPanel *other = audio ? pnlTelephonyDialPad : pnlTelephonyAudioControl;
    NuoImage *otherOpener = audio ? imgTelephonyDialPad : imgTelephonyAudioControl;
    if (!other->isHidden()) {
        other->hide();
        otherOpener->setItem(audio ? kDialPadNormal : kAudioControlNormal);
    }
    // Closing an open panel shows the hover picture, since the pointer is on the opener when it is
    // clicked.
    if (!panel->isHidden()) {
        opener->setItem(hover);
        panel->hide();
        return;
    }
    opener->setItem(open);
    // Sliders are refreshed before the panel appears, so it never shows levels from an earlier
    // opening.
    if (audio)
        showAudioLevels();
    panel->show();
    // raise() stacks the panel above its sibling widgets so it overlaps them while open.
    panel->raise();
}

void ActionBar::imgTelephonyAudioControlClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyAudioControlClick", LOG_APP, [&] {
        toggleDropDown(pnlTelephonyAudioControl, imgTelephonyAudioControl, kAudioControlHover,
                       kAudioControlOpen);
        return true;
    });
}

void ActionBar::imgTelephonyDialPadClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyDialPadClick", LOG_APP, [&] {
        toggleDropDown(pnlTelephonyDialPad, imgTelephonyDialPad, kDialPadHover, kDialPadOpen);
        return true;
    });
}

// ---------------------------------------------------------------- dial, answer, hang up, reject

void ActionBar::imgTelephonyDialHangupClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyDialHangupClick", LOG_APP, [&] {
        closeDropDowns();
        if (!m_commands)
            return true;
        // CallButtonChoice decides what the button means in the current state; this switch maps
        // each choice to exactly one command.
        switch (CallButtonChoice()) {
            case CALLBUTTON_GIVE_UP_CONSULTATION:
                // The held caller comes back.
                m_commands->CancelAttendedOrSwappedTransfer();
                return true;
            case CALLBUTTON_HANG_UP:
                m_commands->HangUp(TelephonyController::HANGUP_ENDED);
                return true;
            case CALLBUTTON_CANCEL:
                m_commands->HangUp(TelephonyController::HANGUP_CANCELED);
                return true;
            case CALLBUTTON_ANSWER:
                m_commands->Answer();
                return true;
            case CALLBUTTON_DIAL:
                // The number the telephone keeps; empty while the box shows its hint.
                m_commands->Dial(TelephonyController::ShownNumber());
                return true;
            case CALLBUTTON_NOTHING:
                break;
        }
        // Reached only for CALLBUTTON_NOTHING. The user gets catalogue message 6002 in a tray
        // balloon instead of a command.
        if (showBalloon)
            showBalloon(MSG_TRAYINFO, CatalogueText(Cat::MSG_6002), 5);
        return true;
    });
}

void ActionBar::imgTelephonyCallRingingRejectClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyCallRingingRejectClick", LOG_APP, [&] {
        // Rejecting needs STATE_RINGING; otherwise the click does nothing. Unlike the other
        // handlers, this one leaves any drop-down open.
        if (Tel().tSIPState == STATE_RINGING && m_commands)
            m_commands->HangUp(TelephonyController::HANGUP_REJECTED);
        return true;
    });
}

// ---------------------------------------------------------------- mutes and volumes

void ActionBar::imgTelephonyMicMuteClick()
{
    // The action-bar microphone button reuses the audio panel's microphone row and log name, so
    // one click updates both pictures.
    muteClick(AUDIO_MIC, "imgTelephonyACMicClick");
}

void ActionBar::imgTelephonyACMuteClick(TAudioRow row)
{
    // Log names indexed by row; their order must follow TAudioRow, as kMuteRows does.
    static const char *const handlers[AUDIO_ROW_COUNT] = {
        "imgTelephonyACMicClick", "imgTelephonyACSpkClick", "imgTelephonyACDTMFClick",
        "imgTelephonyACRingClick"};
    muteClick(row, handlers[row]);
}

void ActionBar::muteClick(TAudioRow row, const char *handler)
{
    Guarded("TfrmPrincipal", handler, LOG_APP, [&] {
        if (m_commands)
            m_commands->SetMute(row);
        // The result is read back from the row's flag after SetMute, so the switch shows whatever
        // the controller decided, even without m_commands.
        const TMuteRow &mute = kMuteRows[row];
        const bool bMuted = Tel().*(mute.flag);
        imgTelephonyACMute[row]->setItem(bMuted ? mute.muted : mute.normal);
        // A muted row's slider is disabled; for example, muting the speaker greys its volume bar
        // until it is unmuted.
        barTelephonyAC[row]->setEnabled(!bMuted);
        // The action bar mirrors the microphone switch.
        if (row == AUDIO_MIC)
            imgTelephonyMicMute->setItem(bMuted ? kMicMuteOn : kMicMuteNormal);
        callFlagsChanged();
        return true;
    });
}

void ActionBar::barTelephonyACChange(TAudioRow row, int nPosition)
{
    static const char *const handlers[AUDIO_ROW_COUNT] = {
        "barTelephonyACMicChange", "barTelephonyACSpkChange", "barTelephonyACDTMFChange",
        "barTelephonyACRingChange"};
    // Runs on every value change, including while dragging. showAudioLevels blocks signals, so its
    // own setValue calls never reach here.
    Guarded("TfrmPrincipal", handlers[row], LOG_APP, [&] {
        if (m_commands)
            m_commands->SetVolume(row, nPosition);
        return true;
    });
}

void ActionBar::showAudioLevels()
{
    // The sliders show the levels in use (read from the configuration at start).
    const int levels[AUDIO_ROW_COUNT] = {Tel().nMicVol, Tel().nSpkVol, Tel().nDTMFVol,
                                         Tel().nRingVol};
    for (int row = 0; row < AUDIO_ROW_COUNT; ++row) {
        // Blocks valueChanged while the value is set, so opening the panel sends no SetVolume back
        // to the controller.
        const QSignalBlocker quiet(barTelephonyAC[row]);
        // Clamped to 0..10 for display only: a stored 14 shows as 10 and -2 as 0, while Tel()
        // keeps the stored value.
        barTelephonyAC[row]->setValue(qBound(0, levels[row], 10));
    }
}

// ---------------------------------------------------------------- hover pictures

void ActionBar::hover(QWidget *sender, bool bEntered)
{
    // The log name is the object name plus MouseEnter or MouseLeave, for example
    // imgTelephonyDNDMouseEnter.
    const QString handler = sender->objectName() + (bEntered ? QStringLiteral("MouseEnter")
                                                             : QStringLiteral("MouseLeave"));
    Guarded("TfrmPrincipal", handler.toLatin1().constData(), LOG_APP, [&] {
        auto *image = static_cast<NuoImage *>(sender);
        if (const TToggleButton *toggle = toggleButton(image)) {
            // A button that is on keeps its state picture.
            if (Tel().*(toggle->flag) || (toggle->bHoverNeedsEnabled && !image->isEnabled()))
                return true;
            // Also skipped when the toggle requires being enabled and is disabled, so a disabled
            // button shows no hover picture.
            image->setItem(bEntered ? toggle->hover : toggle->normal);
        } else if (image == imgTelephonyVoiceMail) {
            // Leaving always restores the normal picture, but the hover picture appears only while
            // online, matching the state in which a click dials.
            if (!bEntered)
                image->setItem(kVoiceMailNormal);
            else if (Tel().tSIPState == STATE_ONLINE)
                image->setItem(kVoiceMailHover);
        } else if (image == imgTelephonyAudioControl) {
            // While its panel is open, the opener keeps its open picture; hover changes it only
            // when the panel is hidden.
            if (pnlTelephonyAudioControl->isHidden())
                image->setItem(bEntered ? kAudioControlHover : kAudioControlNormal);
        } else if (image == imgTelephonyDialPad) {
            if (pnlTelephonyDialPad->isHidden())
                image->setItem(bEntered ? kDialPadHover : kDialPadNormal);
        } else if (image == imgTelephonyDialHangup) {
            // The pair is chosen anew on each hover, so entering or leaving also brings the
            // pictures in line with the current state. A disabled button gets the normal picture
            // even on enter.
            const bool hangup = ShowsHangup();
            const int normal = hangup ? kHangupNormal : kDialNormal;
            const int hover = hangup ? kHangupHover : kDialHover;
            image->setItem(bEntered && image->isEnabled() ? hover : normal);
        } else if (image == imgTelephonyMicMute) {
            // Once muted, the button keeps kMicMuteOn; hover previews the muted picture only while
            // unmuted and visible.
            if (!image->isHidden() && !Tel().bInMicMute)
                image->setItem(bEntered ? kMicMuteOn : kMicMuteNormal);
        } else if (image == imgTelephonyCallRingingReject) {
            // The reject button borrows the hang-up pictures.
            image->setItem(bEntered ? kHangupHover : kHangupNormal);
        }
        return true;
    });
}

// ---------------------------------------------------------------- drop-down panels

void ActionBar::closeDropDowns()
{
    struct TDropDown {
        NuoPanel *panel;
        NuoImage *opener;
        int normalPicture;
    };
    // The same panels and normal pictures as toggleDropDown. Only open panels are hidden and
    // reset, so a hidden panel's opener keeps its current picture.
    const TDropDown dropDowns[] = {
        {pnlTelephonyAudioControl, imgTelephonyAudioControl, kAudioControlNormal},
        {pnlTelephonyDialPad, imgTelephonyDialPad, kDialPadNormal},
    };
    for (const TDropDown &dropDown : dropDowns) {
        if (dropDown.panel->isHidden())
            continue;
        dropDown.panel->hide();
        dropDown.opener->setItem(dropDown.normalPicture);
    }
}

void ActionBar::callFlagsChanged()
{
    // The callback is optional, so callers can notify unconditionally.
    if (onCallFlagsChanged)
        onCallFlagsChanged();
}

// ---------------------------------------------------------------- dial pad

void ActionBar::dialPadKeyClick(NuoImage *key)
{
    const QString handler = key->objectName() + QStringLiteral("Click");
    Guarded("TfrmPrincipal", handler.toLatin1().constData(), LOG_APP, [&] {
        // The digit comes from the key's "digit" property as a string; a key without that property
        // sends an empty string.
        if (m_commands)
            m_commands->SendDigit(key->property("digit").toString());
        return true;
    });
}

void ActionBar::dialPadKeyHover(NuoImage *key, bool bEntered)
{
    const QString handler = key->objectName() + (bEntered ? QStringLiteral("MouseEnter")
                                                          : QStringLiteral("MouseLeave"));
    Guarded("TfrmPrincipal", handler.toLatin1().constData(), LOG_APP, [&] {
        // While the dial pad is blocked, keys keep their picture, both on hover and for
        // showDialPadKeyPressed.
        if (MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked)
            return true;
        const int normal = key->property("normalPicture").toInt();
        // The hover or pressed picture is the next index after normalPicture; for example, normal
        // 40 shows 41.
        key->setItem(bEntered ? normal + 1 : normal);
        return true;
    });
}

void ActionBar::showDialPadKeyPressed(QChar digit, bool bPressed)
{
    // Every key whose digit matches is updated. A press shows the hover picture and a release
    // restores the normal one, both through the hover handler.
    for (NuoImage *key : m_dialPadKeys) {
        if (key->property("digit").toString() == QString(digit))
            dialPadKeyHover(key, bPressed);
    }
}
