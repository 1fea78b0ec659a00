// The guard every telephony operation runs its body in: an exception is
// logged as "Error: <text> during <operation> Process." and gives the fallback.
#pragma once

#include "Log.h"

#include <QString>

#include <exception>
#include <utility>

template <typename T, typename Fn>
T GuardedOperation(const char *className, const char *operation, int kind, T fallback, Fn &&body)
{
    QString message;
    try {
        return std::forward<Fn>(body)();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    LogOperationError(QLatin1String(className) + QLatin1Char('.') + QLatin1String(operation), kind,
                      message, QLatin1String(operation));
    return fallback;
}

// The usual case: a Boolean operation that fails with False.
template <typename Fn>
bool Guarded(const char *className, const char *operation, int kind, Fn &&body)
{
    return GuardedOperation<bool>(className, operation, kind, false, std::forward<Fn>(body));
}
