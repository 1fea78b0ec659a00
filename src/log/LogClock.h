// The time source of the log: the line time and the file date both come from
// here, so tests can move it across midnight.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Milliseconds since the Unix epoch: the real clock, or the fixed time set
// for tests.
qint64 LogNowMs();

// Replaces the clock by a fixed local time; an invalid QDateTime brings the
// real clock back. Safe to call while writers run.
void SetLogTimeForTests(const QDateTime &when);

// "[hh:nn:ss] " of the local time at ms (cached per thread and second).
QString LogTimeStamp(qint64 ms);

// The local date at ms.
QDate LogLocalDate(qint64 ms);
