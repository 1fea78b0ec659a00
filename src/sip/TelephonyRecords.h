// Short names for the telephone's records, for the telephony sources.
#pragma once

#include "Records.h"

inline TTelephonyInfo &Tel()
{
    return MyAppControl.MyTelephonyInfo;
}

inline TTransferCallInfo &Transfer()
{
    return MyAppControl.MyTelephonyInfo.MyTransferCallInfo;
}
