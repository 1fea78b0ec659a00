// What clicks on the PBX cards ask of the telephone. The telephony
// controller implements it; the window only decides which call to make.
#pragma once

#include <QString>

class TelephonyCommands {
public:
    virtual ~TelephonyCommands() = default;
    // Dials a number (an extension, "*98" + extension, a pick-up code).
    virtual bool Dial(const QString &sNumber) = 0;
    // Starts a consultation to sDest; bIsPark when it parks or picks up a
    // parked call. False when it could not start.
    virtual bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark) = 0;
    virtual bool CancelAttendedOrSwappedTransfer() = 0;
};
