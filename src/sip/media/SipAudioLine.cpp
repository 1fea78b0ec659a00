// One line's RTP port, call audio, DTMF and recording over mediastreamer2.
#include "SipAudioLine.h"

#include <mediastreamer2/dtmfgen.h>
#include <mediastreamer2/mediastream.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msticker.h>
#include <ortp/event.h>
#include <ortp/ortp.h>
#include <ortp/payloadtype.h>
#include <ortp/rtpprofile.h>

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <mutex>

#include "DtmfToneDetector.h"
#include "SipCallRecorder.h"
#include "SipGraphSplice.h"
#include "SipMediaEngine.h"
#include "UdpPortProbe.h"
#include "WavFile.h"

// Tone detection state; fed by the media ticker thread, read by the UI thread.
struct TToneDetectorState {
    explicit TToneDetectorState(int nRate) : detector(nRate) {}
    DtmfToneDetector detector;
    std::mutex lock;
    QString sFound;
};

namespace {

// Pins of the call's receive tee: 0 feeds the speaker, 1 the recorder
// while recording, 2 the tone detector.
constexpr int kRecordPin = 1;
constexpr int kTonePin = 2;

PayloadType *BasePayload(const QString &sName)
{
    const QString s = sName.toUpper();
    if (s == QLatin1String("PCMU"))
        return &payload_type_pcmu8000;
    if (s == QLatin1String("PCMA"))
        return &payload_type_pcma8000;
    if (s == QLatin1String("GSM"))
        return &payload_type_gsm;
    if (s == QLatin1String("G729"))
        return &payload_type_g729;
    return nullptr;
}

void ToneFilterProcess(MSFilter *f)
{
    auto *pState = static_cast<TToneDetectorState *>(f->data);
    mblk_t *m;
    while ((m = ms_queue_get(f->inputs[0])) != nullptr) {
        if (pState) {
            QString sDigits;
            for (mblk_t *b = m; b; b = b->b_cont) {
                const size_t nSamples = size_t(b->b_wptr - b->b_rptr) / 2;
                sDigits += pState->detector.Feed(reinterpret_cast<const int16_t *>(b->b_rptr),
                                                 nSamples);
            }
            if (!sDigits.isEmpty()) {
                std::lock_guard<std::mutex> guard(pState->lock);
                pState->sFound += sDigits;
            }
        }
        freemsg(m);
    }
}

MSFilterDesc gToneFilterDesc = {
    MS_FILTER_PLUGIN_ID, "NuoToneDetector", "DTMF key tone detector", MS_FILTER_OTHER,
    nullptr, 1, 0, nullptr, nullptr, ToneFilterProcess, nullptr, nullptr, nullptr, 0};

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Ends a stream built on our sessions: its graph leaves the ticker and is
// freed, then its RTP session (with the SRTP context of a secure call) goes.
// The ticker is the engine's and stays.
void DestroyStream(AudioStream *pStream)
{
    MSMediaStreamSessions sessions;
    media_stream_reclaim_sessions(&pStream->ms, &sessions);
    audio_stream_stop(pStream);
    sessions.ticker = nullptr;
    ms_media_stream_sessions_uninit(&sessions);
}

}  // namespace

SipAudioLine::SipAudioLine(SipMediaEngine &engine_)
    : engine(engine_), pRecorder(std::make_unique<SipCallRecorder>(engine_.Factory()))
{
}

SipAudioLine::~SipAudioLine()
{
    Close();
}

bool SipAudioLine::Open(const QString &sIP_, int nPort_)
{
    Close();
    // Media objects are made only while no teardown runs (they share the
    // factory with it); after a hang-up this waits a few milliseconds.
    engine.Teardowns().WaitForAll();
    if (!CanBindUdp(sIP_, nPort_) || !CanBindUdp(sIP_, nPort_ + 1))
        return false;
    const QByteArray ip = (sIP_.isEmpty() ? QStringLiteral("0.0.0.0") : sIP_).toLatin1();
    // The sessions stay ours: a call's stream runs on the engine's ticker,
    // given at Start, which must outlive the stream.
    MSMediaStreamSessions sessions = {};
    sessions.rtp_session = ms_create_duplex_rtp_session(ip.constData(), nPort_, nPort_ + 1,
                                                        ms_factory_get_mtu(engine.Factory()));
    // A program the console starts must not inherit the ports: while it ran
    // it would hold them, and the line could not bind them again after a call.
    for (const ortp_socket_t fd : {rtp_session_get_rtp_socket(sessions.rtp_session),
                                   rtp_session_get_rtcp_socket(sessions.rtp_session)}) {
        if (fd >= 0)
            fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    pStream = audio_stream_new_with_sessions(engine.Factory(), &sessions);
    if (!pStream) {
        ms_media_stream_sessions_uninit(&sessions);
        return false;
    }
    // Received key tones are reported, never played back into the call audio.
    // The library's mixed recording would build a recorder (with an Opus
    // encoder for its own video format) into every call: a call is recorded
    // by SipCallRecorder, joined to the graph only while it records. Nothing
    // plays files into a call.
    audio_stream_set_features(pStream, audio_stream_get_features(pStream) &
                                           ~(AUDIO_STREAM_FEATURE_DTMF_ECHO |
                                             AUDIO_STREAM_FEATURE_MIXED_RECORDING |
                                             AUDIO_STREAM_FEATURE_LOCAL_PLAYING |
                                             AUDIO_STREAM_FEATURE_REMOTE_PLAYING));
    audio_stream_play_received_dtmfs(pStream, FALSE);
    if (nDscp >= 0)
        audio_stream_set_dscp(pStream, nDscp);
    sIP = sIP_;
    nPort = nPort_;
    return true;
}

void SipAudioLine::Close()
{
    Stop();
    FinishRetiring(false);
    if (pStream) {
        DestroyStream(pStream);  // a stream that never started
        pStream = nullptr;
    }
}

bool SipAudioLine::Start(const TAudioStartParams &params)
{
    FinishRetiring(true);
    // Another line's ended call may still hold the sound cards.
    engine.Teardowns().WaitForAll();
    if (!pStream || bRunning)
        return false;
    PayloadType *pBase = BasePayload(params.codec.sName);
    if (!pBase || params.codec.nType < 0 || params.sRemoteIP.isEmpty() || params.nRemotePort <= 0)
        return false;

    pProfile = rtp_profile_new("nuo");
    rtp_profile_set_payload(pProfile, params.codec.nType, payload_type_clone(pBase));
    const int nEventType = params.nTelephoneEvent >= 0 ? params.nTelephoneEvent : 101;
    if (nEventType != params.codec.nType) {
        PayloadType *pEvent = payload_type_clone(&payload_type_telephone_event);
        // Without CAN_SEND the stream falls back to in-band tones.
        int nFlags = PAYLOAD_TYPE_FLAG_CAN_RECV;
        if (params.bSendRfc2833 && params.nTelephoneEvent >= 0)
            nFlags |= PAYLOAD_TYPE_FLAG_CAN_SEND;
        payload_type_set_flag(pEvent, nFlags);
        rtp_profile_set_payload(pProfile, nEventType, pEvent);
    }

    audio_stream_enable_automatic_gain_control(pStream, params.bAutoGain);
    RtpSession *pSession = audio_stream_get_rtp_session(pStream);
    pEvents = ortp_ev_queue_new();
    rtp_session_register_event_queue(pSession, pEvents);

    // Without a ticker of ours the stream would make its own, a thread per call.
    MSTicker *pTicker = engine.CallTicker().Acquire();
    if (!pTicker || (!params.sSrtpSendKey.isEmpty() && !ApplySrtpKeys(params))) {
        if (pTicker)
            engine.CallTicker().Release();
        rtp_session_unregister_event_queue(pSession, pEvents);
        ortp_ev_queue_destroy(pEvents);
        pEvents = nullptr;
        rtp_profile_destroy(pProfile);
        pProfile = nullptr;
        return false;
    }
    pStream->ms.sessions.ticker = pTicker;
    bHoldsTicker = true;
    const QByteArray remote = params.sRemoteIP.toLatin1();
    const int nResult = audio_stream_start_full(
        pStream, pProfile, remote.constData(), params.nRemotePort, remote.constData(),
        params.nRemotePort + 1, params.codec.nType, 60, nullptr, nullptr, params.pPlayback,
        params.pCapture, params.bEchoCancel);
    if (nResult != 0) {
        // A failed start leaves a half-built stream: drop it and bind afresh.
        rtp_session_unregister_event_queue(pSession, pEvents);
        ortp_ev_queue_destroy(pEvents);
        pEvents = nullptr;
        DestroyStream(pStream);
        pStream = nullptr;
        ReleaseTicker();
        rtp_profile_destroy(pProfile);
        pProfile = nullptr;
        Open(sIP, nPort);
        return false;
    }
    bRunning = true;
    SetMicGain(fMicGain);
    SetSpeakerGain(fSpeakerGain);
    SetNoiseGate(bNoiseGate);
    SetDtmfAmplitude(fDtmfAmplitude);
    AttachReceiveTee();
    AttachToneDetector(pStream->sample_rate > 0 ? pStream->sample_rate : 8000);
    if (!sRecordFile.isEmpty())
        BeginRecorder();
    return true;
}

bool SipAudioLine::ApplySrtpKeys(const TAudioStartParams &params)
{
    if (!ms_srtp_supported())
        return false;
    MSMediaStreamSessions *pSessions = &pStream->ms.sessions;
    const QByteArray send = params.sSrtpSendKey.toLatin1();
    const QByteArray recv = params.sSrtpRecvKey.toLatin1();
    // Mandatory: not one packet leaves or is played unencrypted.
    return ms_media_stream_sessions_set_encryption_mandatory(pSessions, TRUE) == 0 &&
           ms_media_stream_sessions_set_srtp_send_key_b64(pSessions, MS_AES_128_SHA1_80,
                                                          send.constData()) == 0 &&
           ms_media_stream_sessions_set_srtp_recv_key_b64(pSessions, MS_AES_128_SHA1_80,
                                                          recv.constData()) == 0;
}

void SipAudioLine::Stop()
{
    if (!pStream || !bRunning)
        return;
    if (!sRecordFile.isEmpty())
        StopRecording();
    // The library takes its own graph apart: what we joined to it leaves first.
    DetachToneDetector();
    DetachReceiveTee();
    RtpSession *pSession = audio_stream_get_rtp_session(pStream);
    rtp_session_unregister_event_queue(pSession, pEvents);
    ortp_ev_queue_destroy(pEvents);
    pEvents = nullptr;
    _AudioStream *pOld = pStream;
    _RtpProfile *pOldProfile = pProfile;
    pStream = nullptr;
    pProfile = nullptr;
    bRunning = false;
    // Hanging up must not hold the window for the milliseconds this takes.
    nRetiring = engine.Teardowns().Post([pOld, pOldProfile] {
        DestroyStream(pOld);
        rtp_profile_destroy(pOldProfile);
    });
}

void SipAudioLine::FinishRetiring(bool bRebind)
{
    if (!nRetiring)
        return;
    engine.Teardowns().WaitFor(nRetiring);
    nRetiring = 0;
    ReleaseTicker();  // the stream's graph has left it
    if (!bRebind)
        return;
    // Hold the port again for the next call.
    const QString sKeepIP = sIP;
    const int nKeepPort = nPort;
    if (!Open(sKeepIP, nKeepPort)) {
        sIP = sKeepIP;
        nPort = nKeepPort;
    }
}

void SipAudioLine::ReleaseTicker()
{
    if (bHoldsTicker)
        engine.CallTicker().Release();
    bHoldsTicker = false;
}

void SipAudioLine::AttachReceiveTee()
{
    // Where the library's own recording would tap: after the receive volume.
    MSFilter *pFrom = pStream->volrecv ? pStream->volrecv : pStream->ms.decoder;
    MSTicker *pTicker = pStream->ms.sessions.ticker;
    if (!pFrom || !pTicker)
        return;
    pReceiveTee = ms_factory_create_filter(engine.Factory(), MS_TEE_ID);
    if (!pReceiveTee)
        return;
    SipTickerLock lock(pTicker);
    if (!SpliceTeeAfter(pFrom, 0, pReceiveTee, pTicker)) {
        ms_filter_destroy(pReceiveTee);
        pReceiveTee = nullptr;
    }
}

void SipAudioLine::DetachReceiveTee()
{
    if (!pReceiveTee)
        return;
    {
        SipTickerLock lock(pStream->ms.sessions.ticker);
        UnspliceTee(pReceiveTee);
    }
    PostprocessFilter(pReceiveTee);
    ms_filter_destroy(pReceiveTee);
    pReceiveTee = nullptr;
}

void SipAudioLine::AttachToneDetector(int nSampleRate)
{
    if (!pReceiveTee)
        return;
    pDetector = std::make_unique<TToneDetectorState>(nSampleRate);
    pToneFilter = ms_factory_create_filter_from_desc(engine.Factory(), &gToneFilterDesc);
    if (!pToneFilter)
        return;
    pToneFilter->data = pDetector.get();
    MSTicker *pTicker = pStream->ms.sessions.ticker;
    SipTickerLock lock(pTicker);
    PreprocessFilter(pToneFilter, pTicker);
    if (ms_filter_link(pReceiveTee, kTonePin, pToneFilter, 0) != 0) {
        ms_filter_destroy(pToneFilter);
        pToneFilter = nullptr;
    }
}

void SipAudioLine::DetachToneDetector()
{
    if (!pToneFilter)
        return;
    {
        SipTickerLock lock(pStream->ms.sessions.ticker);
        ms_filter_unlink(pReceiveTee, kTonePin, pToneFilter, 0);
    }
    ms_filter_destroy(pToneFilter);
    pToneFilter = nullptr;
    pDetector.reset();
}

void SipAudioLine::SendDtmf(char cDigit)
{
    if (bRunning)
        audio_stream_send_dtmf(pStream, cDigit);
}

QString SipAudioLine::TakeDigits()
{
    QString s = sDigits;
    sDigits.clear();
    return s;
}

void SipAudioLine::AddDigit(QChar cDigit, bool bFromRfc2833)
{
    // Some peers send a key both as an RFC 2833 event and as a tone: count it once.
    const qint64 nNow = NowMs();
    if (bFromRfc2833) {
        cLastRfcDigit = cDigit;
        nLastRfcDigitMs = nNow;
    } else if (cDigit == cLastRfcDigit && nNow - nLastRfcDigitMs < 500) {
        return;
    }
    sDigits += cDigit;
}

void SipAudioLine::Iterate()
{
    if (nRetiring && !engine.Teardowns().IsBusy())
        FinishRetiring(true);  // does not wait: every teardown is done
    if (!bRunning)
        return;
    audio_stream_iterate(pStream);
    static const char *const kEvents = "0123456789*#ABCD";
    while (OrtpEvent *pEv = ortp_ev_queue_get(pEvents)) {
        if (ortp_event_get_type(pEv) == ORTP_EVENT_TELEPHONE_EVENT) {
            const int nEvent = ortp_event_get_data(pEv)->info.telephone_event;
            if (nEvent >= 0 && nEvent < 16)
                AddDigit(QLatin1Char(kEvents[nEvent]), true);
        }
        ortp_event_destroy(pEv);
    }
    if (pDetector) {
        QString sFound;
        {
            std::lock_guard<std::mutex> guard(pDetector->lock);
            sFound.swap(pDetector->sFound);
        }
        for (QChar c : sFound)
            AddDigit(c, false);
    }
}

void SipAudioLine::SetMicGain(float fGain)
{
    fMicGain = fGain;
    if (bRunning)
        audio_stream_set_mic_gain(pStream, fGain);
}

void SipAudioLine::SetSpeakerGain(float fGain)
{
    fSpeakerGain = fGain;
    if (bRunning && pStream->soundwrite &&
        ms_filter_implements_interface(pStream->soundwrite, MSFilterAudioPlaybackInterface))
        audio_stream_set_sound_card_output_gain(pStream, fGain);
}

void SipAudioLine::SetNoiseGate(bool bOn)
{
    bNoiseGate = bOn;
    if (bRunning)
        audio_stream_enable_noise_gate(pStream, bOn);
}

void SipAudioLine::SetDscp(int nDscp_)
{
    nDscp = nDscp_;
    if (pStream)
        audio_stream_set_dscp(pStream, nDscp_ >= 0 ? nDscp_ : 0);
}

void SipAudioLine::SetDtmfAmplitude(float fAmplitude)
{
    fDtmfAmplitude = fAmplitude;
    if (bRunning && pStream->dtmfgen_rtp)
        ms_filter_call_method(pStream->dtmfgen_rtp, MS_DTMF_GEN_SET_DEFAULT_AMPLITUDE,
                              &fDtmfAmplitude);
}

bool SipAudioLine::StartRecording(const QString &sFileName)
{
    if (!sRecordFile.isEmpty())
        StopRecording();
    // The recorder appends to an existing file: start from an empty one.
    QFile::remove(sFileName);
    sRecordFile = sFileName;
    bRecordWritten = false;
    if (bRunning)
        BeginRecorder();
    return true;
}

void SipAudioLine::BeginRecorder()
{
    bRecordWritten = pReceiveTee && pRecorder->Start(pStream, pReceiveTee, kRecordPin,
                                                     QFile::encodeName(sRecordFile));
}

bool SipAudioLine::StopRecording()
{
    if (sRecordFile.isEmpty())
        return false;
    pRecorder->Stop();
    const bool bWritten = bRecordWritten && QFile::exists(sRecordFile);
    if (bWritten) {
        RepairWavHeader(sRecordFile);
        // The recorder creates files readable by their owner only.
        QFile::setPermissions(sRecordFile, QFile::ReadOwner | QFile::WriteOwner |
                                               QFile::ReadGroup | QFile::ReadOther);
    }
    sRecordFile.clear();
    return bWritten;
}
