// Start values of the records the telephony tests touch, with the program
// folder in a temporary directory.
#pragma once

#include "Records.h"

#include <QtGlobal>

inline void ResetTelephonyRecordsForTest(const QString &sAppDir)
{
    qunsetenv("NUOCONSOLE_NONINTERACTIVE");
    nLanguageIndex = 0;
    MyAppInfo.sAppFilePath = sAppDir + QLatin1Char('/');
    MyAppInfo.bIsRunning = true;
    MyAppInfo.bForceAppTerminate = false;
    MyAppInfo.bUsingMainProxy = true;
    MyAppInfo.bAudioControlRunning = false;
    MyAppInfo.nCountSIPMsgNotify = 0;
    MyAppControl.MyTelephonyInfo = TTelephonyInfo();
    MyMainTimer = TMainTimerInfo();
    MyMainTimer.MyControlTimer.nInvalidAudioDeviceInterval = 60;
    MyVoiceMailInfo = TVoiceMailInfo();
    MyWindowComponentInfo.MyPanelTelephonyInfo = TWindowControlComponentInfo();
}
