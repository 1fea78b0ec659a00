// Storage of the telephony hooks and their defaults.
#include "TelephonyHooks.h"

#include "DateTime.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// Holds a copy of the hooks last given to SetTelephonyHooks. Until then every member is empty, and
// the defaults below apply.
TTelephonyHooks g_hooks;
}  // namespace

void SetTelephonyHooks(const TTelephonyHooks &hooks)
{
    g_hooks = hooks;
}

const TTelephonyHooks &TelephonyHooks()
{
    return g_hooks;
}

void TelephonyPause(int ms, bool processMessages)
{
    if (g_hooks.Pause) {
        g_hooks.Pause(ms, processMessages);
        return;
    }
    // With no Pause hook the thread blocks for the whole wait. Messages are processed once, after
    // the sleep, and only when an application object exists.
    QThread::msleep(static_cast<unsigned long>(ms));
    if (processMessages && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QDateTime TelephonyNow()
{
    return g_hooks.Now ? g_hooks.Now() : QDateTime::currentDateTime();
}

double TelephonyNowAsDateTime()
{
    return ToDateTime(TelephonyNow());
}
