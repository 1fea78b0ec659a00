// Small text helpers shared by several subsystems.
#pragma once

#include <QString>
#include <QStringList>

// Splits at the delimiter only; blanks stay part of the entries, empty
// entries are kept ("a,,b" gives three entries).
QStringList SplitDelimited(QChar delimiter, const QString &text);

// Seconds of an "hh:nn:ss" text; 0 when the text is not such a time.
int TimeTextToSeconds(const QString &text);

// The dial characters (0-9, * and #) of the text, in their order.
QString FilterDialDigits(const QString &text);

// The longest number the console dials (the number box's own limit): a
// longer one is refused with message 1010 wherever it enters.
constexpr int MAX_DIAL_NUMBER_LENGTH = 50;

// True when the trimmed, upper-cased text is Y, YES, TRUE, 1, S or SIM.
bool TextToBool(const QString &text);

// x rounded to the nearest integer, halves to the even neighbour
// (32.5 gives 32, 33.5 gives 34); the rounding every window size uses.
int RoundHalfEven(double x);

// Shortens a text to a width in pixels, counting 7 pixels a character:
// "?" below 20 pixels; a text longer than width / 7 characters keeps its
// first RoundHalfEven((width - 12) / 7) characters followed by "...";
// a text that fits comes back unchanged.
QString FitTextToWidth(const QString &text, int width);

// A certificate's SHA-256 fingerprint as "AB:CD:EF:..." from hex digits with
// or without colons or spaces; empty when it is not 32 bytes of hex.
QString NormalisedFingerprint(const QString &text);
