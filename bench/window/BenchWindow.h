// The real main window for the benchmarks: a do-nothing telephone, the
// captions, 1024 x 708 on screen, and the event loop run until it settled.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

#include "MainWindow.h"
#include "Records.h"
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

// The extension list: COUNT extensions from PEER_FIRST on, the i-th named
// name(i) (i from 0).
inline void ConfigureNamedPeers(int count, const std::function<QString(int)> &name)
{
    QStringList peers;
    for (int i = 0; i < count; ++i) {
        peers << QString::number(PEER_FIRST + i);
        MyConfigInfo.MyConfigPeerInfo.sPeerSpaceName.writable(PEER_FIRST + i) = name(i);
    }
    MyConfigInfo.MyConfigPeerInfo.sPeers = peers.join(QLatin1Char(','));
}
