// Whole-file reads and crash-safe whole-file writes of configuration files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Largest configuration file read: far above any real installation, small
// enough that a runaway file is refused at once instead of stalling start-up.
constexpr qint64 CONFIG_FILE_MAX_BYTES = 16 * 1024 * 1024;

// Reads the whole file. A missing file gives empty bytes and True; False,
// with the reason in *error, when the file exists but cannot be read or is
// larger than CONFIG_FILE_MAX_BYTES.
bool ReadConfigFileBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Replaces the file's contents so that a crash or power loss at any moment
// leaves either the old or the new contents: the bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over
// the file. Temporary files of earlier writes whose writer is gone (killed
// half-way) are removed first. An existing file keeps its permissions; a symbolic link keeps
// pointing at the file it names. False, with the reason in *error and the
// old file untouched, on any failure.
bool WriteConfigFileAtomically(const QString &path, const QByteArray &bytes,
                               QString *error = nullptr);

// The same for a file that holds secrets: written (and left) readable and
// writable by its owner only (0600), whatever its mode was before.
bool WritePrivateConfigFileAtomically(const QString &path, const QByteArray &bytes,
                                      QString *error = nullptr);

// Creates folder (with its parents) when missing. With privateFolders, folder
// and each of privateFolders that exists is made the owner's alone (0700).
bool MakeConfigFolder(const QString &folder, const QStringList &privateFolders,
                      QString *error = nullptr);

// Test hook: called after the temporary file is on disk and before the
// rename (a test ends the process there to simulate a crash). nullptr
// removes it.
void SetConfigWriteInterruptHook(void (*hook)());
