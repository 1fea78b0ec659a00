// The SIP user-agent engine as the telephony layer sees it: set-up, registration,
// two call lines, media, sound devices, recording and a local WAV player.
// Every operation returns a success flag (or the stated value); on failure
// GetLastErrorCode() tells why. Events are plain callbacks raised on the
// thread that owns the engine (the UI thread); their arguments are plain values.
#pragma once

#include <QString>

#include <functional>
#include <memory>

// Failure codes of the engine (GetLastErrorCode). 0 means no failure.
enum TSIPUAError : int {
    SIPUA_OK = 0,
    SIPUA_NOT_CONNECTED = 10,        // engine not initialised
    SIPUA_CANNOT_OPEN_PORT = 11,     // listen or RTP port in use / not bindable
    SIPUA_CANNOT_INIT_TASK = 13,     // the SIP stack could not be started
    SIPUA_MIC_UNUSABLE = 14,         // capture device number not valid
    SIPUA_SPK_UNUSABLE = 15,         // playback device number not valid
    SIPUA_MIC_NOT_OPEN = 16,
    SIPUA_SPK_NOT_OPEN = 17,
    SIPUA_NO_MIC_VOLUME = 18,
    SIPUA_NO_SPK_VOLUME = 19,
    SIPUA_RECORDING_INIT = 20,       // recording could not start
    SIPUA_CANNOT_OPEN_WAV = 21,      // WAV file cannot be opened or written
    SIPUA_INVALID_URI = 22,
    SIPUA_CODEC_NOT_SUPPORTED = 23,
    SIPUA_CANNOT_CREATE_SDP = 24,    // no codec selected
    SIPUA_CANNOT_CREATE_CONNECT = 25,
    SIPUA_CANNOT_CREATE_REGISTER = 26,
    SIPUA_CANNOT_CREATE_UNREGISTER = 27,
    SIPUA_CANNOT_CREATE_DISCONNECT = 28,
    SIPUA_INVALID_LINE = 29,
    SIPUA_LINE_BUSY = 30,
    SIPUA_LINE_NOT_OPEN = 31,
    SIPUA_CALL_GONE = 32,            // accept/reject of a call its caller gave up
    SIPUA_INVALID_VALUE = 33,
    SIPUA_NOT_IN_VOICE_CALL = 34,
    SIPUA_WAV_READ = 35,
    SIPUA_WAV_WRITE = 36,
    SIPUA_WAV_FORMAT = 37,
    SIPUA_CANNOT_CREATE_CANCEL = 38,
};

// How SIP travels to the proxy (SetSecurity).
enum TSIPUATransport : int {
    SIPUA_TRANSPORT_UDP = 0,  // the default
    SIPUA_TRANSPORT_TCP = 1,
    SIPUA_TRANSPORT_TLS = 2,
};

// Whether calls carry SRTP (SDES keys, offered only over TLS).
enum TSIPUAMediaEncryption : int {
    SIPUA_MEDIA_PLAIN = 0,      // RTP only, the default
    SIPUA_MEDIA_OPTIONAL = 1,   // offer SRTP, accept plain RTP
    SIPUA_MEDIA_MANDATORY = 2,  // refuse calls without SRTP
};

// Why a TLS connection to the proxy was refused (OnSecureConnectionRefused).
enum TSIPUASecureRefusal : int {
    SIPUA_SECURE_OK = 0,
    SIPUA_SECURE_UNREACHABLE = 1,         // no TCP connection
    SIPUA_SECURE_HANDSHAKE = 2,           // TLS handshake failed
    SIPUA_SECURE_EXPIRED = 3,             // certificate expired
    SIPUA_SECURE_NOT_YET_VALID = 4,       // certificate not valid yet
    SIPUA_SECURE_UNKNOWN_CA = 5,          // not signed by a trusted authority
    SIPUA_SECURE_WRONG_NAME = 6,          // issued for another host name
    SIPUA_SECURE_FINGERPRINT = 7,         // not the pinned certificate
    SIPUA_SECURE_CA_FILE = 8,             // the configured CA file cannot be read
    SIPUA_SECURE_OTHER = 9,               // any other verification failure
};

struct TSIPUASecurity {
    int nTransport = SIPUA_TRANSPORT_UDP;
    QString sCAFile;       // TLS: trusted authorities (PEM); empty: the system's store
    QString sFingerprint;  // TLS: SHA-256 of a pinned (self-signed) certificate; empty: none
    int nMediaEncryption = SIPUA_MEDIA_PLAIN;
};

// Codec numbers of SelectVoiceCodec.
enum TSIPUACodec : int {
    SIPUA_CODEC_GSM610 = 0,
    SIPUA_CODEC_ILBC = 1,
    SIPUA_CODEC_G711ALAW = 2,
    SIPUA_CODEC_G711ULAW = 3,
    SIPUA_CODEC_G729 = 4,
};

class TSIPUserAgent {
public:
    virtual ~TSIPUserAgent() = default;

    // --- Set-up -----------------------------------------------------------
    virtual bool InitializeEx(bool BindToListenIP, const QString &ListenIP, int ListenPort,
                              const QString &UserName, const QString &Login,
                              const QString &LoginPwd, const QString &DisplayName,
                              const QString &DomainRealm, const QString &SIPProxy,
                              const QString &SIPOutBoundProxy, bool UseSoundDevice,
                              int TotalLine) = 0;
    virtual bool UnInitialize() = 0;
    // Transport, certificate checks and media encryption; takes effect at the
    // next InitializeEx. An engine without them keeps UDP and plain RTP.
    virtual bool SetSecurity(const TSIPUASecurity &Security)
    {
        return Security.nTransport == SIPUA_TRANSPORT_UDP &&
               Security.nMediaEncryption == SIPUA_MEDIA_PLAIN;
    }
    // True while the call on the line sends and receives SRTP.
    virtual bool IsLineEncrypted(int LineNo)
    {
        (void)LineNo;
        return false;
    }
    virtual bool SetUserAgentSIP(const QString &UserAgentName) = 0;
    virtual bool OpenLine(int LineNo, bool BindToRTPRxIP, const QString &RTPRxIP,
                          int RTPRxPort) = 0;
    virtual bool CloseLine(int LineNo) = 0;

    // --- Registration -----------------------------------------------------
    virtual bool RegisterToProxy(int Expire) = 0;
    virtual bool UnRegisterToProxy() = 0;
    virtual bool EnableKeepAlive(int Seconds) = 0;  // 0 stops it

    // --- Calls ------------------------------------------------------------
    virtual bool Connect(int LineNo, const QString &ToURI, int InputDeviceId,
                         int OutputDeviceId) = 0;
    virtual bool AcceptCall(int LineNo, const QString &CallId, int InputDeviceId,
                            int OutputDeviceId) = 0;
    virtual bool RejectCall(const QString &CallId) = 0;
    virtual bool Disconnect(int LineNo) = 0;
    virtual bool HoldLine(int LineNo) = 0;
    virtual bool UnHoldLine(int LineNo) = 0;
    virtual bool IsLineHold(int LineNo) = 0;  // False also on failure (see code)
    virtual bool IsLineBusy(int LineNo) = 0;  // False also on failure (see code)
    virtual bool TransferCallEx(int LineNo, const QString &ToUserName) = 0;
    virtual bool JoinTwoLine(int LineNoA, int LineNoB) = 0;
    virtual bool DigitDTMF(int LineNo, const QString &Digit) = 0;

    // --- Media ------------------------------------------------------------
    virtual bool DeselectAllVoiceCodec() = 0;
    virtual bool SelectVoiceCodec(int CodecNo) = 0;
    virtual bool EnableEchoNoiseCancellation() = 0;
    virtual bool DisableEchoNoiseCancellation() = 0;
    virtual bool EnableAGC(int Level) = 0;
    virtual bool DisableAGC() = 0;
    virtual bool EnableMicBoost() = 0;
    virtual bool DisableMicBoost() = 0;
    virtual bool ActivateQosSIP(int PriorityQos) = 0;  // 0 lowest .. 5 highest
    virtual bool DeactivateQosSIP() = 0;
    virtual bool ActivateQosRTP(int LineNo, int PriorityQos) = 0;
    virtual bool DeactivateQosRTP(int LineNo) = 0;
    virtual bool EnableForceInbandDTMF(int LineNo) = 0;
    virtual bool DisableForceInbandDTMF(int LineNo) = 0;
    virtual bool EnableForceRfc2833DTMF(int LineNo) = 0;
    virtual bool DisableForceRfc2833DTMF(int LineNo) = 0;
    virtual bool EnableForceInfoDTMF(int LineNo) = 0;
    virtual bool DisableForceInfoDTMF(int LineNo) = 0;
    virtual bool SetDTMFVolume(int Volume) = 0;  // 0 .. 255

    // --- Sound ------------------------------------------------------------
    virtual bool MuteMic(bool Mute) = 0;
    virtual bool MuteSpk(bool Mute) = 0;
    virtual bool SetMicVolume(int Volume) = 0;  // 0 .. 255
    virtual bool SetSpkVolume(int Volume) = 0;  // 0 .. 255
    virtual bool EnableDonotDisturb() = 0;
    virtual bool DisableDonotDisturb() = 0;
    virtual int GetAudioInDevTotal() = 0;
    virtual int GetAudioOutDevTotal() = 0;
    virtual QString GetAudioInDevName(int DeviceId) = 0;   // empty on failure
    virtual QString GetAudioOutDevName(int DeviceId) = 0;  // empty on failure

    // --- Recording (both sides mixed, 8 kHz mono WAV) ----------------------
    virtual bool ResetRecording(int LineNo) = 0;
    virtual bool IsRecording(int LineNo) = 0;
    virtual bool StopRecording(int LineNo) = 0;
    virtual bool StartRecording(int LineNo, int RecordVoice, bool RecordCompress) = 0;
    virtual bool SaveRecordingToWaveFile(int LineNo, const QString &FileName) = 0;

    // --- Local WAV player (ring, ring-back, key tone, beep) ---------------
    virtual bool PlayerIsActive() = 0;
    virtual bool PlayerSetDevice(int DeviceId) = 0;  // output device number, -1 default
    virtual bool PlayerSetVolume(int Volume) = 0;    // 0 .. 100
    virtual bool PlayerPlay(const QString &FileName) = 0;
    virtual bool PlayerStop() = 0;

    // Code of the last failure (see TSIPUAError).
    virtual int GetLastErrorCode() = 0;

    // --- Events -----------------------------------------------------------
    std::function<void()> OnTryingToRegister;
    std::function<void()> OnTryingToReRegister;
    std::function<void()> OnSuccessToRegister;
    std::function<void()> OnFailToRegister;
    std::function<void()> OnFailToReRegister;
    std::function<void()> OnFailToUnRegister;
    std::function<void(int StatusCode, const QString &ReasonPhrase)> OnFailToRegisterEx;
    std::function<void(int StatusCode, const QString &ReasonPhrase)> OnFailToReRegisterEx;
    // The proxy's TLS certificate was refused (TSIPUASecureRefusal); no
    // REGISTER was sent. Followed by OnFailToRegister or OnFailToReRegister.
    std::function<void(int Reason, const QString &Detail)> OnSecureConnectionRefused;
    using TLineStatusEvent =
        std::function<void(int LineNo, int StatusCode, const QString &ReasonPhrase)>;
    TLineStatusEvent OnProvisionalResponse;     // 1xx
    TLineStatusEvent OnRedirectionResponse;     // 3xx
    TLineStatusEvent OnRequestFailureResponse;  // 4xx
    TLineStatusEvent OnServerFailureResponse;   // 5xx
    TLineStatusEvent OnGeneralFailureResponse;  // 6xx
    TLineStatusEvent OnFailToTransfer;
    std::function<void(const QString &CallId, const QString &DisplayName,
                       const QString &UserName, const QString &FromURI, const QString &ToURI)>
        OnIncomingCall;
    std::function<void(const QString &CallId)> OnIncomingCallRingingStart;
    std::function<void(const QString &CallId)> OnIncomingCallRingingStop;
    std::function<void(int LineNo, const QString &ToRTPIP, int ToRTPPort)> OnSuccessToConnect;
    std::function<void(int LineNo)> OnDisconnectCall;
    std::function<void(int LineNo, const QString &Digit)> OnDTMFDigit;
    // The whole request text, and the IP address (no port) it came from.
    std::function<void(const QString &Msg, const QString &SourceAddress)> OnMsgNOTIFY;
    std::function<void(bool IsMsgWaiting, int NewMsgCount, int OldMsgCount,
                       int NewUrgentMsgCount, int OldUrgentMsgCount, const QString &MsgAccount)>
        OnVoiceMailMsg;
    std::function<void()> OnPlayerDeactivate;  // the local player reached the end

protected:
    // Raises an event when someone listens to it.
    template <typename Fn, typename... Args>
    static void Raise(const Fn &fn, Args &&...args)
    {
        if (fn)
            fn(std::forward<Args>(args)...);
    }
};

// The real engine (Sofia-SIP signalling, mediastreamer2 media). Create it on the
// UI thread after the QCoreApplication exists.
std::unique_ptr<TSIPUserAgent> CreateSIPUserAgent();
