// Closing the console: the close question, the orderly shut-down and the
// countdown that gives worker threads time to end.
#pragma once

#include <QString>

#include <functional>

// What the close sequence calls on the other subsystems; empty hooks are skipped.
struct TShutdownHooks {
    std::function<void()> HideAndMinimiseWindow;
    std::function<void(const QString &)> ShowClosingBalloon;  // information, 3 seconds
    std::function<void()> RecordCallInProgress;               // the call still up, into the last calls
    std::function<bool()> SaveGeneralIniCloseApp;             // volumes and last calls
    std::function<QString()> CloseSaveError;                  // why that save failed
    std::function<void()> StopSocketClientFinal;              // CTI client, final stop
    std::function<void()> DestroyTelephony;                   // unregisters and releases SIP
    // Runs the window messages for about ms milliseconds.
    std::function<void(int ms)> ProcessMessagesFor;
};

void SetShutdownHooks(const TShutdownHooks &hooks);

namespace CloseSequence {
// True while a call or a transfer is in progress (the argument has no effect).
bool CheckServicesRunning(bool bOnlyVerifyTelephony);
}  // namespace CloseSequence

// The main window's close query: True lets the window close. Runs the close
// sequence when the close goes ahead; refuses during a call or transfer
// (message 1009); otherwise asks the operator, unless bForceAppTerminate.
bool FormCloseQuery();

// The shut-down proper: saves (a failure is logged and shown), stops logging
// and workers, stops CTI and SIP, then waits until nTimesToClose reaches 4.
void RunCloseSequence();

// One-second timer duty: counts the seconds since the close began.
void CloseCountdownTick();
