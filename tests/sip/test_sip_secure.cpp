// Secure-line settings at the engine: what each transport and media
// encryption setting sends to a far end (sipp over UDP), with or without
// SRTP keys offered to us. Keys are never put in an SDP sent over UDP or
// TCP; the TLS rows run against the real Asterisk (tests/pbx).
#include "EngineFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Our SDP bodies in sipp's trace: the m= and a=crypto lines of every message.
QStringList SdpLinesSent(const QString &sMessages)
{
    // The multiline option makes "^" match at each line start, and the pattern stops at CR or LF.
    // Every m=audio and a=crypto line in the trace is returned, from both ends.
    QStringList v;
    static const QRegularExpression re(QStringLiteral("^(m=audio [^\\r\\n]*|a=crypto[^\\r\\n]*)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(sMessages); it.hasNext();)
        v << it.next().captured(1);
    return v;
}

// One parameter row: which transport and media setting we ask for, whether the engine accepts it,
// who places the call, and whether the caller's offer has a key.
struct TSecureRow {
    const char *pName;
    int nTransport;
    int nMedia;
    bool bSettingAccepted;  // SetSecurity takes it
    bool bIncoming;         // a sipp caller (else we call sipp)
    bool bCallerOffersKey;  // the caller's SDP carries a=crypto
};

// gtest prints the row's name instead of its raw bytes when a test fails.
void PrintTo(const TSecureRow &row, std::ostream *os) { *os << row.pName; }

class SipSecureLines : public EngineFixture, public ::testing::WithParamInterface<TSecureRow> {
protected:
    // Holds the edited scenario for the life of the test.
    QTemporaryDir dir;
    // uac_call.xml, its offer with an SRTP key when bKey.
    QString CallerScenario(bool bKey)
    {
        // The key is added by editing a copy of the scenario text after the fmtp line for 101. If
        // that line is missing, the replace does nothing and the copy carries no key. Any read or
        // write failure returns an empty name.
        if (!bKey)
            return QStringLiteral("uac_call.xml");
        QFile in(QStringLiteral(NUO_SIP_SCENARIOS "/uac_call.xml"));
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QString sText = QString::fromLatin1(in.readAll());
        sText.replace(QStringLiteral("a=fmtp:101 0-15\n"),
                      QStringLiteral("a=fmtp:101 0-15\na=crypto:1 AES_CM_128_HMAC_SHA1_80 "
                                     "inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz\n"));
        QFile out(dir.filePath(QStringLiteral("uac_call_key.xml")));
        if (!out.open(QIODevice::WriteOnly) || out.write(sText.toLatin1()) < 0)
            return QString();
        out.close();
        // The copy is named relative to the scenario folder, the same form as the bare
        // "uac_call.xml".
        return QDir(QStringLiteral(NUO_SIP_SCENARIOS)).relativeFilePath(out.fileName());
    }
};

TEST_P(SipSecureLines, NoKeysOverAnUnencryptedTransport)
{
    const TSecureRow &row = GetParam();
    TSIPUASecurity security;
    security.nTransport = row.nTransport;
    security.nMediaEncryption = row.nMedia;
    // Settings the engine refuses must fail with SIPUA_INVALID_VALUE; the call then runs with
    // plain media so the SDP checks still apply.
    EXPECT_EQ(ua->SetSecurity(security), row.bSettingAccepted);
    if (!row.bSettingAccepted) {
        EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
        security.nMediaEncryption = SIPUA_MEDIA_PLAIN;  // what the console starts with instead
        ASSERT_TRUE(ua->SetSecurity(security));
    }
    std::unique_ptr<SippPeer> peer;
    if (row.bIncoming) {
        peer = std::make_unique<SippPeer>(CallerScenario(row.bCallerOffersKey));
        peer->SetKey(QStringLiteral("outcome"), QStringLiteral("hangup"));
        peer->AddArgs({QStringLiteral("-d"), QStringLiteral("300")});
        ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:5060")));
        ASSERT_TRUE(peer->StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort)))
            << peer->Report().toStdString();
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnIncomingCallRingingStart")))
            << vEvents.join('\n').toStdString() << peer->Report().toStdString();
        ASSERT_TRUE(ua->AcceptCall(0, IncomingCallId(), -1, -1)) << ua->GetLastErrorCode();
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect")))
            << vEvents.join('\n').toStdString();
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnDisconnectCall(0)")));
    } else {
        peer = std::make_unique<SippPeer>(QStringLiteral("uas_answer.xml"));
        peer->SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
        ASSERT_TRUE(peer->StartServer()) << peer->Report().toStdString();
        ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:%1").arg(peer->nPort)));
        ASSERT_TRUE(ua->Connect(0, PeerUri(*peer), -1, -1)) << ua->GetLastErrorCode();
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect")))
            << vEvents.join('\n').toStdString() << peer->Report().toStdString();
        EXPECT_TRUE(ua->Disconnect(0));
    }
    EXPECT_FALSE(ua->IsLineEncrypted(0));
    EXPECT_TRUE(peer->Finish()) << peer->Report().toStdString();
    const QStringList vSdp = SdpLinesSent(peer->Messages());
    // What the far end sent is in the trace too: count only what we sent.
    const int nOurs = vSdp.filter(QRegularExpression(QStringLiteral("^m=audio %1 ")
                                                         .arg(vRtpPort[0])))
                          .size();
    EXPECT_GE(nOurs, 1) << vSdp.join('\n').toStdString();
    // Each of our streams must use the plain RTP/AVP profile, even when the caller offered
    // RTP/SAVP with a key.
    for (const QString &sLine : vSdp) {
        if (sLine.startsWith(QLatin1String("m=audio %1 ").arg(vRtpPort[0]))) {
            EXPECT_TRUE(sLine.contains(QLatin1String(" RTP/AVP "))) << sLine.toStdString();
        }
    }
    // The trace may hold only the caller's own key line: one when it offered a key, none
    // otherwise, so we add none.
    const int nKeysOffered = row.bCallerOffersKey ? 1 : 0;
    EXPECT_EQ(vSdp.filter(QStringLiteral("a=crypto")).size(), nKeysOffered)
        << peer->Messages().toStdString();
}

// Over UDP only SIPUA_MEDIA_PLAIN is accepted; the optional and mandatory rows check both the
// refusal and a call made after the fallback.
const TSecureRow kSecureRows[] = {
    {"udp_off_outgoing", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_PLAIN, true, false, false},
    {"udp_optional_refused", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_OPTIONAL, false, false, false},
    {"udp_mandatory_refused", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_MANDATORY, false, false, false},
    {"udp_off_caller_offers_key", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_PLAIN, true, true, true},
    {"udp_optional_caller_offers_key", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_OPTIONAL, false, true, true},
    {"udp_off_plain_caller", SIPUA_TRANSPORT_UDP, SIPUA_MEDIA_PLAIN, true, true, false},
};
// Each case is named after its row, so a failure points at the row.
INSTANTIATE_TEST_SUITE_P(Table, SipSecureLines, ::testing::ValuesIn(kSecureRows),
                         [](const auto &info) { return std::string(info.param.pName); });

TEST(SipSecureSettings, RefusesAPinThatIsNoSha256Fingerprint)
{
    auto ua = CreateSIPUserAgent();
    TSIPUASecurity security;
    security.nTransport = SIPUA_TRANSPORT_TLS;
    // A TLS pin must be a SHA-256 fingerprint written as 64 hex digits; "AB:CD" is too short, and
    // 32 repeats of "ab" are accepted.
    security.sFingerprint = QStringLiteral("AB:CD");
    EXPECT_FALSE(ua->SetSecurity(security));
    security.sFingerprint = QStringLiteral("ab").repeated(32);
    EXPECT_TRUE(ua->SetSecurity(security));
    security.nMediaEncryption = SIPUA_MEDIA_MANDATORY;
    EXPECT_TRUE(ua->SetSecurity(security));
    // Keys are offered over TLS only.
    security.nTransport = SIPUA_TRANSPORT_TCP;
    EXPECT_FALSE(ua->SetSecurity(security));
    security.nMediaEncryption = SIPUA_MEDIA_OPTIONAL;
    EXPECT_FALSE(ua->SetSecurity(security));
    security.nMediaEncryption = SIPUA_MEDIA_PLAIN;
    EXPECT_TRUE(ua->SetSecurity(security));
}

}  // namespace
