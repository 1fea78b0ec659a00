// Timer duties: SIP keep-alive, registration retry, device check and CTI
// reconnection every 5 seconds; call and panel durations, ring repetition,
// failed-dial hang-up and the close countdown every second.
#include "ConsoleTimers.h"

#include "CloseSequence.h"
#include "CtiConnection.h"
#include "DateTime.h"
#include "MainWindow.h"
#include "Records.h"
#include "TelephonyTimers.h"

ConsoleTimers::ConsoleTimers(MainWindow &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    tmrMain.setInterval(5000);
    tmrOneSec.setInterval(1000);
    connect(&tmrMain, &QTimer::timeout, this, &ConsoleTimers::tmrMainTimer);
    connect(&tmrOneSec, &QTimer::timeout, this, &ConsoleTimers::tmrOneSecTimer);
}

bool ConsoleTimers::Start()
{
    tmrMain.stop();
    tmrMain.setInterval(5000);
    MyMainTimer.nKeepAliveCount = 0;
    MyMainTimer.nRetryRegisterCount = 0;
    MyMainTimer.nInvalidAudioDeviceCount = 0;
    MyMainTimer.MyControlTimer.nInvalidAudioDeviceInterval = 60;
    m_running = true;
    tmrMain.start();
    tmrOneSec.start();
    return true;
}

void ConsoleTimers::Stop()
{
    m_running = false;
    tmrMain.stop();
    tmrOneSec.stop();
}

void ConsoleTimers::tmrMainTimer()
{
    if (!MyAppInfo.bIsRunning)
        return;
    // Off for the length of the tick: a duty that waits or shows a box runs
    // the event loop, and the next tick must not start inside this one.
    tmrMain.stop();
    TelephonyTimers::MainTimerTick();
    if (MyAppInfo.bIsRunning)
        CtiClient::MainTimerReconnectDuty(MyMainTimer.nReconnectCount);
    if (m_running)
        tmrMain.start();
}

void ConsoleTimers::tmrOneSecTimer()
{
    m_window.ShowUptime(NowAsDateTime());
    CloseCountdownTick();
    if (!MyAppInfo.bIsRunning)
        return;
    TelephonyTimers::OneSecondTick();
    m_window.UpdateParkinglotDuration();
    m_window.UpdateQueueDuration();
}
