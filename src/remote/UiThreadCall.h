// How work done on another thread reaches the UI thread: one queued call.
#pragma once

#include <functional>

// Queues fn to run on the application's (UI) thread; False when there is
// no application object to run it.
bool RunOnUiThread(std::function<void()> fn);
