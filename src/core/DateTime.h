// Conversions between QDateTime and the day-count date-times the records hold.
#pragma once

#include <QDateTime>

#include "Records.h"

// Now, in local time, as days since 1899-12-30 with the time as fraction.
TDateTime NowAsDateTime();
TDateTime ToDateTime(const QDateTime &value);
QDateTime FromDateTime(TDateTime value);
// Whole seconds between two date-times (b - a), rounded to the nearest second.
int SecondsBetween(TDateTime a, TDateTime b);
// "hh:nn:ss" for a number of seconds (hours are not wrapped at 24).
QString FormatDuration(int seconds);
// "hh:nn:ss" of the time from since to now, starting again from 00:00:00
// every 24 hours (the call duration and the uptime of the window).
QString FormatElapsedClock(TDateTime since, TDateTime now);
