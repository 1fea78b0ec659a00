// Turns the signals a Linux desktop sends at log-off or shut-down (SIGTERM,
// SIGINT, SIGHUP and the session manager's commit request) into one Qt signal
// on the UI thread.
#pragma once

#include <QObject>

class QSocketNotifier;

class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject *parent = nullptr);
    ~SessionEndWatcher() override;

    // Catches the signals from now on, before the watcher exists: the first
    // thing the program does, so that an early signal closes it properly too.
    static void InstallSignalHandlers();

signals:
    void sessionEnding();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
