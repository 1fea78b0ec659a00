// Day-count date-times: day 0 is 1899-12-30, local time.
#include "DateTime.h"

#include <cmath>

namespace
{
// 1900-01-01 is two days after this date, so its midnight is 2.0; earlier dates count as negative
// whole days.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

TDateTime ToDateTime(const QDateTime &value)
{
    const QDateTime local = value.toLocalTime();
    const qint64 days = kEpoch.daysTo(local.date());
    // 18:00:00 is 64,800,000 ms, which gives 0.75, so 1900-01-01 18:00 becomes 2.75.
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    return static_cast<double>(days) + fraction;
}

QDateTime FromDateTime(TDateTime value)
{
    // floor keeps the fraction in 0..1 for negative values too: -0.25 gives day -1 plus 0.75, that
    // is 18:00 on 1899-12-29.
    const double wholeDays = std::floor(value);
    const qint64 ms = std::llround((value - wholeDays) * kMsPerDay);
    return QDateTime(kEpoch.addDays(static_cast<qint64>(wholeDays)), QTime(0, 0)).addMSecs(ms);
}

TDateTime NowAsDateTime()
{
    return ToDateTime(QDateTime::currentDateTime());
}

int SecondsBetween(TDateTime a, TDateTime b)
{
    return static_cast<int>(std::llround((b - a) * 86400.0));
}

QString FormatDuration(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString FormatElapsedClock(TDateTime since, TDateTime now)
{
    constexpr int kSecondsPerDay = 86400;
    const int seconds = SecondsBetween(since, now);
    // The double modulo wraps any difference into 0..86399: -10 s gives 86390 (23:59:50), and
    // 90,000 s gives 3600 (01:00:00).
    return FormatDuration(((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay);
}
