// Timer duties: SIP keep-alive, registration retry, device check and CTI
// reconnection every 5 seconds; call and panel durations, ring repetition,
// failed-dial hang-up and the close countdown every second.
#include "ConsoleTimers.h"

#include "CloseSequence.h"
#include "CtiConnection.h"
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
    tmrMain.start();
    tmrOneSec.start();
    return true;
}

void ConsoleTimers::Stop()
{
    tmrMain.stop();
    tmrOneSec.stop();
}

void ConsoleTimers::tmrMainTimer()
{
    TelephonyTimers::MainTimerTick();
    if (MyAppInfo.bIsRunning)
        CtiClient::MainTimerReconnectDuty(MyMainTimer.nReconnectCount);
}

void ConsoleTimers::tmrOneSecTimer()
{
    CloseCountdownTick();
    if (!MyAppInfo.bIsRunning)
        return;
    TelephonyTimers::OneSecondTick();
    m_window.UpdateParkinglotDuration();
    m_window.UpdateQueueDuration();
}
