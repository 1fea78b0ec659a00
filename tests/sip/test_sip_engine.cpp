// The real engine against sipp peers: registration, calls and their failures.
#include "EngineFixture.h"

namespace {

// Builds the proxy address for Start from the port the sipp peer listens on, on the loopback
// address.
QString Proxy(const SippPeer &peer) { return QStringLiteral("127.0.0.1:%1").arg(peer.nPort); }

}  // namespace

// One registration scenario: the expiry the registrar grants, whether the test re-registers by
// itself, the status sipp gives the refresh, and the events expected after the first success as a
// '|'-separated list that is empty for none.
struct TRegisterRow {
    const char *pName;
    int nExpires;           // what the registrar grants
    bool bRefreshByHand;    // RegisterToProxy again (else the stack refreshes by itself)
    // Substituted into the scenario as refresh_status, for example "200 OK" or "403 Forbidden".
    const char *pRefreshStatus;
    const char *pLastEvents;  // the events after the first success
};

// Lets gtest name a row only by pName in its output.
void PrintTo(const TRegisterRow &row, std::ostream *os) { *os << row.pName; }

class SipRegistration : public EngineFixture, public ::testing::WithParamInterface<TRegisterRow> {};

//  engine                sipp registrar
//    REGISTER  ------------->
//              <-------------  401 (digest challenge)
//    REGISTER + Authorization ->   verified by sipp
//              <-------------  200
//    REGISTER (refresh) ---->
//              <-------------  200 (or a refusal)
TEST_P(SipRegistration, DigestChallengeThenRefresh)
{
    const TRegisterRow row = GetParam();
    SippPeer peer(QStringLiteral("uas_register_auth.xml"));
    // The user and password that sipp checks the engine's digest answer against.
    peer.SetKey(QStringLiteral("user"), QStringLiteral("2001"));
    peer.SetKey(QStringLiteral("password"), QStringLiteral("pw"));
    // The registrar and RegisterToProxy get the same expiry. ByTheStack uses 4 so that the stack's
    // own refresh falls within the test.
    peer.SetKey(QStringLiteral("expires"), QString::number(row.nExpires));
    peer.SetTemplate(QStringLiteral("refresh_status"), QLatin1String(row.pRefreshStatus));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    // The user agent text is set before registering, because the end of the test expects it in the
    // messages that sipp received.
    ASSERT_TRUE(ua->SetUserAgentSIP(QStringLiteral("NuoConsole Test")));
    ASSERT_TRUE(ua->RegisterToProxy(row.nExpires));
    // The trying event must already be recorded when RegisterToProxy returns, since no wait comes
    // before this check.
    EXPECT_EQ(vEvents.value(0), QStringLiteral("OnTryingToRegister"));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToRegister"))) << vEvents.join('\n').toStdString()
                                                                 << peer.Report().toStdString();
    // Events up to and including the first success are set aside, and only the later ones are
    // compared with the row.
    const int nFirst = vEvents.size();
    if (row.bRefreshByHand) {
        ASSERT_TRUE(ua->RegisterToProxy(row.nExpires));
    }
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    // "OnTryingToReRegister|OnSuccessToRegister" gives two events. The empty string of ByTheStack
    // gives none, because SkipEmptyParts drops its single empty part.
    const QStringList vExpected =
        QString::fromLatin1(row.pLastEvents).split('|', Qt::SkipEmptyParts);
    // Waits until at least as many new events as expected have come. When none are expected, this
    // holds at once.
    ASSERT_TRUE(WaitUntil([&] { return vEvents.size() >= nFirst + vExpected.size(); }))
        << vEvents.join('\n').toStdString();
    // Anything raised late would show here.
    WaitUntil([] { return false; }, 300);
    // Comparing the whole tail catches extra or reordered events as well as missing ones.
    EXPECT_EQ(vEvents.mid(nFirst), vExpected) << vEvents.join('\n').toStdString();
    const QString sMessages = peer.Messages();
    // Sipp's digest challenge must have been answered with an Authorization header.
    EXPECT_TRUE(sMessages.contains(QStringLiteral("Authorization: Digest"))) << sMessages.toStdString();
    EXPECT_TRUE(sMessages.contains(QStringLiteral("User-Agent: NuoConsole Test")));
}

// Each row runs as its own test named by pName.
INSTANTIATE_TEST_SUITE_P(
    Refresh, SipRegistration,
    ::testing::Values(
        TRegisterRow{"ByHand", 60, true, "200 OK", "OnTryingToReRegister|OnSuccessToRegister"},
        // The stack's own refresh keeps the account registered: no event
        // (a new success would give up a ringing call).
        TRegisterRow{"ByTheStack", 4, false, "200 OK", ""},
        TRegisterRow{"Refused", 60, true, "403 Forbidden",
                     "OnTryingToReRegister|OnFailToReRegister|OnFailToReRegisterEx(403, Forbidden)"}),
    [](const ::testing::TestParamInfo<TRegisterRow> &info) { return std::string(info.param.pName); });

using SipRegistrar = EngineFixture;

// The test expects the peer to refuse the first REGISTER with 403, accept the second, refuse the
// unregistration and then receive a keep-alive, in that order.
TEST_F(SipRegistrar, RefusedRegistrationUnregistrationAndKeepAlive)
{
    SippPeer peer(QStringLiteral("uas_register_refuse.xml"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->RegisterToProxy(60));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnFailToRegisterEx")));
    // A refused registration raises the trying event, then the general failure, then the detailed
    // failure with code and reason.
    EXPECT_EQ(vEvents, (QStringList{QStringLiteral("OnTryingToRegister"), QStringLiteral("OnFailToRegister"),
                                    QStringLiteral("OnFailToRegisterEx(403, Forbidden)")}));
    ASSERT_TRUE(ua->RegisterToProxy(60));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToRegister"))) << vEvents.join('\n').toStdString()
                                                                 << peer.Report().toStdString();
    ASSERT_TRUE(ua->UnRegisterToProxy());
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnFailToUnRegister")));
    ASSERT_TRUE(ua->EnableKeepAlive(1));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();  // the OPTIONS came
    // An interval of 0 is accepted as well, but a negative interval is refused with
    // SIPUA_INVALID_VALUE.
    EXPECT_TRUE(ua->EnableKeepAlive(0));
    EXPECT_FALSE(ua->EnableKeepAlive(-1));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
}

using SipOutgoingCall = EngineFixture;

// The peer answers the call and then waits for our BYE, because its hangup key is "us".
TEST_F(SipOutgoingCall, AnsweredAndHungUpByUs)
{
    SippPeer peer(QStringLiteral("uas_answer.xml"));
    peer.SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    // The last two arguments pick the input and output devices. -1 is accepted, and 99 is refused
    // in RefusalsCarryTheirCodes.
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    // The line counts as busy as soon as Connect returns, before any response arrives.
    EXPECT_TRUE(ua->IsLineBusy(0));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect"))) << vEvents.join('\n').toStdString()
                                                                << peer.Report().toStdString();
    EXPECT_EQ(FindEvent(QStringLiteral("OnProvisionalResponse")),
              QStringLiteral("OnProvisionalResponse(0, 180, Ringing)"));
    // The connected event carries the line and the media address and port from the peer's answer.
    EXPECT_EQ(FindEvent(QStringLiteral("OnSuccessToConnect")),
              QStringLiteral("OnSuccessToConnect(0, 127.0.0.1, %1)").arg(peer.nMediaPort));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    // A hang-up we start raises no OnDisconnectCall. Only the peer's BYE does, as the next test
    // shows.
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
}

TEST_F(SipOutgoingCall, AnsweredAndHungUpByPeer)
{
    SippPeer peer(QStringLiteral("uas_answer.xml"));
    peer.SetKey(QStringLiteral("hangup"), QStringLiteral("peer"));
    // -d sets the length of sipp's pause, here 300 ms, before the peer hangs up.
    peer.AddArgs({QStringLiteral("-d"), QStringLiteral("300")});
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDisconnectCall(0)"))) << vEvents.join('\n').toStdString()
                                                                 << peer.Report().toStdString();
    // After the peer's BYE the line is free again, with no Disconnect from us.
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}

// Each final refusal of our INVITE arrives on the event of its class, with its
// code and reason phrase, and frees the line.
struct TFailureRow {
    const char *pName;
    int nCode;
    const char *pReason;
    // The event expected for this code's class.
    const char *pEvent;
};

void PrintTo(const TFailureRow &row, std::ostream *os) { *os << row.pName; }

class SipCallFailure : public EngineFixture, public ::testing::WithParamInterface<TFailureRow> {};

TEST_P(SipCallFailure, RaisedByClassWithCodeAndReason)
{
    const TFailureRow row = GetParam();
    // One scenario answers the INVITE with a final response whose code, reason and Contact come
    // from templates. The Contact is filled because the same scenario also serves the redirect
    // test.
    SippPeer peer(QStringLiteral("uas_fail.xml"));
    peer.SetTemplate(QStringLiteral("code"), QString::number(row.nCode));
    peer.SetTemplate(QStringLiteral("reason"), QLatin1String(row.pReason));
    peer.SetTemplate(QStringLiteral("contact"), QStringLiteral("<sip:%1@127.0.0.1:%2>").arg(row.nCode).arg(peer.nPort));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    // For example, Busy486 expects "OnRequestFailureResponse(0, 486, Busy Here)".
    const QString sExpected =
        QStringLiteral("%1(0, %2, %3)").arg(QLatin1String(row.pEvent)).arg(row.nCode).arg(QLatin1String(row.pReason));
    ASSERT_TRUE(WaitEvent(sExpected)) << vEvents.join('\n').toStdString() << peer.Report().toStdString();
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_EQ(CountEvents(QStringLiteral("OnProvisionalResponse")), 0);  // 100 Trying is not told
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
    // The failure must be the only event of the call.
    EXPECT_EQ(vEvents.size(), 1) << vEvents.join('\n').toStdString();
}

// The 4xx codes map to the request-failure event, 503 to the server-failure event and 603 to the
// general-failure event.
INSTANTIATE_TEST_SUITE_P(
    Codes, SipCallFailure,
    ::testing::Values(TFailureRow{"Busy486", 486, "Busy Here", "OnRequestFailureResponse"},
                      TFailureRow{"NoAnswer480", 480, "Temporarily Unavailable", "OnRequestFailureResponse"},
                      TFailureRow{"Timeout408", 408, "Request Timeout", "OnRequestFailureResponse"},
                      TFailureRow{"NotFound404", 404, "Not Found", "OnRequestFailureResponse"},
                      TFailureRow{"Decline603", 603, "Decline", "OnGeneralFailureResponse"},
                      TFailureRow{"Server503", 503, "Service Unavailable", "OnServerFailureResponse"}),
    [](const ::testing::TestParamInfo<TFailureRow> &info) { return std::string(info.param.pName); });

// A redirect is followed to its Contact; the caller only sees the new target answer.
TEST_F(SipOutgoingCall, RedirectIsFollowed)
{
    // The target must already be listening when the redirect sends the engine to it.
    SippPeer target(QStringLiteral("uas_answer.xml"));
    target.SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
    ASSERT_TRUE(target.StartServer()) << target.Report().toStdString();
    SippPeer redirector(QStringLiteral("uas_fail.xml"));
    redirector.SetTemplate(QStringLiteral("code"), QStringLiteral("302"));
    redirector.SetTemplate(QStringLiteral("reason"), QStringLiteral("Moved Temporarily"));
    // The 302's Contact points at the target's URI, so the engine sends a new INVITE there.
    // Success must name the target's media port, not the redirector's.
    redirector.SetTemplate(QStringLiteral("contact"), QStringLiteral("<%1>").arg(PeerUri(target)));
    ASSERT_TRUE(redirector.StartServer()) << redirector.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(redirector)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(redirector), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0, 127.0.0.1, %1)").arg(target.nMediaPort)))
        << vEvents.join('\n').toStdString() << redirector.Report().toStdString();
    // The redirector's scenario is over once it has refused. The call is then ended so that the
    // target's scenario can finish.
    EXPECT_TRUE(redirector.Finish()) << redirector.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(target.Finish()) << target.Report().toStdString();
}

TEST_F(SipOutgoingCall, RingingThenEarlyMediaAreDistinct)
{
    SippPeer peer(QStringLiteral("uas_early_media.xml"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect"))) << vEvents.join('\n').toStdString()
                                                                << peer.Report().toStdString();
    // The two provisional responses must be the first two events, in the order they were sent,
    // each with its own code and reason.
    EXPECT_EQ(vEvents.mid(0, 2), (QStringList{QStringLiteral("OnProvisionalResponse(0, 180, Ringing)"),
                                              QStringLiteral("OnProvisionalResponse(0, 183, Session Progress)")}));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}

//  engine            sipp
//   INVITE ------------>
//          <------------ 180
//   CANCEL ------------>        (Disconnect while ringing)
//          <------------ 200 (CANCEL), 487 (INVITE)
TEST_F(SipOutgoingCall, CancelWhileRingingGives487)
{
    SippPeer peer(QStringLiteral("uas_cancelled.xml"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    // Only the start of the event text is given, so the 180's reason phrase is not checked.
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnProvisionalResponse(0, 180")));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_FALSE(ua->IsLineBusy(0));  // free at once for the next call
    // The 487 for the cancelled INVITE still arrives after the line is freed, and it is reported
    // as a request failure.
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnRequestFailureResponse(0, 487, Request Terminated)")))
        << vEvents.join('\n').toStdString() << peer.Report().toStdString();
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}

// Operations a line refuses, with the code each gives.
TEST_F(SipOutgoingCall, RefusalsCarryTheirCodes)
{
    // Not initialised yet.
    EXPECT_FALSE(ua->Connect(0, QStringLiteral("sip:1@127.0.0.1"), -1, -1));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_NOT_CONNECTED);
    // No sipp peer is started, because every operation below is expected to be refused or to have
    // nothing to do.
    ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:9")));
    struct {
        int nLine;
        const char *pUri;
        int nIn, nOut, nCode;
    } const rows[] = {
        {5, "sip:1@127.0.0.1", -1, -1, SIPUA_INVALID_LINE},
        {0, "not a uri", -1, -1, SIPUA_INVALID_URI},
        {0, "sip:1@127.0.0.1", 99, -1, SIPUA_MIC_UNUSABLE},
        {0, "sip:1@127.0.0.1", -1, 99, SIPUA_SPK_UNUSABLE},
    };
    for (const auto &row : rows) {
        EXPECT_FALSE(ua->Connect(row.nLine, QLatin1String(row.pUri), row.nIn, row.nOut)) << row.pUri;
        EXPECT_EQ(ua->GetLastErrorCode(), row.nCode) << row.pUri;
    }
    // An unknown call id gets the same code as a call that has already ended.
    EXPECT_FALSE(ua->AcceptCall(0, QStringLiteral("no-such-call"), -1, -1));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CALL_GONE);
    EXPECT_FALSE(ua->RejectCall(QStringLiteral("no-such-call")));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CALL_GONE);
    // Hold and DTMF both need a voice call in progress on the line.
    EXPECT_FALSE(ua->HoldLine(0));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_NOT_IN_VOICE_CALL);
    EXPECT_FALSE(ua->DigitDTMF(0, QStringLiteral("5")));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_NOT_IN_VOICE_CALL);
    EXPECT_TRUE(ua->Disconnect(0));  // an idle line: nothing to end
    ASSERT_TRUE(ua->CloseLine(1));
    // A closed line refuses new calls with its own code.
    EXPECT_FALSE(ua->Connect(1, QStringLiteral("sip:1@127.0.0.1"), -1, -1));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_LINE_NOT_OPEN);
    ASSERT_TRUE(ua->DeselectAllVoiceCodec());
    // With every codec deselected no SDP offer can be built, so Connect fails before any request
    // is sent.
    EXPECT_FALSE(ua->Connect(0, QStringLiteral("sip:1@127.0.0.1"), -1, -1));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CANNOT_CREATE_SDP);
    EXPECT_FALSE(ua->SelectVoiceCodec(SIPUA_CODEC_ILBC));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CODEC_NOT_SUPPORTED);
}

// An incoming call from a sipp caller (uac_call.xml), one row per outcome:
// what the caller does, what the engine does while the phone rings, and
// what is left afterwards.
//
//  sipp caller        engine
//    INVITE ------------>     OnIncomingCall, 180, OnIncomingCallRingingStart
//    CANCEL ------------>     OnIncomingCallRingingStop        (row CallerCancels)
//           <------------ 200, 487
//           <------------ 486 (Do Not Disturb: no event at all)
enum TIncomingAct {
    INCOMING_WAIT,                    // nothing: the caller acts or the engine refuses
    INCOMING_ACCEPT_CALLER_HANGS_UP,  // AcceptCall, then the caller's BYE
    INCOMING_ACCEPT_WE_HANG_UP,       // AcceptCall, then Disconnect
    INCOMING_REJECT,                  // RejectCall while ringing
};

struct TIncomingRow {
    const char *pName;
    const char *pOutcome;     // the caller's "outcome" key
    const char *pPauseMs;     // sipp -d (ms), null for the scenario's own
    bool bDoNotDisturb;       // refused before any event: 486, no events
    const char *pActOnEvent;  // the event the engine acts on, null for none
    // What the test does once pActOnEvent has come, or at once when there is no such event.
    TIncomingAct tAct;
    bool bGoneAfterwards;     // a later AcceptCall is refused with code 32
    const char *pNeverRaised; // an event that must not come, null for none
};

void PrintTo(const TIncomingRow &row, std::ostream *os) { *os << row.pName; }

class SipIncomingCall : public EngineFixture, public ::testing::WithParamInterface<TIncomingRow> {};

TEST_P(SipIncomingCall, EndsAsTheRowSays)
{
    const TIncomingRow row = GetParam();
    SippPeer peer(QStringLiteral("uac_call.xml"));
    // The outcome key picks the caller's behaviour in uac_call.xml: hangup, answer, reject or
    // cancel in the rows below.
    peer.SetKey(QStringLiteral("outcome"), QLatin1String(row.pOutcome));
    if (row.pPauseMs)
        peer.AddArgs({QStringLiteral("-d"), QLatin1String(row.pPauseMs)});
    // The engine starts before the caller so that it is listening on nSipPort when the INVITE is
    // sent. Do Not Disturb is also set before that.
    ASSERT_TRUE(Start(Proxy(peer)));
    if (row.bDoNotDisturb) {
        ASSERT_TRUE(ua->EnableDonotDisturb());
    }
    ASSERT_TRUE(peer.StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort))) << peer.Report().toStdString();

    QString sCallId;
    if (row.pActOnEvent) {
        ASSERT_TRUE(WaitEvent(QLatin1String(row.pActOnEvent))) << vEvents.join('\n').toStdString()
                                                               << peer.Report().toStdString();
        // The call id is read from the engine's incoming-call event. The first two events must be
        // that incoming call, with the caller's name, number, From and To URIs, and then the start
        // of ringing.
        sCallId = IncomingCallId();
        EXPECT_EQ(vEvents.value(0),
                  QStringLiteral("OnIncomingCall(%1, Maria Silva, 5551234, sip:5551234@127.0.0.1:%2, "
                                 "sip:2001@127.0.0.1:%3)")
                      .arg(sCallId)
                      .arg(peer.nPort)
                      .arg(nSipPort));
        EXPECT_EQ(vEvents.value(1), QStringLiteral("OnIncomingCallRingingStart(%1)").arg(sCallId));
    }
    switch (row.tAct) {
    case INCOMING_WAIT:
        break;
    case INCOMING_ACCEPT_CALLER_HANGS_UP:
    case INCOMING_ACCEPT_WE_HANG_UP:
        ASSERT_TRUE(ua->AcceptCall(0, sCallId, -1, -1)) << ua->GetLastErrorCode();
        EXPECT_TRUE(ua->IsLineBusy(0));
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0, 127.0.0.1, %1)").arg(peer.nMediaPort)))
            << vEvents.join('\n').toStdString();
        if (row.tAct == INCOMING_ACCEPT_WE_HANG_UP) {
            ASSERT_TRUE(ua->Disconnect(0));
        } else {
            ASSERT_TRUE(WaitEvent(QStringLiteral("OnDisconnectCall(0)"))) << vEvents.join('\n').toStdString();
            EXPECT_FALSE(ua->IsLineBusy(0));
        }
        break;
    case INCOMING_REJECT:
        // Rejecting while the phone rings answers the caller with a final refusal and raises no
        // ringing-stop event.
        ASSERT_TRUE(ua->RejectCall(sCallId)) << ua->GetLastErrorCode();
        break;
    }
    // Every row waits for the caller's scenario to end before checking what is left.
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();

    // Only the CallerCancelsWhileRinging row acts on the stop event, and only there must it be the
    // third event.
    if (QLatin1String(row.pActOnEvent) == QLatin1String("OnIncomingCallRingingStop")) {
        EXPECT_EQ(vEvents.value(2), QStringLiteral("OnIncomingCallRingingStop(%1)").arg(sCallId));
    }
    if (row.bGoneAfterwards) {
        // The call is gone: answering it now is refused with code 32.
        EXPECT_FALSE(ua->AcceptCall(0, sCallId, -1, -1));
        EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CALL_GONE);
    }
    // Each row may name one event that must not come, for example no OnDisconnectCall when we hang
    // up ourselves.
    if (row.pNeverRaised) {
        EXPECT_EQ(CountEvents(QLatin1String(row.pNeverRaised)), 0);
    }
    // With Do Not Disturb the engine refuses with 486 and raises nothing, so vEvents stays empty
    // and the peer's messages show the 486.
    if (row.bDoNotDisturb) {
        EXPECT_TRUE(vEvents.isEmpty()) << vEvents.join('\n').toStdString();
        EXPECT_TRUE(peer.Messages().contains(QStringLiteral("SIP/2.0 486")));
    }
}

// Each row runs as its own test named by pName.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SipIncomingCall,
    ::testing::Values(
        TIncomingRow{"AcceptedThenHungUpByCaller", "hangup", "300", false, "OnIncomingCallRingingStart",
                     INCOMING_ACCEPT_CALLER_HANGS_UP, false, "OnIncomingCallRingingStop"},
        TIncomingRow{"AcceptedThenHungUpByUs", "answer", nullptr, false, "OnIncomingCallRingingStart",
                     INCOMING_ACCEPT_WE_HANG_UP, false, "OnDisconnectCall"},
        TIncomingRow{"RejectedWhileRinging", "reject", nullptr, false, "OnIncomingCallRingingStart",
                     INCOMING_REJECT, true, "OnIncomingCallRingingStop"},
        TIncomingRow{"CallerCancelsWhileRinging", "cancel", "200", false, "OnIncomingCallRingingStop",
                     INCOMING_WAIT, true, nullptr},
        TIncomingRow{"DoNotDisturbRefusesWithoutEvents", "reject", nullptr, true, nullptr, INCOMING_WAIT,
                     false, nullptr}),
    [](const ::testing::TestParamInfo<TIncomingRow> &info) { return std::string(info.param.pName); });
