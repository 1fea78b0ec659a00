// A transfer the far end reports done leaves the operator's dialog to us:
// Asterisk, like most PBXs, sends the NOTIFY "SIP/2.0 200 OK" and waits for
// the transferor's BYE. These sipp peers do the same (they never hang up
// themselves), so the line must end by itself and its end be told.
//
//  engine              sipp A (line 0)           sipp B (line 1, join only)
//   REFER (Replaces B) --->
//          <--- 202, NOTIFY "SIP/2.0 200 OK"
//   BYE -------------->   (no hang-up by A)
//   OnDisconnectCall(0)
#include "EngineFixture.h"

namespace
{

struct TTransferRow {
    const char *pName;
    bool bJoin;  // REFER with Replaces of line 1 (attended/park), else blind
};

void PrintTo(const TTransferRow &row, std::ostream *os) { *os << row.pName; }

class TransferredLine : public EngineFixture, public ::testing::WithParamInterface<TTransferRow>
{
protected:
    bool Call(SippPeer &peer, int nLine)
    {
        if (!peer.StartServer()) {
            ADD_FAILURE() << peer.Report().toStdString();
            return false;
        }
        if (nSipPort == 0 && !Start(QStringLiteral("127.0.0.1:%1").arg(peer.nPort)))
            return false;
        if (!ua->Connect(nLine, PeerUri(peer), -1, -1))
            return false;
        return WaitEvent(QStringLiteral("OnSuccessToConnect(%1").arg(nLine));
    }
};

TEST_P(TransferredLine, EndsByUsWhenTheFarEndReportsSuccess)
{
    const TTransferRow row = GetParam();
    SippPeer a(QStringLiteral("uas_in_call.xml"));
    a.SetStep(QStringLiteral("during_call"), QStringLiteral("refer.xml"));
    a.SetStep(QStringLiteral("notify"), QStringLiteral("refer_notify.xml"));
    a.SetTemplate(QStringLiteral("refer_status"), QStringLiteral("202 Accepted"));
    a.SetTemplate(QStringLiteral("frag_status"), QStringLiteral("200 OK"));
    SippPeer b(QStringLiteral("uas_in_call.xml"));
    b.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(Call(a, 0)) << vEvents.join('\n').toStdString() << a.Report().toStdString();
    if (row.bJoin) {
        ASSERT_TRUE(Call(b, 1)) << vEvents.join('\n').toStdString() << b.Report().toStdString();
        ASSERT_TRUE(ua->JoinTwoLine(0, 1)) << ua->GetLastErrorCode();
        ASSERT_TRUE(ua->Disconnect(1));  // as the console does right after the join
    } else {
        ASSERT_TRUE(ua->TransferCallEx(0, QStringLiteral("2002"))) << ua->GetLastErrorCode();
    }
    // Line 0 ends without anybody asking: told, free, and A got our BYE.
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDisconnectCall(0)")))
        << vEvents.join('\n').toStdString() << a.Report().toStdString();
    EXPECT_FALSE(ua->IsLineBusy(0));
    EXPECT_TRUE(a.Finish()) << a.Report().toStdString();
    const QString sWire = a.Messages();
    const int nNotify = sWire.indexOf(QStringLiteral("NOTIFY sip:"));
    const int nBye = sWire.indexOf(QStringLiteral("BYE sip:"));
    ASSERT_GE(nNotify, 0) << sWire.toStdString();
    EXPECT_GT(nBye, nNotify) << sWire.toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall(0)")), 1);
    EXPECT_EQ(CountEvents(QStringLiteral("OnFailToTransfer")), 0);
    if (row.bJoin) {
        EXPECT_TRUE(b.Finish()) << b.Report().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransferredLine,
                         ::testing::Values(TTransferRow{"Blind", false},
                                           TTransferRow{"JoinOrPark", true}),
                         [](const ::testing::TestParamInfo<TTransferRow> &info) {
                             return std::string(info.param.pName);
                         });

}  // namespace
