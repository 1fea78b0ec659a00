// The CTI client's connection and stream records back to a fresh start:
// no connection, no counts, no unfinished tail. The tables are left to the
// caller (reallocating them is slow; many tests reset only followed entries).
#pragma once

#include "Records.h"

inline void ResetCtiStreamRecords(TCTIManagerInfo &info)
{
    info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    info.nTotalSocketReadEvents = 0;
    info.nTotalProcessedEvents = 0;
    info.bReconnecting = false;
    info.sSaveLastPartOfMessage.clear();
    info.bSaveLastPartOverflow = false;
}
