// Names of the telephony controls and the controller's current view.
#include "TelephonyView.h"

#include "LoggingTelephonyView.h"

namespace {

ITelephonyView *g_view = nullptr;

const char *const kControlNames[TELEPHONY_CONTROL_COUNT] = {
    "imgTelephonyAutoAnswer",
    "imgTelephonyDND",
    "imgTelephonyBlindTransfer",
    "imgTelephonyAttendedTransfer",
    "imgTelephonySwappedTransfer",
    "cboTelephonyConference",
    "cmdTelephonyConference",
    "cboTelephonyRoute",
    "imgTelephonyDialHangup",
    "imgTelephonyMicMute",
    "imgTelephonyCallRingingReject",
    "barTelephonyACMic",
    "barTelephonyACSpk",
    "barTelephonyACDTMF",
    "barTelephonyACRing",
    "imgTelephonyACMicUp",
    "imgTelephonyACMicDown",
    "imgTelephonyACSpkUp",
    "imgTelephonyACSpkDown",
    "imgTelephonyACDTMFUp",
    "imgTelephonyACDTMFDown",
    "imgTelephonyACRingUp",
    "imgTelephonyACRingDown",
    "imgTelephonyACMic",
    "imgTelephonyACSpk",
    "imgTelephonyACDTMF",
    "imgTelephonyACRing",
    "cboTelephonyNumber",
    "imgTelephonyDPD0",
    "imgTelephonyDPD1",
    "imgTelephonyDPD2",
    "imgTelephonyDPD3",
    "imgTelephonyDPD4",
    "imgTelephonyDPD5",
    "imgTelephonyDPD6",
    "imgTelephonyDPD7",
    "imgTelephonyDPD8",
    "imgTelephonyDPD9",
    "imgTelephonyDPDStar",
    "imgTelephonyDPDPoundKey",
    "imgTelephonyHold",
    "imgTelephonyConference",
    "imgTelephonyVoiceMail",
};

}  // namespace

const char *TelephonyControlName(TTelephonyControl control)
{
    return control < TELEPHONY_CONTROL_COUNT ? kControlNames[control] : "";
}

ITelephonyView *TelephonyView()
{
    if (g_view)
        return g_view;
    static LoggingTelephonyView fallback;
    return &fallback;
}

void SetTelephonyView(ITelephonyView *view)
{
    g_view = view;
}
