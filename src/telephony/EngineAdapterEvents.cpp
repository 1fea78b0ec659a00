// EngineAdapter: the engine's events. Each is logged and handed to the controller in
// one call (registration, calls, failures, disconnects); key tones, voice mail
// and NOTIFY requests are handled here, as they change no call state.
#include "EngineAdapter.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "LocalSounds.h"
#include "TelephonyCallerDisplay.h"
#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyView.h"
#include "TelephonyController.h"

#include <initializer_list>
#include <utility>

namespace {

using TArgument = std::pair<const char *, QString>;

// "Received Parameters(" CR LF, one "Name: value" CR LF per argument, ")".
void LogReceived(const char *handler, std::initializer_list<TArgument> arguments)
{
    // The arguments are written in the order the caller lists them, one "Name: value" line each.
    // For example, {{"LineNo", "2"}} gives "Received Parameters(\r\nLineNo: 2\r\n)" under the
    // source "TVax.<handler>".
    QString sText = QStringLiteral("Received Parameters(\r\n");
    for (const TArgument &argument : arguments)
        sText += QLatin1String(argument.first) + QStringLiteral(": ") + argument.second +
                 QStringLiteral("\r\n");
    sText += QStringLiteral(")");
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP, sText, LOG_VERBOSE);
}

// Used by handlers that log no arguments, including those that receive arguments and ignore them.
// The block holds "Null" so every handler's entry keeps the same shape.
void LogReceivedNull(const char *handler)
{
    WriteLog(QStringLiteral("TVax.") + QLatin1String(handler), LOG_SIP,
             QStringLiteral("Received Parameters(\r\nNull\r\n)"), LOG_VERBOSE);
}

// Turns the engine's integer arguments into log text.
QString Num(int value)
{
    return QString::number(value);
}

}  // namespace

// --- Registration -------------------------------------------------------------

void EngineAdapter::VaxSIPTryingToRegister()
{
    // Each handler runs its body through Guarded under "TVax", its own name and LOG_SIP. Every
    // body in this file returns true, so the result never marks the event as failed.
    Guarded("TVax", "VaxSIPTryingToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPTryingToRegister");
        // Trying to register and trying to re-register report the same registering state to the
        // controller.
        TelephonyController::OnRegistering();
        return true;
    });
}

void EngineAdapter::VaxSIPTryingToReRegister()
{
    Guarded("TVax", "VaxSIPTryingToReRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPTryingToReRegister");
        TelephonyController::OnRegistering();
        return true;
    });
}

void EngineAdapter::VaxSIPSuccessToRegister()
{
    Guarded("TVax", "VaxSIPSuccessToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPSuccessToRegister");
        // Clearing the remembered refusal reason lets VaxSIPSecureConnectionRefused show its
        // message again after a later refusal. Without this, a refusal with the same reason as the
        // last one shown would stay silent.
        m_nShownSecureRefusal = 0;
        TelephonyController::OnRegistered();
        return true;
    });
}

void EngineAdapter::VaxSIPFailToRegister()
{
    Guarded("TVax", "VaxSIPFailToRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToRegister");
        // Only this plain first-registration failure asks for a retry by timer. The Ex variant and
        // both re-registration failures pass REGISTER_RETRY_NONE.
        TelephonyController::OnRegistrationFailed(TelephonyController::REGISTER_RETRY_BY_TIMER);
        return true;
    });
}

// The status code and reason text are unnamed and never read, so the log entry shows Null.
void EngineAdapter::VaxSIPFailToRegisterEx(int, const QString &)
{
    Guarded("TVax", "VaxSIPFailToRegisterEx", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToRegisterEx");
        TelephonyController::OnRegistrationFailed(TelephonyController::REGISTER_RETRY_NONE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToReRegister()
{
    Guarded("TVax", "VaxSIPFailToReRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToReRegister");
        TelephonyController::OnRegistrationFailed(TelephonyController::REGISTER_RETRY_NONE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToReRegisterEx(int, const QString &)
{
    Guarded("TVax", "VaxSIPFailToReRegisterEx", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToReRegisterEx");
        TelephonyController::OnRegistrationFailed(TelephonyController::REGISTER_RETRY_NONE);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToUnRegister()
{
    Guarded("TVax", "VaxSIPFailToUnRegister", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToUnRegister");
        // An unregistration failure has its own controller entry, apart from registration
        // failures.
        TelephonyController::OnUnRegistrationFailed();
        return true;
    });
}

// --- Incoming calls -------------------------------------------------------------

void EngineAdapter::VaxSIPIncomingCall(const QString &CallId, const QString &DisplayName,
                              const QString &UserName, const QString &FromURI,
                              const QString &ToURI)
{
    Guarded("TVax", "VaxSIPIncomingCall", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCall", {{"CallId", CallId},
                                           {"DisplayName", DisplayName},
                                           {"UserName", UserName},
                                           {"FromURI", FromURI},
                                           {"ToURI", ToURI}});
        // The five strings are logged first, then passed to the controller as received.
        TelephonyController::OnIncomingCall(CallId, DisplayName, UserName, FromURI, ToURI);
        return true;
    });
}

void EngineAdapter::VaxSIPIncomingCallRingingStart(const QString &CallId)
{
    Guarded("TVax", "VaxSIPIncomingCallRingingStart", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCallRingingStart", {{"CallId", CallId}});
        // The call id is only logged; the controller's ringing calls take no argument.
        TelephonyController::OnIncomingCallRingingStarted();
        return true;
    });
}

void EngineAdapter::VaxSIPIncomingCallRingingStop(const QString &CallId)
{
    Guarded("TVax", "VaxSIPIncomingCallRingingStop", LOG_SIP, [&] {
        LogReceived("VaxSIPIncomingCallRingingStop", {{"CallId", CallId}});
        TelephonyController::OnIncomingCallRingingStopped();
        return true;
    });
}

// --- Call progress ----------------------------------------------------------------

void EngineAdapter::VaxSIPSuccessToConnect(int LineNo, const QString &ToRTPIP, int ToRTPPort)
{
    Guarded("TVax", "VaxSIPSuccessToConnect", LOG_SIP, [&] {
        LogReceived("VaxSIPSuccessToConnect",
                    {{"LineNo", Num(LineNo)}, {"ToRTPIP", ToRTPIP}, {"ToRTPPort", Num(ToRTPPort)}});
        // Only the line number reaches the controller. The remote RTP address and port are logged
        // and go no further.
        TelephonyController::OnConnected(LineNo);
        return true;
    });
}

void EngineAdapter::VaxSIPProvisionalResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPProvisionalResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPProvisionalResponse", {{"LineNo", Num(LineNo)},
                                                  {"StatusCode", Num(StatusCode)},
                                                  {"ReasonPhrase", ReasonPhrase}});
        // The controller gets only the status code; the line number and reason phrase end in the
        // log.
        TelephonyController::OnProvisionalResponse(StatusCode);
        return true;
    });
}

void EngineAdapter::VaxSIPRequestFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPRequestFailureResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPRequestFailureResponse", {{"LineNo", Num(LineNo)},
                                                     {"StatusCode", Num(StatusCode)},
                                                     {"ReasonPhrase", ReasonPhrase}});
        // Request and general failures differ only in the kind passed; both give the controller
        // the line and the status code.
        TelephonyController::OnFailureResponse(LineNo, StatusCode,
                                               TelephonyController::FAILURE_REQUEST);
        return true;
    });
}

void EngineAdapter::VaxSIPGeneralFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPGeneralFailureResponse", LOG_SIP, [&] {
        LogReceived("VaxSIPGeneralFailureResponse", {{"LineNo", Num(LineNo)},
                                                     {"StatusCode", Num(StatusCode)},
                                                     {"ReasonPhrase", ReasonPhrase}});
        TelephonyController::OnFailureResponse(LineNo, StatusCode,
                                               TelephonyController::FAILURE_GENERAL);
        return true;
    });
}

void EngineAdapter::VaxSIPOtherFailureResponse(int LineNo, int StatusCode,
                                               const QString &ReasonPhrase)
{
    Guarded("TVax", "VaxSIPOtherFailureResponse", LOG_SIP, [&] {
        // The raw code is logged, then raised to at least 500 before it reaches the controller.
        // For example, 0 or 408 goes on as 500, while 503 stays 503. The failure is then handled
        // as a request failure.
        LogReceived("VaxSIPOtherFailureResponse", {{"LineNo", Num(LineNo)},
                                                   {"StatusCode", Num(StatusCode)},
                                                   {"ReasonPhrase", ReasonPhrase}});
        // Shown as a failed dial, which the one-second timer ends.
        TelephonyController::OnFailureResponse(LineNo, qMax(StatusCode, 500),
                                               TelephonyController::FAILURE_REQUEST);
        return true;
    });
}

void EngineAdapter::VaxSIPFailToTransfer()
{
    Guarded("TVax", "VaxSIPFailToTransfer", LOG_SIP, [&] {
        LogReceivedNull("VaxSIPFailToTransfer");
        // Carries no arguments; the controller decides what a failed transfer undoes.
        TelephonyController::OnTransferFailed();
        return true;
    });
}

// --- Disconnects ------------------------------------------------------------------

void EngineAdapter::VaxSIPDisconnectCall(int LineNo)
{
    Guarded("TVax", "VaxSIPDisconnectCall", LOG_SIP, [&] {
        LogReceived("VaxSIPDisconnectCall", {{"LineNo", Num(LineNo)}});
        // Only the line number is given; the controller works out which call ended.
        TelephonyController::OnDisconnected(LineNo);
        return true;
    });
}

// --- Key tones, voice mail, NOTIFY ----------------------------------------------------

void EngineAdapter::VaxSIPDTMFDigit(int LineNo, const QString &Digit)
{
    Guarded("TVax", "VaxSIPDTMFDigit", LOG_SIP, [&] {
        LogReceived("VaxSIPDTMFDigit", {{"LineNo", Num(LineNo)}, {"Digit", Digit}});
        // The digit is only logged, and the same key-tone file plays whatever digit arrived, on
        // the output device held in Tel(). LocalSounds drops it if another local sound is still
        // playing.
        LocalSounds::PlayAudioDTMF(Tel().nAudioDeviceOut);
        return true;
    });
}

void EngineAdapter::VaxSIPVoiceMailMsg(bool IsMsgWaiting, int NewMsgCount, int OldMsgCount,
                              int NewUrgentMsgCount, int OldUrgentMsgCount, const QString &)
{
    Guarded("TVax", "VaxSIPVoiceMailMsg", LOG_SIP, [&] {
        // Nothing is logged for this event. The balloon shows for 10 seconds, and the trailing
        // string argument is never read.
        TelephonyView()->ShowTrayIconMessage(
            MSG_TRAYINFO, CatalogueText(Cat::UI_imgTelephonyVoiceMail_HintWaiting), 10);
        // Each event overwrites the counts with the values received; they are not added to earlier
        // ones.
        MyVoiceMailInfo.bIsMsgWaiting = IsMsgWaiting;
        MyVoiceMailInfo.nNewMsgCount = NewMsgCount;
        MyVoiceMailInfo.nOldMsgCount = OldMsgCount;
        MyVoiceMailInfo.nNewUrgentMsgCount = NewUrgentMsgCount;
        MyVoiceMailInfo.nOldUrgentMsgCount = OldUrgentMsgCount;
        // The blink starts on every voice-mail event, whether or not IsMsgWaiting is set.
        TelephonyView()->StartVoiceMailBlink();
        return true;
    });
}

void EngineAdapter::VaxSIPMsgNOTIFY(const QString &Msg, const QString &SourceAddress)
{
    Guarded("TVax", "VaxSIPMsgNOTIFY", LOG_SIP, [&] {
        LogReceived("VaxSIPMsgNOTIFY", {{"Msg", Msg}});
        // While the program is not running, a NOTIFY is logged only: it is not counted, shown or
        // pushed to the hook.
        if (!MyAppInfo.bIsRunning)
            return true;
        try {
            // The running count shows in status panel 4; for example, the third NOTIFY shows "SN:
            // 3". The catch logs an error and carries on, so the hook below still runs if the
            // panel update throws.
            ++MyAppInfo.nCountSIPMsgNotify;
            TelephonyView()->SetStatusPanelText(
                4, QStringLiteral("SN: ") + Num(MyAppInfo.nCountSIPMsgNotify));
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("TVax.VaxSIPMsgNOTIFY"), LOG_SIP,
                     QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) +
                         QStringLiteral(" during VaxSIPMsgNOTIFY Process."),
                     LOG_ERROR);
        }
        // The hook is optional and called only when set. It receives the source address, which the
        // log entry above leaves out.
        if (TelephonyHooks().PushSIPMsgNotify)
            TelephonyHooks().PushSIPMsgNotify(Msg, SourceAddress);
        return true;
    });
}
