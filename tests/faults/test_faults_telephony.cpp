// Faults of the telephony controller found by probing it and by reading it
// against its use: a number of any length was dialled (a 100,000-digit tel:
// link left the phone "dialling" with no INVITE and no message), the box took
// a 51st digit, the configuration dialog saved during a call restarted the
// SIP stack and so dropped the call, and a failed save after the dialog went
// unseen. The controller with the scripted engine (tests/telephony's fixture).
#include "TelephonyFixture.h"

#include "TextUtil.h"

#include <QCoreApplication>

namespace
{

struct TDialogRow {
    const char *pName;
    int nResult;     // what the dialog returns: 14 settings changed, 6 devices only
    bool bRestarts;  // the change needs the stack restarted
};

void PrintTo(const TDialogRow &row, std::ostream *os) { *os << row.pName; }

class SettingsDuringACall : public TelephonyTest, public ::testing::WithParamInterface<TDialogRow>
{
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        TTelephonyHooks hooks = TelephonyHooks();
        hooks.ShowConfigurationDialog = [this] { return GetParam().nResult; };
        hooks.SaveConfig = [this] {
            ++nSaves;
            return bSaveWorks;
        };
        hooks.SaveConfigError = [] { return QStringLiteral("/x/Lib/Config_Main.ht is a folder"); };
        SetTelephonyHooks(hooks);
    }

    // The controller defers the restart to the event loop.
    void RunEvents() { QCoreApplication::processEvents(); }

    int argc = 1;
    char arg0[8] = "faults";
    char *argv[2] = {arg0, nullptr};
    QCoreApplication app{argc, argv};
    int nSaves = 0;
    bool bSaveWorks = true;
};

TEST_P(SettingsDuringACall, AreSavedAtOnceAndTheCallStaysUp)
{
    const TDialogRow row = GetParam();
    CreateController();
    CallUp();
    engine.vCalls.clear();
    view.vBalloons.clear();
    ASSERT_TRUE(TelephonyController::VerifySIPConf(false));
    RunEvents();
    EXPECT_EQ(nSaves, 1);
    EXPECT_EQ(State(), STATE_INCALL);
    EXPECT_EQ(engine.CountCalls("Disconnect"), 0) << engine.vCalls.join('\n').toStdString();
    EXPECT_EQ(engine.CountCalls("UnInitialize"), 0);
    const bool bTold = !view.vBalloons.isEmpty() &&
                       view.vBalloons.last().sMessage ==
                           Text(Cat::UI_BALLOON_SETTINGS_AFTER_CALL);
    EXPECT_EQ(bTold, row.bRestarts);

    // The call ends: a pending restart runs now, once.
    Disconnected(0);
    ASSERT_EQ(State(), STATE_ONLINE);
    RunEvents();
    RunEvents();
    EXPECT_EQ(engine.CountCalls("InitializeEx"), row.bRestarts ? 1 : 0)
        << engine.vCalls.join('\n').toStdString();
}

TEST_P(SettingsDuringACall, AFailedSaveShowsMessage0028WithTheReason)
{
    CreateController();
    bSaveWorks = false;
    ASSERT_TRUE(TelephonyController::VerifySIPConf(false));
    EXPECT_EQ(MessageCodes(), QStringList{"0028"});
    ASSERT_FALSE(presenter.vBoxes.isEmpty());
    EXPECT_TRUE(presenter.vBoxes.last().endsWith("/x/Lib/Config_Main.ht is a folder"))
        << presenter.vBoxes.last().toStdString();
    // Worded for the dialog's settings (kept for this session), not the
    // close's volumes and last calls.
    EXPECT_TRUE(presenter.vBoxes.last().contains(Text(Cat::MSG_0028_SETTINGS)))
        << presenter.vBoxes.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsDuringACall,
                         ::testing::Values(TDialogRow{"SettingsChanged", 14, true},
                                           TDialogRow{"Ok", 1, true},
                                           TDialogRow{"OnlyDevicesChanged", 6, false}),
                         [](const auto &info) { return std::string(info.param.pName); });


class LongNumberFaults : public TelephonyTest
{
};

struct LengthCase {
    const char *name;
    int nLength;
    bool bDialled;
};

void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialLength : public TelephonyTest, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(DialLength, NumbersLongerThanTheBoxAreRefusedWithOneMessage)
{
    CreateController();
    const QString sNumber(GetParam().nLength, QLatin1Char('7'));
    TelephonyController::Dial(sNumber);
    if (GetParam().bDialled) {
        EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 1);
        EXPECT_EQ(State(), STATE_DIALING);
        EXPECT_TRUE(MessageCodes().isEmpty()) << MessageCodes().join(',').toStdString();
    } else {
        EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 0);
        EXPECT_EQ(State(), STATE_ONLINE);
        EXPECT_EQ(MessageCodes(), QStringList({"1010"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DialLength,
                         ::testing::Values(LengthCase{"Fifty", MAX_DIAL_NUMBER_LENGTH, true},
                                           LengthCase{"FiftyOne", MAX_DIAL_NUMBER_LENGTH + 1, false},
                                           LengthCase{"HundredThousand", 100000, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongNumberFaults, TheBoxTakesFiftyDigitsAndSaysSoAtTheNext)
{
    CreateController();
    const QString sFull(MAX_DIAL_NUMBER_LENGTH, QLatin1Char('1'));
    TelephonyController::ShowNumber(sFull);
    MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = sFull;
    EXPECT_TRUE(TelephonyController::SendDigit("9"));
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits, sFull);
    EXPECT_EQ(MessageCodes(), QStringList({"1010"}));
}

// A dial the engine cannot send (sofia answers its own 503 when it cannot
// send the INVITE) or that ends in an answer the controller did not know
// (3xx, 5xx, 6xx but 603) used to stay "dialling" for ever: it fails, shown
// as a failed dial, and the phone is back online.
struct SendFailureCase {
    const char *name;
    void (*fail)(TSIPUserAgentFake &engine);
};

void PrintTo(const SendFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialSendFailure : public TelephonyTest,
                        public ::testing::WithParamInterface<SendFailureCase>
{
};

TEST_P(DialSendFailure, FailsAndReturnsToOnline)
{
    CreateController();
    TelephonyController::Dial(QStringLiteral("5551234"));
    ASSERT_EQ(State(), STATE_DIALING);
    engine.vLineBusy[0] = false;
    GetParam().fail(engine);
    EXPECT_EQ(State(), STATE_DIAL_ERROR);
    OneSecondTicks(6);  // a failed dial stays on screen for five seconds
    EXPECT_EQ(State(), STATE_ONLINE);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DialSendFailure,
    ::testing::Values(
        SendFailureCase{"CannotSend",
                        [](TSIPUserAgentFake &e) {
                            e.OnServerFailureResponse(0, 503, QStringLiteral("Service Unavailable"));
                        }},
        SendFailureCase{"Redirected",
                        [](TSIPUserAgentFake &e) {
                            e.OnRedirectionResponse(0, 302, QStringLiteral("Moved Temporarily"));
                        }},
        SendFailureCase{"NotAcceptableAnywhere",
                        [](TSIPUserAgentFake &e) {
                            e.OnGeneralFailureResponse(0, 606, QStringLiteral("Not Acceptable"));
                        }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongNumberFaults, AConnectTheEngineRefusesShowsItsMessageAndStaysOnline)
{
    CreateController();
    engine.SetResult(QStringLiteral("Connect"), false, 5);
    TelephonyController::Dial(QStringLiteral("5551234"));
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_FALSE(presenter.vBoxes.isEmpty());
}

}  // namespace
