// SipUserAgent: codecs, voice processing, QoS, key-tone ways, gains and
// muting, and starting a call's audio from the negotiated session.
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "SipAudioLine.h"
#include "SipMediaEngine.h"

#include <sofia-sip/nua.h>
#include <sofia-sip/tport_tag.h>

using namespace SipUa;

// Empties the list that SelectVoiceCodec appends to, so codecs selected afterwards are kept in the
// order they are selected.
bool SipUserAgent::DeselectAllVoiceCodec()
{
    vCodecs.clear();
    return Ok();
}

// Checks that the number is in range, maps it to an SDP payload with CodecPayload, and asks the
// media engine whether it supports the payload by name before appending it.
bool SipUserAgent::SelectVoiceCodec(int CodecNo)
{
    if (CodecNo < SIPUA_CODEC_GSM610 || CodecNo > SIPUA_CODEC_G729)
        return Fail(SIPUA_INVALID_VALUE);
    const TSdpPayload codec = CodecPayload(CodecNo);
    // iLBC has no encoder in this media library: it cannot be offered honestly.
    if (codec.nType < 0 || !pMedia->IsCodecSupported(codec.sName.toLatin1().constData()))
        return Fail(SIPUA_CODEC_NOT_SUPPORTED);
    // Duplicates are found by payload type, so selecting a codec a second time keeps its first
    // position and still returns success.
    for (const TSdpPayload &p : vCodecs)
        if (p.nType == codec.nType)
            return Ok();
    vCodecs << codec;
    return Ok();
}

bool SipUserAgent::EnableEchoNoiseCancellation() { return SetSetting(bEchoNoise, true); }

bool SipUserAgent::DisableEchoNoiseCancellation() { return SetSetting(bEchoNoise, false); }

// Any Level of 0 or more turns AGC on. Nothing is applied at once: StartAudio copies bAGC into
// params.bAutoGain the next time it starts a line's audio.
bool SipUserAgent::EnableAGC(int Level)
{
    if (Level < 0)
        return Fail(SIPUA_INVALID_VALUE);
    bAGC = true;  // the media library's AGC has no target level: any level turns it on
    return Ok();
}

bool SipUserAgent::DisableAGC() { return SetSetting(bAGC, false); }

bool SipUserAgent::EnableMicBoost() { return SetSetting(bMicBoost, true); }

bool SipUserAgent::DisableMicBoost() { return SetSetting(bMicBoost, false); }

bool SipUserAgent::ActivateQosSIP(int PriorityQos)
{
    if (PriorityQos < 0 || PriorityQos > 5)
        return Fail(SIPUA_INVALID_VALUE);
    // The DSCP fills the upper six bits of the TOS byte, so a DSCP of 46 becomes 184.
    nSipTos = DscpOfPriority(PriorityQos) << 2;
    // Without a stack the value is only stored in nSipTos.
    if (pNua)
        nua_set_params(pNua, TPTAG_TOS(nSipTos), TAG_END());
    return Ok();
}

bool SipUserAgent::DeactivateQosSIP()
{
    // -1 marks SIP QoS as off, and the stack is given a TOS of 0.
    nSipTos = -1;
    if (pNua)
        nua_set_params(pNua, TPTAG_TOS(0), TAG_END());
    return Ok();
}

bool SipUserAgent::ActivateQosRTP(int LineNo, int PriorityQos)
{
    if (!CheckLine(LineNo))
        return false;
    if (PriorityQos < 0 || PriorityQos > 5)
        return Fail(SIPUA_INVALID_VALUE);
    TLine &line = vLines[size_t(LineNo)];
    // RTP keeps the unshifted DSCP and hands it straight to the line's audio, unlike the TOS byte
    // used for SIP.
    line.nDscp = DscpOfPriority(PriorityQos);
    line.pAudio->SetDscp(line.nDscp);
    return Ok();
}

bool SipUserAgent::DeactivateQosRTP(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    line.nDscp = -1;
    line.pAudio->SetDscp(-1);
    return Ok();
}

bool SipUserAgent::ForceDtmfWay(int LineNo, TDtmfWay tWay, bool bOn)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    // Turning a way off resets the line to auto only if that way is the current one, so disabling
    // inband while RFC 2833 is forced keeps RFC 2833.
    if (bOn)
        line.tDtmfWay = tWay;
    else if (line.tDtmfWay == tWay)
        line.tDtmfWay = DTMF_WAY_AUTO;
    // bSendRfc2833 is part of StartAudio's restart key, so switching to or from inband restarts a
    // running stream, while other changes may leave it untouched.
    StartAudio(LineNo);  // the way key tones are sent is fixed when the audio starts
    return Ok();
}

bool SipUserAgent::EnableForceInbandDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INBAND, true); }
bool SipUserAgent::DisableForceInbandDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INBAND, false); }
bool SipUserAgent::EnableForceRfc2833DTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_RFC2833, true); }
bool SipUserAgent::DisableForceRfc2833DTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_RFC2833, false); }
bool SipUserAgent::EnableForceInfoDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INFO, true); }
bool SipUserAgent::DisableForceInfoDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INFO, false); }

bool SipUserAgent::SetDTMFVolume(int Volume)
{
    // In ApplyGains, 255 maps to the largest key-tone amplitude of 0.5.
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    nDtmfVolume = Volume;
    ApplyGains();
    return Ok();
}

float SipUserAgent::MicGain() const
{
    if (bMicMute)
        return 0.0f;
    // 130 (the default slider position) is unity; the boost adds 12 dB.
    return float(nMicVolume) / 130.0f * (bMicBoost ? 4.0f : 1.0f);
}

float SipUserAgent::SpeakerGain() const
{
    // Uses the same 130-is-unity scale as the microphone, with no boost.
    return bSpkMute ? 0.0f : float(nSpkVolume) / 130.0f;
}

// Shared by the on/off settings: it stores the value and pushes gains to every line. Settings that
// ApplyGains does not read, such as bDoNotDisturb, only get stored.
bool SipUserAgent::SetSetting(bool &bSetting, bool bValue)
{
    bSetting = bValue;
    ApplyGains();
    return Ok();
}

void SipUserAgent::ApplyGains()
{
    for (TLine &line : vLines) {
        if (!line.pAudio)
            continue;
        // A held line sends silence through a zero microphone gain, while its speaker gain still
        // applies.
        line.pAudio->SetMicGain(line.bHold ? 0.0f : MicGain());
        line.pAudio->SetSpeakerGain(SpeakerGain());
        line.pAudio->SetNoiseGate(bEchoNoise);
        // Maps 0..255 onto an amplitude of 0..0.5, so 128 gives about 0.25.
        line.pAudio->SetDtmfAmplitude(float(nDtmfVolume) / 255.0f * 0.5f);
    }
}

bool SipUserAgent::MuteMic(bool Mute) { return SetSetting(bMicMute, Mute); }

bool SipUserAgent::MuteSpk(bool Mute) { return SetSetting(bSpkMute, Mute); }

bool SipUserAgent::SetMicVolume(int Volume)
{
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    nMicVolume = Volume;
    ApplyGains();
    return Ok();
}

bool SipUserAgent::SetSpkVolume(int Volume)
{
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    nSpkVolume = Volume;
    ApplyGains();
    return Ok();
}

bool SipUserAgent::EnableDonotDisturb() { return SetSetting(bDoNotDisturb, true); }

bool SipUserAgent::DisableDonotDisturb() { return SetSetting(bDoNotDisturb, false); }

void SipUserAgent::StartAudio(int LineNo)
{
    TLine &line = vLines[size_t(LineNo)];
    // An idle line, or one missing either SDP, returns without stopping audio that is already
    // running.
    if (line.tState == LINE_IDLE || line.localSdp.isEmpty() || line.remoteSdp.isEmpty())
        return;
    const TSdpAudio local = ParseSdpAudio(line.localSdp);
    const TSdpAudio remote = ParseSdpAudio(line.remoteSdp);
    TAudioStartParams params;
    params.codec = ChooseSendCodec(local, remote);
    params.sRemoteIP = remote.sAddress;
    params.nRemotePort = remote.nPort;
    // A telephone-event payload type is used only when both SDPs list it. The number comes from
    // the remote side.
    if (const TSdpPayload *pEvent = remote.Find(QStringLiteral("telephone-event")))
        if (local.Find(QStringLiteral("telephone-event")))
            params.nTelephoneEvent = pEvent->nType;
    // Only forced inband turns RFC 2833 off. Auto and INFO both keep sending it.
    params.bSendRfc2833 = line.tDtmfWay != DTMF_WAY_INBAND;
    params.bEchoCancel = bEchoNoise;
    params.bAutoGain = bAGC;
    // SRTP when both sides gave a key of our suite.
    if (const TSdpCrypto *pTheirs = remote.FindCrypto(kSrtpSuite); pTheirs && !line.sSrtpKey.isEmpty()) {
        params.sSrtpSendKey = line.sSrtpKey;
        params.sSrtpRecvKey = pTheirs->sKey;
    }
    // Without bUseSoundDevice, no capture or playback card is set in params.
    if (bUseSoundDevice) {
        params.pCapture = pMedia->CaptureCard(line.nInputDevice);
        params.pPlayback = pMedia->PlaybackCard(line.nOutputDevice);
    }
    // Restart only when what the audio depends on changed (a re-INVITE that only
    // holds keeps the stream).
    const QString sKey = QStringLiteral("%1:%2/%3/%4/%5/%6")
                             .arg(params.sRemoteIP)
                             .arg(params.nRemotePort)
                             .arg(params.codec.nType)
                             .arg(params.nTelephoneEvent)
                             .arg(params.bSendRfc2833)
                             .arg(params.bEchoCancel) +
                         params.sSrtpRecvKey;
    // The key leaves out bAutoGain, the cards and the send key, so changing only those keeps the
    // running stream.
    if (line.pAudio->IsRunning() && sKey == line.sAudioKey)
        return;
    if (line.pAudio->IsRunning())
        line.pAudio->Stop();
    // The key is cleared before the checks below, so after a failed or skipped start the next call
    // tries again instead of matching a stale key.
    line.sAudioKey.clear();
    // A negative payload type or a port of 0 or less leaves the line without audio. A stream
    // stopped above stays stopped.
    if (params.codec.nType < 0 || params.nRemotePort <= 0) {
        Log(QStringLiteral("Line %1: no usable audio in the negotiated session").arg(LineNo),
            LOG_WARNING);
        return;
    }
    if (!line.pAudio->Start(params)) {
        Log(QStringLiteral("Error: line %1 audio could not start (%2)")
                .arg(LineNo)
                .arg(params.codec.sName),
            LOG_ERROR);
        return;
    }
    // The key is stored only after a successful start.
    line.sAudioKey = sKey;
    line.bSrtp = !params.sSrtpSendKey.isEmpty();
    if (line.bSrtp)
        Log(QStringLiteral("Line %1 media encrypted (SRTP %2)").arg(LineNo).arg(kSrtpSuite), LOG_NOTICE);
    // The new stream starts with the current gains.
    ApplyGains();
    UpdatePump();
}
