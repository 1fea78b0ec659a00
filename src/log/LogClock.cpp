// The log's time source and the local-time pieces a log line and file name use.
#include "LogClock.h"

#include <atomic>
#include <limits>

namespace {

constexpr qint64 kRealClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixedMs{kRealClock};

qint64 floorSecond(qint64 ms)
{
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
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
        const QTime t = QDateTime::fromMSecsSinceEpoch(second * 1000).time();
        QString stamp;
        stamp.reserve(11);
        stamp.append(QLatin1Char('['));
        appendTwoDigits(stamp, t.hour());
        stamp.append(QLatin1Char(':'));
        appendTwoDigits(stamp, t.minute());
        stamp.append(QLatin1Char(':'));
        appendTwoDigits(stamp, t.second());
        stamp.append(QLatin1String("] "));
        cachedStamp = stamp;
        cachedSecond = second;
    }
    return cachedStamp;
}

QDate LogLocalDate(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}
