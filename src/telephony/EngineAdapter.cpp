// EngineAdapter: construction, the engine's events and the error mapping.
#include "EngineAdapter.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "LocalSounds.h"
#include "Log.h"
#include "TelephonyController.h"
#include "TelephonyGuard.h"

EngineAdapter *Vax = nullptr;

namespace
{

// The engine cannot describe the media of a call (no SDP).
constexpr int kErrorSdp = 24;

// Engine codes 10..44 and the operator message each one shows; nullptr
// where the code has no message of its own (the generic 4030 form).
const TCatalogueEntry *MessageOfCode(int nCode)
{
    // Codes 12, 32 and 39, and any code outside 10..44, have no case and fall to the generic form.
    // The catalogue number is the code plus 3991 through 38 (20 gives 4011) and plus 3992 from 40
    // (44 gives 4036).
    switch (nCode) {
        case 10:
            return &Cat::MSG_4001;
        case 11:
            return &Cat::MSG_4002;
        case 13:
            return &Cat::MSG_4004;
        case 14:
            return &Cat::MSG_4005;
        case 15:
            return &Cat::MSG_4006;
        case 16:
            return &Cat::MSG_4007;
        case 17:
            return &Cat::MSG_4008;
        case 18:
            return &Cat::MSG_4009;
        case 19:
            return &Cat::MSG_4010;
        case 20:
            return &Cat::MSG_4011;
        case 21:
            return &Cat::MSG_4012;
        case 22:
            return &Cat::MSG_4013;
        case 23:
            return &Cat::MSG_4014;
        case kErrorSdp:
            return &Cat::MSG_4015;
        case 25:
            return &Cat::MSG_4016;
        case 26:
            return &Cat::MSG_4017;
        case 27:
            return &Cat::MSG_4018;
        case 28:
            return &Cat::MSG_4019;
        case 29:
            return &Cat::MSG_4020;
        case 30:
            return &Cat::MSG_4021;
        case 31:
            return &Cat::MSG_4022;
        case 33:
            return &Cat::MSG_4024;
        case 34:
            return &Cat::MSG_4025;
        case 35:
            return &Cat::MSG_4026;
        case 36:
            return &Cat::MSG_4027;
        case 37:
            return &Cat::MSG_4028;
        case 38:
            return &Cat::MSG_4029;
        case 40:
            return &Cat::MSG_4032;
        case 41:
            return &Cat::MSG_4033;
        case 42:
            return &Cat::MSG_4034;
        case 43:
            return &Cat::MSG_4035;
        case 44:
            return &Cat::MSG_4036;
        default:
            return nullptr;
    }
}

// No codec position names a codec: every offer and answer would be empty.
bool NoCodecConfigured()
{
    // Each of the five codec positions is checked; the result is true only when all five equal
    // CODEC_NULL.
    const TCodecsInfo &codecs = MyConfigInfo.MyCodecsInfo;
    for (TCodecs_OPT codec :
         {codecs.tCodec1, codecs.tCodec2, codecs.tCodec3, codecs.tCodec4, codecs.tCodec5}) {
        if (codec != CODEC_NULL)
            return false;
    }
    return true;
}

}  // namespace

EngineAdapter::EngineAdapter(TSIPUserAgent *engine) : m_engine(engine)
{
    // Hooking happens in the constructor, so the engine's events reach this object from the moment
    // it exists; a null engine leaves every hook untouched.
    HookEvents();
}

EngineAdapter::~EngineAdapter()
{
    // With a null engine nothing was hooked, so there is nothing to clear.
    if (!m_engine)
        return;
    // The engine may outlive us: leave no callback pointing here.
    m_engine->OnTryingToRegister = nullptr;
    m_engine->OnTryingToReRegister = nullptr;
    m_engine->OnSuccessToRegister = nullptr;
    m_engine->OnFailToRegister = nullptr;
    m_engine->OnFailToReRegister = nullptr;
    m_engine->OnFailToUnRegister = nullptr;
    m_engine->OnFailToRegisterEx = nullptr;
    m_engine->OnFailToReRegisterEx = nullptr;
    m_engine->OnSecureConnectionRefused = nullptr;
    m_engine->OnProvisionalResponse = nullptr;
    m_engine->OnRequestFailureResponse = nullptr;
    m_engine->OnGeneralFailureResponse = nullptr;
    m_engine->OnRedirectionResponse = nullptr;
    m_engine->OnServerFailureResponse = nullptr;
    m_engine->OnFailToTransfer = nullptr;
    m_engine->OnIncomingCall = nullptr;
    m_engine->OnIncomingCallRingingStart = nullptr;
    m_engine->OnIncomingCallRingingStop = nullptr;
    m_engine->OnSuccessToConnect = nullptr;
    m_engine->OnDisconnectCall = nullptr;
    m_engine->OnDTMFDigit = nullptr;
    m_engine->OnMsgNOTIFY = nullptr;
    m_engine->OnVoiceMailMsg = nullptr;
    m_engine->OnPlayerDeactivate = nullptr;
}

void EngineAdapter::HookEvents()
{
    if (!m_engine)
        return;
    TSIPUserAgent &e = *m_engine;
    e.OnTryingToRegister = [this] { VaxSIPTryingToRegister(); };
    e.OnTryingToReRegister = [this] { VaxSIPTryingToReRegister(); };
    e.OnSuccessToRegister = [this] { VaxSIPSuccessToRegister(); };
    e.OnFailToRegister = [this] { VaxSIPFailToRegister(); };
    e.OnFailToReRegister = [this] { VaxSIPFailToReRegister(); };
    e.OnFailToUnRegister = [this] { VaxSIPFailToUnRegister(); };
    e.OnFailToRegisterEx = [this](int code, const QString &reason) {
        VaxSIPFailToRegisterEx(code, reason);
    };
    e.OnFailToReRegisterEx = [this](int code, const QString &reason) {
        VaxSIPFailToReRegisterEx(code, reason);
    };
    e.OnSecureConnectionRefused = [this](int reason, const QString &detail) {
        VaxSIPSecureConnectionRefused(reason, detail);
    };
    e.OnProvisionalResponse = [this](int line, int code, const QString &reason) {
        VaxSIPProvisionalResponse(line, code, reason);
    };
    e.OnRequestFailureResponse = [this](int line, int code, const QString &reason) {
        VaxSIPRequestFailureResponse(line, code, reason);
    };
    e.OnGeneralFailureResponse = [this](int line, int code, const QString &reason) {
        VaxSIPGeneralFailureResponse(line, code, reason);
    };
    // Redirection (3xx) and server failure (5xx) answers share one handler.
    e.OnRedirectionResponse = [this](int line, int code, const QString &reason) {
        VaxSIPOtherFailureResponse(line, code, reason);
    };
    e.OnServerFailureResponse = [this](int line, int code, const QString &reason) {
        VaxSIPOtherFailureResponse(line, code, reason);
    };
    // The transfer failure's line, code and reason are dropped; the handler takes no arguments.
    e.OnFailToTransfer = [this](int, int, const QString &) { VaxSIPFailToTransfer(); };
    e.OnIncomingCall = [this](const QString &callId, const QString &displayName,
                              const QString &userName, const QString &fromURI,
                              const QString &toURI) {
        VaxSIPIncomingCall(callId, displayName, userName, fromURI, toURI);
    };
    e.OnIncomingCallRingingStart = [this](const QString &callId) {
        VaxSIPIncomingCallRingingStart(callId);
    };
    e.OnIncomingCallRingingStop = [this](const QString &callId) {
        VaxSIPIncomingCallRingingStop(callId);
    };
    e.OnSuccessToConnect = [this](int line, const QString &ip, int port) {
        VaxSIPSuccessToConnect(line, ip, port);
    };
    e.OnDisconnectCall = [this](int line) { VaxSIPDisconnectCall(line); };
    e.OnDTMFDigit = [this](int line, const QString &digit) { VaxSIPDTMFDigit(line, digit); };
    e.OnMsgNOTIFY = [this](const QString &msg, const QString &source) {
        VaxSIPMsgNOTIFY(msg, source);
    };
    e.OnVoiceMailMsg = [this](bool waiting, int newCount, int oldCount, int newUrgent,
                              int oldUrgent, const QString &account) {
        VaxSIPVoiceMailMsg(waiting, newCount, oldCount, newUrgent, oldUrgent, account);
    };
    // This hook captures nothing, so it does not depend on this object.
    e.OnPlayerDeactivate = [] { LocalSounds::wavPlayAudioDeactivate(); };
}

int EngineAdapter::HandleVaxError(bool bSilent)
{
    try {
        const int nErrorCode = m_engine->GetLastErrorCode();
        // A vanished call is not an error for the operator: the controller is told, no message is
        // shown even when not silent, and -1 is returned instead of the code.
        if (nErrorCode == SIPUA_CALL_GONE) {
            TelephonyController::OnCallGone();
            return -1;
        }
        QString sText;
        // Code 24 with all five codec positions empty gets the no-codec text instead of the plain
        // SDP message.
        if (nErrorCode == kErrorSdp && NoCodecConfigured())
            sText = CatalogueText(Cat::MSG_4015_NO_CODEC);
        else if (const TCatalogueEntry *entry = MessageOfCode(nErrorCode))
            sText = CatalogueText(*entry);
        else
            sText = CatalogueText(Cat::MSG_4030) + QStringLiteral(" (nErrorCode: ") +
                    QString::number(nErrorCode) + QStringLiteral(")");
        // bSilent only suppresses the message; the code is returned either way.
        if (!bSilent)
            ShowAppMessage(MSGKIND_ERROR, sText);
        return nErrorCode;
    } catch (...) {
        // Any exception from the engine or the catalogue yields -1 with nothing shown.
        return -1;
    }
}

bool IsInHangupProcess()
{
    try {
        // A recursive mutex, so a thread that already holds crsInHangupProcess can read the flag
        // without deadlocking.
        std::lock_guard<std::recursive_mutex> lock(crsInHangupProcess);
        return MyAppControl.MyTelephonyInfo.bInHangupProcess;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("TVax.crsInHangupProcess"), LOG_SIP,
                 QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) +
                     QStringLiteral(" during crsInHangupProcess Process."),
                 LOG_ERROR);
        // Only std::exception is caught; after logging, a failed read reports that no hang-up is
        // running.
        return false;
    }
}

QString RecordingFileName(TCallDirection_OPT tDirection, const QString &sLogin,
                          const QString &sNumber, const QDateTime &tWhen)
{
    // Outgoing puts the login first, incoming puts the far-end number first, with "to" between
    // them in both cases.
    QString sParties = tDirection == CALL_OUTGOING
                           ? QStringLiteral("OUT-") + sLogin + QStringLiteral("to") + sNumber
                           : QStringLiteral("IN-") + sNumber + QStringLiteral("to") + sLogin;
    // The number comes from the far end: it must not lead out of the folder.
    for (QChar &c : sParties) {
        // Each slash, backslash or character below 0x20 becomes "_": a number "12/34" gives
        // "IN-12_34to…".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // The leading "/" is there because StartCallRecording appends this name straight to the folder
    // path, which has no trailing separator.
    return QStringLiteral("/") + sParties + QStringLiteral("-") +
           tWhen.toString(QStringLiteral("ddMMyy-hhmmss")) + QStringLiteral(".wav");
}
