// The real engine against sipp peers: registration, calls and their failures.
#include "EngineFixture.h"

namespace {

QString Proxy(const SippPeer &peer) { return QStringLiteral("127.0.0.1:%1").arg(peer.nPort); }

}  // namespace

using SipRegistration = EngineFixture;

//  engine                sipp registrar
//    REGISTER  ------------->
//              <-------------  401 (digest challenge)
//    REGISTER + Authorization ->   verified by sipp
//              <-------------  200
//    REGISTER (refresh) ---->
//              <-------------  200
TEST_F(SipRegistration, DigestChallengeThenRefresh)
{
    SippPeer peer(QStringLiteral("uas_register_auth.xml"));
    peer.SetKey(QStringLiteral("user"), QStringLiteral("2001"));
    peer.SetKey(QStringLiteral("password"), QStringLiteral("pw"));
    peer.SetKey(QStringLiteral("expires"), QStringLiteral("60"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->RegisterToProxy(60));
    EXPECT_EQ(vEvents.value(0), QStringLiteral("OnTryingToRegister"));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToRegister"))) << vEvents.join('\n').toStdString()
                                                                 << peer.Report().toStdString();
    ASSERT_TRUE(ua->RegisterToProxy(60));
    EXPECT_TRUE(WaitEvent(QStringLiteral("OnTryingToReRegister")));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnSuccessToRegister")), 2);
    EXPECT_EQ(CountEvents(QStringLiteral("OnFail")), 0) << vEvents.join('\n').toStdString();
    const QString sMessages = peer.Messages();
    EXPECT_TRUE(sMessages.contains(QStringLiteral("Authorization: Digest"))) << sMessages.toStdString();
    EXPECT_TRUE(sMessages.contains(QStringLiteral("User-Agent: NuoConsole")));
}

using SipOutgoingCall = EngineFixture;

TEST_F(SipOutgoingCall, AnsweredAndHungUpByUs)
{
    SippPeer peer(QStringLiteral("uas_answer.xml"));
    peer.SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    EXPECT_TRUE(ua->IsLineBusy(0));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect"))) << vEvents.join('\n').toStdString()
                                                                << peer.Report().toStdString();
    EXPECT_EQ(FindEvent(QStringLiteral("OnProvisionalResponse")),
              QStringLiteral("OnProvisionalResponse(0, 180, Ringing)"));
    EXPECT_EQ(FindEvent(QStringLiteral("OnSuccessToConnect")),
              QStringLiteral("OnSuccessToConnect(0, 127.0.0.1, %1)").arg(peer.nMediaPort));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
}

TEST_F(SipOutgoingCall, AnsweredAndHungUpByPeer)
{
    SippPeer peer(QStringLiteral("uas_answer.xml"));
    peer.SetKey(QStringLiteral("hangup"), QStringLiteral("peer"));
    peer.AddArgs({QStringLiteral("-d"), QStringLiteral("300")});
    ASSERT_TRUE(peer.StartServer()) << peer.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peer), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDisconnectCall(0)"))) << vEvents.join('\n').toStdString()
                                                                 << peer.Report().toStdString();
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
}
