// TelephonyController: publishing the call state on the call display, the
// telephony controls and the status bar.
#include "TelephonyController.h"

#include "Catalogue.h"
#include "EngineAdapter.h"
#include "TelephonyCallerDisplay.h"
#include "TelephonyGuard.h"
#include "TelephonyStatusBar.h"
#include "TelephonyView.h"

namespace {

// Looked up by the numeric tSIPState, so the order of the names has to follow the state numbering.
// The code relies on that numbering elsewhere too: "<= STATE_REGISTERING" takes the first four
// states and "<= STATE_RINGING" bounds this table.
const char *const kStateNames[] = {
    "STATE_NONE",      "STATE_ONLINE",    "STATE_OFFLINE",       "STATE_REGISTERING",
    "STATE_INCALL",    "STATE_DIALING",   "STATE_DIAL_BUSY",     "STATE_DIAL_NOANSWER",
    "STATE_DIAL_ERROR", "STATE_RINGING",
};

// The call display of one state; "unchanged" states keep caption and hint.
void WriteCallDisplay(ITelephonyView *view, const TTelephonyInfo &tel)
{
    // Without a call the tray names nobody.
    if (tel.tSIPState <= STATE_REGISTERING)
        view->SetTrayCaller(QString());
    // Every state sets the panel colour. Only the idle states and the in-call state write number
    // text. Dialing and the three dial-failure states leave the number box as it stands.
    switch (tel.tSIPState) {
    case STATE_NONE:
    case STATE_OFFLINE: {
        const QString sText = CatalogueText(Cat::UI_STATE_UNREGISTERED);
        view->SetCallNumber(sText, sText);
        view->SetCallPanelColour(CALL_PANEL_IDLE);
        break;
    }
    case STATE_ONLINE: {
        const QString sText = CatalogueText(Cat::UI_STATE_AVAILABLE);
        view->SetCallNumber(sText, sText);
        view->SetCallPanelColour(CALL_PANEL_IDLE);
        break;
    }
    case STATE_REGISTERING: {
        const QString sText = CatalogueText(Cat::UI_STATE_REGISTERING);
        view->SetCallNumber(sText, sText);
        view->SetCallPanelColour(CALL_PANEL_IDLE);
        break;
    }
    case STATE_INCALL: {
        // The caller named while ringing stays named once answered.
        const QString sCaller = TelephonyCallerDisplay::CurrentCaller();
        view->SetCallNumber(sCaller, sCaller);
        view->SetCallPanelColour(CALL_PANEL_ACTIVE);
        // The tray caller is set only here and cleared only for the idle states above. Dialing,
        // failed-dial and ringing states leave it as it was.
        view->SetTrayCaller(sCaller);
        break;
    }
    case STATE_DIALING:
        view->SetCallPanelColour(CALL_PANEL_ACTIVE);
        break;
    case STATE_DIAL_BUSY:
    case STATE_DIAL_NOANSWER:
    case STATE_DIAL_ERROR:
        view->SetCallPanelColour(CALL_PANEL_IDLE);
        break;
    case STATE_RINGING:
        view->SetCallPanelColour(CALL_PANEL_ACTIVE);
        // Any exception from bringing the window up is swallowed, so WriteCallDisplay returns
        // normally and SetState goes on to the encryption, buttons and status bar.
        try {
            view->ShowFromTray();
        } catch (...) {
            // The ringing call is shown in the call panel even when the window stays hidden.
        }
        break;
    }
}

}  // namespace

namespace TelephonyController {

// Both parameters are ignored; everything comes from MyTelephonyInfo, which EnterState has just
// changed. The body always returns true, so a false result can only come from Guarded itself. The
// order matters: hold and the missed-call flag are cleared before the dial pad and status bar are
// redrawn from them.
bool SetState(bool, int)
{
    return Guarded("TValidateTelephony", "SetState", LOG_VALIDATE, [&] {
        TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
        ITelephonyView *view = TelephonyView();
        // The bound keeps the kStateNames index in range. A larger value skips only this log line
        // and still runs everything below.
        if (tel.tSIPState <= STATE_RINGING)
            WriteLog(QStringLiteral("TValidateTelephony.SetState"), LOG_VALIDATE,
                     QStringLiteral("State: ") + QLatin1String(kStateNames[tel.tSIPState]) +
                         QStringLiteral(" (") + QString::number(tel.tSIPState) +
                         QStringLiteral(")."),
                     LOG_VERBOSE);
        // Hold belongs to a call: the next call starts off hold.
        if (tel.tSIPState != STATE_INCALL)
            tel.bInHold = false;
        WriteCallDisplay(view, tel);
        // The lock shows only in a call and only when an engine exists. Vax is tested before it is
        // used.
        view->SetCallEncrypted(tel.tSIPState == STATE_INCALL && Vax && Vax->IsCallEncrypted());
        view->CallStateChanged();
        // The missed-call mark lasts only while the phone stays online. For example, moving to
        // STATE_DIALING to call back clears it.
        if (tel.tSIPState != STATE_ONLINE)
            tel.bHasMissedCall = false;
        // True exactly for the three states without a registration, where nothing can be dialled.
        const bool bBlock = tel.tSIPState == STATE_NONE || tel.tSIPState == STATE_OFFLINE ||
                            tel.tSIPState == STATE_REGISTERING;
        BlockDialPadPanel(bBlock);
        TelephonyStatusBar::UpdateTelephonyStatusBar();
        // Runs last, after the controls already show the new state.
        ApplyPendingSIPRestart();
        return true;
    });
}

// The buttons are first all enabled, then narrowed by tSIPState and the transfer state. bBlock
// only governs the audio levels, number box and dial pad. If the guarded body fails, the cursor is
// restored.
bool BlockDialPadPanel(bool bBlock)
{
    ITelephonyView *view = TelephonyView();
    const bool bResult = Guarded("TValidateTelephony", "BlockDialPadPanel", LOG_VALIDATE, [&] {
        const TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
        const TTransferState_OPT tTransfer = tel.MyTransferCallInfo.tTransferState;
        view->EnableCallButtons();

        // Per state: transfers, conference, route, dial/hang-up and its face, mic mute.
        const auto transfers = [&](bool bOn) { view->EnableTransferButtons(bOn); };
        const auto conference = [&](bool bOn) { view->EnableConferenceList(bOn); };
        // The arguments are: route list locked, dial/hang-up enabled, its face (kDial or kHangUp),
        // and mic mute shown.
        const auto rest = [&](bool bRouteLocked, bool bDialHangup, bool bHangUp,
                              bool bMicMuteShown) {
            view->LockRouteList(bRouteLocked);
            view->EnableDialHangUp(bDialHangup);
            try {
                view->ShowDialOrHangUp(bHangUp);
            } catch (...) {
                // A missing picture leaves the button usable; the other controls still follow.
            }
            view->ShowMicMute(bMicMuteShown);
        };
        constexpr bool kDial = false;
        constexpr bool kHangUp = true;
        switch (tel.tSIPState) {
        case STATE_NONE:
        case STATE_OFFLINE:
        case STATE_REGISTERING:
            transfers(false);
            conference(false);
            rest(true, false, kDial, true);
            break;
        case STATE_ONLINE:
            transfers(false);
            if (tTransfer == TRANSFER_NONE) {
                conference(true);
                rest(false, true, kDial, true);
            } else {
                conference(false);
                rest(true, true, kHangUp, true);
            }
            break;
        case STATE_INCALL:
            if (tTransfer == TRANSFER_NONE) {
                transfers(true);
                conference(false);
                rest(true, true, kHangUp, true);
            } else if (tTransfer == TRANSFER_INCALL_A_ABORT) {
                transfers(false);
                conference(false);
                rest(true, true, kHangUp, true);
            } else {
                // A consultation runs: no blind transfer and no hang-up of A;
                // the hang-up button gives the consultation up.
                view->EnableBlindTransfer(false);
                conference(false);
                rest(true, true, kHangUp, true);
            }
            break;
        case STATE_DIALING:
        case STATE_DIAL_BUSY:
        case STATE_DIAL_NOANSWER:
        case STATE_DIAL_ERROR:
            transfers(false);
            conference(false);
            rest(true, true, kHangUp, true);
            break;
        // This is the only state that hides mic mute. The button keeps its dial face.
        case STATE_RINGING:
            transfers(false);
            conference(false);
            rest(true, true, kDial, false);
            break;
        }

        view->EnableAudioLevels(!bBlock);
        view->LockNumberBox(bBlock);
        view->EnableDialPad(!bBlock);
        // This records the block for code outside this function that reads the panel state.
        MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked = bBlock;
        return true;
    });
    if (!bResult)
        view->RestoreCursor();
    return bResult;
}

// Turning ringing off always writes the "available" text, whatever tSIPState is at that moment.
bool SetRingMode(bool bRinging)
{
    return Guarded("TValidateTelephony", "SetRingMode", LOG_VALIDATE, [&] {
        ITelephonyView *view = TelephonyView();
        view->ShowRinging(bRinging);
        if (bRinging) {
            TelephonyCallerDisplay::ShowRingingCaller();
            return true;
        }
        const QString sText = CatalogueText(Cat::UI_STATE_AVAILABLE);
        view->SetCallNumber(sText, sText);
        return true;
    });
}

}  // namespace TelephonyController
