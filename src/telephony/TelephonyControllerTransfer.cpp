// TelephonyController: blind transfer and the consultation (attended)
// transfer, which also parks calls, with its tray balloons.
#include "TelephonyController.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "TelephonyGuard.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"
#include "EngineAdapter.h"

namespace TelephonyController {

// An empty number fails. Not being in a call shows a message but still returns true. If the engine
// refuses, the call is left as it is.
bool BlindTransfer(const QString &sNumber)
{
    return Guarded("TValidateTelephony", "BlindTransfer", LOG_VALIDATE, [&] {
        if (sNumber.isEmpty()) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1007));
            return false;
        }
        if (Tel().tSIPState != STATE_INCALL) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1006));
            return true;
        }
        // Accepted: the far end takes the caller over and our leg ends now.
        if (Vax && Vax->BlindTransfer(0, sNumber))
            HangUp(HANGUP_ENDED);
        return true;
    });
}

// The state is reset directly rather than through EnterTransferState. So no balloon appears and
// the controls are not redrawn here. Both the number box text and the stored digits are cleared.
bool CancelBlindTransfer()
{
    return Guarded("TValidateTelephony", "CancelBlindTransfer", LOG_VALIDATE, [&] {
        Transfer().tTransferState = TRANSFER_NONE;
        if (Vax)
            Vax->CancelBlindTransfer(0);
        TelephonyView()->SetNumberText(CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder));
        MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits.clear();
        return true;
    });
}

// This is called twice for one transfer: once from TRANSFER_NONE to start, once from
// TRANSFER_INCALL to join. In the dialing and abort states, it does nothing and returns true.
bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark)
{
    return Guarded("TValidateTelephony", "AttendedOrSwappedTransfer", LOG_VALIDATE, [&] {
        if (sDest.isEmpty()) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_6001));
            return false;
        }
        if (Tel().tSIPState != STATE_INCALL) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1006));
            return false;
        }
        switch (Transfer().tTransferState) {
        case TRANSFER_NONE:
            // Start: hold A and call the destination on line 1.
            Transfer().sTransferDest = sDest;
            // Marking the service lets SetAttendedOrSwappedTransferState join automatically once
            // the parking space answers.
            if (bIsPark)
                Transfer().tTransferService = TRANSFER_SERVICE_PARKINGLOT;
            // A refused dial is undone through CancelAttendedOrSwappedTransfer. That also resets
            // nLineNumber to -1 and redraws the state.
            if (!Vax || !Vax->DialAttendedOrSwappedTransfer(0, sDest)) {
                CancelAttendedOrSwappedTransfer();
                return false;
            }
            // This shows the dialing balloon and refreshes the controls through
            // SetAttendedOrSwappedTransferState.
            EnterTransferState(TRANSFER_DIALING, 0);
            return true;
        case TRANSFER_INCALL:
            // Complete: C has answered, join A to C.
            if (!Vax || !Vax->JoinAttendedOrSwappedTransfer(0, Transfer().nLineNumber)) {
                CancelAttendedOrSwappedTransfer();
                return false;
            }
            // Over before line C closes, so that C's end is not taken for
            // the consulted party hanging up. Line 0 stays in the call
            // until its end is reported.
            EnterTransferState(TRANSFER_NONE, 0);
            Vax->CancelAttendedOrSwappedTransfer(Transfer().nLineNumber);
            // With -1 no line number matches. OnDisconnected and OnConnected then ignore any later
            // event for the old consultation line.
            Transfer().nLineNumber = -1;
            return true;
        default:
            return true;
        }
    });
}

// The state goes to NONE before the engine drops the line. A disconnect reported meanwhile
// therefore does not find TRANSFER_INCALL and abort again. SetState then redraws the whole
// display.
bool CancelAttendedOrSwappedTransfer()
{
    return Guarded("TValidateTelephony", "CancelAttendedOrSwappedTransfer", LOG_VALIDATE, [&] {
        EnterTransferState(TRANSFER_NONE, 0);
        if (Vax)
            Vax->CancelAttendedOrSwappedTransfer(Transfer().nLineNumber);
        Transfer().nLineNumber = -1;
        SetState(false, 0);
        return true;
    });
}

// The status code appears only for a dial error. For example, ConsultationFailed(503) enters
// TRANSFER_DIAL_ERROR and the balloon reads the failure text plus " (503)".
bool SetAttendedOrSwappedTransferState(int nStatusCode)
{
    return Guarded("TValidateTelephony", "SetAttendedOrSwappedTransferState", LOG_VALIDATE, [&] {
        ITelephonyView *view = TelephonyView();
        switch (Transfer().tTransferState) {
        case TRANSFER_NONE:
            break;
        case TRANSFER_DIALING:
            view->ShowTrayIconMessage(MSG_TRAYINFO, CatalogueText(Cat::UI_STATE_DIALING), 2);
            break;
        case TRANSFER_DIAL_BUSY:
            view->ShowTrayIconMessage(MSG_TRAYWARNING, CatalogueText(Cat::UI_STATE_DEST_BUSY), 3);
            break;
        case TRANSFER_DIAL_NOANSWER:
            view->ShowTrayIconMessage(MSG_TRAYWARNING,
                                      CatalogueText(Cat::UI_STATE_DEST_NO_ANSWER), 3);
            break;
        case TRANSFER_DIAL_ERROR:
            view->ShowTrayIconMessage(MSG_TRAYERROR,
                                      CatalogueText(Cat::UI_STATE_DIAL_FAILED) +
                                          QStringLiteral(" (") + QString::number(nStatusCode) +
                                          QStringLiteral(")"),
                                      3);
            break;
        case TRANSFER_INCALL:
            // A parking space is joined at once, without telling the operator.
            if (Transfer().tTransferService == TRANSFER_SERVICE_PARKINGLOT)
                AttendedOrSwappedTransfer(Transfer().sTransferDest, true);
            else
                view->ShowTrayIconMessage(MSG_TRAYINFO,
                                          CatalogueText(Cat::UI_BALLOON_DEST_ANSWERED), 2);
            break;
        case TRANSFER_INCALL_A_ABORT:
            view->ShowTrayIconMessage(MSG_TRAYINFO, CatalogueText(Cat::MSG_6003), 3);
            break;
        case TRANSFER_INCALL_C_ABORT:
            view->ShowTrayIconMessage(MSG_TRAYWARNING, CatalogueText(Cat::MSG_6004), 3);
            break;
        }
        // This always runs after any balloon and unblocks the dial pad whatever tSIPState is.
        BlockDialPadPanel(false);
        return true;
    });
}

bool SwapLinesSwappedTransfer(TSwappedTransferLineType_OPT tType)
{
    return Guarded("TValidateTelephony", "SwapLinesSwappedTransfer", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->SwapLinesSwappedTransfer(tType, 0, Transfer().nLineNumber);
        return true;
    });
}

}  // namespace TelephonyController
