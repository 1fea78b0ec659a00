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

// Each line ends in CRLF and an empty CRLF line closes the block, which is the boundary the CTI
// client splits events on.
QByteArray Block(std::initializer_list<const char *> lines)
{
    QByteArray block;
    for (const char *line : lines)
        block += QByteArray(line) + "\r\n";
    return block + "\r\n";
}

// The channel, caller name "Cliente", position and count are fixed. Only the queue, number and
// unique id vary between calls.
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
        // The client sends its parsed events to this window. The running state gives the
        // Portuguese "connection established" status text.
        CtiClient::AttachPanelView(window.get());
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
            MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
    }
    void TearDown() override
    {
        // The window is detached before the base teardown, so the client is not left pointing at
        // the window that teardown removes.
        CtiClient::AttachPanelView(nullptr);
        WindowTest::TearDown();
    }
    void replay(const QByteArray &text)
    {
        // Each replay counts as one socket read, whatever the number of events in the text.
        MyAppControl.MyCTIManagerInfo.nTotalSocketReadEvents += 1;
        ASSERT_TRUE(CtiClient::SocketClientRead(text));
    }
};

int CardPicture(int extension)
{
    // Cards are indexed by extension number, so 20001 reads the card of extension 20001.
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
    // The first 20 bytes alone complete no block. The second half finishes it, so two reads yield
    // one event. With the unpark below that makes 3 reads and 2 processed events.
    replay(parked.mid(20));
    // Exten 703 lands in space 2, as 701 lands in space 0 further down. An occupied space is 55
    // high and a free one is 32.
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
    // All five blocks arrive in one read. Extension 20001 gets no event and stays grey. Extension
    // 20005 is registered but paused in a queue, which shows red like a call that is up.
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
    // After the hangup, the extension's card goes back to the registered green.
    replay(Block({"Event: Hangup", "Channel: SIP/20004-00000012", "Cause: 16"}));
    EXPECT_EQ(CardPicture(20004), Artwork::PIC_CARD_GREEN);
}

TEST_F(CtiReplayTest, JoinsAndLeavesBuildTheQueueRows)
{
    // Three callers join queue 10001 in one read. The middle one then leaves.
    replay(Join("10001", "11999990001", "1700000000.1") + Join("10001", "11999990002", "1700000000.2") +
           Join("10001", "11999990003", "1700000000.3"));
    const TTelephonyQueueSpaceInfo &queue = MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0];
    EXPECT_EQ(queue.nCallersInQueue, 3);
    replay(Leave("10001", "1700000000.2"));
    EXPECT_EQ(queue.nCallersInQueue, 2);
    // Slots run from 1 to QUEUE_CALLER_SLOTS. Entries are sorted because slot order is not what is
    // checked. The two remaining rows sit at y 0 and 26, with no gap where the caller who left
    // was.
    QStringList shown;
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        const TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
        if (caller.bInUse)
            shown << QStringLiteral("%1@%2").arg(caller.sPhoneNumber).arg(caller.pnlInfo->y());
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("11999990001@0"), QStringLiteral("11999990003@26")}));
    // The queue caption carries the current caller count in brackets, here 2.
    EXPECT_EQ(Control<QLabel>(queue.lblDesc)->text(), QStringLiteral("10001 - Fila 1 ( 2 )"));
}

TEST_F(CtiReplayTest, ParkedAndQueuedCallersShowTheNameThePbxSent)
{
    const auto &space = MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[0];
    auto *parked = Control<QLabel>(space.lblPhoneNumer);
    struct TParkRow {
        const char *name;
        QByteArray sBlock;
        QString sShown;
    };
    const TParkRow parkRows[] = {
        {"with a name",
         Block({"Event: ParkedCall", "Exten: 701", "CallerIDNum: 2135550142",
                "CallerIDName: Transportes Rio"}),
         "Transportes Rio 2135550142"},
        // Asterisk 12 and later name the parked party "Parkee"; the stream
        // is Windows-1252 text.
        {"parkee fields",
         Block({"Event: ParkedCall", "ParkingSpace: 701", "Exten: 701",
                "ParkeeCallerIDNum: 4130305050", "ParkeeCallerIDName: Farm\xe1" "cia Bom Pre\xe7o"}),
         "Farmácia Bom Preço 4130305050"},
        {"the name empty", Block({"Event: ParkedCall", "Exten: 701", "CallerIDNum: 1155551234",
                                  "CallerIDName: "}),
         "1155551234"},
        {"no name at all", Block({"Event: ParkedCall", "Exten: 701", "CallerIDNum: 1155551235"}),
         "1155551235"},
    };
    // Every row parks in 701, which is space 0, so each row reuses the same label.
    for (const TParkRow &row : parkRows) {
        replay(row.sBlock);
        // Whole, or the name cut short before the whole number.
        const QString number = row.sShown.section(QLatin1Char(' '), -1);
        EXPECT_TRUE(parked->text() == row.sShown ||
                    (parked->text().endsWith(QLatin1Char(' ') + number) &&
                     parked->text().contains(QChar(0x2026))))
            << row.name << " " << parked->text().toStdString();
        // Whether cut or whole, the number label must end before the duration label starts.
        EXPECT_LE(parked->geometry().right(), Control<QLabel>(space.lblDuration)->x()) << row.name;
        EXPECT_EQ(parked->toolTip(), row.sShown) << row.name;
        // The unpark must clear the stored caller name, or the next row with no name would show
        // the previous row's name.
        replay(Block({"Event: UnParkedCall", "Exten: 701", "CallerIDNum: 1"}));
        EXPECT_TRUE(MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList[701]
                        .sCallerIDName.isEmpty())
            << row.name;
    }

    // Join blocks of this file carry "CallerIDName: Cliente".
    replay(Join("10001", "11999990001", "1700000000.1") +
           Block({"Event: Join", "CallerIDNum: 11999990002", "CallerIDName: ", "Queue: 10001",
                  "Position: 2", "Count: 2", "Uniqueid: 1700000000.2"}));
    const TTelephonyQueueSpaceInfo &queue = MyAppControl.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo[0];
    QStringList shown;
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        const TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
        if (caller.bInUse)
            shown << Control<QLabel>(caller.lblPhoneNumer)->toolTip();
    }
    shown.sort();
    // An empty CallerIDName leaves only the number, with no leading space.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("11999990002"), QStringLiteral("Cliente 11999990001")}));
}
