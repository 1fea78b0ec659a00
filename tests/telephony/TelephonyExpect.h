// Assertion helpers of the telephony tests.
#pragma once

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The expected entries appear in actual in this order (others may lie between).
inline ::testing::AssertionResult ContainsInOrder(const QStringList &actual,
                                                  const QStringList &expected)
{
    int from = 0;
    for (const QString &entry : expected) {
        const int at = static_cast<int>(actual.indexOf(entry, from));
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "missing (in order) \"" << entry.toStdString() << "\" in:\n  "
                   << actual.join(QStringLiteral("\n  ")).toStdString();
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}

// No entry of actual is a call of one of the operations.
inline ::testing::AssertionResult NeverCalled(const QStringList &actual,
                                              const QStringList &operations)
{
    for (const QString &operation : operations)
        for (const QString &call : actual)
            if (call.startsWith(operation + QLatin1Char('(')))
                return ::testing::AssertionFailure()
                       << "unexpected call " << call.toStdString();
    return ::testing::AssertionSuccess();
}
