// The operator's transfer actions over the telephony controller, with the
// checks of the CTI tables and the tray balloons.
#pragma once

#include "TransferActions.h"

class PanelHost;

class TransferActionsAdapter : public TransferActions
{
public:
    // Balloons go to host.
    explicit TransferActionsAdapter(PanelHost &host) : m_host(host) {}

    bool ParkInSlot(int nSlot) override;
    bool TransferToNumber(const QString &sNumber, bool bExtensionCard) override;
    bool CancelTransfer() override;

private:
    PanelHost &m_host;
};
