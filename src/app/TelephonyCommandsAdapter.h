// Hands the operator's input in the window to the telephony controller.
#pragma once

#include "TelephonyCommands.h"

// The concrete TelephonyCommands that the window receives through setTelephonyCommands. It has no
// members, so one instance can serve the whole run.
class TelephonyCommandsAdapter : public TelephonyCommands
{
public:
    bool Dial(const QString &sNumber) override;
    bool Answer() override;
    bool HangUp(TelephonyController::THangUpReason tReason) override;
    bool SendDigit(const QString &sDigit) override;
    bool DeleteInNumber(bool bForward) override;
    bool ChooseNumber(const QString &sNumber) override;
    bool ClearNumber(bool bShowHint) override;
    bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark) override;
    bool CancelAttendedOrSwappedTransfer() override;
    bool SetAutoAnswer(TelephonyController::TAutoAnswerChange tChange) override;
    bool SetDoNotDisturb() override;
    bool SetHold() override;
    bool SetRec() override;
    // The audio actions take a row instead of one method per device, and the switch in the source
    // file picks the controller call.
    bool SetMute(TAudioRow row) override;
    bool SetVolume(TAudioRow row, int nVolume) override;
    bool BlockDialPadPanel(bool bBlock) override;
};
