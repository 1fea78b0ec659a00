// Queued calls to the UI thread.
#include "UiThreadCall.h"

#include <QCoreApplication>
#include <QMetaObject>

bool RunOnUiThread(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
