// What the telephony controller calls in other subsystems (integrator,
// NOTIFY commands, configuration dialog and file) and the clock and pause
// it uses. The composition root (src/app/Startup.cpp) sets the ones the
// console has; tests set their own. Every hook may be left empty; the
// comment says what then happens.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

struct TTelephonyHooks {
    // Hands the answered caller's text to the integrator; empty: success.
    std::function<bool(const QString &sText)> Integrator;
    // Queues one received NOTIFY request (its text and the IP address it came
    // from) for the command parser; empty: dropped.
    std::function<void(const QString &sMsg, const QString &sSourceAddress)> PushSIPMsgNotify;
    // Sets up the NOTIFY command queue and starts its parser thread.
    std::function<void()> StartNotifyQueue;
    // Shows the configuration dialog modally; its result (1, 2, 6 or 14).
    // The console always sets it; empty (controller tests): 2, nothing changed.
    std::function<int()> ShowConfigurationDialog;
    // Writes the settings back after the configuration dialog.
    std::function<bool()> SaveConfig;
    // Why the last SaveConfig failed, shown after message 0028. Empty: nothing.
    std::function<QString()> SaveConfigError;
    // Asks the application to end (the start-up failed).
    std::function<void()> RequestAppEnd;
    // Waits ms milliseconds; with processMessages the window's messages (and
    // so SIP events) run meanwhile. Empty: sleeps, then processes messages.
    std::function<void(int ms, bool processMessages)> Pause;
    // The local time now. Empty: the system clock.
    std::function<QDateTime()> Now;
};

void SetTelephonyHooks(const TTelephonyHooks &hooks);
const TTelephonyHooks &TelephonyHooks();

// The hooks' effects with their defaults applied.
void TelephonyPause(int ms, bool processMessages);
QDateTime TelephonyNow();
// TelephonyNow() as a day-count date-time.
double TelephonyNowAsDateTime();
