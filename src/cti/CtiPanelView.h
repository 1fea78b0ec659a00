// What the CTI client asks of the window: the parking, extension and queue
// panels and the CTI status panel. The window implements it; until then a
// CtiPanelLogView stands in.
#pragma once

#include <QString>

#include "CtiStatus.h"

class CtiPanelView
{
public:
    virtual ~CtiPanelView() = default;
    // A parking event changed space nParkinglotSpace (701..801); the space's
    // state is already in the client table. False when the update failed.
    virtual bool UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber) = 0;
    // An extension event changed nPeerNumber (20001..30001).
    virtual bool UpdatePeerInfo(int nPeerNumber) = 0;
    // A caller joined (bEnterQueue True) or left queue nQueueNumber in caller
    // slot nQueueCallerPos (1..1000) of the client table.
    virtual bool UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos) = 0;
    // The CTI status panel shows a new text and, when given, colour.
    virtual void UpdateCTIStatusBar(const TCtiStatus &status) = 0;
    // A run of updates shown together begins and ends: the view may lay out
    // once at the end what they changed, instead of after each one.
    virtual void BeginPanelUpdates() {}
    virtual void EndPanelUpdates() {}
};
