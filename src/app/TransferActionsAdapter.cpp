// Park in a slot, blind transfer, cancel: the checks before the controller.
#include "TransferActionsAdapter.h"

#include <exception>
#include <utility>

#include "Catalogue.h"
#include "Log.h"
#include "PanelHost.h"
#include "Records.h"
#include "TelephonyController.h"

namespace
{

// Only STATE_INCALL counts as a call, so in any other SIP state every transfer action returns
// false.
bool InCall()
{
    return MyAppControl.MyTelephonyInfo.tSIPState == STATE_INCALL;
}

// The log source is "TransferActions." plus the operation, for example
// "TransferActions.ParkInSlot".
void LogFailure(const char *operation, const std::exception &e)
{
    LogOperationError(QStringLiteral("TransferActions.") + QLatin1String(operation), LOG_APP,
                      QString::fromLocal8Bit(e.what()), QLatin1String(operation));
}

}  // namespace

// Each lookup is bounds-checked before indexing: nSlot must lie in [0, PARKING_CARDS), and the
// slot's PBX id must lie in PARKING_FIRST..PARKING_LAST before it indexes vParkinglotList.
bool TransferActionsAdapter::ParkInSlot(int nSlot)
{
    try {
        if (!InCall() || nSlot < 0 || nSlot >= PARKING_CARDS)
            return false;
        const int space =
            MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[nSlot].nPBXID;
        if (space < PARKING_FIRST || space > PARKING_LAST)
            return false;
        const TClientSocketParkinglotInfo &table =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList[space];
        // The lot must be configured and free. Otherwise a warning balloon shows for 3 seconds and
        // nothing is dialled.
        if (!table.bParkinglotUsed || table.tParkinglotState != PARKINGLOT_STATE_NOTINUSE) {
            m_host.ShowTrayIconMessage(MSG_TRAYWARNING, CatalogueText(Cat::MSG_6005), 3);
            return false;
        }
        m_host.ShowTrayIconMessage(MSG_TRAYINFO, CatalogueText(Cat::UI_BALLOON_PARKING_CALL), 2);
        // A slot is parked into by dialling its number + 100 (701 gives 801).
        if (!TelephonyController::AttendedOrSwappedTransfer(QString::number(space + 100), true)) {
            // A refused park is followed by a cancel call before false is returned.
            TelephonyController::CancelAttendedOrSwappedTransfer();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        LogFailure("ParkInSlot", e);
        return false;
    }
}

bool TransferActionsAdapter::TransferToNumber(const QString &sNumber, bool bExtensionCard)
{
    try {
        if (!InCall() || sNumber.isEmpty())
            return false;
        // Extension cards need a numeric extension in PEER_FIRST..PEER_LAST that is currently
        // available. For example, "20a" fails toInt and is refused. Numbers not from an extension
        // card skip these checks.
        if (bExtensionCard) {
            bool bNumber = false;
            const int extension = sNumber.toInt(&bNumber);
            if (!bNumber || extension < PEER_FIRST || extension > PEER_LAST)
                return false;
            const TClientSocketPeerInfo &peer =
                MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList[extension];
            if (peer.nPeerState != PEER_STATE_AVAILABLE)
                return false;
        }
        m_host.ShowTrayIconMessage(MSG_TRAYINFO,
                                   CatalogueText(Cat::UI_BALLOON_DIALING_USER) + sNumber, 2);
        if (!TelephonyController::BlindTransfer(sNumber)) {
            // A failed blind transfer is followed by CancelBlindTransfer, not the
            // attended-transfer cancel.
            TelephonyController::CancelBlindTransfer();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        LogFailure("TransferToNumber", e);
        return false;
    }
}

bool TransferActionsAdapter::CancelTransfer()
{
    try {
        // A negative line number means there is no transfer to cancel, so the method returns false
        // without calling the controller.
        if (MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber < 0)
            return false;
        return TelephonyController::CancelAttendedOrSwappedTransfer();
    } catch (const std::exception &e) {
        LogFailure("CancelTransfer", e);
        return false;
    }
}
