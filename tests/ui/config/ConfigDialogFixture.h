// Shared set-up of the configuration dialog tests: the real dialog, wired
// as the console wires it, opened by the real telephony controller over the
// scripted engine, with a recording presenter and view.
#pragma once

#include "Catalogue.h"
#include "ConfigSettings.h"
#include "Configuration.h"
#include "ConfigurationDialog.h"
#include "EngineAdapter.h"
#include "RecordingPresenter.h"
#include "RecordingTelephonyView.h"
#include "TSIPUserAgentFake.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyTestRecords.h"
#include "TestAccount.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// clickSave indexes this table by TConfigPage_OPT, so the entries must follow the order of the
// page enum.
inline const char *const kPageSaveButtons[CONFIG_PAGE_COUNT] = {
    "cmdAccountSave",  "cmdCodecSave",   "cmdDevicesSave",
    "cmdAdvancedSave", "cmdNetworkSave", "cmdGeneralSave",
};

class ConfigDialogTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(appDir.isValid());
        ResetTelephonyRecordsForTest(appDir.path());
        // Both configuration records go back to their defaults before the test account and the
        // fixed values below are written.
        MyConfigInfo = TConfigInfo();
        MyConfigFeaturesInfo = TConfigFeaturesInfo();
        TConfigInfo &c = MyConfigInfo;
        WriteTestAccount(c);
        c.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
        c.MyCodecsInfo.tCodec2 = CODEC_G711ALAW;
        c.nRegisterToProxyTime = 1800;
        c.bEnableKeepAlive = true;
        c.nKeepAliveTime = 10;
        c.nSIPPort = 5060;
        c.nRTPPort = 10000;
        c.tDTMF = DTMF_SIPINFO;
        c.bEnableTelURLRequest = true;
        MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod = 2;
        MyConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator1 = QStringLiteral("#");
        MyConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator2 = QStringLiteral(":");

        engine.vInDevices = QStringList{QStringLiteral("Headset_Mic")};
        // Two outputs and one input, so device choices in the dialog have more than one output to
        // pick from.
        engine.vOutDevices =
            QStringList{QStringLiteral("Headset_Speaker"), QStringLiteral("Ringer_Speaker")};
        SetMessagePresenter(&presenter);

        dialog = std::make_unique<TfrmConfiguration>();
        TfrmConfiguration::TSources sources;
        // Device lists come from Vax and the source reports false when Vax is not set.
        sources.AudioInDevices = [](QStringList &names) {
            return Vax && Vax->GetListAudioDeviceIn(names);
        };
        sources.AudioOutDevices = [](QStringList &names) {
            return Vax && Vax->GetListAudioDeviceOut(names);
        };
        // Each balloon is recorded as text and seconds joined by "|".
        sources.ShowBalloon = [this](const QString &text, int seconds) {
            balloons << text + QStringLiteral("|") + QString::number(seconds);
        };
        dialog->setSources(sources);

        TTelephonyHooks hooks;
        hooks.Pause = [](int, bool) {};
        // The hook opens the dialog modally and keeps its result in lastResult for the test to
        // check.
        hooks.ShowConfigurationDialog = [this] {
            lastResult = dialog->ShowModal();
            return lastResult;
        };
        // A save only counts and reports success; nothing is written.
        hooks.SaveConfig = [this] {
            ++saves;
            return true;
        };
        SetTelephonyHooks(hooks);
        // The controller's view is the recording view, not a window; engine.Reset then drops the
        // engine calls made while creating the controller, so restarts counts only what a test
        // causes.
        ASSERT_TRUE(TelephonyController::Create(&view, &engine));
        engine.Reset();
    }

    void TearDown() override
    {
        // The controller is destroyed before the dialog its hook opens, and the hooks are cleared
        // after both.
        TelephonyController::Destroy();
        dialog.reset();
        SetTelephonyHooks({});
        SetMessagePresenter(nullptr);
        nLanguageIndex = 0;
    }

    // Opens the dialog through the configuration button's path; `edit` runs
    // while it is shown. When the dialog is still open afterwards (a refused
    // Save), it is cancelled so the test goes on.
    void openDialog(const std::function<void()> &edit)
    {
        // A zero-delay timer fires only once an event loop runs, here the modal loop of the dialog
        // that VerifySIPConf opens, so edit runs while the dialog is shown.
        QTimer::singleShot(0, dialog.get(), [this, edit] {
            edit();
            if (dialog->isVisible()) {
                stayedOpen = true;
                // If the dialog is still open after edit, it is cancelled so that ShowModal
                // returns.
                QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
            }
        });
        TelephonyController::VerifySIPConf(false);
    }

    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        // EXPECT, not ASSERT, so a missing widget is reported by name and null is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // A click on a check box's square.
    void clickCheck(const char *name)
    {
        auto *check = find<QCheckBox>(name);
        // The press is 7 pixels from the left edge, at half the height.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(7, check->height() / 2));
    }
    void clickSave(TConfigPage_OPT page = CONFIG_PAGE_ACCOUNT)
    {
        QTest::mouseClick(button(kPageSaveButtons[page]), Qt::LeftButton);
    }
    void select(const char *list, const QString &name)
    {
        auto *widget = find<QListWidget>(list);
        const auto items = widget->findItems(name, Qt::MatchExactly);
        // Exactly one item must match the name in full, or the selection is not made.
        ASSERT_EQ(items.size(), 1) << list << " " << name.toStdString();
        widget->setCurrentItem(items.first());
    }
    void moveCodec(const char *from, const char *via, const QString &name)
    {
        select(from, name);
        QTest::mouseClick(button(via), Qt::LeftButton);
    }
    QStringList listTexts(const char *list) const
    {
        QStringList texts;
        auto *widget = find<QListWidget>(list);
        for (int row = 0; row < widget->count(); ++row) texts << widget->item(row)->text();
        return texts;
    }
    // Counts the InitializeEx calls the engine has recorded since the Reset in SetUp.
    int restarts() const { return engine.CountCalls(QStringLiteral("InitializeEx")); }

    QTemporaryDir appDir;
    TSIPUserAgentFake engine;
    RecordingTelephonyView view;
    RecordingPresenter presenter;
    std::unique_ptr<TfrmConfiguration> dialog;
    QStringList balloons;
    int lastResult = 0;
    int saves = 0;
    // Set by openDialog when the dialog was still open after edit, which is the case when a Save
    // was refused.
    bool stayedOpen = false;
};
