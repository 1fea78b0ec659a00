// The real main window for the benchmarks: a do-nothing telephone, the
// captions, 1024 x 708 on screen, and the event loop run until it settled.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "MainWindow.h"
#include "TelephonyCommands.h"

inline void RunEventsFor(int ms)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline void ShowBenchWindow(MainWindow &window, TelephonyCommands &telephone)
{
    window.setTelephonyCommands(&telephone);
    window.SetWindowLanguage();
    window.resize(1024, 708);
    window.show();
    RunEventsFor(300);
}
