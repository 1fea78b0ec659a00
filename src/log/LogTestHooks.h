// Hooks that let tests and benchmarks steer the log writers.
#pragma once

#include "LogClock.h"

// Channel numbers: GENERAL is 0, the others are their log kinds (1..8).
constexpr int LOG_CHANNEL_GENERAL = 0;
constexpr int LOG_CHANNELS = 9;

// A paused writer leaves its queue alone, so tests can fill it.
void PauseLogChannelForTests(int channel, bool paused);

// How many lines were refused by a full queue since the process started
// (whether or not a box was shown for them).
int LogFullQueueCount();

// How many times a caller found a queue full and waited for its writer to
// make room (each wait is short and the line is kept if room appears).
int LogRoomWaitCount();
