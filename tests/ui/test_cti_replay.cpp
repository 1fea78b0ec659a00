// PBX text replayed through the real CTI client into the real window: the
// event stream reaches the cards as it would from the CTI manager.
#include "WindowFixture.h"

#include "Artwork.h"
#include "CtiConnection.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "UiStyle.h"

#include <QLabel>

namespace {

QByteArray Block(std::initializer_list<const char *> lines)
{
    QByteArray block;
    for (const char *line : lines)
        block += QByteArray(line) + "\r\n";
    return block + "\r\n";
}

QByteArray Join(const char *queue, const char *number, const char *uniqueid)
{
    return Block({"Event: Join", "Channel: SIP/trunk-00000001",
                  (QByteArray("CallerIDNum: ") + number).constData(), "CallerIDName: Cliente",
                  (QByteArray("Queue: ") + queue).constData(), "Position: 1", "Count: 1",
                  (QByteArray("Uniqueid: ") + uniqueid).constData()});
}

QByteArray Leave(const char *queue, const char *uniqueid)
{
    return Block({"Event: Leave", (QByteArray("Queue: ") + queue).constData(), "Count: 0",
                  (QByteArray("Uniqueid: ") + uniqueid).constData()});
}

class CtiReplayTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        build();
        CtiClient::AttachPanelView(window.get());
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
            MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
    }
    void TearDown() override
    {
        CtiClient::AttachPanelView(nullptr);
        WindowTest::TearDown();
    }
    void replay(const QByteArray &text)
    {
        MyAppControl.MyCTIManagerInfo.nTotalSocketReadEvents += 1;
        ASSERT_TRUE(CtiClient::SocketClientRead(text));
    }
};

int CardPicture(int extension)
{
    return Control<NuoImage>(MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[extension].imgInfo)
        ->item();
}

}  // namespace

TEST_F(CtiReplayTest, ParkedCallEventsReachTheParkingCard)
{
    const QByteArray parked =
        Block({"Event: ParkedCall", "Exten: 703", "Channel: SIP/trunk-0000002a",
               "CallerIDNum: 1155551234", "Timeout: 45"});
    // Cut in two reads in the middle of the block.
    replay(parked.left(20));
    replay(parked.mid(20));
    const auto &space = MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[2];
    EXPECT_EQ(space.pnlMain->height(), 55);
    EXPECT_EQ(Control<QLabel>(space.lblPhoneNumer)->text(), QStringLiteral("1155551234"));
    EXPECT_EQ(Control<NuoPanel>(space.pnlMain)->color(), UiColor::AlarmNone);

    replay(Block({"Event: UnParkedCall", "Exten: 703", "CallerIDNum: 1155551234"}));
    EXPECT_EQ(space.pnlMain->height(), 32);
    // The status bar counts what was read and processed.
    EXPECT_EQ(window->statusPanelText(1),
              QStringLiteral("CTI: Conexão Estabelecida! (Total/Processed MSGs: 3/2)"));
}

TEST_F(CtiReplayTest, ExtensionEventsChangeTheCardPictures)
{
    replay(Block({"Event: PeerStatus", "Peer: SIP/20002", "PeerStatus: Registered"}) +
           Block({"Event: Newstate", "Channel: SIP/20003-00000011", "ChannelStateDesc: Ringing"}) +
           Block({"Event: Newstate", "Channel: SIP/20004-00000012", "ChannelStateDesc: Up"}) +
           Block({"Event: PeerStatus", "Peer: SIP/20005", "PeerStatus: Registered"}) +
           Block({"Event: QueueMemberPaused", "Location: SIP/20005", "Paused: 1"}));
    EXPECT_EQ(CardPicture(20001), Artwork::PIC_CARD_GREY);
    EXPECT_EQ(CardPicture(20002), Artwork::PIC_CARD_GREEN);
    EXPECT_EQ(CardPicture(20003), Artwork::PIC_CARD_ORANGE);
    EXPECT_EQ(CardPicture(20004), Artwork::PIC_CARD_RED);
    EXPECT_EQ(CardPicture(20005), Artwork::PIC_CARD_RED);
    replay(Block({"Event: Hangup", "Channel: SIP/20004-00000012", "Cause: 16"}));
    EXPECT_EQ(CardPicture(20004), Artwork::PIC_CARD_GREEN);
}

TEST_F(CtiReplayTest, JoinsAndLeavesBuildTheQueueRows)
{
    replay(Join("10001", "11999990001", "1700000000.1") + Join("10001", "11999990002", "1700000000.2") +
           Join("10001", "11999990003", "1700000000.3"));
    const TTelephonyQueueSpaceInfo &queue = MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0];
    EXPECT_EQ(queue.nCallersInQueue, 3);
    replay(Leave("10001", "1700000000.2"));
    EXPECT_EQ(queue.nCallersInQueue, 2);
    QStringList shown;
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        const TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
        if (caller.bInUse)
            shown << QStringLiteral("%1@%2").arg(caller.sPhoneNumber).arg(caller.pnlInfo->y());
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("11999990001@0"), QStringLiteral("11999990003@26")}));
    EXPECT_EQ(Control<QLabel>(queue.lblDesc)->text(), QStringLiteral("10001 - Fila 1 ( 2 )"));
}
