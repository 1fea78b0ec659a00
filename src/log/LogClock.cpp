// The log's time source and the local-time pieces a log line and file name use.
#include "LogClock.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>

namespace {

constexpr qint64 kRealClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixedMs{kRealClock};

qint64 floorSecond(qint64 ms)
{
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The local broken-down time of an epoch second. Callers and writers on any
// thread need it, so it comes from the C library's reentrant call rather
// than from Qt's local-time and locale code, which shares state between
// threads.
std::tm localTime(qint64 second)
{
    const std::time_t t = static_cast<std::time_t>(second);
    std::tm parts{};
    if (!localtime_r(&t, &parts))
        gmtime_r(&t, &parts);
    return parts;
}

void appendTwoDigits(QString &out, int value)
{
    out.append(QLatin1Char(char('0' + value / 10)));
    out.append(QLatin1Char(char('0' + value % 10)));
}

}  // namespace

qint64 LogNowMs()
{
    const qint64 fixed = g_fixedMs.load(std::memory_order_relaxed);
    return fixed == kRealClock ? QDateTime::currentMSecsSinceEpoch() : fixed;
}

void SetLogTimeForTests(const QDateTime &when)
{
    g_fixedMs.store(when.isValid() ? when.toMSecsSinceEpoch() : kRealClock,
                    std::memory_order_relaxed);
}

QString LogTimeStamp(qint64 ms)
{
    // Local offsets are whole minutes, so the stamp is constant within one
    // epoch second; converting to local time once per second keeps the
    // caller's cost low.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local QString cachedStamp;
    const qint64 second = floorSecond(ms);
    if (second != cachedSecond) {
        const std::tm t = localTime(second);
        QString stamp;
        stamp.reserve(11);
        stamp.append(QLatin1Char('['));
        appendTwoDigits(stamp, t.tm_hour);
        stamp.append(QLatin1Char(':'));
        appendTwoDigits(stamp, t.tm_min);
        stamp.append(QLatin1Char(':'));
        appendTwoDigits(stamp, std::min(t.tm_sec, 59));
        stamp.append(QLatin1String("] "));
        cachedStamp = stamp;
        cachedSecond = second;
    }
    return cachedStamp;
}

QDate LogLocalDate(qint64 ms)
{
    const std::tm t = localTime(floorSecond(ms));
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}
