// The CTI status the status bar shows: text and indicator colour per
// connection state.
#pragma once

#include <QString>
#include <cstdint>

#include "Records.h"

struct TCtiStatus {
    QString sText;
    bool bHasColour = false;  // False: the indicator keeps its colour
    uint32_t nColour = 0;     // 0xRRGGBB
};

constexpr uint32_t CTI_COLOUR_RED = 0xFF0000;
constexpr uint32_t CTI_COLOUR_YELLOW = 0xFFFF00;
constexpr uint32_t CTI_COLOUR_GREEN = 0x008000;

namespace CtiClient
{
// "CTI: " + the state's text (in the current language); while running also
// " (" + "Total/Processed MSGs: " + read + "/" + processed + ")". A state
// outside the table gives the prefix alone and no colour.
TCtiStatus GetCTIStatus(const TCTIManagerInfo &info);
}  // namespace CtiClient
