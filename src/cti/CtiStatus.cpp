// The CTI status text and colour per connection state.
#include "CtiStatus.h"

#include "Catalogue.h"

namespace CtiClient
{

TCtiStatus GetCTIStatus(const TCTIManagerInfo &info)
{
    // A default TCtiStatus has bHasColour False, and every early return below keeps it that way.
    TCtiStatus status;
    status.sText = CatalogueText(Cat::UI_CTI_PREFIX);
    const TCatalogueEntry *entry = nullptr;
    // Red stays the colour for NONE, STARTING and CLOSING, which set no colour of their own; the
    // five authentication steps switch to yellow and RUNNING to green.
    uint32_t colour = CTI_COLOUR_RED;
    switch (info.tMainSocketClientStateMachine) {
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE:
            entry = &Cat::UI_CTI_STATE_NONE;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING:
            entry = &Cat::UI_CTI_STATE_STARTING;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1:
            entry = &Cat::UI_CTI_STATE_STEP1;
            colour = CTI_COLOUR_YELLOW;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2:
            entry = &Cat::UI_CTI_STATE_STEP2;
            colour = CTI_COLOUR_YELLOW;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3:
            entry = &Cat::UI_CTI_STATE_STEP3;
            colour = CTI_COLOUR_YELLOW;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4:
            entry = &Cat::UI_CTI_STATE_STEP4;
            colour = CTI_COLOUR_YELLOW;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5:
            entry = &Cat::UI_CTI_STATE_STEP5;
            colour = CTI_COLOUR_YELLOW;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING:
            entry = &Cat::UI_CTI_STATE_RUNNING;
            colour = CTI_COLOUR_GREEN;
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_CLOSING:
            entry = &Cat::UI_CTI_STATE_CLOSING;
            break;
    }
    // A state value that matches no case leaves entry null. The result is then the prefix alone
    // with no colour, so the indicator keeps whatever it showed before.
    if (!entry)
        return status;
    status.sText += CatalogueText(*entry);
    // Only RUNNING appends counters. With 120 socket reads and 118 processed events, the text ends
    // in " (" + the total label + "120/118)".
    if (info.tMainSocketClientStateMachine == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING) {
        status.sText += QStringLiteral(" (") + CatalogueText(Cat::UI_CTI_TOTAL_PROCESSED) +
                        QString::number(info.nTotalSocketReadEvents) + QLatin1Char('/') +
                        QString::number(info.nTotalProcessedEvents) + QLatin1Char(')');
    }
    // The colour is marked as present only after a known state has been found.
    status.bHasColour = true;
    status.nColour = colour;
    return status;
}

}  // namespace CtiClient
