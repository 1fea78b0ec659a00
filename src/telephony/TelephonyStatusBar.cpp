// The telephone state text of the status bar.
#include "TelephonyStatusBar.h"

#include "Catalogue.h"
#include "TelephonyView.h"

QString TelephonyStatusText(TVaxSIPState_OPT tSIPState, TTransferState_OPT tTransferState)
{
    // Stays null for any state value no case names. The text then ends right after the caption and
    // ": ".
    const TCatalogueEntry *entry = nullptr;
    switch (tSIPState) {
    case STATE_NONE:
    case STATE_OFFLINE: entry = &Cat::UI_STATE_UNREGISTERED; break;
    // An Online state while a consultation is still running (TRANSFER_INCALL or
    // TRANSFER_INCALL_A_ABORT) gets the waiting-for-hang-up text instead of Available.
    case STATE_ONLINE:
        // Still talking to the consulted party after the first caller left.
        entry = (tTransferState == TRANSFER_INCALL || tTransferState == TRANSFER_INCALL_A_ABORT)
                    ? &Cat::UI_STATE_WAITING_HANGUP
                    : &Cat::UI_STATE_AVAILABLE;
        break;
    case STATE_REGISTERING: entry = &Cat::UI_STATE_REGISTERING; break;
    case STATE_INCALL: entry = &Cat::UI_STATE_IN_USE; break;
    case STATE_DIALING: entry = &Cat::UI_STATE_DIALING; break;
    case STATE_DIAL_BUSY: entry = &Cat::UI_STATE_DEST_BUSY; break;
    case STATE_DIAL_NOANSWER: entry = &Cat::UI_STATE_DEST_NO_ANSWER; break;
    case STATE_DIAL_ERROR: entry = &Cat::UI_STATE_DIAL_FAILED; break;
    case STATE_RINGING: entry = &Cat::UI_STATE_RINGING; break;
    }
    return CatalogueText(Cat::UI_lblTelephonist_Caption) + QStringLiteral(": ") +
           (entry ? CatalogueText(*entry) : QString());
}

namespace TelephonyStatusBar {

bool UpdateTelephonyStatusBar()
{
    // Any exception from reading the records or writing the panel is swallowed. The function
    // therefore returns True in every case, and a caller cannot tell a failed update.
    try {
        const TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
        // The text combines two records: the SIP state, and the consultation state kept in the
        // transfer record.
        TelephonyView()->SetStatusPanelText(
            2, TelephonyStatusText(tel.tSIPState, tel.MyTransferCallInfo.tTransferState));
    } catch (...) {
        // The status bar is only a display.
    }
    return true;
}

}  // namespace TelephonyStatusBar
