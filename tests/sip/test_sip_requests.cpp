// Requests outside calls against the real engine: NOTIFY raised whole, voice
// mail summaries, bad and unexpected input, and the listen port in use.
#include "EngineFixture.h"
#include "UdpPortProbe.h"

#include <QUdpSocket>

using SipRequests = EngineFixture;

//  sipp                         engine
//   NOTIFY (custom headers) --->   200, OnMsgNOTIFY(whole text)
//   NOTIFY message-summary  --->   200, OnVoiceMailMsg(yes, 2, 8, 1, 3, account)
//   garbage                 --->   (dropped or 400)
//   REFER (unasked)         --->   405
//   NOTIFY ~60 KB           --->   200, OnMsgNOTIFY
//   NOTIFY                  --->   200, OnMsgNOTIFY
TEST_F(SipRequests, NotifiesVoiceMailAndBadInput)
{
    SippPeer peer(QStringLiteral("uac_requests.xml"));
    const QString sBig = QString(60, QLatin1Char('x')).append(QLatin1Char('\n')).repeated(980);
    peer.SetTemplate(QStringLiteral("big_body"), sBig);
    peer.SetTemplate(QStringLiteral("refer_refusal"), QStringLiteral("405"));
    ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:%1").arg(peer.nPort)));
    ASSERT_TRUE(peer.StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort))) << peer.Report().toStdString();
    ASSERT_TRUE(peer.Finish()) << peer.Report().toStdString() << vEvents.join('\n').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return CountEvents(QStringLiteral("OnMsgNOTIFY")) >= 3; }));
    ASSERT_EQ(vEvents.size(), 4) << vEvents.join('\n').toStdString();
    EXPECT_EQ(vEvents[1], QStringLiteral("OnVoiceMailMsg(1, 2, 8, 1, 3, sip:*97@127.0.0.1)"));
    EXPECT_EQ(vEvents[0], QStringLiteral("OnMsgNOTIFY"));
    EXPECT_EQ(vEvents[2], QStringLiteral("OnMsgNOTIFY"));
    EXPECT_EQ(vEvents[3], QStringLiteral("OnMsgNOTIFY"));
    ASSERT_EQ(vNotifies.size(), 3);
    EXPECT_EQ(vNotifySources, QStringList({"127.0.0.1", "127.0.0.1", "127.0.0.1"}));
    QString sOnTheWire = sBig;  // sipp sends every line ending as CR LF
    sOnTheWire.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_TRUE(vNotifies[1].contains(QStringLiteral("\r\n\r\n") + sOnTheWire)) << vNotifies[1].size();
}

TEST_F(SipRequests, CustomHeadersArriveWholeWithTheirCase)
{
    SippPeer peer(QStringLiteral("uac_requests.xml"));
    peer.SetTemplate(QStringLiteral("big_body"), QStringLiteral("small"));
    peer.SetTemplate(QStringLiteral("refer_refusal"), QStringLiteral("405"));
    ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:%1").arg(peer.nPort)));
    ASSERT_TRUE(peer.StartClient(QStringLiteral("127.0.0.1:%1").arg(nSipPort))) << peer.Report().toStdString();
    ASSERT_TRUE(peer.Finish()) << peer.Report().toStdString();
    ASSERT_EQ(vNotifies.size(), 3);
    EXPECT_EQ(vNotifySources, QStringList({"127.0.0.1", "127.0.0.1", "127.0.0.1"}));
    const QString sFirst = vNotifies[0];
    EXPECT_TRUE(sFirst.startsWith(QStringLiteral("NOTIFY sip:2001@127.0.0.1:%1 SIP/2.0\r\n").arg(nSipPort)))
        << sFirst.toStdString();
    EXPECT_TRUE(sFirst.contains(QStringLiteral("\r\nX-NuoCommand: Dial\r\n"))) << sFirst.toStdString();
    EXPECT_TRUE(sFirst.contains(QStringLiteral("\r\nx-MiXeD-CaSe: Value With  Spaces\r\n"))) << sFirst.toStdString();
    EXPECT_TRUE(sFirst.contains(QStringLiteral("\r\nEvent: talk\r\n")));
    EXPECT_TRUE(sFirst.endsWith(QStringLiteral("\r\n\r\nNumber=5551234\r\n"))) << sFirst.toStdString();
    EXPECT_TRUE(vNotifies[1].contains(QStringLiteral("small")));
}

// The listen port taken by another socket: code 11, and the next port works
// (the caller's retry moves on by one).
TEST_F(SipRequests, ListenPortInUseGivesCode11)
{
    const int nPort = FreeUdpPort(2);
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QStringLiteral("127.0.0.1")), quint16(nPort)));
    auto init = [&](int nListen) {
        return ua->InitializeEx(true, QStringLiteral("127.0.0.1"), nListen, QStringLiteral("2001"),
                                QStringLiteral("2001"), QStringLiteral("pw"), QString(),
                                QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1:9"), QString(), true, 2);
    };
    EXPECT_FALSE(init(nPort));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CANNOT_OPEN_PORT);
    EXPECT_TRUE(init(nPort + 1)) << ua->GetLastErrorCode();
    // The same for a line's RTP port.
    const int nRtp = FreeUdpPort(4);
    QUdpSocket rtpHolder;
    ASSERT_TRUE(rtpHolder.bind(QHostAddress(QStringLiteral("127.0.0.1")), quint16(nRtp)));
    EXPECT_FALSE(ua->OpenLine(0, true, QStringLiteral("127.0.0.1"), nRtp));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CANNOT_OPEN_PORT);
    EXPECT_TRUE(ua->OpenLine(0, true, QStringLiteral("127.0.0.1"), nRtp + 2)) << ua->GetLastErrorCode();
    // A shut-down engine frees its port at once.
    ASSERT_TRUE(ua->UnInitialize());
    EXPECT_TRUE(CanBindUdp(QStringLiteral("127.0.0.1"), nPort + 1));
    EXPECT_FALSE(ua->RegisterToProxy(60));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_NOT_CONNECTED);
}
