// The scripted SIP user-agent engine used by controller tests.
#include "TSIPUserAgentFake.h"

namespace {
// Booleans and numbers become the text the call log shows, so MuteMic(true) is logged as
// "MuteMic(true)" and SetMicVolume(7) as "SetMicVolume(7)".
QString Arg(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString Arg(int n) { return QString::number(n); }
}  // namespace

void TSIPUserAgentFake::SetResult(const QString &sOperation, bool bResult, int nErrorCode,
                                  int nTimes)
{
    // A new preset replaces any earlier one of the same operation, including its remaining count.
    vPresets[sOperation] = TPreset{bResult, nErrorCode, nTimes};
}

void TSIPUserAgentFake::Reset()
{
    // Only presets, the call log and the last error are cleared; line state, device lists, the
    // player and do-not-disturb flags and tSecurity keep their values.
    vPresets.clear();
    vCalls.clear();
    nLastError = 0;
}

int TSIPUserAgentFake::CountCalls(const QString &sOperation) const
{
    // Matching "Name(" rather than "Name" keeps one operation from counting another whose name
    // starts the same: CountCalls("Player") counts nothing for "PlayerPlay(x)".
    const QString sPrefix = sOperation + QLatin1Char('(');
    int nCount = 0;
    for (const QString &sCall : vCalls)
        if (sCall.startsWith(sPrefix))
            ++nCount;
    return nCount;
}

QString TSIPUserAgentFake::LastCall(const QString &sOperation) const
{
    const QString sPrefix = sOperation + QLatin1Char('(');
    // Scanning from the end returns the newest matching entry, with all its arguments as logged.
    for (int i = vCalls.size() - 1; i >= 0; --i)
        if (vCalls[i].startsWith(sPrefix))
            return vCalls[i];
    return QString();
}

bool TSIPUserAgentFake::HasPreset(const QString &sOperation) const
{
    // True for any preset, passing or failing; the query methods call it before Record, because
    // Record may erase a counted preset on its last use.
    return vPresets.contains(sOperation);
}

bool TSIPUserAgentFake::Record(const QString &sOperation, const QStringList &vArgs)
{
    // The call is logged before the preset is looked at, so calls preset to fail still show in
    // vCalls.
    vCalls << sOperation + QLatin1Char('(') + vArgs.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto it = vPresets.find(sOperation);
    // Without a preset the call succeeds and nLastError is left alone.
    if (it == vPresets.end())
        return true;
    // The preset is copied before its count goes down, so the last counted use still returns its
    // result after the erase. Example: SetResult("Connect", false, 403, 2) makes two Connect calls
    // return false with nLastError 403; then the preset is gone and the third returns true. An
    // nTimes of 0 or below is never counted down and stays until Reset or another SetResult.
    const TPreset preset = *it;
    if (preset.nTimes > 0 && --it->nTimes == 0)
        vPresets.erase(it);
    // A successful preset leaves nLastError as it was.
    if (!preset.bResult)
        nLastError = preset.nErrorCode;
    return preset.bResult;
}

bool TSIPUserAgentFake::InitializeEx(bool BindToListenIP, const QString &ListenIP, int ListenPort,
                                     const QString &UserName, const QString &Login,
                                     const QString &LoginPwd, const QString &DisplayName,
                                     const QString &DomainRealm, const QString &SIPProxy,
                                     const QString &SIPOutBoundProxy, bool UseSoundDevice,
                                     int TotalLine)
{
    // All twelve parameters are logged in declaration order and as given, the password included.
    return Record("InitializeEx",
                  {Arg(BindToListenIP), ListenIP, Arg(ListenPort), UserName, Login, LoginPwd,
                   DisplayName, DomainRealm, SIPProxy, SIPOutBoundProxy, Arg(UseSoundDevice),
                   Arg(TotalLine)});
}

bool TSIPUserAgentFake::UnInitialize() { return Record("UnInitialize", {}); }
bool TSIPUserAgentFake::SetUserAgentSIP(const QString &UserAgentName)
{
    return Record("SetUserAgentSIP", {UserAgentName});
}

bool TSIPUserAgentFake::OpenLine(int LineNo, bool BindToRTPRxIP, const QString &RTPRxIP,
                                 int RTPRxPort)
{
    const bool bOk = Record("OpenLine", {Arg(LineNo), Arg(BindToRTPRxIP), RTPRxIP, Arg(RTPRxPort)});
    // Line state changes only when the call succeeds and LineNo is 0 or 1; other line numbers are
    // logged and answered but change nothing.
    if (bOk && ValidLine(LineNo))
        vLineOpen[LineNo] = true;
    return bOk;
}

bool TSIPUserAgentFake::CloseLine(int LineNo)
{
    const bool bOk = Record("CloseLine", {Arg(LineNo)});
    if (bOk && ValidLine(LineNo))
        vLineOpen[LineNo] = false;
    return bOk;
}

bool TSIPUserAgentFake::RegisterToProxy(int Expire)
{
    return Record("RegisterToProxy", {Arg(Expire)});
}
bool TSIPUserAgentFake::UnRegisterToProxy() { return Record("UnRegisterToProxy", {}); }
bool TSIPUserAgentFake::EnableKeepAlive(int Seconds)
{
    return Record("EnableKeepAlive", {Arg(Seconds)});
}

bool TSIPUserAgentFake::Connect(int LineNo, const QString &ToURI, int InputDeviceId,
                                int OutputDeviceId)
{
    // Connect and AcceptCall both mark the line busy on success; only Disconnect or the test
    // itself clears it.
    const bool bOk =
        Record("Connect", {Arg(LineNo), ToURI, Arg(InputDeviceId), Arg(OutputDeviceId)});
    if (bOk && ValidLine(LineNo))
        vLineBusy[LineNo] = true;
    return bOk;
}

bool TSIPUserAgentFake::AcceptCall(int LineNo, const QString &CallId, int InputDeviceId,
                                   int OutputDeviceId)
{
    const bool bOk =
        Record("AcceptCall", {Arg(LineNo), CallId, Arg(InputDeviceId), Arg(OutputDeviceId)});
    if (bOk && ValidLine(LineNo))
        vLineBusy[LineNo] = true;
    return bOk;
}

bool TSIPUserAgentFake::RejectCall(const QString &CallId) { return Record("RejectCall", {CallId}); }

bool TSIPUserAgentFake::Disconnect(int LineNo)
{
    const bool bOk = Record("Disconnect", {Arg(LineNo)});
    // Disconnect frees the line and also drops its hold flag.
    if (bOk && ValidLine(LineNo)) {
        vLineBusy[LineNo] = false;
        vLineHold[LineNo] = false;
    }
    return bOk;
}

bool TSIPUserAgentFake::HoldLine(int LineNo)
{
    const bool bOk = Record("HoldLine", {Arg(LineNo)});
    if (bOk && ValidLine(LineNo))
        vLineHold[LineNo] = true;
    return bOk;
}

bool TSIPUserAgentFake::UnHoldLine(int LineNo)
{
    const bool bOk = Record("UnHoldLine", {Arg(LineNo)});
    if (bOk && ValidLine(LineNo))
        vLineHold[LineNo] = false;
    return bOk;
}

bool TSIPUserAgentFake::IsLineHold(int LineNo)
{
    // Read before Record: Record erases a preset on its last counted use, and that preset's result
    // must still win. With no preset Record would answer true, so the answer comes from vLineHold
    // instead; lines other than 0 and 1 are never held.
    const bool bPreset = HasPreset("IsLineHold");
    const bool bResult = Record("IsLineHold", {Arg(LineNo)});
    if (bPreset)
        return bResult;
    return ValidLine(LineNo) && vLineHold[LineNo];
}

bool TSIPUserAgentFake::IsLineBusy(int LineNo)
{
    // Same order as IsLineHold: a preset overrides vLineBusy, otherwise the line's busy flag is
    // the answer.
    const bool bPreset = HasPreset("IsLineBusy");
    const bool bResult = Record("IsLineBusy", {Arg(LineNo)});
    if (bPreset)
        return bResult;
    return ValidLine(LineNo) && vLineBusy[LineNo];
}

bool TSIPUserAgentFake::TransferCallEx(int LineNo, const QString &ToUserName)
{
    return Record("TransferCallEx", {Arg(LineNo), ToUserName});
}
bool TSIPUserAgentFake::JoinTwoLine(int LineNoA, int LineNoB)
{
    return Record("JoinTwoLine", {Arg(LineNoA), Arg(LineNoB)});
}
bool TSIPUserAgentFake::DigitDTMF(int LineNo, const QString &Digit)
{
    return Record("DigitDTMF", {Arg(LineNo), Digit});
}
bool TSIPUserAgentFake::DeselectAllVoiceCodec() { return Record("DeselectAllVoiceCodec", {}); }
bool TSIPUserAgentFake::SelectVoiceCodec(int CodecNo)
{
    return Record("SelectVoiceCodec", {Arg(CodecNo)});
}
bool TSIPUserAgentFake::EnableEchoNoiseCancellation()
{
    return Record("EnableEchoNoiseCancellation", {});
}
bool TSIPUserAgentFake::DisableEchoNoiseCancellation()
{
    return Record("DisableEchoNoiseCancellation", {});
}
bool TSIPUserAgentFake::EnableAGC(int Level) { return Record("EnableAGC", {Arg(Level)}); }
bool TSIPUserAgentFake::DisableAGC() { return Record("DisableAGC", {}); }
bool TSIPUserAgentFake::EnableMicBoost() { return Record("EnableMicBoost", {}); }
bool TSIPUserAgentFake::DisableMicBoost() { return Record("DisableMicBoost", {}); }
bool TSIPUserAgentFake::ActivateQosSIP(int PriorityQos)
{
    return Record("ActivateQosSIP", {Arg(PriorityQos)});
}
bool TSIPUserAgentFake::DeactivateQosSIP() { return Record("DeactivateQosSIP", {}); }
bool TSIPUserAgentFake::ActivateQosRTP(int LineNo, int PriorityQos)
{
    return Record("ActivateQosRTP", {Arg(LineNo), Arg(PriorityQos)});
}
bool TSIPUserAgentFake::DeactivateQosRTP(int LineNo)
{
    return Record("DeactivateQosRTP", {Arg(LineNo)});
}
bool TSIPUserAgentFake::EnableForceInbandDTMF(int LineNo)
{
    return Record("EnableForceInbandDTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::DisableForceInbandDTMF(int LineNo)
{
    return Record("DisableForceInbandDTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::EnableForceRfc2833DTMF(int LineNo)
{
    return Record("EnableForceRfc2833DTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::DisableForceRfc2833DTMF(int LineNo)
{
    return Record("DisableForceRfc2833DTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::EnableForceInfoDTMF(int LineNo)
{
    return Record("EnableForceInfoDTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::DisableForceInfoDTMF(int LineNo)
{
    return Record("DisableForceInfoDTMF", {Arg(LineNo)});
}
bool TSIPUserAgentFake::SetDTMFVolume(int Volume) { return Record("SetDTMFVolume", {Arg(Volume)}); }
bool TSIPUserAgentFake::MuteMic(bool Mute) { return Record("MuteMic", {Arg(Mute)}); }
bool TSIPUserAgentFake::MuteSpk(bool Mute) { return Record("MuteSpk", {Arg(Mute)}); }
bool TSIPUserAgentFake::SetMicVolume(int Volume) { return Record("SetMicVolume", {Arg(Volume)}); }
bool TSIPUserAgentFake::SetSpkVolume(int Volume) { return Record("SetSpkVolume", {Arg(Volume)}); }

bool TSIPUserAgentFake::EnableDonotDisturb()
{
    const bool bOk = Record("EnableDonotDisturb", {});
    // The flag follows only a successful call, so a preset failure leaves do-not-disturb as it
    // was.
    if (bOk)
        bDoNotDisturb = true;
    return bOk;
}

bool TSIPUserAgentFake::DisableDonotDisturb()
{
    const bool bOk = Record("DisableDonotDisturb", {});
    if (bOk)
        bDoNotDisturb = false;
    return bOk;
}

int TSIPUserAgentFake::GetAudioInDevTotal()
{
    // The preset result is ignored: a failing preset only sets nLastError, and the count is always
    // the size of vInDevices.
    Record("GetAudioInDevTotal", {});
    return vInDevices.size();
}

int TSIPUserAgentFake::GetAudioOutDevTotal()
{
    Record("GetAudioOutDevTotal", {});
    return vOutDevices.size();
}

QString TSIPUserAgentFake::GetAudioInDevName(int DeviceId)
{
    Record("GetAudioInDevName", {Arg(DeviceId)});
    // Device ids are list positions; an id outside 0..size-1 gives an empty name, e.g. id 1 when
    // only "Headset_Mic" is listed.
    return DeviceId >= 0 && DeviceId < vInDevices.size() ? vInDevices[DeviceId] : QString();
}

QString TSIPUserAgentFake::GetAudioOutDevName(int DeviceId)
{
    Record("GetAudioOutDevName", {Arg(DeviceId)});
    return DeviceId >= 0 && DeviceId < vOutDevices.size() ? vOutDevices[DeviceId] : QString();
}

bool TSIPUserAgentFake::ResetRecording(int LineNo)
{
    return Record("ResetRecording", {Arg(LineNo)});
}

bool TSIPUserAgentFake::IsRecording(int LineNo)
{
    // Same preset-first order as IsLineHold, answering from vRecording when no preset exists.
    const bool bPreset = HasPreset("IsRecording");
    const bool bResult = Record("IsRecording", {Arg(LineNo)});
    if (bPreset)
        return bResult;
    return ValidLine(LineNo) && vRecording[LineNo];
}

bool TSIPUserAgentFake::StopRecording(int LineNo)
{
    const bool bOk = Record("StopRecording", {Arg(LineNo)});
    if (bOk && ValidLine(LineNo))
        vRecording[LineNo] = false;
    return bOk;
}

bool TSIPUserAgentFake::StartRecording(int LineNo, int RecordVoice, bool RecordCompress)
{
    const bool bOk = Record("StartRecording", {Arg(LineNo), Arg(RecordVoice), Arg(RecordCompress)});
    if (bOk && ValidLine(LineNo))
        vRecording[LineNo] = true;
    return bOk;
}

bool TSIPUserAgentFake::SaveRecordingToWaveFile(int LineNo, const QString &FileName)
{
    return Record("SaveRecordingToWaveFile", {Arg(LineNo), FileName});
}

bool TSIPUserAgentFake::PlayerIsActive()
{
    const bool bPreset = HasPreset("PlayerIsActive");
    const bool bResult = Record("PlayerIsActive", {});
    // Without a preset the answer is bPlayerActive, which PlayerPlay sets and PlayerStop or the
    // test clears.
    return bPreset ? bResult : bPlayerActive;
}

bool TSIPUserAgentFake::PlayerSetDevice(int DeviceId)
{
    return Record("PlayerSetDevice", {Arg(DeviceId)});
}
bool TSIPUserAgentFake::PlayerSetVolume(int Volume)
{
    return Record("PlayerSetVolume", {Arg(Volume)});
}

bool TSIPUserAgentFake::PlayerPlay(const QString &FileName)
{
    // bPlayerActive stays true until PlayerStop or the test clears it; the fake never ends
    // playback on its own.
    const bool bOk = Record("PlayerPlay", {FileName});
    if (bOk)
        bPlayerActive = true;
    return bOk;
}

bool TSIPUserAgentFake::PlayerStop()
{
    const bool bOk = Record("PlayerStop", {});
    if (bOk)
        bPlayerActive = false;
    return bOk;
}

// Holds the code of the last failing preset; successful calls never reset it, only Reset does.
int TSIPUserAgentFake::GetLastErrorCode() { return nLastError; }
