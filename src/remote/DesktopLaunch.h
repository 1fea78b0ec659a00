// What the console starts on the desktop (a CRM program, the web browser for
// a URL), inheriting none of the console's files but the standard three.
#pragma once

#include <QString>
#include <QStringList>

// Marks every open file of this process but the standard three
// close-on-exec. The libraries open their sockets without that mark, so a
// program started from the console (a CRM program, the web browser xdg-open
// starts) would keep the console's SIP and RTP ports bound for as long as it
// runs: after the console closes, the next console could not bind them.
// False when the list of open files (/proc/self/fd) cannot be read.
bool CloseFilesOnExec();

// Starts the program directly, never through a shell: each argument reaches
// it as written.
void StartProgramDetached(const QString &sProgram, const QStringList &vArguments);

// Opens the URL, taken as written, with the desktop's default handler, on
// the UI thread (from any thread). Without a desktop platform (offscreen,
// tests) xdg-open is asked directly.
void OpenUrlOnTheDesktop(const QString &sUrl);
