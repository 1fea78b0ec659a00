// A telephony view for tests: it records every call in order and keeps the
// last value of everything shown, so a test can ask what the operator sees.
#pragma once

#include "Catalogue.h"
#include "TelephonyView.h"

#include <QMap>
#include <QStringList>

// The window's controls the controller's words reach, by the names the
// window gives them: the recording view keeps each one's state.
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
    // Must stay last: it counts the controls above and sizes the name table, so a control added
    // after it would have no name.
    TELEPHONY_CONTROL_COUNT
};

// The control's object name in the window ("imgTelephonyHold").
inline const char *TelephonyControlName(TTelephonyControl control)
{
    // Indexed by enum value, so the entries follow the enum's order exactly; adding a control
    // means adding its name at the same position, or every later name shifts by one.
    static const char *const names[TELEPHONY_CONTROL_COUNT] = {
        "imgTelephonyAutoAnswer", "imgTelephonyDND", "imgTelephonyBlindTransfer",
        "imgTelephonyAttendedTransfer", "imgTelephonySwappedTransfer", "cboTelephonyConference",
        "cmdTelephonyConference", "cboTelephonyRoute", "imgTelephonyDialHangup",
        "imgTelephonyMicMute", "imgTelephonyCallRingingReject", "barTelephonyACMic",
        "barTelephonyACSpk", "barTelephonyACDTMF", "barTelephonyACRing", "imgTelephonyACMicUp",
        "imgTelephonyACMicDown", "imgTelephonyACSpkUp", "imgTelephonyACSpkDown",
        "imgTelephonyACDTMFUp", "imgTelephonyACDTMFDown", "imgTelephonyACRingUp",
        "imgTelephonyACRingDown", "imgTelephonyACMic", "imgTelephonyACSpk", "imgTelephonyACDTMF",
        "imgTelephonyACRing", "cboTelephonyNumber", "imgTelephonyDPD0", "imgTelephonyDPD1",
        "imgTelephonyDPD2", "imgTelephonyDPD3", "imgTelephonyDPD4", "imgTelephonyDPD5",
        "imgTelephonyDPD6", "imgTelephonyDPD7", "imgTelephonyDPD8", "imgTelephonyDPD9",
        "imgTelephonyDPDStar", "imgTelephonyDPDPoundKey", "imgTelephonyHold",
        "imgTelephonyConference", "imgTelephonyVoiceMail",
    };
    // A value at or past the count, such as one cast from a larger number, gives an empty name
    // instead of reading beyond the table.
    return control < TELEPHONY_CONTROL_COUNT ? names[control] : "";
}

// The dial/hang-up button's pictures in the window.
constexpr int PICTURE_DIAL = 31;
// ShowDialOrHangUp stores one of these two in nPicture, so tests compare nPicture against them.
constexpr int PICTURE_HANGUP = 33;

// One tray message with the arguments ShowTrayIconMessage received; vBalloons keeps them in
// arrival order.
struct TBalloon {
    TTrayMessages_OPT tType;
    QString sMessage;
    int nSeconds;
};

// Keeps two records: vCalls, a log of some calls in order, and fields holding the latest value
// shown; the enable, lock, status-panel and operator-name calls only update the fields, so tests
// check those through the fields and Enabled, Visible and ReadOnly.
class RecordingTelephonyView : public ITelephonyView {
public:
    // Every call as "Name(arg, ...)", in order.
    QStringList vCalls;
    QString sCaption, sHint, sDuration, sNumberText, sOperatorName, sTrayCaller;
    uint32_t nPanelColour = 0;
    int nPicture = 0;
    int nCaret = 0;
    int nSelection = 0;  // the selection the box reports
    QStringList vItems;
    QMap<int, QString> vStatusPanels;
    QList<TBalloon> vBalloons;
    // Each map holds only controls the controller has spoken of; the accessors below supply the
    // default for the rest.
    QMap<TTelephonyControl, bool> vEnabled, vVisible, vReadOnly;
    int nFlashOn = 0, nFlashOff = 0, nForeground = 0, nFromTray = 0, nBlinkStarts = 0;
    int nTransferFailures = 0;

    // Assigning a freshly built view returns every field to its starting value, bCallEncrypted and
    // nEncryptedShown included.
    void Reset()
    {
        *this = RecordingTelephonyView();
    }
    int Count(const QString &sPrefix) const
    {
        // Matches by prefix, so "SetCallNumber(" counts every such call whatever its arguments.
        int n = 0;
        for (const QString &call : vCalls)
            n += call.startsWith(sPrefix) ? 1 : 0;
        return n;
    }
    // A control never mentioned counts as disabled, visible and not read-only.
    bool Enabled(TTelephonyControl c) const { return vEnabled.value(c, false); }
    bool Visible(TTelephonyControl c) const { return vVisible.value(c, true); }
    bool ReadOnly(TTelephonyControl c) const { return vReadOnly.value(c, false); }

    void SetCallNumber(const QString &caption, const QString &hint) override
    {
        sCaption = caption;
        sHint = hint;
        vCalls << QStringLiteral("SetCallNumber(%1, %2)").arg(caption, hint);
    }
    // Not recorded: the state tables list what the display shows.
    void CallStateChanged() override {}
    void SetCallPanelColour(uint32_t rgb) override
    {
        nPanelColour = rgb;
        // The colour is written as six lowercase hex digits with leading zeros, so 0x00ff00 logs
        // as "SetCallPanelColour(00ff00)".
        vCalls << QStringLiteral("SetCallPanelColour(%1)").arg(rgb, 6, 16, QLatin1Char('0'));
    }
    // Kept apart from vCalls: every state change publishes it.
    void SetCallEncrypted(bool bEncrypted) override
    {
        // nEncryptedShown counts only the calls that turned encryption on, while bCallEncrypted
        // keeps the last value.
        bCallEncrypted = bEncrypted;
        if (bEncrypted)
            ++nEncryptedShown;
    }
    bool bCallEncrypted = false;
    int nEncryptedShown = 0;
    void SetCallDuration(const QString &text) override
    {
        sDuration = text;
        vCalls << QStringLiteral("SetCallDuration(%1)").arg(text);
    }
    // The controller's words, kept per control.
    void EnableCallButtons() override
    {
        // Only ever enables: no other method of this view touches these nine controls, so they
        // stay enabled until Reset.
        SetEnabled({imgTelephonyAutoAnswer, imgTelephonyDND, imgTelephonyHold,
                    imgTelephonyConference, imgTelephonyVoiceMail, imgTelephonyACMic,
                    imgTelephonyACSpk, imgTelephonyACDTMF, imgTelephonyACRing},
                   true);
    }
    void EnableTransferButtons(bool bEnabled) override
    {
        SetEnabled({imgTelephonyBlindTransfer, imgTelephonyAttendedTransfer,
                    imgTelephonySwappedTransfer},
                   bEnabled);
    }
    // Blind transfer is also set by EnableTransferButtons, and the later call wins:
    // EnableTransferButtons(false) then EnableBlindTransfer(true) leaves only blind transfer
    // enabled.
    void EnableBlindTransfer(bool bEnabled) override
    {
        SetEnabled({imgTelephonyBlindTransfer}, bEnabled);
    }
    void EnableConferenceList(bool bEnabled) override
    {
        SetEnabled({cboTelephonyConference, cmdTelephonyConference}, bEnabled);
    }
    // A locked list is recorded as read-only, not as disabled.
    void LockRouteList(bool bLocked) override { vReadOnly[cboTelephonyRoute] = bLocked; }
    void EnableDialHangUp(bool bEnabled) override
    {
        SetEnabled({imgTelephonyDialHangup}, bEnabled);
    }
    void ShowDialOrHangUp(bool bHangUp) override
    {
        // Only the picture changes; nothing goes into vCalls.
        nPicture = bHangUp ? PICTURE_HANGUP : PICTURE_DIAL;
    }
    void ShowMicMute(bool bShown) override { vVisible[imgTelephonyMicMute] = bShown; }
    void ShowRinging(bool bRinging) override
    {
        // Shares the mic-mute flag with ShowMicMute, so whichever of the two ran last decides it;
        // ringing hides mute and shows the reject button, and the end of ringing does the
        // opposite.
        vVisible[imgTelephonyMicMute] = !bRinging;
        vVisible[imgTelephonyCallRingingReject] = bRinging;
        vCalls << QStringLiteral("ShowRinging(%1)").arg(bRinging);
    }
    void EnableAudioLevels(bool bEnabled) override
    {
        SetEnabled({barTelephonyACMic, barTelephonyACSpk, barTelephonyACDTMF, barTelephonyACRing,
                    imgTelephonyACMicUp, imgTelephonyACMicDown, imgTelephonyACSpkUp,
                    imgTelephonyACSpkDown, imgTelephonyACDTMFUp, imgTelephonyACDTMFDown,
                    imgTelephonyACRingUp, imgTelephonyACRingDown},
                   bEnabled);
    }
    void EnableDialPad(bool bEnabled) override
    {
        SetEnabled({imgTelephonyDPD0, imgTelephonyDPD1, imgTelephonyDPD2, imgTelephonyDPD3,
                    imgTelephonyDPD4, imgTelephonyDPD5, imgTelephonyDPD6, imgTelephonyDPD7,
                    imgTelephonyDPD8, imgTelephonyDPD9, imgTelephonyDPDStar,
                    imgTelephonyDPDPoundKey},
                   bEnabled);
    }
    void LockNumberBox(bool bLocked) override { vReadOnly[cboTelephonyNumber] = bLocked; }
    void SetEnabled(std::initializer_list<TTelephonyControl> controls, bool bEnabled)
    {
        for (TTelephonyControl control : controls)
            vEnabled[control] = bEnabled;
    }
    // What the box shows: the number, or its hint for an empty one.
    void ShowNumber(const QString &number) override
    {
        // An empty number shows the catalogue's placeholder, which is also what sNumberText and
        // the logged call hold; the selection drops to 0 as the new text replaces any selected
        // part.
        const QString text =
            number.isEmpty() ? CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder) : number;
        sNumberText = text;
        nSelection = 0;
        vCalls << QStringLiteral("ShowNumber(%1)").arg(text);
    }
    // The caret and selection are whatever the test or SetNumberCaret last stored, so a test sets
    // nCaret and nSelection to stand for where the operator has placed them.
    int NumberCaret() override { return nCaret; }
    int NumberSelectionLength() override { return nSelection; }
    void SetNumberCaret(int position) override { nCaret = position; }
    void SetNumberItems(const QStringList &items) override
    {
        vItems = items;
        vCalls << QStringLiteral("SetNumberItems(%1)").arg(items.join(QLatin1Char('|')));
    }
    void SetStatusPanelText(int panel, const QString &text) override
    {
        // Keeps the last text per panel number, unlogged.
        vStatusPanels[panel] = text;
    }
    void ShowTrayIconMessage(TTrayMessages_OPT type, const QString &message,
                             int timeoutSeconds) override
    {
        // Kept twice: as a TBalloon for field checks and as a log line for order checks.
        vBalloons.append({type, message, timeoutSeconds});
        vCalls << QStringLiteral("ShowTrayIconMessage(%1, %2, %3)")
                      .arg(type)
                      .arg(message)
                      .arg(timeoutSeconds);
    }
    bool SetWindowFlash(bool enable) override
    {
        (enable ? nFlashOn : nFlashOff)++;
        vCalls << QStringLiteral("SetWindowFlash(%1)").arg(enable);
        return true;
    }
    // Counted only, not logged.
    void ForceForegroundNoActivate() override { ++nForeground; }
    void ShowFromTray() override
    {
        ++nFromTray;
        vCalls << QStringLiteral("ShowFromTray()");
    }
    void SetTrayCaller(const QString &caller) override
    {
        sTrayCaller = caller;
        vCalls << QStringLiteral("SetTrayCaller(%1)").arg(caller);
    }
    void SetOperatorName(const QString &text) override { sOperatorName = text; }
    void ShowTelephonyPage() override { vCalls << QStringLiteral("ShowTelephonyPage()"); }
    // Counted apart from vCalls: the transfer tables list what the display shows.
    void TransferFailed() override { ++nTransferFailures; }
    void StartVoiceMailBlink() override
    {
        ++nBlinkStarts;
        vCalls << QStringLiteral("StartVoiceMailBlink()");
    }
    void RestoreCursor() override {}
};
