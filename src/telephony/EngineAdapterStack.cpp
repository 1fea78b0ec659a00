// EngineAdapter: starting and stopping the SIP stack, lines, registration and the
// media settings.
#include "EngineAdapter.h"

#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyController.h"

namespace {

// Openings tried per line before OpenLines reports the error and gives up.
constexpr int kOpenLineAttempts = 11;
// Unregistration attempts made while closing, 100 ms apart.
constexpr int kUnRegisterAttemptsWhileClosing = 11;
// Upper bound of the listen-port search in InitializeSIP.
constexpr int kHighestPort = 65535;

}  // namespace

bool EngineAdapter::EnableSIP(int nTotalLine)
{
    // InitializeSIP must succeed before anything else. nTotalLine has to be stored before SetQoS
    // and SetDTMFMode, because both loop over Tel().nTotalLine.
    return Guarded("TVax", "EnableSIP", LOG_SIP, [&] {
        MyAppInfo.sCustomBuild = QStringLiteral(" (Release)");
        if (!InitializeSIP())
            return false;
        Tel().nTotalLine = nTotalLine;
        RegisterToProxy();

        TControlTimerInfo &timer = MyMainTimer.MyControlTimer;
        // The keep-alive choice is mirrored into the main timer's control record; when it is off,
        // the interval is 0.
        if (MyConfigInfo.bEnableKeepAlive) {
            m_engine->EnableKeepAlive(MyConfigInfo.nKeepAliveTime);
            timer.bKeepAliveEnabled = true;
            timer.nKeepAliveInterval = MyConfigInfo.nKeepAliveTime;
        } else {
            timer.bKeepAliveEnabled = false;
            timer.nKeepAliveInterval = 0;
        }

        // The audio devices are validated before the volumes are applied and the microphone and
        // speaker are unmuted.
        TelephonyController::ValidateAudioDevices(
            MyConfigInfo.sAudioDeviceIn, MyConfigInfo.sAudioDeviceOut, MyConfigInfo.sAudioDeviceRing);
        SetCodecs();
        SetVoiceProcessing();
        SetQoS();
        SetDTMFMode();
        TelephonyController::SetMicVol(Tel().nMicVol);
        TelephonyController::SetSpkVol(Tel().nSpkVol);
        TelephonyController::SetDTMFVol(Tel().nDTMFVol);
        TelephonyController::SetRingVol(Tel().nRingVol);
        m_engine->MuteMic(false);
        m_engine->MuteSpk(false);
        return true;
    });
}

bool EngineAdapter::DisableSIP()
{
    return Guarded("TVax", "DisableSIP", LOG_SIP, [&] {
        for (int line = 0; line < Tel().nTotalLine; ++line) {
            m_engine->Disconnect(line);
            m_engine->CloseLine(line);
        }
        // Only when closing (bIsRunning false) are there pauses around unregistering: 5 × 100 ms
        // before, about 0.5 s, and 10 × 100 ms after, about 1 s. While running there is no pause.
        const bool bClosing = !MyAppInfo.bIsRunning;
        if (bClosing) {
            for (int i = 0; i < 5; ++i)
                TelephonyPause(100, true);
        }
        UnRegisterToProxy();
        if (bClosing) {
            for (int i = 0; i < 10; ++i)
                TelephonyPause(100, true);
        }
        // Uninitialising comes last, after the lines are closed and unregistration is sent.
        m_engine->UnInitialize();
        return true;
    });
}

bool EngineAdapter::InitializeSIP()
{
    return Guarded("TVax", "InitializeSIP", LOG_SIP, [&] {
        const TConfigInfo &cfg = MyConfigInfo;
        // Security settings are applied before the engine is initialised. ApplySecurity has
        // already told the operator why when it refuses.
        if (!ApplySecurity())
            return false;
        int nPort = cfg.nSIPPort;
        for (;;) {
            if (m_engine->InitializeEx(false, QString(), nPort, cfg.sUserName, cfg.sAuthLogin,
                                       cfg.sAuthPassword, cfg.sDisplayName, cfg.sDomain,
                                       cfg.sSIPProxyDefault, QString(), true, 2))
                break;
            // A listen port in use: try the next one, without a message.
            if (HandleVaxError(true) == SIPUA_CANNOT_OPEN_PORT && nPort < kHighestPort) {
                // For example, if 5060 is busy the next try is 5061, and so on up to 65535. Any
                // other error, or a busy 65535, ends in the HandleVaxError(false) report below.
                ++nPort;
                continue;
            }
            HandleVaxError(false);
            return false;
        }
        // The port that worked is written back to the configuration.
        MyConfigInfo.nSIPPort = nPort;
        // Tel().nTotalLine is set by EnableSIP only afterwards: open one line.
        if (!OpenLines(1, 0))
            return false;
        // The user agent string is set only after the first line is open; a refusal stops the
        // start.
        if (!m_engine->SetUserAgentSIP(QStringLiteral("NuoConsole"))) {
            HandleVaxError(false);
            return false;
        }
        return true;
    });
}

bool EngineAdapter::OpenLines(int nCount, int nFirstLine)
{
    return Guarded("TVax", "OpenLines", LOG_SIP, [&] {
        // A negative first line is clamped to 0.
        if (nFirstLine < 0)
            nFirstLine = 0;
        // Opens lines nFirstLine .. nFirstLine+nCount-1.
        for (int line = nFirstLine; line < nFirstLine + nCount; ++line) {
            bool bOpened = false;
            for (int attempt = 0; attempt < kOpenLineAttempts && !bOpened; ++attempt) {
                // Each failed opening shifts the RTP port of every later one.
                const int nRTPPort = MyConfigInfo.nRTPPort + Tel().nTimesOpenLine + nFirstLine;
                // Example: RTP base 7000, nTimesOpenLine 2 and nFirstLine 1 give port 7003. A
                // failure raises nTimesOpenLine, so the next try uses 7004, and the raised count
                // persists across later calls.
                if (m_engine->OpenLine(line, false, QString(), nRTPPort))
                    bOpened = true;
                else
                    ++Tel().nTimesOpenLine;
            }
            // After kOpenLineAttempts failures the error is reported and the method returns false.
            // Lines already opened in this call stay open.
            if (!bOpened) {
                HandleVaxError(false);
                return false;
            }
            // vLinesOpen is marked only when the line index is within its size.
            if (line >= 0 && line < static_cast<int>(Tel().vLinesOpen.size()))
                Tel().vLinesOpen[static_cast<size_t>(line)] = true;
        }
        return true;
    });
}

bool EngineAdapter::SetCodecs()
{
    return Guarded("TVax", "SetCodecs", LOG_SIP, [&] {
        // All codecs are deselected first, so only the slots listed below remain selected.
        m_engine->DeselectAllVoiceCodec();
        const TCodecsInfo &codecs = MyConfigInfo.MyCodecsInfo;
        // The slot order is the preference order.
        for (TCodecs_OPT codec : {codecs.tCodec1, codecs.tCodec2, codecs.tCodec3, codecs.tCodec4,
                                  codecs.tCodec5}) {
            // Empty slots are skipped. A codec the engine refuses is reported, the remaining slots
            // are still tried, and the method still returns true.
            if (codec == CODEC_NULL)
                continue;
            if (!m_engine->SelectVoiceCodec(static_cast<int>(codec)))
                HandleVaxError(false);
        }
        return true;
    });
}

bool EngineAdapter::SetVoiceProcessing()
{
    return Guarded("TVax", "SetVoiceProcessing", LOG_SIP, [&] {
        if (MyConfigInfo.bEnableEchoNoiseCancellation)
            m_engine->EnableEchoNoiseCancellation();
        else
            m_engine->DisableEchoNoiseCancellation();
        if (MyConfigInfo.bEnableAGC)
            m_engine->EnableAGC(8000);
        else
            m_engine->DisableAGC();
        if (MyConfigInfo.bEnableMicBoost)
            m_engine->EnableMicBoost();
        else
            m_engine->DisableMicBoost();
        return true;
    });
}

bool EngineAdapter::SetQoS()
{
    return Guarded("TVax", "SetQoS", LOG_SIP, [&] {
        // QOS_LOWEST .. QOS_HIGHEST give the engine's priorities 0 .. 5.
        if (MyConfigInfo.tCallQOS == QOS_NONE)
            m_engine->DeactivateQosSIP();
        else
            m_engine->ActivateQosSIP(static_cast<int>(MyConfigInfo.tCallQOS) - 1);
        for (int line = 0; line < Tel().nTotalLine; ++line) {
            if (MyConfigInfo.tMediaQOS == QOS_NONE)
                m_engine->DeactivateQosRTP(line);
            else
                m_engine->ActivateQosRTP(line, static_cast<int>(MyConfigInfo.tMediaQOS) - 1);
        }
        return true;
    });
}

bool EngineAdapter::SetDTMFMode()
{
    return Guarded("TVax", "SetDTMFMode", LOG_SIP, [&] {
        // DTMF_NONE disables all three forced modes. Each other mode enables its own mode without
        // disabling the other two.
        for (int line = 0; line < Tel().nTotalLine; ++line) {
            switch (MyConfigInfo.tDTMF) {
            case DTMF_NONE:
                m_engine->DisableForceInbandDTMF(line);
                m_engine->DisableForceRfc2833DTMF(line);
                m_engine->DisableForceInfoDTMF(line);
                break;
            case DTMF_INBAND:
                m_engine->EnableForceInbandDTMF(line);
                break;
            case DTMF_OUTBAND:
                m_engine->EnableForceRfc2833DTMF(line);
                break;
            case DTMF_SIPINFO:
                m_engine->EnableForceInfoDTMF(line);
                break;
            }
        }
        // The DTMF volume is 250 whatever the mode.
        m_engine->SetDTMFVolume(250);
        return true;
    });
}

bool EngineAdapter::RegisterToProxy()
{
    return Guarded("TVax", "RegisterToProxy", LOG_SIP, [&] {
        // With registration off, nothing is sent and the result is true.
        if (!MyConfigInfo.bRegisterToProxy)
            return true;
        // A refused registration is reported, but the method still returns true.
        if (!m_engine->RegisterToProxy(MyConfigInfo.nRegisterToProxyTime))
            HandleVaxError(false);
        return true;
    });
}

bool EngineAdapter::UnRegisterToProxy()
{
    return Guarded("TVax", "UnRegisterToProxy", LOG_SIP, [&] {
        if (!MyConfigInfo.bRegisterToProxy)
            return true;
        // While running, one unregistration is sent and its result is not checked.
        if (MyAppInfo.bIsRunning) {
            m_engine->UnRegisterToProxy();
            return true;
        }
        // Closing: insist, the registrar should not keep a dead contact.
        for (int attempt = 0; attempt < kUnRegisterAttemptsWhileClosing; ++attempt) {
            // Up to 11 attempts with 100 ms between them, stopping at the first success; the
            // result is true either way.
            if (m_engine->UnRegisterToProxy())
                break;
            TelephonyPause(100, true);
        }
        return true;
    });
}
