// Dispatch of nuo-sipua's JSON lines onto the SIP user agent.
#include "SipuaCommands.h"

#include "TSIPUserAgent.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QStringList>

namespace {

// Reads an operation's parameters by name and remembers the first one that
// is missing or of the wrong type.
class TArgs {
public:
    // The request object is kept and each accessor looks its key up in it.
    explicit TArgs(const QJsonObject &o) : obj(o) {}
    // Empty until the first failed lookup; operations call the agent only while it is empty, and
    // RunSipuaLine turns it into the error reply.
    QString sError;

    // Accepts a JSON number with no fractional part: 5 gives 5, while 5.5, "5" or an absent key
    // record an error and yield 0.
    int Int(const char *pName)
    {
        const QJsonValue v = obj.value(QLatin1String(pName));
        if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
            return Missing(pName, "an integer"), 0;
        return int(v.toDouble());
    }
    bool Bool(const char *pName)
    {
        const QJsonValue v = obj.value(QLatin1String(pName));
        // Only JSON true or false; 0, 1 or "true" are rejected.
        if (!v.isBool())
            return Missing(pName, "true or false"), false;
        return v.toBool();
    }
    QString Str(const char *pName)
    {
        const QJsonValue v = obj.value(QLatin1String(pName));
        // An absent or non-string value records an error and yields an empty string.
        if (!v.isString())
            return Missing(pName, "a string"), QString();
        return v.toString();
    }

private:
    QJsonObject obj;
    void Missing(const char *pName, const char *pType)
    {
        // Only the first problem is kept, so a request lacking both LineNo and ToURI reports
        // "parameter LineNo must be an integer".
        if (sError.isEmpty())
            sError = QStringLiteral("parameter %1 must be %2").arg(QLatin1String(pName), QLatin1String(pType));
    }
};

// bOk is the operation's result; value stays Undefined for actions and holds the answer for
// queries, and RunSipuaLine adds a "value" field only when it is set.
struct TOutcome {
    bool bOk = false;
    QJsonValue value = QJsonValue::Undefined;
};

using TOperation = std::function<TOutcome(TSIPUserAgent &, TArgs &)>;

// Wraps an action's boolean result with no value.
TOutcome Done(bool b) { return TOutcome{b, QJsonValue::Undefined}; }

// A query: the call succeeded when no failure code was left.
TOutcome Value(TSIPUserAgent &ua, const QJsonValue &v) { return TOutcome{ua.GetLastErrorCode() == 0, v}; }

// A function-local static, so the table is built once on first use; its order is the order
// SipuaOperationNames reports. Each entry reads all its parameters first and calls the agent only
// if every one was valid; otherwise it returns a default outcome, which RunSipuaLine replaces with
// an error reply.
const QList<QPair<QString, TOperation>> &Operations()
{
    using A = TArgs;
    using U = TSIPUserAgent;
    static const QList<QPair<QString, TOperation>> v = {
        {"InitializeEx", [](U &u, A &a) {
             // The twelve parameters are read in the order InitializeEx takes them, so a bad
             // request names the first faulty one in that order.
             const bool bBind = a.Bool("BindToListenIP");
             const QString sIP = a.Str("ListenIP");
             const int nPort = a.Int("ListenPort");
             const QString sUser = a.Str("UserName"), sLogin = a.Str("Login"), sPwd = a.Str("LoginPwd"),
                           sDisplay = a.Str("DisplayName"), sRealm = a.Str("DomainRealm"),
                           sProxy = a.Str("SIPProxy"), sOutbound = a.Str("SIPOutBoundProxy");
             const bool bSound = a.Bool("UseSoundDevice");
             const int nLines = a.Int("TotalLine");
             // No agent call when any parameter was missing or of the wrong type.
             if (!a.sError.isEmpty())
                 return TOutcome{};
             return Done(u.InitializeEx(bBind, sIP, nPort, sUser, sLogin, sPwd, sDisplay, sRealm, sProxy,
                                        sOutbound, bSound, nLines));
         }},
        {"UnInitialize", [](U &u, A &) { return Done(u.UnInitialize()); }},
        {"SetUserAgentSIP", [](U &u, A &a) { const QString s = a.Str("UserAgentName"); return a.sError.isEmpty() ? Done(u.SetUserAgentSIP(s)) : TOutcome{}; }},
        {"OpenLine", [](U &u, A &a) {
             // Each parameter is bound to a local before the check, so every lookup runs even
             // after an earlier one has failed.
             const int n = a.Int("LineNo");
             const bool b = a.Bool("BindToRTPRxIP");
             const QString s = a.Str("RTPRxIP");
             const int p = a.Int("RTPRxPort");
             return a.sError.isEmpty() ? Done(u.OpenLine(n, b, s, p)) : TOutcome{};
         }},
        {"CloseLine", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.CloseLine(n)) : TOutcome{}; }},
        {"RegisterToProxy", [](U &u, A &a) { const int n = a.Int("Expire"); return a.sError.isEmpty() ? Done(u.RegisterToProxy(n)) : TOutcome{}; }},
        {"UnRegisterToProxy", [](U &u, A &) { return Done(u.UnRegisterToProxy()); }},
        {"EnableKeepAlive", [](U &u, A &a) { const int n = a.Int("Seconds"); return a.sError.isEmpty() ? Done(u.EnableKeepAlive(n)) : TOutcome{}; }},
        {"Connect", [](U &u, A &a) {
             const int n = a.Int("LineNo");
             const QString s = a.Str("ToURI");
             // The device ids are passed through unchecked; the benchmark, for example, passes -1
             // for both.
             const int i = a.Int("InputDeviceId"), o = a.Int("OutputDeviceId");
             return a.sError.isEmpty() ? Done(u.Connect(n, s, i, o)) : TOutcome{};
         }},
        {"AcceptCall", [](U &u, A &a) {
             const int n = a.Int("LineNo");
             const QString s = a.Str("CallId");
             const int i = a.Int("InputDeviceId"), o = a.Int("OutputDeviceId");
             return a.sError.isEmpty() ? Done(u.AcceptCall(n, s, i, o)) : TOutcome{};
         }},
        {"RejectCall", [](U &u, A &a) { const QString s = a.Str("CallId"); return a.sError.isEmpty() ? Done(u.RejectCall(s)) : TOutcome{}; }},
        {"Disconnect", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.Disconnect(n)) : TOutcome{}; }},
        {"HoldLine", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.HoldLine(n)) : TOutcome{}; }},
        {"UnHoldLine", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.UnHoldLine(n)) : TOutcome{}; }},
        {"IsLineHold", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Value(u, u.IsLineHold(n)) : TOutcome{}; }},
        {"IsLineBusy", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Value(u, u.IsLineBusy(n)) : TOutcome{}; }},
        {"TransferCallEx", [](U &u, A &a) {
             const int n = a.Int("LineNo");
             const QString s = a.Str("ToUserName");
             return a.sError.isEmpty() ? Done(u.TransferCallEx(n, s)) : TOutcome{};
         }},
        {"JoinTwoLine", [](U &u, A &a) {
             // Both line numbers must be valid integers before the lines are joined.
             const int x = a.Int("LineNoA"), y = a.Int("LineNoB");
             return a.sError.isEmpty() ? Done(u.JoinTwoLine(x, y)) : TOutcome{};
         }},
        {"DigitDTMF", [](U &u, A &a) {
             const int n = a.Int("LineNo");
             const QString s = a.Str("Digit");
             return a.sError.isEmpty() ? Done(u.DigitDTMF(n, s)) : TOutcome{};
         }},
        {"DeselectAllVoiceCodec", [](U &u, A &) { return Done(u.DeselectAllVoiceCodec()); }},
        {"SelectVoiceCodec", [](U &u, A &a) { const int n = a.Int("CodecNo"); return a.sError.isEmpty() ? Done(u.SelectVoiceCodec(n)) : TOutcome{}; }},
        {"EnableEchoNoiseCancellation", [](U &u, A &) { return Done(u.EnableEchoNoiseCancellation()); }},
        {"DisableEchoNoiseCancellation", [](U &u, A &) { return Done(u.DisableEchoNoiseCancellation()); }},
        {"EnableAGC", [](U &u, A &a) { const int n = a.Int("Level"); return a.sError.isEmpty() ? Done(u.EnableAGC(n)) : TOutcome{}; }},
        {"DisableAGC", [](U &u, A &) { return Done(u.DisableAGC()); }},
        {"EnableMicBoost", [](U &u, A &) { return Done(u.EnableMicBoost()); }},
        {"DisableMicBoost", [](U &u, A &) { return Done(u.DisableMicBoost()); }},
        {"ActivateQosSIP", [](U &u, A &a) { const int n = a.Int("PriorityQos"); return a.sError.isEmpty() ? Done(u.ActivateQosSIP(n)) : TOutcome{}; }},
        {"DeactivateQosSIP", [](U &u, A &) { return Done(u.DeactivateQosSIP()); }},
        {"ActivateQosRTP", [](U &u, A &a) {
             const int n = a.Int("LineNo"), p = a.Int("PriorityQos");
             return a.sError.isEmpty() ? Done(u.ActivateQosRTP(n, p)) : TOutcome{};
         }},
        {"DeactivateQosRTP", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.DeactivateQosRTP(n)) : TOutcome{}; }},
        {"EnableForceInbandDTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.EnableForceInbandDTMF(n)) : TOutcome{}; }},
        {"DisableForceInbandDTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.DisableForceInbandDTMF(n)) : TOutcome{}; }},
        {"EnableForceRfc2833DTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.EnableForceRfc2833DTMF(n)) : TOutcome{}; }},
        {"DisableForceRfc2833DTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.DisableForceRfc2833DTMF(n)) : TOutcome{}; }},
        {"EnableForceInfoDTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.EnableForceInfoDTMF(n)) : TOutcome{}; }},
        {"DisableForceInfoDTMF", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.DisableForceInfoDTMF(n)) : TOutcome{}; }},
        {"SetDTMFVolume", [](U &u, A &a) { const int n = a.Int("Volume"); return a.sError.isEmpty() ? Done(u.SetDTMFVolume(n)) : TOutcome{}; }},
        {"MuteMic", [](U &u, A &a) { const bool b = a.Bool("Mute"); return a.sError.isEmpty() ? Done(u.MuteMic(b)) : TOutcome{}; }},
        {"MuteSpk", [](U &u, A &a) { const bool b = a.Bool("Mute"); return a.sError.isEmpty() ? Done(u.MuteSpk(b)) : TOutcome{}; }},
        {"SetMicVolume", [](U &u, A &a) { const int n = a.Int("Volume"); return a.sError.isEmpty() ? Done(u.SetMicVolume(n)) : TOutcome{}; }},
        {"SetSpkVolume", [](U &u, A &a) { const int n = a.Int("Volume"); return a.sError.isEmpty() ? Done(u.SetSpkVolume(n)) : TOutcome{}; }},
        {"EnableDonotDisturb", [](U &u, A &) { return Done(u.EnableDonotDisturb()); }},
        {"DisableDonotDisturb", [](U &u, A &) { return Done(u.DisableDonotDisturb()); }},
        {"GetAudioInDevTotal", [](U &u, A &) { const int n = u.GetAudioInDevTotal(); return Value(u, n); }},
        {"GetAudioOutDevTotal", [](U &u, A &) { const int n = u.GetAudioOutDevTotal(); return Value(u, n); }},
        {"GetAudioInDevName", [](U &u, A &a) { const int n = a.Int("DeviceId"); return a.sError.isEmpty() ? Value(u, u.GetAudioInDevName(n)) : TOutcome{}; }},
        {"GetAudioOutDevName", [](U &u, A &a) { const int n = a.Int("DeviceId"); return a.sError.isEmpty() ? Value(u, u.GetAudioOutDevName(n)) : TOutcome{}; }},
        {"ResetRecording", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.ResetRecording(n)) : TOutcome{}; }},
        {"IsRecording", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Value(u, u.IsRecording(n)) : TOutcome{}; }},
        {"StopRecording", [](U &u, A &a) { const int n = a.Int("LineNo"); return a.sError.isEmpty() ? Done(u.StopRecording(n)) : TOutcome{}; }},
        {"StartRecording", [](U &u, A &a) {
             // RecordVoice is read as an integer and RecordCompress as a boolean, in the agent's
             // argument order.
             const int n = a.Int("LineNo"), r = a.Int("RecordVoice");
             const bool c = a.Bool("RecordCompress");
             return a.sError.isEmpty() ? Done(u.StartRecording(n, r, c)) : TOutcome{};
         }},
        {"SaveRecordingToWaveFile", [](U &u, A &a) {
             const int n = a.Int("LineNo");
             const QString s = a.Str("FileName");
             return a.sError.isEmpty() ? Done(u.SaveRecordingToWaveFile(n, s)) : TOutcome{};
         }},
        {"PlayerIsActive", [](U &u, A &) { const bool b = u.PlayerIsActive(); return Value(u, b); }},
        {"PlayerSetDevice", [](U &u, A &a) { const int n = a.Int("DeviceId"); return a.sError.isEmpty() ? Done(u.PlayerSetDevice(n)) : TOutcome{}; }},
        {"PlayerSetVolume", [](U &u, A &a) { const int n = a.Int("Volume"); return a.sError.isEmpty() ? Done(u.PlayerSetVolume(n)) : TOutcome{}; }},
        {"PlayerPlay", [](U &u, A &a) { const QString s = a.Str("FileName"); return a.sError.isEmpty() ? Done(u.PlayerPlay(s)) : TOutcome{}; }},
        {"PlayerStop", [](U &u, A &) { return Done(u.PlayerStop()); }},
        {"GetLastErrorCode", [](U &u, A &) { return TOutcome{true, u.GetLastErrorCode()}; }},
    };
    // Returned by reference to the static table; callers only iterate it.
    return v;
}

// Error replies carry only "error"; callers add "op" once the operation's name is known.
QJsonObject Error(const QString &sText)
{
    return QJsonObject{{QStringLiteral("error"), sText}};
}

}  // namespace

// Lists every name the table answers to, plus "Quit", which RunSipuaLine handles before the table
// lookup.
QStringList SipuaOperationNames()
{
    QStringList v;
    for (const auto &op : Operations())
        v << op.first;
    v << QStringLiteral("Quit");
    return v;
}

// Turns one request line into exactly one reply object. Checks run in order: valid JSON, a single
// object, a string "op", Quit, then the table. bQuit is only ever set to true here, never cleared,
// so the caller must start it false.
QJsonObject RunSipuaLine(TSIPUserAgent &ua, const QByteArray &line, bool &bQuit)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    // Truncated input such as {"op": gives "not JSON: " followed by Qt's parse message.
    if (parseError.error != QJsonParseError::NoError)
        return Error(QStringLiteral("not JSON: ") + parseError.errorString());
    // Valid JSON that is not an object, such as [1] or "x", is refused.
    if (!doc.isObject())
        return Error(QStringLiteral("a line must be one JSON object"));
    const QJsonObject obj = doc.object();
    const QJsonValue op = obj.value(QStringLiteral("op"));
    // An absent or non-string op, for example {"op": 3}, is refused before any lookup.
    if (!op.isString())
        return Error(QStringLiteral("missing \"op\""));
    const QString sOp = op.toString();
    // Quit does not touch the agent; its code is always 0, and stopping is left to the caller
    // through bQuit.
    if (sOp == QLatin1String("Quit")) {
        bQuit = true;
        return QJsonObject{{QStringLiteral("result"), sOp}, {QStringLiteral("ok"), true},
                           {QStringLiteral("code"), 0}};
    }
    // Linear scan over the table by exact, case-sensitive name.
    for (const auto &entry : Operations()) {
        if (entry.first != sOp)
            continue;
        // A fresh TArgs for each line, so a parameter error never carries over to the next
        // request.
        TArgs args(obj);
        const TOutcome outcome = entry.second(ua, args);
        // A parameter error takes priority over the outcome; the reply names the operation so the
        // client knows which request failed.
        if (!args.sError.isEmpty()) {
            QJsonObject e = Error(args.sError);
            e.insert(QStringLiteral("op"), sOp);
            return e;
        }
        // "code" is read after the call, so it reflects the agent's state once the operation has
        // finished.
        QJsonObject result{{QStringLiteral("result"), sOp},
                           {QStringLiteral("ok"), outcome.bOk},
                           {QStringLiteral("code"), ua.GetLastErrorCode()}};
        // Only queries fill this; for example, {"op":"GetAudioInDevTotal"} on an agent with two
        // inputs and no error gives {"result":"GetAudioInDevTotal","ok":true,"code":0,"value":2}.
        if (!outcome.value.isUndefined())
            result.insert(QStringLiteral("value"), outcome.value);
        return result;
    }
    // A string op that matches no table entry; the name is echoed back.
    QJsonObject e = Error(QStringLiteral("unknown op"));
    e.insert(QStringLiteral("op"), sOp);
    return e;
}

// Assigns a handler to each agent event; each handler builds a JSON object with an "event" key
// plus the event's arguments under fixed names and passes it to publish. These assignments replace
// any handlers set earlier. Each handler keeps its own copy of publish.
void HookSipuaEvents(TSIPUserAgent &ua, const std::function<void(const QJsonObject &)> &publish)
{
    // For events without arguments; the name pointer is captured, not copied, which holds here
    // because every caller passes a string literal.
    auto simple = [publish](const char *pName) {
        return [publish, pName] { publish(QJsonObject{{QStringLiteral("event"), QLatin1String(pName)}}); };
    };
    ua.OnTryingToRegister = simple("OnTryingToRegister");
    ua.OnTryingToReRegister = simple("OnTryingToReRegister");
    ua.OnSuccessToRegister = simple("OnSuccessToRegister");
    ua.OnFailToRegister = simple("OnFailToRegister");
    ua.OnFailToReRegister = simple("OnFailToReRegister");
    ua.OnFailToUnRegister = simple("OnFailToUnRegister");
    ua.OnPlayerDeactivate = simple("OnPlayerDeactivate");
    // For events carrying a SIP status; OnFailToRegisterEx(403, "Forbidden") publishes
    // {"event":"OnFailToRegisterEx","StatusCode":403,"ReasonPhrase":"Forbidden"}.
    auto status = [publish](const char *pName) {
        return [publish, pName](int nCode, const QString &sPhrase) {
            publish(QJsonObject{{QStringLiteral("event"), QLatin1String(pName)},
                             {QStringLiteral("StatusCode"), nCode},
                             {QStringLiteral("ReasonPhrase"), sPhrase}});
        };
    };
    ua.OnFailToRegisterEx = status("OnFailToRegisterEx");
    ua.OnFailToReRegisterEx = status("OnFailToReRegisterEx");
    // Like status, with the line number added under "LineNo".
    auto lineStatus = [publish](const char *pName) {
        return [publish, pName](int nLine, int nCode, const QString &sPhrase) {
            publish(QJsonObject{{QStringLiteral("event"), QLatin1String(pName)},
                             {QStringLiteral("LineNo"), nLine},
                             {QStringLiteral("StatusCode"), nCode},
                             {QStringLiteral("ReasonPhrase"), sPhrase}});
        };
    };
    ua.OnProvisionalResponse = lineStatus("OnProvisionalResponse");
    ua.OnRedirectionResponse = lineStatus("OnRedirectionResponse");
    ua.OnRequestFailureResponse = lineStatus("OnRequestFailureResponse");
    ua.OnServerFailureResponse = lineStatus("OnServerFailureResponse");
    ua.OnGeneralFailureResponse = lineStatus("OnGeneralFailureResponse");
    ua.OnFailToTransfer = lineStatus("OnFailToTransfer");
    // All five call details are forwarded under their own names; CallId is what AcceptCall and
    // RejectCall take back.
    ua.OnIncomingCall = [publish](const QString &sCallId, const QString &sDisplay, const QString &sUser,
                               const QString &sFrom, const QString &sTo) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnIncomingCall")},
                         {QStringLiteral("CallId"), sCallId},
                         {QStringLiteral("DisplayName"), sDisplay},
                         {QStringLiteral("UserName"), sUser},
                         {QStringLiteral("FromURI"), sFrom},
                         {QStringLiteral("ToURI"), sTo}});
    };
    // For the ringing events, which carry only the call's id.
    auto callId = [publish](const char *pName) {
        return [publish, pName](const QString &sCallId) {
            publish(QJsonObject{{QStringLiteral("event"), QLatin1String(pName)},
                             {QStringLiteral("CallId"), sCallId}});
        };
    };
    ua.OnIncomingCallRingingStart = callId("OnIncomingCallRingingStart");
    ua.OnIncomingCallRingingStop = callId("OnIncomingCallRingingStop");
    // Reports the remote RTP address the line connected to.
    ua.OnSuccessToConnect = [publish](int nLine, const QString &sIP, int nPort) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnSuccessToConnect")},
                         {QStringLiteral("LineNo"), nLine},
                         {QStringLiteral("ToRTPIP"), sIP},
                         {QStringLiteral("ToRTPPort"), nPort}});
    };
    ua.OnDisconnectCall = [publish](int nLine) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnDisconnectCall")},
                         {QStringLiteral("LineNo"), nLine}});
    };
    ua.OnDTMFDigit = [publish](int nLine, const QString &sDigit) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnDTMFDigit")},
                         {QStringLiteral("LineNo"), nLine},
                         {QStringLiteral("Digit"), sDigit}});
    };
    // The NOTIFY text and its source address are passed on unchanged.
    ua.OnMsgNOTIFY = [publish](const QString &sMsg, const QString &sSource) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnMsgNOTIFY")},
                         {QStringLiteral("Msg"), sMsg},
                         {QStringLiteral("SourceAddress"), sSource}});
    };
    // The waiting flag and the four message counts are each published under their own name.
    ua.OnVoiceMailMsg = [publish](bool bWaiting, int nNew, int nOld, int nNewUrgent, int nOldUrgent,
                               const QString &sAccount) {
        publish(QJsonObject{{QStringLiteral("event"), QStringLiteral("OnVoiceMailMsg")},
                         {QStringLiteral("IsMsgWaiting"), bWaiting},
                         {QStringLiteral("NewMsgCount"), nNew},
                         {QStringLiteral("OldMsgCount"), nOld},
                         {QStringLiteral("NewUrgentMsgCount"), nNewUrgent},
                         {QStringLiteral("OldUrgentMsgCount"), nOldUrgent},
                         {QStringLiteral("MsgAccount"), sAccount}});
    };
}
