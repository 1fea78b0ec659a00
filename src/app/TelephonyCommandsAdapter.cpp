// Card clicks to TValidateTelephony.
#include "TelephonyCommandsAdapter.h"

#include "TelephonyController.h"

bool TelephonyCommandsAdapter::Dial(const QString &sNumber)
{
    return TelephonyController::Dial(sNumber);
}

bool TelephonyCommandsAdapter::AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark)
{
    return TelephonyController::AttendedOrSwappedTransfer(sDest, bIsPark);
}

bool TelephonyCommandsAdapter::CancelAttendedOrSwappedTransfer()
{
    return TelephonyController::CancelAttendedOrSwappedTransfer();
}
