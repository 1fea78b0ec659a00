// The real engine in an answered call against sipp: hold, transfers, joining
// two lines, key tones in the three ways, both directions.
#include "EngineFixture.h"

#include <QRegularExpression>

#include <QUrl>

namespace {

QString Proxy(const SippPeer &peer) { return QStringLiteral("127.0.0.1:%1").arg(peer.nPort); }

}  // namespace

class SipInCall : public EngineFixture {
protected:
    // Calls a uas_in_call peer on nLine and waits until connected.
    bool CallPeer(SippPeer &peer, int nLine = 0)
    {
        if (!peer.StartServer()) {
            ADD_FAILURE() << peer.Report().toStdString();
            return false;
        }
        if (nSipPort == 0 && !Start(Proxy(peer)))
            return false;
        if (!ua->Connect(nLine, PeerUri(peer), -1, -1)) {
            ADD_FAILURE() << "Connect code " << ua->GetLastErrorCode();
            return false;
        }
        if (!WaitEvent(QStringLiteral("OnSuccessToConnect(%1").arg(nLine))) {
            ADD_FAILURE() << vEvents.join('\n').toStdString() << peer.Report().toStdString();
            return false;
        }
        return true;
    }
};

//  engine                 sipp
//   re-INVITE a=sendonly --->   HoldLine
//             <-------------- 200 a=recvonly
//   re-INVITE a=sendrecv --->   UnHoldLine
//             <-------------- 200
TEST_F(SipInCall, HoldAndUnholdByReInvite)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("hold_unhold.xml"));
    ASSERT_TRUE(CallPeer(peer));
    EXPECT_FALSE(ua->IsLineHold(0));
    ASSERT_TRUE(ua->HoldLine(0));
    EXPECT_TRUE(ua->IsLineHold(0));
    ASSERT_TRUE(WaitUntil([&] { return peer.Messages().count(QStringLiteral("INVITE sip:")) >= 2; }));
    ASSERT_TRUE(WaitUntil([&] { return peer.Messages().count(QStringLiteral("ACK sip:")) >= 2; }));
    ASSERT_TRUE(ua->UnHoldLine(0));
    EXPECT_FALSE(ua->IsLineHold(0));
    ASSERT_TRUE(WaitUntil([&] { return peer.Messages().count(QStringLiteral("ACK sip:")) >= 3; }))
        << peer.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    const QString sMessages = peer.Messages();
    const int nHold = sMessages.indexOf(QStringLiteral("a=sendonly"));
    const int nUnhold = sMessages.lastIndexOf(QStringLiteral("INVITE sip:"));
    ASSERT_GE(nHold, 0) << sMessages.toStdString();
    EXPECT_GT(nUnhold, nHold);
    EXPECT_EQ(sMessages.indexOf(QStringLiteral("a=sendonly"), nUnhold), -1);  // back to sendrecv
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
}

TEST_F(SipInCall, PeerReInviteIsAnsweredWithoutEvents)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("peer_reinvite.xml"));
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(WaitUntil([&] { return peer.Messages().contains(QStringLiteral("CSeq: 2 ACK")); }))
        << peer.Report().toStdString();
    EXPECT_TRUE(ua->IsLineBusy(0));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(vEvents.size(), 1) << vEvents.join('\n').toStdString();  // only the connect
    EXPECT_TRUE(peer.Messages().contains(QStringLiteral("a=recvonly")));
}

struct TReferRow {
    const char *pName;
    const char *pReferStatus;  // the answer to our REFER
    const char *pFragStatus;   // the NOTIFY's sipfrag ("" = no NOTIFY)
    const char *pFailure;      // the OnFailToTransfer expected ("" = none)
};

void PrintTo(const TReferRow &row, std::ostream *os) { *os << row.pName; }

class SipBlindTransfer : public SipInCall, public ::testing::WithParamInterface<TReferRow> {};

//  engine                 sipp
//   REFER Refer-To: <sip:2002@127.0.0.1> -->
//             <-------------- 202 Accepted (or a refusal)
//             <-------------- NOTIFY message/sipfrag "SIP/2.0 200 OK"
TEST_P(SipBlindTransfer, ReferToPlainUser)
{
    const TReferRow row = GetParam();
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("refer.xml"));
    if (*row.pFragStatus)
        peer.SetStep(QStringLiteral("notify"), QStringLiteral("refer_notify.xml"));
    else
        peer.SetTemplate(QStringLiteral("notify"), QString());
    peer.SetTemplate(QStringLiteral("refer_status"), QLatin1String(row.pReferStatus));
    peer.SetTemplate(QStringLiteral("frag_status"), QLatin1String(row.pFragStatus));
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(ua->TransferCallEx(0, QStringLiteral("2002")));
    if (*row.pFailure) {
        ASSERT_TRUE(WaitEvent(QLatin1String(row.pFailure))) << vEvents.join('\n').toStdString()
                                                            << peer.Report().toStdString();
    } else {
        ASSERT_TRUE(WaitUntil([&] { return peer.Messages().count(QStringLiteral("CSeq: 3 NOTIFY")) >= 2; }))
            << peer.Report().toStdString();
    }
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_TRUE(peer.Messages().contains(QStringLiteral("Refer-To: <sip:2002@127.0.0.1>")))
        << peer.Messages().toStdString();
    if (!*row.pFailure) {
        EXPECT_EQ(CountEvents(QStringLiteral("OnFailToTransfer")), 0)
            << vEvents.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SipBlindTransfer,
    ::testing::Values(TReferRow{"Accepted", "202 Accepted", "200 OK", ""},
                      TReferRow{"TargetBusy", "202 Accepted", "486 Busy Here",
                                "OnFailToTransfer(0, 486, Busy Here)"},
                      TReferRow{"Refused", "403 Forbidden", "", "OnFailToTransfer(0, 403, Forbidden)"}),
    [](const ::testing::TestParamInfo<TReferRow> &info) { return std::string(info.param.pName); });

// A (line 0) accepts the REFER and reports "200 OK"; B (line 1) just talks.
class SipJoin : public SipInCall {
protected:
    // Calls both and joins line 0 with line 1.
    void CallBothAndJoin(SippPeer &a, SippPeer &b)
    {
        a.SetStep(QStringLiteral("during_call"), QStringLiteral("refer.xml"));
        a.SetStep(QStringLiteral("notify"), QStringLiteral("refer_notify.xml"));
        a.SetTemplate(QStringLiteral("refer_status"), QStringLiteral("202 Accepted"));
        a.SetTemplate(QStringLiteral("frag_status"), QStringLiteral("200 OK"));
        b.SetTemplate(QStringLiteral("during_call"), QString());
        ASSERT_TRUE(CallPeer(a, 0));
        ASSERT_TRUE(CallPeer(b, 1));
        ASSERT_TRUE(ua->JoinTwoLine(0, 1)) << ua->GetLastErrorCode();
    }
};

//  engine            sipp A (line 0)        sipp B (line 1)
//    call A, call B, then JoinTwoLine(0, 1):
//    REFER to A: Refer-To: <sip:B?Replaces=<B's dialog>> -->
//                <---- 202, NOTIFY "SIP/2.0 200 OK"
TEST_F(SipJoin, JoinTwoLinesByReferWithReplaces)
{
    SippPeer a(QStringLiteral("uas_in_call.xml"));
    SippPeer b(QStringLiteral("uas_in_call.xml"));
    ASSERT_NO_FATAL_FAILURE(CallBothAndJoin(a, b));
    ASSERT_TRUE(WaitUntil([&] { return a.Messages().count(QStringLiteral("CSeq: 3 NOTIFY")) >= 2; }))
        << a.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    ASSERT_TRUE(ua->Disconnect(1));
    EXPECT_TRUE(a.Finish()) << a.Report().toStdString();
    EXPECT_TRUE(b.Finish()) << b.Report().toStdString();
    // B's Call-ID, escaped, inside the Refer-To sent to A.
    const QString sB = b.Messages();
    const int nAt = sB.indexOf(QStringLiteral("Call-ID: "));
    const QString sCallId = sB.mid(nAt + 9, sB.indexOf(QLatin1Char('\r'), nAt) - nAt - 9);
    const QString sEscaped = QString::fromLatin1(QUrl::toPercentEncoding(sCallId));
    EXPECT_TRUE(a.Messages().contains(QStringLiteral("?Replaces=") + sEscaped + QStringLiteral("%3B")))
        << sCallId.toStdString() << "\n" << a.Messages().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnFailToTransfer")), 0);
}

// When sipp logged the first message starting with sStart ("BYE sip:"), as
// the text of its time stamp ("2026-12-12 17:14:01.128814"); empty if none.
static QString SippTimeOf(const QString &sMessages, const QString &sStart)
{
    static const QRegularExpression stamp(QStringLiteral("-{10,} (\\S+ \\S+)\\n[^\\n]*\\n\\s*"));
    auto it = stamp.globalMatch(sMessages);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (sMessages.midRef(m.capturedEnd(), sStart.size()) == sStart)
            return m.captured(1);
    }
    return QString();
}

//  engine            sipp A (line 0)        sipp B (line 1)
//    JoinTwoLine(0, 1), then at once Disconnect(1), as the console does:
//    REFER to A (Replaces B) -->
//                <---- 202, NOTIFY "SIP/2.0 200 OK"
//    BYE to B only now ------------------------------->
// Hanging B up before the PBX has moved A would lose the caller.
TEST_F(SipJoin, TheReplacedLineIsHungUpOnlyOnceTheJoinHasAnOutcome)
{
    SippPeer a(QStringLiteral("uas_in_call.xml"));
    SippPeer b(QStringLiteral("uas_in_call.xml"));
    ASSERT_NO_FATAL_FAILURE(CallBothAndJoin(a, b));
    ASSERT_TRUE(ua->Disconnect(1));
    EXPECT_FALSE(ua->IsLineBusy(1));  // the line itself is free at once
    EXPECT_TRUE(b.Finish()) << b.Report().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return a.Messages().count(QStringLiteral("CSeq: 3 NOTIFY")) >= 2; }))
        << a.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(a.Finish()) << a.Report().toStdString();
    const QString sNotifySent = SippTimeOf(a.Messages(), QStringLiteral("NOTIFY "));
    const QString sByeReceived = SippTimeOf(b.Messages(), QStringLiteral("BYE "));
    ASSERT_FALSE(sNotifySent.isEmpty()) << a.Messages().toStdString();
    ASSERT_FALSE(sByeReceived.isEmpty()) << b.Messages().toStdString();
    EXPECT_GE(sByeReceived.toStdString(), sNotifySent.toStdString());
}

// A second caller while line 0 talks: told to the listener (who refuses it),
// and the call on line 0 goes on untouched.
TEST_F(SipInCall, SecondIncomingCallDuringACall)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(CallPeer(peer));
    SippPeer caller(QStringLiteral("uac_call.xml"));
    caller.SetKey(QStringLiteral("outcome"), QStringLiteral("reject"));
    ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort))) << caller.Report().toStdString();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnIncomingCall(")));
    ASSERT_TRUE(ua->RejectCall(IncomingCallId()));
    EXPECT_TRUE(caller.Finish()) << caller.Report().toStdString();
    EXPECT_TRUE(ua->IsLineBusy(0));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
}

TEST_F(SipInCall, SendsInfoDtmf)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("recv_info.xml"));
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(ua->EnableForceInfoDTMF(0));
    ASSERT_TRUE(ua->DigitDTMF(0, QStringLiteral("5")));
    ASSERT_TRUE(WaitUntil([&] { return peer.Messages().contains(QStringLiteral("Signal=5")); }))
        << peer.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_TRUE(peer.Messages().contains(QStringLiteral("Content-Type: application/dtmf-relay")));
}

TEST_F(SipInCall, ReceivesInfoDtmf)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("send_info.xml"));
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDTMFDigit(0, 7)"))) << vEvents.join('\n').toStdString()
                                                               << peer.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}

// Key tones sent as RFC 2833 events or in-band tones come back through sipp's
// RTP echo and are recognised by our receiving side: both directions of one way.
class SipRtpDtmf : public SipInCall, public ::testing::WithParamInterface<bool> {};

TEST_P(SipRtpDtmf, SentAndReceivedThroughEcho)
{
    const bool bInband = GetParam();
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(bInband ? ua->EnableForceInbandDTMF(0) : ua->EnableForceRfc2833DTMF(0));
    // The test cards loop the speaker into the microphone; with sipp's echo that
    // would send every received tone round again. Key tones still go out muted.
    ASSERT_TRUE(ua->MuteMic(true));
    ASSERT_TRUE(CallPeer(peer));
    for (const QString &sDigit : {QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("#")}) {
        const int nFrom = vEvents.size();
        ASSERT_TRUE(ua->DigitDTMF(0, sDigit));
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnDTMFDigit(0, %1)").arg(sDigit), 5000, nFrom))
            << (bInband ? "in-band " : "RFC 2833 ") << sDigit.toStdString() << "\n"
            << vEvents.join('\n').toStdString();
        WaitUntil([] { return false; }, 300);  // let the tone end before the next key
    }
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDTMFDigit")), 3) << vEvents.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, SipRtpDtmf, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "InBand" : "Rfc2833");
                         });

// RFC 2833 events from another implementation: sipp replays a capture of key 1.
TEST_F(SipInCall, ReceivesRfc2833FromCapture)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.bRtpEcho = false;
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("play_pcap.xml"));
    peer.SetTemplate(QStringLiteral("pcap"), QStringLiteral("/usr/share/sip-tester/dtmf_2833_1.pcap"));
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDTMFDigit(0, 1)"))) << vEvents.join('\n').toStdString()
                                                               << peer.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDTMFDigit")), 1) << vEvents.join('\n').toStdString();
}
