// TelephonyController: creation and destruction of the telephone, the proxy
// choice, the account check and the SIP stack's start and stop.
#include "TelephonyController.h"

#include "AppMessage.h"
#include "CallerText.h"
#include "Catalogue.h"
#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"
#include "EngineAdapter.h"

#include <QTimer>

#include <memory>

namespace {

// Owns the engine wrapper, while Vax is the plain pointer the rest of the controller uses. Create
// and Destroy clear Vax before freeing the wrapper, so Vax never points at a freed one.
std::unique_ptr<EngineAdapter> g_vax;

void RequestAppEnd()
{
    // With no RequestAppEnd hook, the end request does nothing.
    if (TelephonyHooks().RequestAppEnd)
        TelephonyHooks().RequestAppEnd();
}

// Settings of the configuration dialog that need the SIP stack restarted,
// saved during a call: the restart waits for the phone to be idle.
bool g_bSIPRestartPending = false;

// Writes the dialog's settings; a failure is shown as the close-time save's is.
void SaveDialogSettings()
{
    const TTelephonyHooks &hooks = TelephonyHooks();
    // A missing SaveConfig hook counts as a successful save. Only a hook returning false shows the
    // message: the catalogue text followed by SaveConfigError's reason, or by nothing when that
    // hook is missing.
    if (!hooks.SaveConfig || hooks.SaveConfig())
        return;
    const QString why = hooks.SaveConfigError ? hooks.SaveConfigError() : QString();
    ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0028_SETTINGS) + why);
}

// With an alternative proxy configured the operator says where the console is.
void ChooseProxy()
{
    TConfigInfo &cfg = MyConfigInfo;
    // Proxy 1 is the default unless the operator picks index 1. Index 1 also clears
    // bUsingMainProxy, and any index other than 0 or 1 keeps proxy 1.
    cfg.sSIPProxyDefault = cfg.sSIPProxy1;
    if (!cfg.bAlternativeProxy || cfg.sSIPProxy2.trimmed().isEmpty())
        return;
    // Each entry is the proxy's alias, or its address when the alias is blank. Entry 0 is proxy 1
    // and entry 1 is proxy 2, matching the index test below.
    const QStringList items{
        cfg.sSIPProxyAlias1.trimmed().isEmpty() ? cfg.sSIPProxy1 : cfg.sSIPProxyAlias1,
        cfg.sSIPProxyAlias2.trimmed().isEmpty() ? cfg.sSIPProxy2 : cfg.sSIPProxyAlias2,
    };
    const int nIndex = ShowChoiceDialog(CatalogueText(Cat::PRODUCT_NAME),
                                        CatalogueText(Cat::WHERE_AM_I), items);
    if (nIndex == 1) {
        cfg.sSIPProxyDefault = cfg.sSIPProxy2;
        MyAppInfo.bUsingMainProxy = false;
    } else if (nIndex == 0) {
        cfg.sSIPProxyDefault = cfg.sSIPProxy1;
    }
}

// Clears the call, the toggles, the missed number and the transfer line (-1), and enables all
// three transfer kinds. tSIPState and vLinesOpen are left alone, so the state that VerifySIPConf
// just entered survives.
void ResetTelephoneRecords()
{
    MyVoiceMailInfo = TVoiceMailInfo();
    TTelephonyInfo &tel = Tel();
    tel.bInHangupProcess = false;
    tel.nTotalLine = 0;
    tel.nTimesOpenLine = 0;
    tel.nErrorCount = 0;
    tel.bHasMissedCall = false;
    MyWindowComponentInfo.MyPanelTelephonyInfo.sMissedNumber.clear();
    TelephonyController::ForgetShownNumber();
    tel.tCallDirection = CALL_NONE;
    tel.sNumber.clear();
    tel.MyIncomingCallInfo = TIncomingCallInfo();
    tel.MyOutgoingCallInfo = TOutgoingCallInfo();
    tel.tCallStartTime = 0;
    tel.sRecFileName.clear();
    tel.bInAutoAnswer = false;
    tel.bInDND = false;
    tel.bInHold = false;
    tel.bInMicMute = false;
    tel.bInSpkMute = false;
    tel.bInDTMFMute = false;
    tel.bInRingMute = false;
    tel.bInRec = false;
    tel.bBlindTransferEnabled = true;
    tel.bAttendedTransferEnabled = true;
    tel.bSwappedTransferEnabled = true;
    tel.MyTransferCallInfo.tTransferState = TRANSFER_NONE;
    tel.MyTransferCallInfo.nLineNumber = -1;
}

}  // namespace

namespace TelephonyController {

// Order matters: the view is set first so the messages below reach it. The old wrapper goes before
// the new one is made over the same engine, and the proxy is chosen before VerifySIPConf starts
// SIP with it. A null engine or any std::exception ends the application with a message.
bool Create(ITelephonyView *view, TSIPUserAgent *engine)
{
    try {
        WriteLog(QStringLiteral("TValidateTelephony.Create"), LOG_VALIDATE,
                 QStringLiteral("Initializing TValidateTelephony."), LOG_VERBOSE);
        SetTelephonyView(view);
        g_bSIPRestartPending = false;
        if (!engine) {
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0010));
            RequestAppEnd();
            return false;
        }
        // A previous wrapper lets go of the engine's events first.
        Vax = nullptr;
        g_vax.reset();
        g_vax = std::make_unique<EngineAdapter>(engine);
        Vax = g_vax.get();

        ChooseProxy();
        // Once the application has been asked to end, SIP is not started and the configuration
        // dialog does not open.
        if (!MyAppInfo.bForceAppTerminate)
            VerifySIPConf(true);
        if (TelephonyHooks().StartNotifyQueue)
            TelephonyHooks().StartNotifyQueue();
        // After the start on purpose: the line count restarts from 0.
        ResetTelephoneRecords();
        return true;
    } catch (const std::exception &e) {
        // The exception's text is placed between the two catalogue parts.
        const QString sText = CatalogueText(Cat::MSG_0006) + QString::fromLocal8Bit(e.what()) +
                              CatalogueText(Cat::MSG_0006_END);
        WriteLog(QStringLiteral("TValidateTelephony.Create"), LOG_VALIDATE, sText, LOG_ERROR);
        ShowAppMessage(MSGKIND_ERROR, sText);
        RequestAppEnd();
        return false;
    }
}

bool Destroy()
{
    // Clearing the pending restart stops a queued ApplyPendingSIPRestart call from starting SIP
    // again. STATE_NONE is set before DisableSIP, so volume setters return true without touching
    // the engine.
    return Guarded("TValidateTelephony", "Destroy", LOG_VALIDATE, [&] {
        WriteLog(QStringLiteral("TValidateTelephony.Destroy"), LOG_VALIDATE,
                 QStringLiteral("Destroying TValidateTelephony."), LOG_VERBOSE);
        g_bSIPRestartPending = false;
        Tel().tSIPState = STATE_NONE;
        DisableSIP();
        Vax = nullptr;
        g_vax.reset();
        SetTelephonyView(nullptr);
        return true;
    });
}

// With bVerifyIniConfig, a complete account starts SIP at once and skips the dialog. Complete
// means domain, default proxy, login and password are all non-blank after trimming. Otherwise the
// operator is told and the dialog opens. The result is false only when something throws, after the
// cursor is restored.
bool VerifySIPConf(bool bVerifyIniConfig)
{
    try {
        const TConfigInfo &cfg = MyConfigInfo;
        if (bVerifyIniConfig) {
            const bool bComplete =
                !cfg.sDomain.trimmed().isEmpty() && !cfg.sSIPProxyDefault.trimmed().isEmpty() &&
                !cfg.sAuthLogin.trimmed().isEmpty() && !cfg.sAuthPassword.trimmed().isEmpty();
            if (bComplete) {
                EnableSIP();
                return true;
            }
            ShowAppMessage(MSGKIND_INFO, CatalogueText(Cat::MSG_0007));
        }
        const TTelephonyHooks &hooks = TelephonyHooks();
        const int nResult = hooks.ShowConfigurationDialog ? hooks.ShowConfigurationDialog()
                                                          : ID_CANCEL;
        // Results 14 and ID_OK apply the devices, set the default proxy from bUsingMainProxy, save
        // and restart. Any result other than 14, ID_OK or 6, including ID_CANCEL when there is no
        // dialog hook, changes nothing. Every path still refreshes the operator name and shows the
        // page.
        if (nResult == 14 || nResult == ID_OK) {
            ValidateAudioDevices(cfg.sAudioDeviceIn, cfg.sAudioDeviceOut, cfg.sAudioDeviceRing);
            MyConfigInfo.sSIPProxyDefault =
                MyAppInfo.bUsingMainProxy ? cfg.sSIPProxy1 : cfg.sSIPProxy2;
            SaveDialogSettings();
            // The restart would end the call: it waits until the phone is idle.
            if (IsPhoneIdle()) {
                EnableSIP();
            } else {
                // ApplyPendingSIPRestart runs the restart once IsPhoneIdle holds again.
                g_bSIPRestartPending = true;
                TelephonyView()->ShowTrayIconMessage(
                    MSG_TRAYINFO, CatalogueText(Cat::UI_BALLOON_SETTINGS_AFTER_CALL), 5);
            }
        } else if (nResult == 6) {
            // Only the devices changed: no restart of the stack.
            ValidateAudioDevices(cfg.sAudioDeviceIn, cfg.sAudioDeviceOut, cfg.sAudioDeviceRing);
            SaveDialogSettings();
        }
        ITelephonyView *view = TelephonyView();
        view->SetOperatorName(OperatorText(cfg.sAuthLogin, cfg.sDisplayName));
        view->ShowTelephonyPage();
        return true;
    } catch (...) {
        TelephonyView()->RestoreCursor();
        return false;
    }
}

bool IsPhoneIdle()
{
    const TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
    switch (tel.tSIPState) {
    case STATE_NONE:
    case STATE_ONLINE:
    case STATE_OFFLINE:
    case STATE_REGISTERING:
        return tel.MyTransferCallInfo.tTransferState == TRANSFER_NONE && !tel.vLinesOpen[1];
    default:
        return false;
    }
}

void ApplyPendingSIPRestart()
{
    // The conditions are checked again inside the deferred call, along with Vax. Before the event
    // loop reaches it, a call may start, another restart may run, or Destroy may free the wrapper.
    if (!g_bSIPRestartPending || !IsPhoneIdle())
        return;
    // Not from inside the engine's event that made the phone idle: the
    // restart shuts its stack down.
    QTimer::singleShot(0, [] {
        if (!g_bSIPRestartPending || !IsPhoneIdle() || !Vax)
            return;
        g_bSIPRestartPending = false;
        WriteLog(QStringLiteral("TValidateTelephony.ApplyPendingSIPRestart"), LOG_VALIDATE,
                 QStringLiteral("Applying the settings saved during the call."), LOG_VERBOSE);
        EnableSIP();
    });
}

bool EnableSIP()
{
    return Guarded("TValidateTelephony", "EnableSIP", LOG_VALIDATE, [&] {
        // Registering is entered before EnableSIP(1), so events raised while the stack starts see
        // it. With no wrapper, or when the start fails, the state ends at Offline and the result
        // is false.
        if (Vax) {
            // Registering only once the old stack has let its lines and
            // registration go (its events still see the old state).
            Vax->DisableSIP();
            EnterState(STATE_REGISTERING);
            if (Vax->EnableSIP(1))
                return true;
        }
        EnterState(STATE_OFFLINE);
        return false;
    });
}

// With no wrapper, this and the two functions below do nothing and still report success.
bool DisableSIP()
{
    return Guarded("TValidateTelephony", "DisableSIP", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->DisableSIP();
        return true;
    });
}

bool RegisterToProxy()
{
    return Guarded("TValidateTelephony", "RegisterToProxy", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->RegisterToProxy();
        return true;
    });
}

bool UnRegisterToProxy()
{
    return Guarded("TValidateTelephony", "UnRegisterToProxy", LOG_VALIDATE, [&] {
        if (Vax)
            Vax->UnRegisterToProxy();
        return true;
    });
}

}  // namespace TelephonyController
