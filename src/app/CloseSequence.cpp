// Close query and close sequence of the main window.
#include "CloseSequence.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "CloseCountdown.h"
#include "Log.h"
#include "Records.h"

#include <exception>

namespace {
TShutdownHooks g_hooks;
constexpr int kCloseSeconds = 4;
}  // namespace

void SetShutdownHooks(const TShutdownHooks &hooks)
{
    g_hooks = hooks;
}

bool CloseSequence::CheckServicesRunning(bool)
{
    const TTelephonyInfo &phone = MyAppControl.MyTelephonyInfo;
    switch (phone.tSIPState) {
    case STATE_NONE:
    case STATE_ONLINE:
    case STATE_OFFLINE:
    case STATE_REGISTERING:
        break;
    default:
        return true;
    }
    return phone.MyTransferCallInfo.tTransferState != TRANSFER_NONE;
}

bool FormCloseQuery()
{
    try {
        if (MyAppInfo.bForceAppTerminate) {
            RunCloseSequence();
            return true;
        }
        if (CloseSequence::CheckServicesRunning(false)) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1009));
            return false;
        }
        if (ShowAppMessage(MSGKIND_YESNO, CatalogueText(Cat::CLOSE_QUESTION)) != ID_YES)
            return false;
        RunCloseSequence();
        return true;
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.FormCloseQuery"), LOG_APP,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("FormCloseQuery"));
        return false;
    }
}

void RunCloseSequence()
{
    MyAppInfo.nTimesToClose = 0;
    if (g_hooks.HideAndMinimiseWindow)
        g_hooks.HideAndMinimiseWindow();
    if (g_hooks.ShowClosingBalloon)
        g_hooks.ShowClosingBalloon(CatalogueText(Cat::FINISHING_LOGOFF));
    // The call still up belongs in the last calls being saved.
    if (g_hooks.RecordCallInProgress)
        g_hooks.RecordCallInProgress();
    // Saved while logging still runs, so that a failed save leaves its reason
    // in the log.
    const bool saved = !g_hooks.SaveGeneralIniCloseApp || g_hooks.SaveGeneralIniCloseApp();
    // The writers drop what is still queued once the close begins: let the
    // failure's line reach the file first.
    if (!saved)
        WaitLogIdle(2000);
    // From here on WriteLog is silent and every worker loop ends; the
    // countdown begins, and nothing the close waits for may outlast it.
    StartCloseCountdown(kCloseSeconds * 1000);
    MyAppInfo.bIsRunning = false;
    if (!saved) {
        // The operator must know that the volumes and last calls are lost.
        const QString why = g_hooks.CloseSaveError ? g_hooks.CloseSaveError() : QString();
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0028) + why);
    }
    if (MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine ==
            MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING &&
        g_hooks.StopSocketClientFinal)
        g_hooks.StopSocketClientFinal();
    if (g_hooks.DestroyTelephony) {
        try {
            g_hooks.DestroyTelephony();
        } catch (...) {
            // The telephony layer is going away either way.
        }
    }
    if (!g_hooks.ProcessMessagesFor)
        return;
    // The one-second timer counts the seconds; should it not be running, the
    // wait still ends after twice the time, so a close can never hang.
    for (int waited = 0; MyAppInfo.nTimesToClose < kCloseSeconds && waited < 2 * kCloseSeconds * 1000;
         waited += 100)
        g_hooks.ProcessMessagesFor(100);
}

void CloseCountdownTick()
{
    if (!MyAppInfo.bIsRunning)
        ++MyAppInfo.nTimesToClose;
}
