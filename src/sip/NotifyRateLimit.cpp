// NotifyRateLimit: one-second windows per sender address.
#include "NotifyRateLimit.h"

namespace
{
constexpr qint64 kWindowMs = 1000;
// Senders remembered at most: forged addresses cannot grow the table.
constexpr int kMaxSenders = 256;
}  // namespace

NotifyRateLimit::TVerdict NotifyRateLimit::Admit(const QString &sSource, qint64 nNowMs)
{
    auto it = vSenders.find(sSource);
    if (it == vSenders.end()) {
        if (vSenders.size() >= kMaxSenders) {
            // Forget the senders whose window has passed.
            for (auto old = vSenders.begin(); old != vSenders.end();)
                old = nNowMs - old->nWindowStartMs >= kWindowMs ? vSenders.erase(old)
                                                                : std::next(old);
        }
        // Still full: this many busy senders are one flood; they share a slot.
        if (vSenders.size() >= kMaxSenders)
            it = vSenders.find(QString());
        if (it == vSenders.end())
            it = vSenders.insert(vSenders.size() >= kMaxSenders ? QString() : sSource,
                                 TSender{nNowMs, 0});
    }
    TSender &sender = *it;
    if (nNowMs - sender.nWindowStartMs >= kWindowMs) {
        sender.nWindowStartMs = nNowMs;
        sender.nInWindow = 0;
    }
    if (++sender.nInWindow <= nLimit)
        return TVerdict::Admit;
    return nRefused++ == 0 ? TVerdict::RefuseFirst : TVerdict::Refuse;
}

int NotifyRateLimit::TakeRefused()
{
    const int n = nRefused;
    nRefused = 0;
    return n;
}
