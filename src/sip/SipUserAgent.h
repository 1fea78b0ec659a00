// The real SIP user-agent engine: Sofia-SIP NUA for signalling (its event
// loop attached to the GLib context the Qt thread runs) and mediastreamer2 for
// media. Internal to src/sip: the rest of the console sees TSIPUserAgent only.
//
// One class, one file per concern:
//   SipUserAgentStack.cpp         stack life cycle, the media pump
//   SipUserAgentRegistration.cpp  REGISTER, digest answers, OPTIONS keep-alive
//   SipUserAgentCalls.cpp         lines; placing, taking, ending, holding calls; key tones
//   SipUserAgentTransfer.cpp      transfer and joining two lines
//   SipUserAgentMedia.cpp         codecs, voice processing, QoS, gains, a call's audio
//   SipUserAgentSoundCards.cpp    the cards offered to the console
//   SipUserAgentRecording.cpp     call recording and the local WAV player
//   SipUserAgentEvents.cpp        the entry of every NUA event; NOTIFY and INFO
//   SipUserAgentCallEvents.cpp    INVITE answers, incoming INVITEs, call states
//   SipUserAgentSupport.h         helpers they share (log line, Sofia text, codecs)
#pragma once

#include "NotifyRateLimit.h"
#include "SipSdp.h"
#include "TSIPUserAgent.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QTimer;
class QEventLoop;
class QTemporaryDir;
struct TTlsCheckResult;
class SipAudioLine;
class SipMediaEngine;
class SipWavPlayer;
struct su_root_s;
struct nua_s;
struct nua_handle_s;
struct sip_s;

class SipUserAgent : public TSIPUserAgent {
public:
    SipUserAgent();
    ~SipUserAgent() override;

    bool InitializeEx(bool BindToListenIP, const QString &ListenIP, int ListenPort,
                      const QString &UserName, const QString &Login, const QString &LoginPwd,
                      const QString &DisplayName, const QString &DomainRealm,
                      const QString &SIPProxy, const QString &SIPOutBoundProxy,
                      bool UseSoundDevice, int TotalLine) override;
    bool UnInitialize() override;
    bool SetSecurity(const TSIPUASecurity &Security) override;
    bool IsLineEncrypted(int LineNo) override;
    bool SetUserAgentSIP(const QString &UserAgentName) override;
    bool OpenLine(int LineNo, bool BindToRTPRxIP, const QString &RTPRxIP, int RTPRxPort) override;
    bool CloseLine(int LineNo) override;
    bool RegisterToProxy(int Expire) override;
    bool UnRegisterToProxy() override;
    bool EnableKeepAlive(int Seconds) override;
    bool Connect(int LineNo, const QString &ToURI, int InputDeviceId, int OutputDeviceId) override;
    bool AcceptCall(int LineNo, const QString &CallId, int InputDeviceId,
                    int OutputDeviceId) override;
    bool RejectCall(const QString &CallId) override;
    bool Disconnect(int LineNo) override;
    bool HoldLine(int LineNo) override;
    bool UnHoldLine(int LineNo) override;
    bool IsLineHold(int LineNo) override;
    bool IsLineBusy(int LineNo) override;
    bool TransferCallEx(int LineNo, const QString &ToUserName) override;
    bool JoinTwoLine(int LineNoA, int LineNoB) override;
    bool DigitDTMF(int LineNo, const QString &Digit) override;
    bool DeselectAllVoiceCodec() override;
    bool SelectVoiceCodec(int CodecNo) override;
    bool EnableEchoNoiseCancellation() override;
    bool DisableEchoNoiseCancellation() override;
    bool EnableAGC(int Level) override;
    bool DisableAGC() override;
    bool EnableMicBoost() override;
    bool DisableMicBoost() override;
    bool ActivateQosSIP(int PriorityQos) override;
    bool DeactivateQosSIP() override;
    bool ActivateQosRTP(int LineNo, int PriorityQos) override;
    bool DeactivateQosRTP(int LineNo) override;
    bool EnableForceInbandDTMF(int LineNo) override;
    bool DisableForceInbandDTMF(int LineNo) override;
    bool EnableForceRfc2833DTMF(int LineNo) override;
    bool DisableForceRfc2833DTMF(int LineNo) override;
    bool EnableForceInfoDTMF(int LineNo) override;
    bool DisableForceInfoDTMF(int LineNo) override;
    bool SetDTMFVolume(int Volume) override;
    bool MuteMic(bool Mute) override;
    bool MuteSpk(bool Mute) override;
    bool SetMicVolume(int Volume) override;
    bool SetSpkVolume(int Volume) override;
    bool EnableDonotDisturb() override;
    bool DisableDonotDisturb() override;
    int GetAudioInDevTotal() override;
    int GetAudioOutDevTotal() override;
    QString GetAudioInDevName(int DeviceId) override;
    QString GetAudioOutDevName(int DeviceId) override;
    bool ResetRecording(int LineNo) override;
    bool IsRecording(int LineNo) override;
    bool StopRecording(int LineNo) override;
    bool StartRecording(int LineNo, int RecordVoice, bool RecordCompress) override;
    bool SaveRecordingToWaveFile(int LineNo, const QString &FileName) override;
    bool PlayerIsActive() override;
    bool PlayerSetDevice(int DeviceId) override;
    bool PlayerSetVolume(int Volume) override;
    bool PlayerPlay(const QString &FileName) override;
    bool PlayerStop() override;
    int GetLastErrorCode() override { return nLastError; }

    // Whether the 20 ms media pump runs (only while a call, a sound or a
    // teardown needs it, or always without a GLib event loop).
    bool IsPumping() const;

    // Entry of every NUA event (called from the C callback).
    void HandleEvent(int nEvent, int nStatus, const char *pPhrase, nua_s *pNua, nua_handle_s *nh,
                     const sip_s *sip, void *pTags);

private:
    // Out-of-dialog NOTIFYs a sender may send in a second: a PBX sends a few
    // commands and notices; more is a flood.
    static constexpr int kNotifyPerSecond = 50;
    enum TLineState { LINE_IDLE, LINE_CALLING, LINE_ANSWERING, LINE_CONNECTED };
    // How key tones are sent: RFC 2833 when negotiated, else in-band, unless forced.
    enum TDtmfWay { DTMF_WAY_AUTO, DTMF_WAY_INBAND, DTMF_WAY_RFC2833, DTMF_WAY_INFO };

    struct TLine {
        bool bOpen = false;
        std::unique_ptr<SipAudioLine> pAudio;
        nua_handle_s *nh = nullptr;
        TLineState tState = LINE_IDLE;
        bool bHold = false;
        TDtmfWay tDtmfWay = DTMF_WAY_AUTO;
        int nDscp = -1;
        int nInputDevice = -1;
        int nOutputDevice = -1;
        int nAuthTries = 0;
        QByteArray localSdp;
        QByteArray remoteSdp;
        QString sAudioKey;  // what the running audio was started with
        // SRTP: our key of this call (empty: none offered), the profile it
        // went under, and whether the running audio is encrypted.
        QString sSrtpKey;
        int nSrtpTag = 1;
        QString sSrtpProto = QStringLiteral("RTP/AVP");
        bool bSrtp = false;
        bool bRecording = false;
        QString sRecordTemp;
        bool bRecordReady = false;
    };

    struct TIncoming {
        nua_handle_s *nh = nullptr;
        QString sCallId;
        bool bRinging = false;
        QByteArray remoteSdp;  // the caller's offer
    };

    // A handle no longer on a line (cancelled or hung up by us) and its line.
    struct TGhost {
        int nLine = 0;
        int nAuthTries = 0;
    };

    std::unique_ptr<SipMediaEngine> pMedia;
    std::unique_ptr<SipWavPlayer> pPlayer;
    su_root_s *pRoot = nullptr;
    bool bGlibRoot = false;
    nua_s *pNua = nullptr;
    QList<nua_s *> vDyingStacks;  // shut down but not yet destroyed
    QList<nua_s *> vDeadStacks;   // shut down completely, to destroy
    QEventLoop *pShutdownLoop = nullptr;
    int nCallbackDepth = 0;
    QTimer *pPumpTimer = nullptr;    // media iteration (and Sofia when not on GLib), only while needed
    QTimer *pTrimTimer = nullptr;    // once, when the last call's memory is free
    QTimer *pKeepAliveTimer = nullptr;

    // A join in progress: the REFER on line A and line B's dialog, which the
    // PBX is replacing. Our BYE on B waits for the REFER's outcome, or the
    // PBX would find B gone before it moves A (the caller is lost).
    nua_handle_s *nhJoinRefer = nullptr;
    nua_handle_s *nhJoinTarget = nullptr;
    bool bJoinTargetDropped = false;
    QTimer *pJoinGraceTimer = nullptr;

    // Out-of-dialog NOTIFYs: a flood from one sender is refused early; once
    // it has been quiet for a while, the count is logged and the heap trimmed.
    NotifyRateLimit notifyLimit{kNotifyPerSecond};
    QTimer *pFloodQuietTimer = nullptr;
    void EndNotifyFlood();

    int nLastError = 0;
    std::vector<TLine> vLines;
    QList<TIncoming> vIncoming;
    QHash<nua_handle_s *, TGhost> vGhosts;

    // Account and transport
    QString sListenIP;
    bool bBindListenIP = false;
    int nListenPort = 0;
    QString sUserName, sLogin, sPassword, sDisplayName, sDomain, sProxy, sOutboundProxy;
    bool bUseSoundDevice = true;
    QString sUserAgentName = QStringLiteral("NuoConsole");
    TSIPUASecurity tSecurity;  // as checked by SetSecurity
    QString sPinnedFingerprint;  // its fingerprint normalised ("AB:CD:..."), empty: no pin
    // TLS: the folder the stack reads trusted authorities from (cafile.pem,
    // and a pinned certificate under its subject hash once checked).
    std::unique_ptr<QTemporaryDir> pCertDir;
    int nTlsCheck = 0;  // the certificate check whose answer counts

    // Registration
    nua_handle_s *nhRegister = nullptr;
    nua_handle_s *nhKeepAlive = nullptr;
    bool bRegistered = false;
    bool bRegisterAsked = false;  // a RegisterToProxy awaits its answer
    int nRegisterAuthTries = 0;
    QString sRegisterCallId;

    // Media settings
    QList<TSdpPayload> vCodecs;
    bool bEchoNoise = false;
    bool bAGC = false;
    bool bMicBoost = false;
    int nSipTos = -1;
    bool bMicMute = false;
    bool bSpkMute = false;
    int nMicVolume = 130;
    int nSpkVolume = 130;
    int nDtmfVolume = 128;
    bool bDoNotDisturb = false;
    int nPlayerDevice = -1;
    int nPlayerVolume = 100;
    qint64 nCardsLoadedMs = 0;
    int nRecordCounter = 0;

    bool Fail(int nCode)
    {
        nLastError = nCode;
        return false;
    }
    bool Ok()
    {
        nLastError = 0;
        return true;
    }
    // Line checks: 10 not initialised, 29 bad number, 31 not open.
    bool CheckLine(int LineNo, bool bNeedStack = true);
    bool ForceDtmfWay(int LineNo, TDtmfWay tWay, bool bOn);
    int LineOf(nua_handle_s *nh) const;
    int IncomingOf(nua_handle_s *nh) const;
    int IncomingOf(const QString &sCallId) const;
    bool IsOurHandle(nua_handle_s *nh) const;
    bool CheckDevices(int InputDeviceId, int OutputDeviceId);
    // The card at DeviceId of names; an empty name and nFailCode when there is none.
    QString CardNameAt(const QStringList &names, int DeviceId, int nFailCode);
    // Our SDP template for a new offer, an answer to the line's remoteSdp,
    // or a re-offer in the call (hold) that keeps the key.
    enum TSdpRole { SDP_OFFER, SDP_ANSWER, SDP_REOFFER };
    QByteArray LineSdp(int LineNo, TSdpRole tRole);
    // The key offer the line's SDP carries (tag 0: none), by the media
    // encryption setting and, answering, what the caller offered.
    TSdpCrypto LineCrypto(int LineNo, TSdpRole tRole);
    // False when the negotiated session lacks SRTP that is mandatory; the
    // call is then cancelled (early session) or ended (bAnswered) and
    // reported as refused with 488.
    bool CheckMediaEncryption(int LineNo, bool bAnswered);
    void FinishJoin();
    void EndTransferredLine(int LineNo);
    bool SetLineHold(int LineNo, bool bHold);
    QString HostOfProxy() const;
    int PortOfProxy() const;  // 0 when the proxy setting names none
    // The proxy as a URI to register with and route through: as configured
    // over UDP; with the transport and its default port over TCP and TLS.
    QByteArray ProxyUri() const;
    bool PrepareCertificateFolder();
    QByteArray CertificateFolder() const;
    void StartTlsCheck(int Expire);
    void OnTlsChecked(int nCheck, int Expire, const TTlsCheckResult &result);
    void SendRegister(int Expire);
    QString AccountUri() const;
    void Authenticate(nua_handle_s *nh, const sip_s *sip);
    void ReleaseLine(int LineNo, bool bGhost);
    void StartAudio(int LineNo);
    void ApplyGains();
    // Sets a media or call setting and applies it to the running calls.
    bool SetSetting(bool &bSetting, bool bValue);
    float MicGain() const;
    float SpeakerGain() const;
    void Pump();
    // Starts the pump when something needs it, stops it when nothing does.
    void UpdatePump();
    bool PumpNeeded() const;
    void SendKeepAlive();
    void ShutdownStack(bool bWait);
    void DestroyDyingStacks();
    void ReapStacks();
    void ReloadCardsWhenIdle();

    void OnRegisterResponse(bool bUnregister, int nStatus, const char *pPhrase, nua_handle_s *nh,
                            const sip_s *sip);
    void OnInviteResponse(int nStatus, const char *pPhrase, nua_handle_s *nh, const sip_s *sip);
    void OnIncomingInvite(nua_handle_s *nh, const sip_s *sip);
    void OnCallState(nua_handle_s *nh, void *pTags);
    void OnIncomingNotify(int nStatus, nua_s *pNua, nua_handle_s *nh, const sip_s *sip);
    // True when the NOTIFY goes over its sender's rate: answered 503, dropped.
    bool RefuseNotifyFlood(const QString &sSource, nua_s *pNua, nua_handle_s *nh);
    void OnIncomingInfo(nua_handle_s *nh, const sip_s *sip);
    void RaiseFinalResponse(int LineNo, int nStatus, const QString &sPhrase);
};
