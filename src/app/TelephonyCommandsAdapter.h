// Hands the window's card clicks to the telephony controller.
#pragma once

#include "TelephonyCommands.h"

class TelephonyCommandsAdapter : public TelephonyCommands {
public:
    bool Dial(const QString &sNumber) override;
    bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark) override;
    bool CancelAttendedOrSwappedTransfer() override;
};
