// The main window's two periodic timers: tmrMain (every 5 seconds) and
// tmrOneSec (every second), each running its duties once per tick.
#pragma once

#include <QObject>
#include <QTimer>

class MainWindow;

class ConsoleTimers : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleTimers(MainWindow &window, QObject *parent = nullptr);

    // Resets the main timer's counters, sets the audio-device check to 60
    // seconds and starts both timers.
    bool Start();
    void Stop();

    // tmrMain stops itself for the length of each tick.
    void tmrMainTimer();
    void tmrOneSecTimer();
    bool isMainTimerActive() const { return tmrMain.isActive(); }

private:
    MainWindow &m_window;
    QTimer tmrMain;
    QTimer tmrOneSec;
    bool m_running = false;
};
