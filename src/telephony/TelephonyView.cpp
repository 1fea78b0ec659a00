// The controller's current view.
#include "TelephonyView.h"

#include "LoggingTelephonyView.h"

namespace {

ITelephonyView *g_view = nullptr;

}  // namespace

ITelephonyView *TelephonyView()
{
    if (g_view)
        return g_view;
    // This function-local static is built on the first call made with no view set. The same
    // logging view is returned on every later call like it.
    static LoggingTelephonyView fallback;
    return &fallback;
}

void SetTelephonyView(ITelephonyView *view)
{
    g_view = view;
}
