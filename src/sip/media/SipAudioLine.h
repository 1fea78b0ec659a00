// The media of one call line: an RTP port held from OpenLine on, the
// mediastreamer2 audio stream of a call, DTMF both ways and the mixed recording.
#pragma once

#include <QString>
#include <memory>

#include "MediaTeardownQueue.h"
#include "SipSdp.h"

class SipCallRecorder;
class SipMediaEngine;
struct _AudioStream;
struct _MSSndCard;
struct _RtpProfile;
struct OrtpEvQueue;
struct _MSFilter;

struct TAudioStartParams {
    QString sRemoteIP;
    int nRemotePort = 0;
    TSdpPayload codec;             // what we send and expect
    int nTelephoneEvent = -1;      // payload number of RFC 2833 events, -1 none
    bool bSendRfc2833 = true;      // False: key tones go in-band
    _MSSndCard *pCapture = nullptr;   // nullptr: no sound device
    _MSSndCard *pPlayback = nullptr;
    bool bEchoCancel = false;
    bool bAutoGain = false;
    // SRTP (AES_CM_128_HMAC_SHA1_80) master keys in base64; empty: plain RTP.
    QString sSrtpSendKey;
    QString sSrtpRecvKey;
};

class SipAudioLine {
public:
    explicit SipAudioLine(SipMediaEngine &engine);
    ~SipAudioLine();
    SipAudioLine(const SipAudioLine &) = delete;
    SipAudioLine &operator=(const SipAudioLine &) = delete;

    // Binds the RTP (nPort) and RTCP (nPort + 1) ports; False when either is taken.
    bool Open(const QString &sIP, int nPort);
    void Close();
    bool IsOpen() const { return pStream != nullptr || nRetiring != 0; }
    int Port() const { return nPort; }
    QString Address() const { return sIP; }

    // Starts the call audio; False when the codec cannot be used.
    bool Start(const TAudioStartParams &params);
    // Stops the call audio and binds the port again for the next call. The
    // stream is torn down on the engine's teardown worker (it leaves the
    // calls' ticker and closes the sound cards); the port is bound again and
    // the ticker released when that is done (seen by Iterate, or waited for
    // by Start, Open and Close).
    void Stop();
    bool IsRunning() const { return bRunning; }
    // Whether Iterate has work: call audio, or the last call's teardown to finish.
    bool NeedsIterate() const { return bRunning || nRetiring != 0; }

    // Key tone by the negotiated way (RFC 2833 or in-band, see bSendRfc2833).
    void SendDtmf(char cDigit);
    // Received digits since the last call (RFC 2833 events and in-band tones).
    QString TakeDigits();

    void SetMicGain(float fGain);      // linear, 0 mutes what we send
    void SetSpeakerGain(float fGain);  // linear, applied to the playback card
    void SetNoiseGate(bool bOn);
    void SetDscp(int nDscp);           // -1 leaves the system default
    void SetDtmfAmplitude(float fAmplitude);  // in-band tone level 0..1

    // Mixed recording of both sides into a WAV file; started at once when the
    // call audio runs, otherwise when it starts.
    bool StartRecording(const QString &sFileName);
    // Closes the file (fixing its header); False when nothing was recorded.
    bool StopRecording();
    bool IsRecording() const { return !sRecordFile.isEmpty(); }
    QString RecordFile() const { return sRecordFile; }
    bool RecordWritten() const { return bRecordWritten; }

    // Call every few tens of milliseconds on the UI thread.
    void Iterate();

private:
    SipMediaEngine &engine;
    _AudioStream *pStream = nullptr;
    _RtpProfile *pProfile = nullptr;
    OrtpEvQueue *pEvents = nullptr;
    _MSFilter *pReceiveTee = nullptr;  // our tap on what we hear, while the call runs
    _MSFilter *pToneFilter = nullptr;
    std::unique_ptr<SipCallRecorder> pRecorder;
    std::unique_ptr<struct TToneDetectorState> pDetector;
    MediaTeardownQueue::TTicket nRetiring = 0;  // the last call's teardown, 0 none
    bool bHoldsTicker = false;  // the calls' ticker, from Start until the stream is gone
    QString sIP;
    int nPort = 0;
    bool bRunning = false;
    float fMicGain = 1.0f;
    float fSpeakerGain = 1.0f;
    bool bNoiseGate = false;
    int nDscp = -1;
    float fDtmfAmplitude = 0.5f;
    QString sRecordFile;
    bool bRecordWritten = false;
    QString sDigits;
    qint64 nLastRfcDigitMs = 0;
    QChar cLastRfcDigit;

    // Waits for the stream of the last call to be torn down, then binds the
    // port again (bRebind) or leaves it closed.
    void FinishRetiring(bool bRebind);
    // Gives the calls' ticker back once this line's stream has left it.
    void ReleaseTicker();
    // Encrypts the stream with the call's keys; False when SRTP is unavailable.
    bool ApplySrtpKeys(const TAudioStartParams &params);
    void AttachReceiveTee();
    void DetachReceiveTee();
    void AttachToneDetector(int nSampleRate);
    void DetachToneDetector();
    void BeginRecorder();
    void AddDigit(QChar cDigit, bool bFromRfc2833);
};
