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

// The telephone panel's record: the number being typed, the last calls.
static inline TWindowControlComponentInfo &Panel()
{
    return MyWindowComponentInfo.MyPanelTelephonyInfo;
}
