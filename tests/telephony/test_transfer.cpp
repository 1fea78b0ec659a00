// Blind and consultation transfers, parking by consultation, and every way
// a consultation ends: join, busy or failing destination, either party
// hanging up.
#include "TelephonyExpect.h"
#include "TelephonyFixture.h"

namespace {

class TransferTest : public TelephonyTest {
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        CreateController();
        CallUp("5551234");
        engine.Reset();
        view.Reset();
    }

    // A is held and C is being called on line 1.
    void StartConsultation(const QString &sDest = QStringLiteral("2002"), bool bIsPark = false)
    {
        // The consultation must be accepted and be in TRANSFER_DIALING synchronously, before any
        // answer from C.
        ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(sDest, bIsPark));
        ASSERT_EQ(TransferState(), TRANSFER_DIALING);
    }

    int LineC() const { return MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber; }

    QStringList BalloonTexts() const
    {
        QStringList texts;
        for (const TBalloon &balloon : view.vBalloons)
            texts << balloon.sMessage;
        return texts;
    }

    // The consultation has ended and the operator talks to A again.
    void ExpectBackToA()
    {
        EXPECT_EQ(TransferState(), TRANSFER_NONE);
        EXPECT_EQ(LineC(), -1);
        EXPECT_FALSE(MyAppControl.MyTelephonyInfo.vLinesOpen[1]);
        EXPECT_EQ(State(), STATE_INCALL);
        EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"CloseLine(1)"}));
        EXPECT_TRUE(view.Enabled(imgTelephonyBlindTransfer));
        EXPECT_TRUE(view.Enabled(imgTelephonyDialHangup));
    }
};

//   operator          A (line 0)         engine            extension 2002
//     | BlindTransfer("2002") ------------> REFER to A --------> |
//     | (accepted) HangUp: Disconnect(0), STATE_ONLINE          |
TEST_F(TransferTest, BlindTransferHandsTheCallerOverAndEndsOurLeg)
{
    EXPECT_TRUE(TelephonyController::BlindTransfer("2002"));
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"TransferCallEx(0, 2002)", "Disconnect(0)"}));
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], "5551234");
}

TEST_F(TransferTest, RefusedBlindTransferKeepsTheCall)
{
    // When the engine refuses, BlindTransfer still returns true but reports 4025. The call stays
    // up and Disconnect is never called.
    engine.SetResult("TransferCallEx", false, SIPUA_NOT_IN_VOICE_CALL);
    EXPECT_TRUE(TelephonyController::BlindTransfer("2002"));
    EXPECT_EQ(State(), STATE_INCALL);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"Disconnect"}));
    EXPECT_EQ(MessageCodes(), QStringList{"4025"});
}

TEST_F(TransferTest, BlindTransferNeedsANumberAndACall)
{
    // An empty number returns false and reports 1007. Without a call, BlindTransfer returns true
    // but reports 1006, and the engine is never asked to transfer.
    EXPECT_FALSE(TelephonyController::BlindTransfer(""));
    TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
    EXPECT_TRUE(TelephonyController::BlindTransfer("2002"));
    EXPECT_EQ(MessageCodes(), (QStringList{"1007", "1006"}));
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"TransferCallEx"}));
}

TEST_F(TransferTest, AFailedBlindTransferReportedLaterOnlyUnholdsLineZero)
{
    engine.OnFailToTransfer(0, 403, "Forbidden");
    EXPECT_EQ(engine.vCalls, QStringList{"UnHoldLine(0)"});
    EXPECT_EQ(LineC(), -1);
    EXPECT_EQ(view.nTransferFailures, 1);
}

TEST_F(TransferTest, CancelBlindTransferRestoresTheNumberBox)
{
    // The typed digits "20" are cleared and the number box returns to its placeholder.
    MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = "20";
    EXPECT_TRUE(TelephonyController::CancelBlindTransfer());
    EXPECT_EQ(engine.vCalls, QStringList{"UnHoldLine(0)"});
    EXPECT_EQ(view.sNumberText, Text(Cat::UI_cboTelephonyNumber_Placeholder));
    EXPECT_TRUE(MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits.isEmpty());
}

//   operator         A (line 0)        engine          C (line 1)
//     | consult 2002:  HoldLine(0), OpenLine(1), Connect(1) --> |
//     |                                 <-- 200 OK (connected)   |
//     | "Destino Atendeu"                                        |
//     | join:  JoinTwoLine(0,1) (REFER/Replaces), Disconnect(1), CloseLine(1)
TEST_F(TransferTest, ConsultationJoinsAAndC)
{
    StartConsultation("2002");
    // The consultation line is opened before A is held, and C is dialled last. The URI is built
    // from the number and the pbx.test domain.
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"OpenLine(1, false, , 10001)", "HoldLine(0)",
                                                "Connect(1, sip:2002@pbx.test, 0, 0)"}));
    EXPECT_EQ(LineC(), 1);
    EXPECT_FALSE(view.Enabled(imgTelephonyBlindTransfer));
    // The hang-up button stays usable: it gives the consultation up.
    EXPECT_TRUE(view.Enabled(imgTelephonyDialHangup));

    Connected(1);
    EXPECT_EQ(TransferState(), TRANSFER_INCALL);
    EXPECT_EQ(BalloonTexts(), (QStringList{"Discando...", "Destino Atendeu"}));
    EXPECT_EQ(view.vBalloons[1].tType, MSG_TRAYINFO);
    EXPECT_EQ(view.vBalloons[1].nSeconds, 2);

    engine.Reset();
    EXPECT_TRUE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_TRUE(ContainsInOrder(engine.vCalls,
                                {"JoinTwoLine(0, 1)", "Disconnect(1)", "UnHoldLine(0)"}));
    ExpectBackToA();
    EXPECT_EQ(Played("Beep.wav"), 1);

    // Our leg of the joined call ends like any call.
    Disconnected(0);
    EXPECT_EQ(State(), STATE_ONLINE);
}

TEST_F(TransferTest, ParkingJoinsAtOnceWithoutTheAnsweredBalloon)
{
    StartConsultation("701", true);
    // bIsPark selects the parking-lot service. C's answer alone triggers the join, so only the
    // dialling balloon is shown.
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferService,
              TRANSFER_SERVICE_PARKINGLOT);
    Connected(1);
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"Connect(1, sip:701@pbx.test, 0, 0)",
                                                "JoinTwoLine(0, 1)", "Disconnect(1)",
                                                "CloseLine(1)"}));
    EXPECT_EQ(BalloonTexts(), QStringList{"Discando..."});
    ExpectBackToA();
}

TEST_F(TransferTest, ABusyDestinationTakesTheOperatorBackToA)
{
    StartConsultation();
    RequestFailure(486, 1);
    EXPECT_EQ(BalloonTexts(), (QStringList{"Discando...", "Destino Ocupado"}));
    EXPECT_EQ(view.vBalloons[1].tType, MSG_TRAYWARNING);
    EXPECT_EQ(view.vBalloons[1].nSeconds, 3);
    EXPECT_EQ(engine.LastCall("UnHoldLine"), "UnHoldLine(0)");
    ExpectBackToA();
}

TEST_F(TransferTest, ABusyDestinationKeepsAHeldWhenTheOperatorHadHeldIt)
{
    // Here the operator held A before consulting. On failure A is held again and never taken off
    // hold.
    TelephonyController::SetHold();
    StartConsultation();
    engine.Reset();
    RequestFailure(408, 1);
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"HoldLine(0)", "CloseLine(1)"}));
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"UnHoldLine"}));
}

// bGeneral selects GeneralFailure instead of RequestFailure. An empty sBalloon means no failure
// balloon is expected.
struct TConsultFailure {
    const char *sName;
    int nCode;
    bool bGeneral;
    QString sBalloon;  // empty: no failure balloon
    TTrayMessages_OPT tType;
};

class ConsultationFailure : public TransferTest,
                            public ::testing::WithParamInterface<TConsultFailure> {};

// Failure messages print the row's name instead of its raw bytes.
void PrintTo(const TConsultFailure &row, std::ostream *os)
{
    *os << row.sName;
}

TEST_P(ConsultationFailure, ShowsItsBalloonAndReturnsToA)
{
    const TConsultFailure &row = GetParam();
    StartConsultation();
    if (row.bGeneral)
        GeneralFailure(row.nCode, 1);
    else
        RequestFailure(row.nCode, 1);
    QStringList expected{"Discando..."};
    if (!row.sBalloon.isEmpty())
        expected << row.sBalloon;
    EXPECT_EQ(BalloonTexts(), expected);
    if (!row.sBalloon.isEmpty()) {
        EXPECT_EQ(view.vBalloons.last().tType, row.tType);
    }
    // Told as a failed transfer, except our own cancel.
    EXPECT_EQ(view.nTransferFailures, row.sBalloon.isEmpty() ? 0 : 1);
    ExpectBackToA();
}

// 404 and 603 become errors that show their code, 480 becomes a no-answer warning, and 408 is
// shown as busy. 487, our own cancel, shows no balloon and counts no failure.
INSTANTIATE_TEST_SUITE_P(
    Telephony, ConsultationFailure,
    ::testing::Values(
        TConsultFailure{"NotFound", 404, false, "Falha na Discagem (404)", MSG_TRAYERROR},
        TConsultFailure{"NoAnswer", 480, false, "Destino Não Atende", MSG_TRAYWARNING},
        TConsultFailure{"Timeout", 408, false, "Destino Ocupado", MSG_TRAYWARNING},
        TConsultFailure{"Declined", 603, true, "Falha na Discagem (603)", MSG_TRAYERROR},
        TConsultFailure{"Cancelled", 487, false, "", MSG_TRAYINFO}),
    [](const ::testing::TestParamInfo<TConsultFailure> &info) {
        return std::string(info.param.sName);
    });

TEST_F(TransferTest, AHangsUpDuringTheConsultationLeavesTheOperatorWithC)
{
    StartConsultation();
    Connected(1);
    // When A hangs up after C has answered, the phone goes ONLINE and the transfer waits in
    // TRANSFER_INCALL_A_ABORT. Line C is kept and the hang-up picture is shown.
    Disconnected(0);
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(TransferState(), TRANSFER_INCALL_A_ABORT);
    EXPECT_EQ(view.vBalloons.last().sMessage, Text(Cat::MSG_6003));
    EXPECT_EQ(view.vStatusPanels.value(2), "Telefonista: Aguardando Desligar");
    EXPECT_EQ(view.nPicture, PICTURE_HANGUP);
    EXPECT_TRUE(view.Enabled(imgTelephonyDialHangup));
    EXPECT_EQ(LineC(), 1);

    // C hanging up now changes nothing: the operator ends it with hang-up.
    engine.Reset();
    Disconnected(1);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"CloseLine"}));

    EXPECT_TRUE(TelephonyController::CancelAttendedOrSwappedTransfer());
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
    EXPECT_EQ(view.vStatusPanels.value(2), "Telefonista: Disponível");
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"CloseLine(1)"}));
}

TEST_F(TransferTest, CHangsUpDuringTheConsultation)
{
    StartConsultation();
    Connected(1);
    // If C hangs up while A is held, a MSG_6004 warning is shown and the operator returns to A.
    Disconnected(1);
    EXPECT_EQ(view.vBalloons.last().sMessage, Text(Cat::MSG_6004));
    EXPECT_EQ(view.vBalloons.last().tType, MSG_TRAYWARNING);
    ExpectBackToA();
}

TEST_F(TransferTest, AHangsUpWhileCIsStillBeingDialled)
{
    StartConsultation();
    Disconnected(0);
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"Disconnect(1)", "CloseLine(1)", "Disconnect(0)"}));
}

TEST_F(TransferTest, ConsultingAgainWhileDiallingDoesNothing)
{
    StartConsultation();
    engine.Reset();
    // A second request while dialling still returns true, but nothing reaches the engine and 2003
    // is ignored.
    EXPECT_TRUE(TelephonyController::AttendedOrSwappedTransfer("2003", false));
    EXPECT_TRUE(engine.vCalls.isEmpty()) << engine.vCalls.join(", ").toStdString();
    EXPECT_EQ(TransferState(), TRANSFER_DIALING);
}

TEST_F(TransferTest, ConsultationNeedsADestinationAndACall)
{
    // Unlike BlindTransfer, a consultation without a call returns false. Both refusals report
    // their codes in the order they were called.
    EXPECT_FALSE(TelephonyController::AttendedOrSwappedTransfer("", false));
    TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
    EXPECT_FALSE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_EQ(MessageCodes(), (QStringList{"6001", "1006"}));
}

TEST_F(TransferTest, ARefusedConsultationDialUnholdsAAndCloses)
{
    engine.SetResult("Connect", false, SIPUA_INVALID_URI);
    EXPECT_FALSE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_EQ(MessageCodes(), QStringList{"4013"});
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"HoldLine(0)", "UnHoldLine(0)", "CloseLine(1)"}));
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
}

TEST_F(TransferTest, ARefusedJoinFallsBackToA)
{
    StartConsultation();
    Connected(1);
    engine.Reset();
    // If the join is refused, 4025 is reported and the consultation is given up once: one unhold
    // and one line close.
    engine.SetResult("JoinTwoLine", false, SIPUA_NOT_IN_VOICE_CALL);
    EXPECT_FALSE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_EQ(MessageCodes(), QStringList{"4025"});
    ExpectBackToA();
    // Given up once: A is taken off hold once, line C closed once.
    EXPECT_EQ(engine.CountCalls("UnHoldLine"), 1);
    EXPECT_EQ(engine.CountCalls("CloseLine"), 1);
}

TEST_F(TransferTest, AConsultationLineThatWillNotOpenIsReported)
{
    // The recorded 11 OpenLine attempts come before 4002 is reported. Neither Connect nor HoldLine
    // runs, so A is never held.
    engine.SetResult("OpenLine", false, SIPUA_CANNOT_OPEN_PORT);
    EXPECT_FALSE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_EQ(engine.CountCalls("OpenLine"), 11);
    EXPECT_EQ(MessageCodes(), QStringList{"4002"});
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"Connect", "HoldLine"}));
    EXPECT_EQ(LineC(), -1);
}

TEST_F(TransferTest, SwappingTalksToOneSideOrBoth)
{
    StartConsultation();
    Connected(1);
    engine.Reset();
    // Each swap is recorded as a hold followed by an unhold: LINE_2 holds 0 and unholds 1, LINE_1
    // does the reverse, and BOTH unholds both lines.
    TelephonyController::SwapLinesSwappedTransfer(SWAPPED_LINE_2);
    TelephonyController::SwapLinesSwappedTransfer(SWAPPED_LINE_1);
    TelephonyController::SwapLinesSwappedTransfer(SWAPPED_LINE_BOTH);
    EXPECT_EQ(engine.vCalls, (QStringList{"HoldLine(0)", "UnHoldLine(1)", "UnHoldLine(0)",
                                          "HoldLine(1)", "UnHoldLine(0)", "UnHoldLine(1)"}));
}

}  // namespace
