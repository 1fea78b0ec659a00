// Out-of-dialog NOTIFYs per sender address: at most a number in each second;
// the rest are refused before any work is done on them (no copy of the text,
// no log line, nothing queued), so a flood cannot starve the requests and
// answers of calls on the same thread.
#pragma once

#include <QHash>
#include <QString>

class NotifyRateLimit {
public:
    explicit NotifyRateLimit(int nPerSecond) : nLimit(nPerSecond) {}

    enum class TVerdict {
        Admit,
        RefuseFirst,  // the first refused since the last TakeRefused()
        Refuse,
    };

    // The verdict on one NOTIFY from sSource at nNowMs (a monotonic clock).
    TVerdict Admit(const QString &sSource, qint64 nNowMs);
    // How many were refused since the last call (the flood is over).
    int TakeRefused();

private:
    struct TSender {
        qint64 nWindowStartMs = 0;
        int nInWindow = 0;
    };
    int nLimit;
    int nRefused = 0;
    QHash<QString, TSender> vSenders;
};
