// Card clicks to TValidateTelephony.
#include "TelephonyCommandsAdapter.h"

#include "TValidateTelephony.h"

bool TelephonyCommandsAdapter::Dial(const QString &sNumber)
{
    return TValidateTelephony::Dial(sNumber);
}

bool TelephonyCommandsAdapter::AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark)
{
    return TValidateTelephony::AttendedOrSwappedTransfer(sDest, bIsPark);
}

bool TelephonyCommandsAdapter::CancelAttendedOrSwappedTransfer()
{
    return TValidateTelephony::CancelAttendedOrSwappedTransfer();
}
