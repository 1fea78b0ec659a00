// Short names for the telephone's records, for the telephony sources (local to
// each source, so they clash with nothing elsewhere).
#pragma once

#include "Records.h"

static inline TTelephonyInfo &Tel()
{
    return MyAppControl.MyTelephonyInfo;
}

static inline TTransferCallInfo &Transfer()
{
    return MyAppControl.MyTelephonyInfo.MyTransferCallInfo;
}
