// The one log call of the console and the start of its writer threads.
#pragma once

#include <QString>
#include <QStringList>

// Log kinds (channels other than GENERAL).
constexpr int LOG_APP = 1;
constexpr int LOG_VALIDATE = 2;
constexpr int LOG_HELPERSQL = 3;
constexpr int LOG_DATATALK = 4;
constexpr int LOG_INTEGRATOR = 5;
constexpr int LOG_NAVIGATE = 6;
constexpr int LOG_DTMF = 7;
constexpr int LOG_SIP = 8;

// Log levels.
constexpr int LOG_ERROR = 0;
constexpr int LOG_WARNING = 1;
constexpr int LOG_NOTICE = 2;
constexpr int LOG_VERBOSE = 3;
constexpr int LOG_INTENSIVE = 99;

// Creates the log folder and starts the nine writers; False on failure.
// Called again it first stops the running writers (see StopLogging).
bool StartLogging();

// Stops the nine writers and waits for them; lines still queued are not
// written and WriteLog is ignored until StartLogging runs again. Also runs
// at process exit, so no writer outlives the process's globals.
void StopLogging();

// Waits until every running writer has written all its queued lines (a
// paused writer counts as idle). False when timeoutMs passes first.
bool WaitLogIdle(int timeoutMs);

// Formats one line and queues it; callable from any thread. Ignored before
// StartLogging and once MyAppInfo.bIsRunning is False. A full queue is shown
// once on the UI thread ("FIFO FULL (...) - " + index) and the line is lost;
// the caller waits only when a queue is full, briefly, for room.
void WriteLog(const QString &source, int kind, const QString &text, int level);

// Logs the guard line every operation writes when it fails unexpectedly:
// "Error: " + message + " during " + operation + " Process." at ERROR.
void LogOperationError(const QString &source, int kind, const QString &message,
                       const QString &operation);

// Tabs to blanks, then runs of blanks to one blank.
QString NormalizeLogText(const QString &text);

// The file-name prefixes of the nine channels ("GENERAL_", "APP_", ...): a
// channel writes PREFIX + "yyyy-mm-dd.log".
QStringList LogFilePrefixes();

// The log folder: MyAppInfo.sAppFilePath + "Log". Also logs
// "Returning Log Directory: " + folder (VALIDATE, VERBOSE).
QString GetLogDirectory();
