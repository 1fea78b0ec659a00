// nuo-sipua: its JSON-lines protocol over the scripted fake, then the real
// program registering, placing and taking calls against sipp.
#include "SipuaCommands.h"
#include "SippPeer.h"
#include "TSIPUserAgentFake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Serializes compactly. QJsonObject keeps its keys sorted, so every expected string below lists
// its keys in that order, such as "code", "ok", "result".
QString Json(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

// Each row is one protocol line given to RunSipuaLine against the fake. The test checks both the
// object printed back and the engine calls the fake recorded.
TEST(SipuaProtocol, LinesBecomeOperationsAndResults)
{
    struct {
        const char *pLine;
        // The fake's recorded calls joined with '|'. An empty value means the line was refused
        // before it reached the engine.
        const char *pCall;    // what the engine saw ("" = nothing)
        // An empty value switches the check to a prefix match on the "not JSON" error, so the
        // parser's own wording is not pinned.
        const char *pResult;  // the printed object
    } const rows[] = {
        {R"({"op":"Connect","LineNo":0,"ToURI":"sip:5551234@127.0.0.1:5070","InputDeviceId":-1,"OutputDeviceId":1})",
         "Connect(0, sip:5551234@127.0.0.1:5070, -1, 1)", R"({"code":0,"ok":true,"result":"Connect"})"},
        {R"({"op":"IsLineBusy","LineNo":0})", "IsLineBusy(0)",
         R"({"code":0,"ok":true,"result":"IsLineBusy","value":true})"},
        {R"({"op":"AcceptCall","LineNo":1,"CallId":"abc@h","InputDeviceId":-1,"OutputDeviceId":-1})",
         "AcceptCall(1, abc@h, -1, -1)", R"({"code":0,"ok":true,"result":"AcceptCall"})"},
        {R"({"op":"MuteMic","Mute":true})", "MuteMic(true)", R"({"code":0,"ok":true,"result":"MuteMic"})"},
        {R"({"op":"GetAudioOutDevName","DeviceId":0})", "GetAudioOutDevName(0)",
         R"({"code":0,"ok":true,"result":"GetAudioOutDevName","value":"PulseAudio Unknown: Headset_Speaker"})"},
        {R"({"op":"StartRecording","LineNo":0,"RecordVoice":2,"RecordCompress":false})",
         "StartRecording(0, 2, false)", R"({"code":0,"ok":true,"result":"StartRecording"})"},
        {R"({"op":"Connect","LineNo":"0"})", "", R"({"error":"parameter LineNo must be an integer","op":"Connect"})"},
        {R"({"op":"Connect","LineNo":0.5,"ToURI":"x","InputDeviceId":-1,"OutputDeviceId":-1})", "",
         R"({"error":"parameter LineNo must be an integer","op":"Connect"})"},
        {R"({"op":"Dance"})", "", R"({"error":"unknown op","op":"Dance"})"},
        {R"({"LineNo":0})", "", R"({"error":"missing \"op\""})"},
        {R"([1,2])", "", R"({"error":"a line must be one JSON object"})"},
        {R"({"op":)", "", ""},  // any "not JSON" error
    };
    TSIPUserAgentFake fake;
    // GetAudioOutDevName(0) must answer with this one device name, as the expected value in its
    // row shows.
    fake.vOutDevices = QStringList{QStringLiteral("PulseAudio Unknown: Headset_Speaker")};
    for (const auto &row : rows) {
        // Cleared for each row, so a row's expected calls are only its own.
        fake.vCalls.clear();
        bool bQuit = false;
        const QString sResult = Json(RunSipuaLine(fake, row.pLine, bQuit));
        // Tests the first character, so the empty pResult of the last row takes the else branch.
        if (*row.pResult)
            EXPECT_EQ(sResult, QLatin1String(row.pResult)) << row.pLine;
        else
            EXPECT_TRUE(sResult.startsWith(QStringLiteral("{\"error\":\"not JSON"))) << sResult.toStdString();
        // Covers the refusals too: "LineNo":"0" and "LineNo":0.5 must leave the fake untouched,
        // not reach Connect with a converted number.
        EXPECT_EQ(fake.vCalls.join('|'), QLatin1String(row.pCall)) << row.pLine;
        // None of these rows is Quit, so none may set bQuit.
        EXPECT_FALSE(bQuit);
    }
    // A refusal carries the engine's code.
    fake.SetResult(QStringLiteral("HoldLine"), false, SIPUA_NOT_IN_VOICE_CALL);
    bool bQuit = false;
    // SIPUA_NOT_IN_VOICE_CALL, set on the fake above, must come out as code 34 with ok false.
    // Renumbering that constant breaks this line.
    EXPECT_EQ(Json(RunSipuaLine(fake, R"({"op":"HoldLine","LineNo":0})", bQuit)),
              QStringLiteral(R"({"code":34,"ok":false,"result":"HoldLine"})"));
    // Quit prints an ordinary success object and sets bQuit, which the next line checks.
    EXPECT_EQ(Json(RunSipuaLine(fake, R"({"op":"Quit"})", bQuit)),
              QStringLiteral(R"({"code":0,"ok":true,"result":"Quit"})"));
    EXPECT_TRUE(bQuit);
}

TEST(SipuaProtocol, EventsCarryTheirArgumentNames)
{
    TSIPUserAgentFake fake;
    QStringList vLines;
    // Every event the fake fires reaches the callback as one object, appended in firing order.
    HookSipuaEvents(fake, [&](const QJsonObject &o) { vLines << Json(o); });
    fake.OnIncomingCall(QStringLiteral("c1"), QStringLiteral("Maria"), QStringLiteral("5551234"),
                        QStringLiteral("sip:5551234@pbx"), QStringLiteral("sip:2001@pbx"));
    fake.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 4000);
    fake.OnMsgNOTIFY(QStringLiteral("NOTIFY sip:2001@h SIP/2.0\r\nX-A: b\r\n\r\n"),
                     QStringLiteral("192.0.2.7"));
    fake.OnVoiceMailMsg(true, 2, 8, 0, 1, QStringLiteral("sip:*97@pbx"));
    fake.OnFailToRegisterEx(403, QStringLiteral("Forbidden"));
    // "event" lands last in each object because lowercase letters sort after capitals. The NOTIFY
    // text's CR LF pairs are escaped as \r\n inside the JSON string.
    EXPECT_EQ(vLines, (QStringList{
        R"({"CallId":"c1","DisplayName":"Maria","FromURI":"sip:5551234@pbx","ToURI":"sip:2001@pbx","UserName":"5551234","event":"OnIncomingCall"})",
        R"({"LineNo":0,"ToRTPIP":"127.0.0.1","ToRTPPort":4000,"event":"OnSuccessToConnect"})",
        R"({"Msg":"NOTIFY sip:2001@h SIP/2.0\r\nX-A: b\r\n\r\n","SourceAddress":"192.0.2.7","event":"OnMsgNOTIFY"})",
        R"({"IsMsgWaiting":true,"MsgAccount":"sip:*97@pbx","NewMsgCount":2,"NewUrgentMsgCount":0,"OldMsgCount":8,"OldUrgentMsgCount":1,"event":"OnVoiceMailMsg"})",
        R"({"ReasonPhrase":"Forbidden","StatusCode":403,"event":"OnFailToRegisterEx"})"}));
}

// The real program, spoken to through its stdin and stdout.
class SipuaProgram : public ::testing::Test {
protected:
    QProcess process;
    // Every parsed stdout line in arrival order, never trimmed, so the indexes passed as nFrom
    // stay valid.
    QList<QJsonObject> vLines;
    // Bytes after the last newline, held until the rest of their line arrives.
    QByteArray pending;
    // Set by Init. TakesACall gives it to sipp as the address to call.
    int nSipPort = 0;

    void SetUp() override
    {
        // Keeps stderr out of the stream that Read parses as protocol lines.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(NUO_SIPUA_BIN), QStringList());
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    void TearDown() override
    {
        // Asks the program to end through the protocol, and kills it only if it is still running
        // after 8 s.
        Send(QJsonObject{{"op", "Quit"}});
        if (!process.waitForFinished(8000))
            process.kill();
    }
    // One compact object ended by a newline, the unit the program reads.
    void Send(const QJsonObject &o) { process.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'); }
    void Read()
    {
        pending += process.readAllStandardOutput();
        int n;
        // Splits off each complete line. A line that is not a JSON object still takes a slot, as
        // an empty QJsonObject from object().
        while ((n = pending.indexOf('\n')) >= 0) {
            vLines << QJsonDocument::fromJson(pending.left(n)).object();
            pending.remove(0, n + 1);
        }
    }
    // The first line (after nFrom) with key == value.
    QJsonObject WaitLine(const char *pKey, const QString &sValue, int nFrom = 0)
    {
        // Stays empty when the wait gives up; callers test isEmpty() or read defaulted values.
        QJsonObject found;
        WaitUntil([&] {
            Read();
            // Returns the earliest match at or after nFrom. RegistersWithDigest relies on this
            // when it searches from 0 for the event the second register produced.
            for (int i = nFrom; i < vLines.size(); ++i)
                if (vLines[i].value(QLatin1String(pKey)).toString() == sValue) {
                    found = vLines[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    bool Call(const QJsonObject &o)
    {
        // Taken before sending, so a result line from an earlier call of the same op is not taken
        // for this one.
        const int nFrom = vLines.size();
        Send(o);
        // The answer is recognized by its "result" field naming the op.
        const QJsonObject result = WaitLine("result", o.value("op").toString(), nFrom);
        // EXPECT rather than ASSERT so the refusal is reported and the caller still gets false to
        // act on.
        EXPECT_TRUE(result.value("ok").toBool()) << Json(o).toStdString() << " -> " << Json(result).toStdString();
        return result.value("ok").toBool();
    }
    QString Dump() const
    {
        QString s;
        for (const QJsonObject &o : vLines)
            s += Json(o) + '\n';
        return s;
    }
    bool Init(const SippPeer &proxy)
    {
        // The console's own SIP port, kept for tests where sipp calls in.
        nSipPort = FreeUdpPort();
        return Call(QJsonObject{{"op", "InitializeEx"}, {"BindToListenIP", true}, {"ListenIP", "127.0.0.1"},
                                {"ListenPort", nSipPort}, {"UserName", "2001"}, {"Login", "2001"},
                                {"LoginPwd", "pw"}, {"DisplayName", "Console"}, {"DomainRealm", "127.0.0.1"},
                                {"SIPProxy", QStringLiteral("127.0.0.1:%1").arg(proxy.nPort)},
                                {"SIPOutBoundProxy", ""}, {"UseSoundDevice", true}, {"TotalLine", 2}}) &&
               Call(QJsonObject{{"op", "OpenLine"}, {"LineNo", 0}, {"BindToRTPRxIP", true},
                                {"RTPRxIP", "127.0.0.1"}, {"RTPRxPort", FreeUdpPort(2)}});
    }
};

TEST_F(SipuaProgram, RegistersWithDigest)
{
    SippPeer peer(QStringLiteral("uas_register_auth.xml"));
    peer.SetKey(QStringLiteral("user"), QStringLiteral("2001"));
    peer.SetKey(QStringLiteral("password"), QStringLiteral("pw"));
    peer.SetKey(QStringLiteral("expires"), QStringLiteral("60"));
    peer.SetTemplate(QStringLiteral("refresh_status"), QStringLiteral("200 OK"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Init(peer));
    ASSERT_TRUE(Call(QJsonObject{{"op", "RegisterToProxy"}, {"Expire", 60}}));
    ASSERT_FALSE(WaitLine("event", "OnSuccessToRegister").isEmpty()) << Dump().toStdString();
    // A second register while already registered. The test then expects the program to report it
    // as OnTryingToReRegister.
    ASSERT_TRUE(Call(QJsonObject{{"op", "RegisterToProxy"}, {"Expire", 60}}));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_FALSE(WaitLine("event", "OnTryingToReRegister").isEmpty());
}

TEST_F(SipuaProgram, PlacesACall)
{
    SippPeer peer(QStringLiteral("uas_answer.xml"));
    peer.SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Init(peer));
    ASSERT_TRUE(Call(QJsonObject{{"op", "Connect"}, {"LineNo", 0},
                                 {"ToURI", QStringLiteral("sip:5551234@127.0.0.1:%1").arg(peer.nPort)},
                                 {"InputDeviceId", -1}, {"OutputDeviceId", -1}}));
    const QJsonObject connected = WaitLine("event", "OnSuccessToConnect");
    ASSERT_FALSE(connected.isEmpty()) << Dump().toStdString();
    // The event must carry the media port sipp answered with, not a local one.
    EXPECT_EQ(connected.value("ToRTPPort").toInt(), peer.nMediaPort);
    // A missing event yields an empty object and StatusCode 0, which fails against 180.
    EXPECT_EQ(WaitLine("event", "OnProvisionalResponse").value("StatusCode").toInt(), 180);
    // The test ends the call itself, then sipp must see its scenario through.
    ASSERT_TRUE(Call(QJsonObject{{"op", "Disconnect"}, {"LineNo", 0}}));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}

TEST_F(SipuaProgram, TakesACall)
{
    SippPeer peer(QStringLiteral("uac_call.xml"));
    peer.SetKey(QStringLiteral("outcome"), QStringLiteral("hangup"));
    // sipp's -d sets the default pause to 300 ms.
    peer.AddArgs({QStringLiteral("-d"), QStringLiteral("300")});
    // Init comes first so the program is listening on nSipPort before the caller starts.
    ASSERT_TRUE(Init(peer));
    ASSERT_TRUE(peer.StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort))) << peer.Report().toStdString();
    const QJsonObject incoming = WaitLine("event", "OnIncomingCall");
    ASSERT_FALSE(incoming.isEmpty()) << Dump().toStdString();
    // These must match what the uac_call.xml caller sends.
    EXPECT_EQ(incoming.value("DisplayName").toString(), QStringLiteral("Maria Silva"));
    EXPECT_EQ(incoming.value("UserName").toString(), QStringLiteral("5551234"));
    // The CallId is passed back exactly as the event reported it.
    ASSERT_TRUE(Call(QJsonObject{{"op", "AcceptCall"}, {"LineNo", 0}, {"CallId", incoming.value("CallId")},
                                 {"InputDeviceId", -1}, {"OutputDeviceId", -1}}));
    EXPECT_FALSE(WaitLine("event", "OnSuccessToConnect").isEmpty()) << Dump().toStdString();
    EXPECT_EQ(WaitLine("event", "OnDisconnectCall").value("LineNo").toInt(-1), 0) << Dump().toStdString();
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}
