// The window's operator input to TelephonyController.
#include "TelephonyCommandsAdapter.h"

#include "TelephonyController.h"

// Each method passes its arguments to the TelephonyController static of the same name and returns
// its result as is. The adapter keeps no state and adds no checks, so any rule about when an
// action is allowed lives in the controller.
bool TelephonyCommandsAdapter::Dial(const QString &sNumber)
{
    return TelephonyController::Dial(sNumber);
}

bool TelephonyCommandsAdapter::Answer()
{
    return TelephonyController::Answer();
}

bool TelephonyCommandsAdapter::HangUp(TelephonyController::THangUpReason tReason)
{
    return TelephonyController::HangUp(tReason);
}

bool TelephonyCommandsAdapter::SendDigit(const QString &sDigit)
{
    return TelephonyController::SendDigit(sDigit);
}

bool TelephonyCommandsAdapter::DeleteInNumber(bool bForward)
{
    return TelephonyController::DeleteInNumber(bForward);
}

bool TelephonyCommandsAdapter::ChooseNumber(const QString &sNumber)
{
    return TelephonyController::ChooseNumber(sNumber);
}

bool TelephonyCommandsAdapter::ClearNumber(bool bShowHint)
{
    return TelephonyController::ClearNumber(bShowHint);
}

// bIsPark is passed on unchanged, so the park-or-transfer decision is made by the controller.
bool TelephonyCommandsAdapter::AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark)
{
    return TelephonyController::AttendedOrSwappedTransfer(sDest, bIsPark);
}

bool TelephonyCommandsAdapter::CancelAttendedOrSwappedTransfer()
{
    return TelephonyController::CancelAttendedOrSwappedTransfer();
}

// tChange is handed over as given, so the adapter does not pick between toggling and setting.
bool TelephonyCommandsAdapter::SetAutoAnswer(TelephonyController::TAutoAnswerChange tChange)
{
    return TelephonyController::SetAutoAnswer(tChange);
}

bool TelephonyCommandsAdapter::SetDoNotDisturb()
{
    return TelephonyController::SetDoNotDisturb();
}

bool TelephonyCommandsAdapter::SetHold()
{
    return TelephonyController::SetHold();
}

bool TelephonyCommandsAdapter::SetRec()
{
    return TelephonyController::SetRec();
}

// Each of the four audio rows maps to its own mute toggle. Any other row value returns false
// without reaching the controller.
bool TelephonyCommandsAdapter::SetMute(TAudioRow row)
{
    switch (row) {
        case AUDIO_MIC:
            return TelephonyController::SetMicMute();
        case AUDIO_SPK:
            return TelephonyController::SetSpkMute();
        case AUDIO_DTMF:
            return TelephonyController::SetDTMFMute();
        case AUDIO_RING:
            return TelephonyController::SetRingMute();
        default:
            return false;
    }
}

// Uses the same row mapping as SetMute. nVolume is not range-checked here, so limits are applied
// only in the controller. An unknown row returns false and no volume changes.
bool TelephonyCommandsAdapter::SetVolume(TAudioRow row, int nVolume)
{
    switch (row) {
        case AUDIO_MIC:
            return TelephonyController::SetMicVol(nVolume);
        case AUDIO_SPK:
            return TelephonyController::SetSpkVol(nVolume);
        case AUDIO_DTMF:
            return TelephonyController::SetDTMFVol(nVolume);
        case AUDIO_RING:
            return TelephonyController::SetRingVol(nVolume);
        default:
            return false;
    }
}

// The language step uses this to block the dial pad until SIP registers, and the window's unblock
// goes through the same path.
bool TelephonyCommandsAdapter::BlockDialPadPanel(bool bBlock)
{
    return TelephonyController::BlockDialPadPanel(bBlock);
}
