// A stand-in for the window's PBX panels: it only logs what it is asked.
#pragma once

#include "CtiPanelView.h"

class CtiPanelLogView : public CtiPanelView
{
public:
    bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber) override;
    bool UpdatePeerInfo(int nPeerNumber) override;
    bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos) override;
    void UpdateCTIStatusBar(const TCtiStatus &status) override;
};
