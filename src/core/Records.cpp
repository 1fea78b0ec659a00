// Storage and start values of the process-wide records.
#include "Records.h"

#include "AppPaths.h"
#include "CloseCountdown.h"
#include "DateTime.h"

// Each record declared extern in Records.h is defined once here and starts from its member
// defaults at static initialisation; InitProcessStartValues then sets only the fields it lists.
TAppInfo MyAppInfo;
TComposedMessage MyComposedMessage;
TSIPMsgNotifyFifo MySIPMsgNotifyFifo;
TVoiceMailInfo MyVoiceMailInfo;
TAppControl MyAppControl;
TConfigInfo MyConfigInfo;
TConfigFeaturesInfo MyConfigFeaturesInfo;
TWindowComponentInfo MyWindowComponentInfo;
TMainTimerInfo MyMainTimer;
int nLanguageIndex = 0;

std::recursive_mutex crsInHangupProcess;
std::recursive_mutex crsAudioControl;

void InitProcessStartValues()
{
    nLanguageIndex = 0;
    MyAppInfo.tStartAppTime = NowAsDateTime();
    MyAppInfo.sCustomBuild.clear();
    MyAppInfo.bIsRunning = true;
    MyAppInfo.bForceAppTerminate = false;
    MyAppInfo.nTimesToClose = 0;
    ClearCloseCountdown();
    UseAppFolders(AppFolders());
    MyAppInfo.sUserHomePath = UserHomePath();
    MyAppInfo.bUsingMainProxy = true;
    MyAppInfo.bAudioControlRunning = false;
    MyAppInfo.nCountSIPMsgNotify = 0;
    MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
        MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    MyAppControl.MyCTIManagerInfo.bReconnecting = false;
    MyConfigInfo.nLogVerbose = 0;
    // Clears each of the LAST_CALLS (11) strings in place through the reference; the array keeps
    // its fixed size.
    for (QString &entry : MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls)
        entry.clear();
}

bool AddComposedMessage(const QString &text)
{
    // This check runs before any padding, so once nMsgPos reaches 100 every later call returns
    // false and leaves sMsgs unchanged.
    if (MyComposedMessage.nMsgPos < 0 || MyComposedMessage.nMsgPos >= COMPOSED_MESSAGE_SLOTS)
        return false;
    // The first call pads sMsgs with empty strings to exactly 100 entries so that nMsgPos can
    // index it directly; after that the size test skips the loop.
    if (MyComposedMessage.sMsgs.size() < COMPOSED_MESSAGE_SLOTS) {
        while (MyComposedMessage.sMsgs.size() < COMPOSED_MESSAGE_SLOTS)
            MyComposedMessage.sMsgs.append(QString());
    }
    MyComposedMessage.sMsgs[MyComposedMessage.nMsgPos] = text;
    ++MyComposedMessage.nMsgPos;
    return true;
}
