// Cutting the CTI event stream into blocks and applying each one to the
// client tables. A block runs from "Event:" to the empty line that closes
// it; text before "Event:" is discarded:
//   "Event: PeerStatus\r\nPeer: SIP/20001\r\nPeerStatus: Registered\r\n\r\n"
// Cutting moves an offset over the received bytes, so a read costs the same
// per event whatever its size, and only the unfinished tail is kept.
#pragma once

#include <string_view>

#include "Records.h"

class CtiPanelView;

// The unfinished tail never grows beyond this: a longer event block is
// dropped, up to its end.
constexpr qsizetype CTI_TAIL_LIMIT = 1024 * 1024;

class CtiBlockSink
{
public:
    virtual ~CtiBlockSink() = default;
    // One finished block, from "Event:" through the CR LF before the empty
    // line; valid only during the call.
    virtual void eventBlock(std::string_view block) = 0;
};

struct TCtiCutResult {
    int nBlocks = 0;
    bool bOverflowStarted = false;  // a block outgrew the limit in this read
    qsizetype nDroppedBytes = 0;    // bytes of such blocks dropped in this read
};

// Cuts one received chunk, continuing the tail held in tail/bOverflow (the
// stream state of TCTIManagerInfo), and hands every finished block to the
// sink in order. If the sink throws, the caller must empty the tail.
TCtiCutResult CutEventStream(QByteArray &tail, bool &bOverflow, std::string_view chunk,
                             CtiBlockSink &sink);

namespace CtiClient
{
// The running-state read: cuts the chunk, and for each block counts it in
// nTotalProcessedEvents, logs it (VERBOSE) and applies it to the tables,
// calling the panel updates on the view. Returns the number of blocks.
int ProcessEventStream(TCTIManagerInfo &info, std::string_view chunk, CtiPanelView &view);
}  // namespace CtiClient
