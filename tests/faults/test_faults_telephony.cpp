// Faults of the telephony controller found by probing it: a number of any
// length was dialled (a 100,000-digit tel: link left the phone "dialling"
// with no INVITE and no message), and the box took a 51st digit.
#include "TelephonyFixture.h"

#include "TextUtil.h"

namespace
{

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
    view.sNumberText = sFull;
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
