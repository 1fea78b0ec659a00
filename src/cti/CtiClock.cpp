// The local date-time stamped on queue callers, with the UTC offset cached
// for one second.
#include "CtiClock.h"

#include <QDateTime>
#include <limits>

namespace
{
constexpr double kMsPerDay = 86400000.0;
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 counted from 1899-12-30
}  // namespace

TDateTime CtiNow()
{
    // Only the UI thread stamps callers; thread_local keeps any other user safe.
    thread_local qint64 s_offsetSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 s_offsetMs = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms / 1000;
    if (second != s_offsetSecond) {
        s_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
        s_offsetSecond = second;
    }
    return static_cast<double>(ms + s_offsetMs) / kMsPerDay + kUnixEpochDay;
}
