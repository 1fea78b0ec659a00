// A scripted SIP user-agent engine for controller tests: it records every
// operation called, answers with preset results and error codes, keeps simple
// line state, and lets the test raise any event through the public callbacks.
#pragma once

#include "TSIPUserAgent.h"

#include <QHash>
#include <QStringList>

class TSIPUserAgentFake : public TSIPUserAgent {
public:
    // Every operation called, in order, as "Name(arg1, arg2, ...)"; texts as given.
    QStringList vCalls;

    // Device names the engine reports (numbers are the list positions).
    QStringList vInDevices;
    QStringList vOutDevices;

    // Line state the queries report; operations change it as the real engine would
    // (Connect/AcceptCall make a line busy, Disconnect frees it, HoldLine holds...).
    bool vLineBusy[2] = {false, false};
    bool vLineHold[2] = {false, false};
    bool vLineOpen[2] = {false, false};
    bool vRecording[2] = {false, false};
    bool bPlayerActive = false;
    bool bDoNotDisturb = false;

    // Makes the next nTimes calls of sOperation (all of them when nTimes < 0)
    // return bResult; a False result sets nErrorCode as the last error.
    void SetResult(const QString &sOperation, bool bResult, int nErrorCode = 0, int nTimes = -1);
    // Forgets every preset result and the call log.
    void Reset();
    // Number of calls of one operation so far.
    int CountCalls(const QString &sOperation) const;
    // The last call of one operation ("" when never called).
    QString LastCall(const QString &sOperation) const;

    bool InitializeEx(bool BindToListenIP, const QString &ListenIP, int ListenPort,
                      const QString &UserName, const QString &Login, const QString &LoginPwd,
                      const QString &DisplayName, const QString &DomainRealm,
                      const QString &SIPProxy, const QString &SIPOutBoundProxy,
                      bool UseSoundDevice, int TotalLine) override;
    bool UnInitialize() override;
    // Kept, not recorded: every start hands it over.
    bool SetSecurity(const TSIPUASecurity &Security) override
    {
        tSecurity = Security;
        return true;
    }
    TSIPUASecurity tSecurity;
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
    int GetLastErrorCode() override;

    int nLastError = 0;

private:
    struct TPreset {
        bool bResult = true;
        int nErrorCode = 0;
        int nTimes = -1;
    };
    QHash<QString, TPreset> vPresets;

    // Logs the call and returns its preset result (True when none).
    bool Record(const QString &sOperation, const QStringList &vArgs);
    // True when the call was preset to fail (the log entry is written either way).
    bool HasPreset(const QString &sOperation) const;
    static bool ValidLine(int LineNo) { return LineNo == 0 || LineNo == 1; }
};
