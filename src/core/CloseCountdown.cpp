// The close countdown's end: one deadline, read on the UI thread.
#include "CloseCountdown.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace
{
QDeadlineTimer g_closeEnd{QDeadlineTimer::Forever};
}  // namespace

void StartCloseCountdown(int nMs)
{
    g_closeEnd.setRemainingTime(std::max(nMs, 0));
}

void ClearCloseCountdown()
{
    g_closeEnd = QDeadlineTimer(QDeadlineTimer::Forever);
}

int WithinCloseCountdown(int nMs)
{
    if (g_closeEnd.isForever())
        return nMs;
    return int(std::clamp<qint64>(g_closeEnd.remainingTime(), 0, std::max(nMs, 0)));
}
