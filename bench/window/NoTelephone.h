// A telephone for the window benchmarks: every command succeeds and does
// nothing, so only the window's own work is measured.
#pragma once

#include "TelephonyCommands.h"

// Every override returns true and has no other effect, so a window that sends any command sees
// success and no telephony takes place.
class NoTelephone : public TelephonyCommands
{
public:
    // Arguments are ignored, whatever number is dialled.
    bool Dial(const QString &) override { return true; }
    bool Answer() override { return true; }
    bool HangUp(TelephonyController::THangUpReason) override { return true; }
    bool SendDigit(const QString &) override { return true; }
    bool DeleteInNumber(bool) override { return true; }
    bool ChooseNumber(const QString &) override { return true; }
    bool ClearNumber(bool) override { return true; }
    bool AttendedOrSwappedTransfer(const QString &, bool) override { return true; }
    bool CancelAttendedOrSwappedTransfer() override { return true; }
    bool SetAutoAnswer(TelephonyController::TAutoAnswerChange) override { return true; }
    bool SetDoNotDisturb() override { return true; }
    bool SetHold() override { return true; }
    bool SetRec() override { return true; }
    bool SetMute(TAudioRow) override { return true; }
    bool SetVolume(TAudioRow, int) override { return true; }
    bool BlockDialPadPanel(bool) override { return true; }
};
