// The telephony duties of the five-second and one-second timers.
#include "TelephonyTimers.h"

#include <exception>

#include "Catalogue.h"
#include "DateTime.h"
#include "LocalSounds.h"
#include "Log.h"
#include "Records.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"

namespace
{

// The main timer's period. Duty periods given in seconds become tick counts by dividing by this
// value.
constexpr int kMainTimerMs = 5000;

void LogTimer(const char *source, const QString &text, int level)
{
    WriteLog(QLatin1String(source), LOG_APP, text, level);
}

// One duty of a tick: a failure is logged and the next duty still runs.
template <typename Fn>
void RunStep(const char *source, Fn &&step)
{
    QString message;
    try {
        step();
        return;
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // A failed duty is logged with the timer's source name. The mouse cursor is then set back to
    // the default, and the caller goes on to its next step.
    LogTimer(source, QStringLiteral("Error: ") + message, LOG_ERROR);
    TelephonyView()->RestoreCursor();
}

// A counter above 5 fires once and starts again.
bool SixthTick(int &counter)
{
    // The pre-increment brings the counter to 6 on the sixth call. That call returns True and
    // resets it to 0, so on the one-second timer a sound repeats every six seconds.
    if (++counter <= 5)
        return false;
    counter = 0;
    return true;
}

}  // namespace

bool MainTimerDutyFires(int &counter, int nPeriodSeconds)
{
    ++counter;
    // For example, a 30-second period gives 30 * 1000 / 5000 = 6. The duty fires when the counter
    // reaches 7, so every seventh 5-second tick (35 s). A period of 0 or less fires on every tick.
    if (static_cast<double>(counter) > nPeriodSeconds * 1000.0 / kMainTimerMs) {
        counter = 0;
        return true;
    }
    return false;
}

namespace TelephonyTimers
{

void MainTimerTick()
{
    static const char *const kSource = "TfrmPrincipal.tmrMainTimer";
    // While the console is closing, no counter moves and no duty fires.
    if (!MyAppInfo.bIsRunning)
        return;
    TControlTimerInfo &control = MyMainTimer.MyControlTimer;

    RunStep(kSource, [&] {
        // Disabling keep-alive resets its counter, so re-enabling it waits a full period before
        // the first refresh.
        if (!control.bKeepAliveEnabled) {
            MyMainTimer.nKeepAliveCount = 0;
            return;
        }
        if (!MainTimerDutyFires(MyMainTimer.nKeepAliveCount, control.nKeepAliveInterval))
            return;
        LogTimer(kSource,
                 QStringLiteral("Timer of Keep Alive: ") +
                     QString::number(control.nKeepAliveInterval) + QStringLiteral(" seconds..."),
                 LOG_INTENSIVE);
        TelephonyController::RefreshRegistration();
    });

    RunStep(kSource, [&] {
        // As with keep-alive, a disabled retry keeps its counter at 0, so re-enabling it starts a
        // full period.
        if (!control.bRetryRegisterEnabled) {
            MyMainTimer.nRetryRegisterCount = 0;
            return;
        }
        if (!MainTimerDutyFires(MyMainTimer.nRetryRegisterCount, control.nRetryRegisterInterval))
            return;
        LogTimer(kSource,
                 QStringLiteral("Timer of Retry Register: ") +
                     QString::number(control.nRetryRegisterInterval) +
                     QStringLiteral(" seconds..."),
                 LOG_INTENSIVE);
        // Outside Offline the duty stays armed and fires again a period later.
        TelephonyController::RetryRegistration();
    });

    // The audio-device check has no enable flag. It fires on its own interval whenever the console
    // runs.
    RunStep(kSource, [&] {
        if (!MainTimerDutyFires(MyMainTimer.nInvalidAudioDeviceCount,
                                control.nInvalidAudioDeviceInterval))
            return;
        LogTimer(kSource,
                 QStringLiteral("Timer of Invalid Audio Device Notification: ") +
                     QString::number(control.nInvalidAudioDeviceInterval) +
                     QStringLiteral(" seconds..."),
                 LOG_INTENSIVE);
        // On a failed check, message 3003 is logged as an error and shown as a 5-second tray error
        // balloon. This repeats each interval for as long as the devices stay invalid.
        if (!TelephonyController::ValidateAudioDevices(MyConfigInfo.sAudioDeviceIn,
                                                       MyConfigInfo.sAudioDeviceOut,
                                                       MyConfigInfo.sAudioDeviceRing)) {
            const QString sText = CatalogueText(Cat::MSG_3003);
            LogTimer(kSource, sText, LOG_ERROR);
            TelephonyView()->ShowTrayIconMessage(MSG_TRAYERROR, sText, 5);
        }
    });
}

void OneSecondTick()
{
    static const char *const kSource = "TfrmPrincipal.tmrOneSecTimer";

    RunStep(kSource, [&] {
        // The duration is refreshed only in a call. In any other state the last duration shown is
        // left as it is.
        if (Tel().tSIPState != STATE_INCALL)
            return;
        TelephonyView()->SetCallDuration(
            FormatElapsedClock(Tel().tCallStartTime, TelephonyNowAsDateTime()));
    });

    RunStep(kSource, [] { TelephonyController::ExpireFailedDial(); });

    RunStep(kSource, [&] {
        // Because && short-circuits, SixthTick runs and the ring count advances only while the
        // state is Ringing.
        if (Tel().tSIPState == STATE_RINGING && SixthTick(Tel().MyIncomingCallInfo.nRingCount))
            LocalSounds::PlayAudioRingIn(Tel().nAudioDeviceRing);
    });

    RunStep(kSource, [&] {
        // The ring-back count advances only while dialing with bPlayCalling set. The sound then
        // repeats on every sixth such second.
        if (Tel().tSIPState == STATE_DIALING && Tel().MyOutgoingCallInfo.bPlayCalling &&
            SixthTick(Tel().MyOutgoingCallInfo.nCallingCount))
            LocalSounds::PlayAudioRingOut(Tel().nAudioDeviceRing);
    });
}

}  // namespace TelephonyTimers
