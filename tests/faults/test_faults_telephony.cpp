// Faults of the telephony controller found by reading it against its use:
// the configuration dialog saved during a call restarted the SIP stack and
// so dropped the call, and a failed save after the dialog went unseen.
// The controller with the scripted engine (tests/telephony's fixture).
#include "TelephonyFixture.h"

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
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsDuringACall,
                         ::testing::Values(TDialogRow{"SettingsChanged", 14, true},
                                           TDialogRow{"Ok", 1, true},
                                           TDialogRow{"OnlyDevicesChanged", 6, false}),
                         [](const auto &info) { return std::string(info.param.pName); });

}  // namespace
