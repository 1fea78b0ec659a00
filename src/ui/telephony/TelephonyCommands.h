// What the operator's input asks of the telephone: clicks on the PBX cards,
// the action bar, the audio-control panel, the dial pad and the keyboard.
// The telephony controller implements it (through an adapter); the window
// only decides which call to make and reads the call state from the records.
#pragma once

#include "TelephonyChoices.h"

#include <QString>

// The four rows of the audio-control panel.
enum TAudioRow : int { AUDIO_MIC, AUDIO_SPK, AUDIO_DTMF, AUDIO_RING, AUDIO_ROW_COUNT };

class TelephonyCommands
{
public:
    virtual ~TelephonyCommands() = default;

    // --- Calls ----------------------------------------------------------------
    // Dials a number (typed, an extension, "*98" + extension, a pick-up code).
    virtual bool Dial(const QString &sNumber) = 0;
    // Answers the ringing call on line 0.
    virtual bool Answer() = 0;
    // Ends the call on line 0; the reason tells how it ended.
    virtual bool HangUp(TelephonyController::THangUpReason tReason) = 0;
    // Puts one dial character (0-9, *, #) into the number at the caret and
    // sends it as a key tone on every open line that is not on hold.
    virtual bool SendDigit(const QString &sDigit) = 0;

    // --- The number in the box (kept by the telephone, shown by the box) ---------
    // Deletes before the box's caret, or after it with bForward.
    virtual bool DeleteInNumber(bool bForward) = 0;
    // The operator chose a number from the box's list.
    virtual bool ChooseNumber(const QString &sNumber) = 0;
    // The operator starts a new number; bShowHint puts the box's hint back.
    virtual bool ClearNumber(bool bShowHint) = 0;

    // --- Transfers --------------------------------------------------------------
    // Starts a consultation to sDest; bIsPark when it parks or picks up a
    // parked call. False when it could not start.
    virtual bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark) = 0;
    virtual bool CancelAttendedOrSwappedTransfer() = 0;

    // --- Toggles of line 0 (the flags of MyTelephonyInfo give the new state) ----
    virtual bool SetAutoAnswer(TelephonyController::TAutoAnswerChange tChange) = 0;
    virtual bool SetDoNotDisturb() = 0;
    virtual bool SetHold() = 0;
    // False when the recording could not be started or stopped.
    virtual bool SetRec() = 0;
    virtual bool SetMute(TAudioRow row) = 0;
    // nVolume 0-10.
    virtual bool SetVolume(TAudioRow row, int nVolume) = 0;

    // --- Controls -----------------------------------------------------------------
    // Enables or blocks the telephony controls for the current call state
    // (blocked while SIP is not registered).
    virtual bool BlockDialPadPanel(bool bBlock) = 0;
};
