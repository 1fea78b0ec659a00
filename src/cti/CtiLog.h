// Small logging aids of the CTI client: whether a VERBOSE line would be
// written (so per-event texts are only built when they are), and the text
// of the exception being handled.
#pragma once

#include <QString>
#include <exception>

#include "Log.h"
#include "Records.h"

inline bool CtiVerboseLogOn()
{
    return MyConfigInfo.nLogVerbose >= LOG_VERBOSE;
}

// Only valid inside a catch block.
inline QString CtiCurrentErrorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
