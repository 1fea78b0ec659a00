// Pure parts of the SIP engine: SDP, message bodies, DTMF tone detection, WAV
// files, host addresses, and the scripted fake the controller tests use.
#include "DtmfToneDetector.h"
#include "IpAddressText.h"
#include "RtpCapture.h"
#include "SipBodyParser.h"
#include "SipSdp.h"
#include "TSIPUserAgentFake.h"
#include "WavFile.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SipSdp, ReadsAudioStreamAddressCodecsAndDirection)
{
    const QByteArray sdp =
        "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n"
        "m=audio 4000 RTP/AVP 8 0 18 101\r\nc=IN IP4 10.0.0.2\r\n"
        "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=sendonly\r\n"
        "m=video 5000 RTP/AVP 96\r\nc=IN IP4 10.0.0.9\r\n";
    const TSdpAudio audio = ParseSdpAudio(sdp);
    ASSERT_TRUE(audio.bValid);
    EXPECT_EQ(audio.sAddress, QStringLiteral("10.0.0.2"));  // media level wins
    EXPECT_EQ(audio.nPort, 4000);
    EXPECT_EQ(audio.sDirection, QStringLiteral("sendonly"));
    ASSERT_EQ(audio.vPayloads.size(), 4);
    EXPECT_EQ(audio.vPayloads[0].sName, QStringLiteral("PCMA"));
    EXPECT_EQ(audio.vPayloads[2].sName, QStringLiteral("G729"));
    ASSERT_NE(audio.Find(QStringLiteral("telephone-event")), nullptr);
    EXPECT_EQ(audio.Find(QStringLiteral("telephone-event"))->sFmtp, QStringLiteral("0-15"));
}

TEST(SipSdp, MalformedInputGivesNoStream)
{
    // The inputs are empty input, text with no SDP lines, an m=audio line with no port or profile,
    // a video-only description, one 100000-byte line, and a stream whose port is not a number and
    // whose formats are 999, -1 and abc.
    for (const QByteArray &sdp : {QByteArray(), QByteArray("garbage"), QByteArray("m=audio\r\n"),
                                  QByteArray("v=0\r\nm=video 4 RTP/AVP 96\r\n"),
                                  QByteArray(100000, '='), QByteArray("m=audio x RTP/AVP 999 -1 abc\r\n")}) {
        const TSdpAudio audio = ParseSdpAudio(sdp);
        // Either the stream is marked invalid or it is valid but empty, so a caller that checks
        // either flag never picks a codec from these. The printed context is cut to 40 bytes
        // because one input is 100000 bytes long.
        EXPECT_TRUE(!audio.bValid || audio.vPayloads.isEmpty()) << sdp.left(40).constData();
    }
}

namespace {

// What a description says, in one line: valid|address|port|direction|proto|
// [type,name,rate,fmtp]... {tag,suite,key}...
QString SdpSummary(const TSdpAudio &a)
{
    // The two-string arg fills %4 and %5 in a single pass, direction first and then profile; empty
    // fields leave adjacent bars, as in "1||3|...".
    QString s = QStringLiteral("%1|%2|%3|%4|%5|")
                    .arg(int(a.bValid))
                    .arg(a.sAddress)
                    .arg(a.nPort)
                    .arg(a.sDirection, a.sProto);
    // Payloads are listed in the order the m= line gave them, with an empty fmtp shown as a
    // trailing comma.
    for (const TSdpPayload &p : a.vPayloads)
        s += QStringLiteral("[%1,%2,%3,%4]").arg(p.nType).arg(p.sName).arg(p.nClockRate).arg(p.sFmtp);
    // Only crypto entries the parser kept appear here, so the table rows below also show which
    // a=crypto lines are dropped.
    for (const TSdpCrypto &c : a.vCrypto)
        s += QStringLiteral("{%1,%2,%3}").arg(c.nTag).arg(c.sSuite, c.sKey);
    return s;
}

}  // namespace

// Odd but legal spellings: the first audio stream only, session-level address
// and direction as fall-backs, numbers with blanks or a sign, "/count" ports,
// repeated and partial attributes.
TEST(SipSdp, ReadsTheFirstAudioStreamAsWritten)
{
    // In row 2 the session-level a=inactive stays in force although the stream's own line says
    // a=sendrecv. Row 3 takes the c= line written before the first audio stream, dropping its
    // "/127", reads port "7/2" as 7, and ignores the second audio stream. Row 4 reads "+0" and
    // "00008" as 0 and 8, and drops "+-1", 128, -1 and x.
    const struct {
        // The description as received, with CR LF, bare LF, leading blanks or doubled blanks, fed
        // straight to ParseSdpAudio.
        const char *pSdp;
        // Row 5 expects a=rtpmap with no rate to default to 8000 and expects the fmtp text to be
        // kept with its inner blanks. Row 6 drops tag 0 and a suite without inline:, and cuts
        // "|2^20" from the key. Row 7 skips the portless m=audio line but still takes its c= line.
        // Row 8 turns an overflowing port into 0 and an overflowing rate into 8000.
        const char *pSummary;
    } vRows[] = {
        {"c=IN IP4 2.2.2.2\r\na=recvonly\r\nm=audio 3 RTP/AVP 0\r\n",
         "1|2.2.2.2|3|recvonly|RTP/AVP|[0,PCMU,8000,]"},
        {"a=inactive\r\nm=audio 3 RTP/AVP 0\r\na=sendrecv\r\n", "1||3|inactive|RTP/AVP|[0,PCMU,8000,]"},
        {"m=video 1 RTP/AVP 96\nc=IN IP4 9.9.9.9/127\nm=audio 7/2 RTP/AVP 3 9 13\nm=audio 8 RTP/AVP 0\n"
         "c=IN IP4 1.1.1.1\n",
         "1|9.9.9.9|7|sendrecv|RTP/AVP|[3,GSM,8000,][9,G722,8000,][13,CN,8000,]"},
        {"m=audio 1 RTP/AVP +0 \t00008 +-1 128 -1 x\r\n", "1||1|sendrecv|RTP/AVP|[0,PCMU,8000,][8,PCMA,8000,]"},
        {"  m=audio   6000   RTP/AVP   0   8  \r\n  a=inactive \r\na=rtpmap:8 PCMA\r\n"
         "a=rtpmap:0  PCMU/8000\r\na=fmtp:8 a b  c\r\nc=IN  IP4\r\n",
         "1||6000|inactive|RTP/AVP|[0,,8000,][8,PCMA,8000,a b  c]"},
        {"m=audio 5 RTP/SAVP 96\r\na=rtpmap:96 opus/48000/2\r\na=crypto:0 A inline:k\r\n"
         "a=crypto:7 S inline:KEY|2^20\r\na=crypto:8 S nokey\r\n",
         "1||5|sendrecv|RTP/SAVP|[96,opus,48000,]{7,S,KEY}"},
        {"m=audio\r\nc=IN IP4 5.5.5.5\r\nm=audio 1 RTP/AVP 0\r\n", "1|5.5.5.5|1|sendrecv|RTP/AVP|[0,PCMU,8000,]"},
        {"m=audio 99999999999 RTP/AVP 127\r\na=rtpmap:127 X/99999999999\r\n", "1||0|sendrecv|RTP/AVP|[127,X,8000,]"},
    };
    // Each mismatch prints the input description, so a failing row can be told apart from the
    // others.
    for (const auto &row : vRows)
        EXPECT_EQ(SdpSummary(ParseSdpAudio(row.pSdp)), QLatin1String(row.pSummary)) << row.pSdp;
}

TEST(SipSdp, BuildThenChooseTheFirstCommonCodec)
{
    const QList<TSdpPayload> vOurs = {{18, QStringLiteral("G729"), 8000, QStringLiteral("annexb=no")},
                                      {8, QStringLiteral("PCMA"), 8000, QString()},
                                      {0, QStringLiteral("PCMU"), 8000, QString()}};
    // Our codec order is kept on the m= line, and telephone-event 101 is appended after it, as the
    // next check shows.
    const QByteArray sdp = BuildAudioSdp(QStringLiteral("127.0.0.1"), 10000, vOurs);
    EXPECT_TRUE(sdp.contains("m=audio 10000 RTP/AVP 18 8 0 101\r\n"));
    EXPECT_TRUE(sdp.contains("c=IN IP4 127.0.0.1\r\n"));
    EXPECT_TRUE(sdp.contains("a=fmtp:18 annexb=no\r\n"));
    const TSdpAudio local = ParseSdpAudio(sdp);
    const TSdpAudio remote = ParseSdpAudio("m=audio 2000 RTP/AVP 0 8\r\nc=IN IP4 1.2.3.4\r\n");
    // The choice follows our order, 18, 8, 0. The far end offers 0 and 8 but not 18, so 8 (PCMA)
    // is the first common codec, even though the far end lists 0 first.
    EXPECT_EQ(ChooseSendCodec(local, remote).sName, QStringLiteral("PCMA"));
    // With no codec in common the result carries type -1, so callers must test nType before
    // sending.
    EXPECT_EQ(ChooseSendCodec(local, ParseSdpAudio("m=audio 2000 RTP/AVP 3\r\n")).nType, -1);
}

// An Asterisk offer with two suites, and our SRTP offer built and read back.
TEST(SipSdp, SrtpKeyOffersAreReadAndWritten)
{
    // The "crypto:x" line has no numeric tag and is dropped, so only the two lines with tags 1 and
    // 2 are kept.
    const TSdpAudio offer = ParseSdpAudio(
        "v=0\r\nc=IN IP4 127.0.0.1\r\nm=audio 12000 RTP/SAVP 0 101\r\n"
        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:d0RmdmcmVCspeEc3QGZiNWpVLFJhQX1cfHAwJSoj|2^20|1:32\r\n"
        "a=crypto:2 AES_CM_128_HMAC_SHA1_32 inline:NzB4d1BINUAvLEw6UzF3WSJ+PSdFcGdUJShpX1Zj\r\n"
        "a=crypto:x AES_CM_128_HMAC_SHA1_80 nokey\r\n");
    EXPECT_EQ(offer.sProto, QStringLiteral("RTP/SAVP"));
    ASSERT_EQ(offer.vCrypto.size(), 2);
    // Lookup is by suite name: tag 1 is the one with kSrtpSuite, and its key is returned without
    // the "|2^20|1:32" lifetime and index fields.
    const TSdpCrypto *pKey = offer.FindCrypto(kSrtpSuite);
    ASSERT_TRUE(pKey);
    EXPECT_EQ(pKey->nTag, 1);
    EXPECT_EQ(pKey->sKey, QStringLiteral("d0RmdmcmVCspeEc3QGZiNWpVLFJhQX1cfHAwJSoj"));
    // A plain RTP/AVP offer yields a null crypto pointer rather than an empty entry.
    EXPECT_FALSE(ParseSdpAudio("m=audio 1 RTP/AVP 0\r\n").FindCrypto(kSrtpSuite));

    const QList<TSdpPayload> vOurs = {{0, QStringLiteral("PCMU"), 8000, QString()}};
    const TSdpCrypto ours{3, kSrtpSuite, QStringLiteral("S2V5")};
    // With a key given, the requested RTP/SAVP profile is used and the key is written after an
    // "inline:" prefix.
    const QByteArray sdp =
        BuildAudioSdp(QStringLiteral("127.0.0.1"), 10000, vOurs, &ours, QStringLiteral("RTP/SAVP"));
    EXPECT_TRUE(sdp.contains("m=audio 10000 RTP/SAVP 0 101\r\n")) << sdp.constData();
    EXPECT_TRUE(sdp.contains("a=crypto:3 AES_CM_128_HMAC_SHA1_80 inline:S2V5\r\n")) << sdp.constData();
    // Without a key the profile stays plain RTP, whatever is asked.
    const QByteArray plain =
        BuildAudioSdp(QStringLiteral("127.0.0.1"), 10000, vOurs, nullptr, QStringLiteral("RTP/SAVP"));
    EXPECT_TRUE(plain.contains("m=audio 10000 RTP/AVP 0 101\r\n"));
    EXPECT_FALSE(plain.contains("a=crypto"));
}

TEST(SipBodies, MessageSummary)
{
    const TMessageSummary s = ParseMessageSummary(
        "Messages-Waiting: yes\r\nMessage-Account: sip:*97@pbx\r\nVoice-Message: 2/8 (0/2)\r\n");
    EXPECT_TRUE(s.bValid);
    EXPECT_TRUE(s.bIsMsgWaiting);
    // "2/8 (0/2)" reads as new 2 and old 8, then urgent new 0 and urgent old 2.
    EXPECT_EQ(s.nNewMsgCount, 2);
    EXPECT_EQ(s.nOldMsgCount, 8);
    EXPECT_EQ(s.nNewUrgentMsgCount, 0);
    EXPECT_EQ(s.nOldUrgentMsgCount, 2);
    EXPECT_EQ(s.sMsgAccount, QStringLiteral("sip:*97@pbx"));
    // Header names match in any case and lines may end in a bare LF; a missing urgent part leaves
    // those counts at their defaults.
    const TMessageSummary none = ParseMessageSummary("messages-waiting: no\nvoice-message: 0/1\n");
    EXPECT_TRUE(none.bValid);
    EXPECT_FALSE(none.bIsMsgWaiting);
    EXPECT_EQ(none.nOldMsgCount, 1);
    EXPECT_FALSE(ParseMessageSummary("Voice-Message: 1/1").bValid);
    // A 70000-byte body of colons must give an invalid result.
    EXPECT_FALSE(ParseMessageSummary(QByteArray(70000, ':')).bValid);
}

TEST(SipBodies, DtmfInfo)
{
    // The content type is matched in any case. A blank after "=" is allowed, Signal=11 yields "#",
    // a plain application/dtmf body is the digit itself, and an unknown signal, other content type
    // or empty body yields an empty string.
    struct {
        const char *pType, *pBody, *pDigit;
    } const rows[] = {
        {"application/dtmf-relay", "Signal=5\r\nDuration=160\r\n", "5"},
        {"Application/DTMF-Relay", "signal= *\r\n", "*"},
        {"application/dtmf-relay", "Signal=11\r\n", "#"},
        {"application/dtmf", "9", "9"},
        {"application/dtmf-relay", "Signal=X\r\n", ""},
        {"text/plain", "Signal=5", ""},
        {"application/dtmf-relay", "", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ParseDtmfInfo(row.pType, row.pBody), QLatin1String(row.pDigit)) << row.pBody;
}

TEST(SipBodies, SipFrag)
{
    // Only a status line starting with SIP/2.0 is valid; the reason phrase is the rest of the line
    // after the code.
    const TSipFragStatus ok = ParseSipFrag("SIP/2.0 200 OK\r\n");
    EXPECT_TRUE(ok.bValid);
    EXPECT_EQ(ok.nStatusCode, 200);
    const TSipFragStatus busy = ParseSipFrag("SIP/2.0 486 Busy Here");
    EXPECT_EQ(busy.nStatusCode, 486);
    EXPECT_EQ(busy.sReasonPhrase, QStringLiteral("Busy Here"));
    // A request line is not a status and is refused, like empty input.
    EXPECT_FALSE(ParseSipFrag("INVITE sip:x SIP/2.0\r\n").bValid);
    EXPECT_FALSE(ParseSipFrag("").bValid);
}

// The engine reads hosts without Qt Network: its answers are the ones
// QHostAddress gave before, for names, addresses and near-misses alike.
TEST(IpAddressText, TellsAddressesAndLoopbackAsQHostAddressDoes)
{
    struct TRow {
        const char *pHost;
        bool bAddress;
        bool bLoopback;
    };
    // Short and hex IPv4 forms such as "127.1" and "0x7f.0.0.1" count as addresses, and
    // surrounding blanks are trimmed. An IPv4-mapped IPv6 address is loopback only when its IPv4
    // part is, and a scope id is allowed. Brackets, ports, names, trailing text and out-of-range
    // parts are all refused.
    const TRow rows[] = {
        {"127.0.0.1", true, true},
        {"127.5.6.7", true, true},
        {" 127.0.0.1 ", true, true},
        {"127.1", true, true},
        {"0x7f.0.0.1", true, true},
        {"128.0.0.1", true, false},
        {"192.168.1.20", true, false},
        {"0.0.0.0", true, false},
        {"::1", true, true},
        {"::ffff:127.0.0.1", true, true},
        {"::ffff:10.0.0.1", true, false},
        {"fe80::1%eth0", true, false},
        {"2001:db8::5", true, false},
        {"", false, false},
        {"localhost", false, false},
        {"pbx.example.com", false, false},
        {"[::1]", false, false},
        {"127.0.0.1 junk", false, false},
        {"256.1.1.1", false, false},
        {"1.2.3.4.5", false, false},
        {"127.0.0.1:5060", false, false},
        {"::1::2", false, false},
    };
    for (const TRow &row : rows) {
        const QString sHost = QString::fromLatin1(row.pHost);
        EXPECT_EQ(IsIpAddress(sHost), row.bAddress) << row.pHost;
        EXPECT_EQ(IsLoopbackAddress(sHost), row.bLoopback) << row.pHost;
        const QHostAddress qt(sHost);
        // Each row is checked twice, against the table and against QHostAddress itself, so the
        // table and Qt must agree.
        EXPECT_EQ(IsIpAddress(sHost), !qt.isNull()) << row.pHost;
        EXPECT_EQ(IsLoopbackAddress(sHost), qt.isLoopback()) << row.pHost;
    }
}

TEST(DtmfToneDetector, EveryKeyOnceThenSilence)
{
    // Iterating the QByteArray covers the 16 characters without its trailing terminator. A fresh
    // detector per key keeps one key's state out of the next test.
    for (char cKey : QByteArray("0123456789*#ABCD")) {
        DtmfToneDetector detector;
        const std::vector<int16_t> v = DtmfSamples(cKey, 120, 100);
        // Feed returns the keys heard in this buffer as text, so one burst must give exactly one
        // character.
        EXPECT_EQ(detector.Feed(v.data(), v.size()), QString(QLatin1Char(cKey)));
    }
}

TEST(DtmfToneDetector, HeldKeyCountsOnceAndRepeatsAfterAGap)
{
    DtmfToneDetector detector;
    std::vector<int16_t> v = DtmfSamples('5', 600, 100);
    const std::vector<int16_t> again = DtmfSamples('5', 100, 100);
    // Both bursts go in one buffer: the long first burst must count once, and the second burst
    // must count again after the gap between them.
    v.insert(v.end(), again.begin(), again.end());
    EXPECT_EQ(detector.Feed(v.data(), v.size()), QStringLiteral("55"));
}

TEST(DtmfToneDetector, IgnoresSpeechLikeToneAndNoise)
{
    DtmfToneDetector detector;
    const std::vector<int16_t> tone = SineSamples(440, 1000, 8000);
    EXPECT_EQ(detector.Feed(tone.data(), tone.size()), QString());
    std::vector<int16_t> noise(8000);
    // A fixed seed makes the noise the same on every run.
    uint32_t n = 1;
    for (int16_t &s : noise) {
        n = n * 1103515245 + 12345;
        // The top bits modulo 16000, less 8000, give samples from -8000 to 7999.
        s = int16_t((n >> 16) % 16000) - 8000;
    }
    EXPECT_EQ(detector.Feed(noise.data(), noise.size()), QString());
    const std::vector<int16_t> quiet = DtmfSamples('1', 200, 0);
    std::vector<int16_t> faint(quiet.size());
    for (size_t i = 0; i < quiet.size(); ++i)
        faint[i] = int16_t(quiet[i] / 200);  // far below any real key tone
    EXPECT_EQ(detector.Feed(faint.data(), faint.size()), QString());
}

TEST(WavFile, WriteReadAndRepairHeader)
{
    QTemporaryDir dir;
    const QString sFile = dir.filePath(QStringLiteral("a.wav"));
    const std::vector<int16_t> v = SineSamples(440, 100, 1000);
    ASSERT_TRUE(WriteWavFile(sFile, 8000, v));
    // Spoil the sizes the way the recorder leaves them (44 bytes too many).
    {
        QFile file(sFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Offset 40 holds the data chunk size in the 44-byte header written here. Writing the
        // sample bytes plus 44 reproduces the recorder's oversized value.
        file.seek(40);
        const quint32 nWrong = quint32(v.size() * 2 + 44);
        file.write(reinterpret_cast<const char *>(&nWrong), 4);
    }
    ASSERT_TRUE(RepairWavHeader(sFile));
    const TWavAudio wav = ReadWavFile(sFile);
    ASSERT_TRUE(wav.bValid);
    EXPECT_EQ(wav.vSamples, v);
    EXPECT_EQ(wav.nSampleRate, 8000);
    QFile raw(sFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray head = raw.read(44);
    // After repair the RIFF size at offset 4 must be the file size less 8, and the data size must
    // be the file size less 44.
    EXPECT_EQ(*reinterpret_cast<const quint32 *>(head.constData() + 4), quint32(raw.size() - 8));
    EXPECT_EQ(*reinterpret_cast<const quint32 *>(head.constData() + 40), quint32(raw.size() - 44));
    // Not a WAV file.
    const QString sText = dir.filePath(QStringLiteral("b.wav"));
    QFile text(sText);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    // A five-byte text file has no header to repair or read, and neither does a missing file.
    EXPECT_FALSE(RepairWavHeader(sText));
    EXPECT_FALSE(ReadWavFile(sText).bValid);
    EXPECT_FALSE(ReadWavFile(dir.filePath(QStringLiteral("none.wav"))).bValid);
}

TEST(SipUserAgentFake, RecordsCallsAndKeepsLineState)
{
    TSIPUserAgentFake fake;
    ASSERT_TRUE(fake.Connect(0, QStringLiteral("sip:5551234@pbx"), -1, 2));
    EXPECT_TRUE(fake.IsLineBusy(0));
    EXPECT_FALSE(fake.IsLineBusy(1));
    ASSERT_TRUE(fake.HoldLine(0));
    EXPECT_TRUE(fake.IsLineHold(0));
    ASSERT_TRUE(fake.Disconnect(0));
    EXPECT_FALSE(fake.IsLineBusy(0));
    EXPECT_FALSE(fake.IsLineHold(0));
    EXPECT_EQ(fake.LastCall(QStringLiteral("Connect")), QStringLiteral("Connect(0, sip:5551234@pbx, -1, 2)"));
    // Queries are recorded too; IsLineBusy ran three times above.
    EXPECT_EQ(fake.CountCalls(QStringLiteral("IsLineBusy")), 3);
    // Calls are kept in order as text, with each argument written as it was passed.
    EXPECT_EQ(fake.vCalls.first(), QStringLiteral("Connect(0, sip:5551234@pbx, -1, 2)"));
}

TEST(SipUserAgentFake, PresetResultsAndErrorCodes)
{
    TSIPUserAgentFake fake;
    // The preset result and error code last for two calls; afterwards InitializeEx falls back to
    // succeeding.
    fake.SetResult(QStringLiteral("InitializeEx"), false, SIPUA_CANNOT_OPEN_PORT, 2);
    auto init = [&](int nPort) {
        return fake.InitializeEx(false, QString(), nPort, QStringLiteral("2001"), QStringLiteral("2001"),
                                 QStringLiteral("pw"), QStringLiteral("Console"), QStringLiteral("pbx"),
                                 QStringLiteral("pbx"), QString(), true, 2);
    };
    EXPECT_FALSE(init(5060));
    EXPECT_EQ(fake.GetLastErrorCode(), SIPUA_CANNOT_OPEN_PORT);
    EXPECT_FALSE(init(5061));
    EXPECT_TRUE(init(5062));  // the preset held for two calls
    fake.SetResult(QStringLiteral("IsLineBusy"), true);
    EXPECT_TRUE(fake.IsLineBusy(1));
    fake.vOutDevices = QStringList{QStringLiteral("PulseAudio Unknown: Headset_Speaker")};
    // Device queries answer from vOutDevices, and an index past the end yields an empty name.
    EXPECT_EQ(fake.GetAudioOutDevTotal(), 1);
    EXPECT_EQ(fake.GetAudioOutDevName(0), QStringLiteral("PulseAudio Unknown: Headset_Speaker"));
    EXPECT_EQ(fake.GetAudioOutDevName(1), QString());
    // Events are plain callbacks the test raises itself.
    QString sSeen;
    // Event handlers are public members, so a test both sets and raises them; nothing in the fake
    // raises one on its own.
    fake.OnIncomingCall = [&](const QString &sCallId, const QString &, const QString &sUser,
                              const QString &, const QString &) { sSeen = sCallId + '/' + sUser; };
    fake.OnIncomingCall(QStringLiteral("abc"), QStringLiteral("Maria"), QStringLiteral("5551234"),
                        QStringLiteral("sip:5551234@pbx"), QStringLiteral("sip:2001@pbx"));
    EXPECT_EQ(sSeen, QStringLiteral("abc/5551234"));
    // Reset empties the call record.
    fake.Reset();
    EXPECT_TRUE(fake.vCalls.isEmpty());
}
