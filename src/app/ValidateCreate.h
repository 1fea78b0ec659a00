// TValidate.Create: the start-up checks. Problems are collected and shown
// together in one error box, after which the application ends; when the
// only problems are the CTI manager's missing settings, one message says
// what the administrator must set and the console goes on as a phone.
#pragma once

#include <QString>
#include <functional>

#include "UserConfigSeed.h"

// What the checks call on the window and on later subsystems. Every hook
// may be left empty; an empty hook counts as success.
struct TStartupHooks {
    std::function<void()> HideMainWindow;              // window, tbrMain, pgcMain
    std::function<void()> RequestAppEnd;               // main loop returns at once
    std::function<bool()> SetWindowLanguage;           // captions and cards
    std::function<bool()> StartTimers;                 // main and one-second timers
    std::function<bool(const QString &, int)> StartSocketClient;  // CTI client
    std::function<int()> CountAudioOutputDevices;      // -1: use the platform count
    std::function<int()> CountAudioInputDevices;       // -1: use the platform count
    // Run before the configuration files are looked for, once the cipher
    // is started: makes a new user's files (SeedNewUserConfig); what it did
    // is logged once the log level has been read.
    std::function<TUserConfigSeed()> SeedNewUserFiles;
    // The CTI manager's address or lists are not set (and nothing else is
    // wrong): the PBX columns say so instead of showing cards; no connection.
    std::function<void()> ShowCtiNotConfigured;
};

namespace StartupChecks {
// Runs the checks; returns True when the console may go on, False when an
// application end has been requested (the error box was already shown).
bool Create(const TStartupHooks &hooks);
// Releases what Create set up (cipher).
void Destroy();
}  // namespace StartupChecks
