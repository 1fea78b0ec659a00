// What the card columns need from the window around them.
#pragma once

#include "Records.h"
#include "ViewControl.h"

#include <QString>

class TelephonyCommands;

class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual void ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                                     int nTimeoutInSeconds) = 0;
    // The telephone the cards' clicks go to; nullptr while none is attached.
    virtual TelephonyCommands *telephonyCommands() const = 0;
    virtual bool ResizeWindow(bool bForced) = 0;
};
