// A stand-in for the window's PBX panels: each call becomes one VERBOSE line.
#include "CtiPanelLogView.h"

#include "CtiLog.h"

// Writes the space and number under the source name TValidate.UpdateParkinglotInfo, but only while
// verbose CTI logging is on; it always returns True, so a caller never sees a failed panel update
// from this view.
bool CtiPanelLogView::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
    if (CtiVerboseLogOn())
        WriteLog(QStringLiteral("TValidate.UpdateParkinglotInfo"), LOG_APP,
                 QStringLiteral("Space %1: %2").arg(nParkinglotSpace).arg(sPhoneNumber),
                 LOG_VERBOSE);
    return true;
}

// Only the extension number is logged; its state in the client table is not read.
bool CtiPanelLogView::UpdatePeerInfo(int nPeerNumber)
{
    if (CtiVerboseLogOn())
        WriteLog(QStringLiteral("TValidate.UpdatePeerInfo"), LOG_APP,
                 QStringLiteral("Extension %1").arg(nPeerNumber), LOG_VERBOSE);
    return true;
}

bool CtiPanelLogView::UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos)
{
    // The arguments are placed queue first, then join or leave, then the slot, giving lines such
    // as "Queue 10001 join slot 3".
    if (CtiVerboseLogOn())
        WriteLog(QStringLiteral("TValidate.UpdateQueueInfo"), LOG_APP,
                 QStringLiteral("Queue %1 %2 slot %3")
                     .arg(nQueueNumber)
                     .arg(bEnterQueue ? QStringLiteral("join") : QStringLiteral("leave"))
                     .arg(nQueueCallerPos),
                 LOG_VERBOSE);
    return true;
}

// Only the status text reaches the log; bHasColour and nColour are ignored.
void CtiPanelLogView::UpdateCTIStatusBar(const TCtiStatus &status)
{
    if (CtiVerboseLogOn())
        WriteLog(QStringLiteral("TValidate.UpdateCTIStatusBar"), LOG_APP, status.sText,
                 LOG_VERBOSE);
}
