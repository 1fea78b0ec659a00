// The close query and the orderly shut-down.
#include "AppMessage.h"
#include "Catalogue.h"
#include "CloseSequence.h"
#include "Records.h"

#include <gtest/gtest.h>

namespace {

// Records the text of each box and always gives the chosen answer; the choice dialog is never
// expected here.
class AnsweringPresenter : public IMessagePresenter {
public:
    int answer = ID_NO;
    QStringList shown;
    int showMessageBox(int, const QString &, const QString &text) override
    {
        shown << text;
        return answer;
    }
    int showChoiceDialog(const QString &, const QString &, const QStringList &) override
    {
        return -1;
    }
    void showPlainBox(const QString &) override {}
};

class CloseSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the process state, then sets the idle baseline: online, no transfer and the CTI
        // client running.
        InitProcessStartValues();
        MyAppControl.MyTelephonyInfo.tSIPState = STATE_ONLINE;
        MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState = TRANSFER_NONE;
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
            MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
        SetMessagePresenter(&presenter);
        // Each hook appends a step name, so the whole shut-down order can be compared as one list.
        TShutdownHooks hooks;
        hooks.HideAndMinimiseWindow = [this] { steps << "hide"; };
        hooks.ShowClosingBalloon = [this](const QString &t) { steps << "balloon:" + t; };
        hooks.RecordCallInProgress = [this] { steps << "record"; };
        hooks.SaveGeneralIniCloseApp = [this] {
            steps << "save";
            return true;
        };
        hooks.StopSocketClientFinal = [this] { steps << "cti"; };
        hooks.DestroyTelephony = [this] { steps << "sip"; };
        // Stands for the window messages, in which the one-second timer ticks.
        hooks.ProcessMessagesFor = [this](int ms) {
            waitedMs += ms;
            // Every whole second of waiting calls the countdown tick. Four seconds of waiting
            // therefore reach nTimesToClose 4.
            if (waitedMs % 1000 == 0)
                CloseCountdownTick();
        };
        SetShutdownHooks(hooks);
    }
    // FormCloseQuery clears the running flag and tests set the force flag, so both are reset for
    // the next test.
    void TearDown() override
    {
        SetShutdownHooks({});
        SetMessagePresenter(nullptr);
        MyAppInfo.bIsRunning = true;
        MyAppInfo.bForceAppTerminate = false;
    }

    AnsweringPresenter presenter;
    QStringList steps;
    int waitedMs = 0;
};

}  // namespace

// Answering no shows only the question and runs none of the shut-down steps.
TEST_F(CloseSequenceTest, AnsweringNoKeepsTheConsoleRunning)
{
    presenter.answer = ID_NO;
    EXPECT_FALSE(FormCloseQuery());
    EXPECT_EQ(presenter.shown, QStringList({CatalogueText(Cat::CLOSE_QUESTION)}));
    EXPECT_TRUE(MyAppInfo.bIsRunning);
    EXPECT_TRUE(steps.isEmpty());
}

// The balloon text is the Portuguese default, since this fixture selects no language.
TEST_F(CloseSequenceTest, AnsweringYesRunsTheCloseSequenceInOrder)
{
    presenter.answer = ID_YES;
    EXPECT_TRUE(FormCloseQuery());
    EXPECT_FALSE(MyAppInfo.bIsRunning);
    // The call still up is recorded before the last calls are saved.
    EXPECT_EQ(steps, QStringList({"hide", "balloon:Finalizando processos de Logoff...", "record",
                                  "save", "cti", "sip"}));
    // About four seconds, counted by the one-second timer.
    EXPECT_EQ(MyAppInfo.nTimesToClose, 4);
    EXPECT_EQ(waitedMs, 4000);
}

// With the client still starting, the CTI stop step is skipped while the rest of the sequence
// runs.
TEST_F(CloseSequenceTest, CtiClientIsStoppedOnlyWhenRunning)
{
    MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
        MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING;
    presenter.answer = ID_YES;
    EXPECT_TRUE(FormCloseQuery());
    EXPECT_FALSE(steps.contains("cti"));
}

struct BusyCase {
    const char *name;
    TVaxSIPState_OPT state;
    TTransferState_OPT transfer;
    bool busy;
};

class BusyStateTest : public CloseSequenceTest,
                      public ::testing::WithParamInterface<BusyCase> {};

// During a call, ringing, a busy dial or any transfer, the busy notice is shown instead of the
// question and the close is refused. When idle, the question is answered no.
TEST_P(BusyStateTest, CloseIsRefusedDuringACallOrTransfer)
{
    const BusyCase &c = GetParam();
    MyAppControl.MyTelephonyInfo.tSIPState = c.state;
    MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState = c.transfer;
    presenter.answer = ID_NO;
    EXPECT_EQ(CloseSequence::CheckServicesRunning(true), c.busy);
    EXPECT_FALSE(FormCloseQuery());
    const QString expected =
        c.busy ? CatalogueText(Cat::MSG_1009) : CatalogueText(Cat::CLOSE_QUESTION);
    EXPECT_EQ(presenter.shown, QStringList({expected}));
}

INSTANTIATE_TEST_SUITE_P(
    States, BusyStateTest,
    ::testing::Values(BusyCase{"Idle", STATE_ONLINE, TRANSFER_NONE, false},
                      BusyCase{"Offline", STATE_OFFLINE, TRANSFER_NONE, false},
                      BusyCase{"Registering", STATE_REGISTERING, TRANSFER_NONE, false},
                      BusyCase{"NoState", STATE_NONE, TRANSFER_NONE, false},
                      BusyCase{"InCall", STATE_INCALL, TRANSFER_NONE, true},
                      BusyCase{"Ringing", STATE_RINGING, TRANSFER_NONE, true},
                      BusyCase{"DialBusy", STATE_DIAL_BUSY, TRANSFER_NONE, true},
                      BusyCase{"TransferWhileOnline", STATE_ONLINE, TRANSFER_DIALING, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The force flag skips both the question and the busy check, so the close runs even during a call.
TEST_F(CloseSequenceTest, LogOffClosesWithoutTheQuestionEvenDuringACall)
{
    MyAppControl.MyTelephonyInfo.tSIPState = STATE_INCALL;
    MyAppInfo.bForceAppTerminate = true;
    EXPECT_TRUE(FormCloseQuery());
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_TRUE(steps.contains("save"));
    EXPECT_FALSE(MyAppInfo.bIsRunning);
}

// The tick counts only after bIsRunning has gone false, and the flag is set back for later tests.
TEST(CloseCountdown, CountsOnlyOnceTheCloseBegan)
{
    MyAppInfo.bIsRunning = true;
    MyAppInfo.nTimesToClose = 0;
    CloseCountdownTick();
    EXPECT_EQ(MyAppInfo.nTimesToClose, 0);
    MyAppInfo.bIsRunning = false;
    CloseCountdownTick();
    CloseCountdownTick();
    EXPECT_EQ(MyAppInfo.nTimesToClose, 2);
    MyAppInfo.bIsRunning = true;
}

// These hooks replace the fixture's set, leaving only message processing, which never ticks. The
// close still ends after 8000 ms of waiting with the counter at 0.
TEST_F(CloseSequenceTest, CloseEndsEvenWhenTheOneSecondTimerIsNotRunning)
{
    TShutdownHooks hooks;
    hooks.ProcessMessagesFor = [this](int ms) { waitedMs += ms; };
    SetShutdownHooks(hooks);
    MyAppInfo.bForceAppTerminate = true;
    EXPECT_TRUE(FormCloseQuery());
    EXPECT_EQ(MyAppInfo.nTimesToClose, 0);
    EXPECT_EQ(waitedMs, 8000);
}
