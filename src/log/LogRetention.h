// Removal of old daily log files, so that logs never fill the disk.
#pragma once

#include <QDate>
#include <QStringList>

// Removes from folder the daily files of the nine channels ("APP_2026-01-31.log",
// "SIP_...") dated keepDays days or more before today, keeping the last
// keepDays days (today included); keepDays 0 or less keeps every file. Files
// of any other name are never touched. Returns the names removed, and in
// *failed those that could not be.
QStringList RemoveOldLogFiles(const QString &folder, int keepDays, const QDate &today,
                              QStringList *failed = nullptr);
