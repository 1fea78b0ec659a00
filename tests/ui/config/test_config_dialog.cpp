// The configuration dialog on the offscreen platform: the real dialog, opened
// by the real telephony controller over the scripted engine, edited through
// its controls, with what the opener does after each result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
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

namespace
{

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

const char *const kPageSaveButtons[CONFIG_PAGE_COUNT] = {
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
        MyConfigInfo = TConfigInfo();
        MyConfigFeaturesInfo = TConfigFeaturesInfo();
        TConfigInfo &c = MyConfigInfo;
        c.sUserName = QStringLiteral("2001");
        c.sDisplayName = QStringLiteral("Operator");
        c.sAuthLogin = QStringLiteral("2001");
        c.sAuthPassword = QStringLiteral("secret");
        c.sDomain = QStringLiteral("pbx.test");
        c.sSIPProxy1 = QStringLiteral("pbx.test");
        c.bRegisterToProxy = true;
        c.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
        c.MyCodecsInfo.tCodec2 = CODEC_G711ALAW;
        c.sAudioDeviceIn = QStringLiteral("Headset_Mic");
        c.sAudioDeviceOut = QStringLiteral("Headset_Speaker");
        c.sAudioDeviceRing = QStringLiteral("Ringer_Speaker");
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
        engine.vOutDevices =
            QStringList{QStringLiteral("Headset_Speaker"), QStringLiteral("Ringer_Speaker")};
        SetMessagePresenter(&presenter);

        dialog = std::make_unique<TfrmConfiguration>();
        TfrmConfiguration::TSources sources;
        sources.AudioInDevices = [](QStringList &names) {
            return Vax && Vax->GetListAudioDeviceIn(names);
        };
        sources.AudioOutDevices = [](QStringList &names) {
            return Vax && Vax->GetListAudioDeviceOut(names);
        };
        sources.ShowBalloon = [this](const QString &text, int seconds) {
            balloons << text + QStringLiteral("|") + QString::number(seconds);
        };
        dialog->setSources(sources);

        TTelephonyHooks hooks;
        hooks.Pause = [](int, bool) {};
        hooks.ShowConfigurationDialog = [this] {
            lastResult = dialog->ShowModal();
            return lastResult;
        };
        hooks.SaveConfig = [this] {
            ++saves;
            return true;
        };
        SetTelephonyHooks(hooks);
        ASSERT_TRUE(TelephonyController::Create(&view, &engine));
        engine.Reset();
    }

    void TearDown() override
    {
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
        QTimer::singleShot(0, dialog.get(), [this, edit] {
            edit();
            if (dialog->isVisible()) {
                stayedOpen = true;
                QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
            }
        });
        TelephonyController::VerifySIPConf(false);
    }

    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // A click on a check box's square.
    void clickCheck(const char *name)
    {
        auto *check = find<QCheckBox>(name);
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
    int restarts() const { return engine.CountCalls(QStringLiteral("InitializeEx")); }

    QTemporaryDir appDir;
    TSIPUserAgentFake engine;
    RecordingTelephonyView view;
    RecordingPresenter presenter;
    std::unique_ptr<TfrmConfiguration> dialog;
    QStringList balloons;
    int lastResult = 0;
    int saves = 0;
    bool stayedOpen = false;
};

// ---------------------------------------------------------------------------
// What each kind of edit gives the opener
// ---------------------------------------------------------------------------

struct TEditCase {
    const char *name;
    std::function<void(ConfigDialogTest &)> edit;
    int result;
    int saves;
    bool restart;
    std::function<void()> check;
};

void PrintTo(const TEditCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigDialogEdits : public ConfigDialogTest, public ::testing::WithParamInterface<TEditCase>
{
};

TEST_P(ConfigDialogEdits, ResultSaveAndRestartFollowTheEdit)
{
    const TEditCase &c = GetParam();
    const int restartsBefore = restarts();
    openDialog([&] {
        c.edit(*this);
        clickSave(dialog->currentPage());
    });
    EXPECT_FALSE(stayedOpen) << presenter.vBoxes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lastResult, c.result);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(restarts() > restartsBefore, c.restart);
    if (c.check)
        c.check();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ConfigDialogEdits,
    ::testing::Values(
        TEditCase{"NothingChanged", [](ConfigDialogTest &) {}, 2, 0, false,
                  [] { EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001")); }},
        TEditCase{"RingDeviceOnly",
                  [](ConfigDialogTest &t) {
                      t.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
                  },
                  6, 1, false,
                  [] {
                      EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, QStringLiteral("Headset_Speaker"));
                      EXPECT_EQ(MyAppControl.MyTelephonyInfo.nAudioDeviceRing, 0);
                  }},
        TEditCase{"AccountAndDevice",
                  [](ConfigDialogTest &t) {
                      auto &a = t;
                      a.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
                      a.find<QLineEdit>("txtAuthPassword")->setText(QStringLiteral("new-secret"));
                  },
                  14, 1, true,
                  [] { EXPECT_EQ(MyConfigInfo.sAuthPassword, QStringLiteral("new-secret")); }},
        TEditCase{"G729ThenILBC",
                  [](ConfigDialogTest &t) {
                      auto &a = t;
                      a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 U-LAW"));
                      a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 A-LAW"));
                      a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("G729"));
                      a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("iLBC"));
                  },
                  14, 1, true,
                  [] {
                      const TCodecsInfo &codecs = MyConfigInfo.MyCodecsInfo;
                      EXPECT_EQ(codecs.tCodec1, CODEC_G729);
                      EXPECT_EQ(codecs.tCodec2, CODEC_ILBC);
                      EXPECT_EQ(codecs.tCodec3, CODEC_NULL);
                      EXPECT_EQ(codecs.tCodec4, CODEC_NULL);
                      EXPECT_EQ(codecs.tCodec5, CODEC_NULL);
                  }},
        TEditCase{"SipPort70000",
                  [](ConfigDialogTest &t) {
                      t.find<QLineEdit>("txtSIPPort")->setText(QStringLiteral("70000"));
                  },
                  14, 1, true, [] { EXPECT_EQ(MyConfigInfo.nSIPPort, 70000); }},
        TEditCase{"KeepAliveOffAndSipInfoToRfc2833",
                  [](ConfigDialogTest &t) {
                      auto &a = t;
                      a.find<QComboBox>("cboEnableKeepAlive")->setCurrentIndex(1);
                      a.find<QRadioButton>("rdgDTMF_2")->setChecked(true);
                  },
                  14, 1, true,
                  [] {
                      EXPECT_FALSE(MyConfigInfo.bEnableKeepAlive);
                      EXPECT_EQ(MyConfigInfo.tDTMF, DTMF_OUTBAND);
                  }}),
    [](const ::testing::TestParamInfo<TEditCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Refused Saves: the message, the page, the field, and nothing copied
// ---------------------------------------------------------------------------

struct TRefusalCase {
    const char *name;
    std::function<void(ConfigDialogTest &)> edit;
    QString message;
    TConfigPage_OPT page;
    const char *focus;
};

void PrintTo(const TRefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigDialogRefusals : public ConfigDialogTest,
                             public ::testing::WithParamInterface<TRefusalCase>
{
};

QString NotANumber(const QString &caption)
{
    return CatalogueText(Cat::MSG_2001) + caption + CatalogueText(Cat::MSG_2001_END);
}

void ClearDevice(ConfigDialogTest &t, const char *list)
{
    auto *widget = t.find<QListWidget>(list);
    widget->setCurrentRow(-1);
    widget->clearSelection();
}

void SetText(ConfigDialogTest &t, const char *edit, const char *text)
{
    t.find<QLineEdit>(edit)->setText(QString::fromUtf8(text));
}

TEST_P(ConfigDialogRefusals, SaveShowsTheMessageOpensThePageAndCopiesNothing)
{
    const TRefusalCase &c = GetParam();
    openDialog([&] {
        // An edit that would pass, then the one that is refused.
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        c.edit(*this);
        clickSave(CONFIG_PAGE_ACCOUNT);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->currentPage(), c.page);
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.focus));
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(presenter.vBoxes, QStringList{QStringLiteral("1|") + c.message});
    EXPECT_EQ(lastResult, 2);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ConfigDialogRefusals,
    ::testing::Values(
        TRefusalCase{
            "NoCodec",
            [](ConfigDialogTest &t) {
                auto &a = t;
                a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 U-LAW"));
                a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 A-LAW"));
            },
            CatalogueText(Cat::MSG_2003), CONFIG_PAGE_CODECS, "cmdCodecAdd"},
        TRefusalCase{"NoInputDevice", [](ConfigDialogTest &t) { ClearDevice(t, "lstAudioIn"); },
                     CatalogueText(Cat::MSG_2006), CONFIG_PAGE_DEVICES, "lstAudioIn"},
        TRefusalCase{"NoOutputDevice", [](ConfigDialogTest &t) { ClearDevice(t, "lstAudioOut"); },
                     CatalogueText(Cat::MSG_2007), CONFIG_PAGE_DEVICES, "lstAudioOut"},
        TRefusalCase{"NoRingingDevice", [](ConfigDialogTest &t) { ClearDevice(t, "lstAudioRing"); },
                     CatalogueText(Cat::MSG_2008), CONFIG_PAGE_DEVICES, "lstAudioRing"},
        TRefusalCase{"ReregistrationNotANumber",
                     [](ConfigDialogTest &t) { SetText(t, "txtRegistrationExpiry", "30 min"); },
                     NotANumber(QStringLiteral("Enviar Reregister (Seg)")), CONFIG_PAGE_ADVANCED,
                     "txtRegistrationExpiry"},
        TRefusalCase{"KeepAliveEmpty",
                     [](ConfigDialogTest &t) { SetText(t, "txtEnableKeepAlive", ""); },
                     NotANumber(QStringLiteral("Habilita Keep Alive (Seg)")), CONFIG_PAGE_ADVANCED,
                     "txtEnableKeepAlive"},
        TRefusalCase{"SipPortNotANumber",
                     [](ConfigDialogTest &t) { SetText(t, "txtSIPPort", "50x0"); },
                     NotANumber(QStringLiteral("Porta")), CONFIG_PAGE_NETWORK, "txtSIPPort"},
        TRefusalCase{"RtpPortNotANumber",
                     [](ConfigDialogTest &t) { SetText(t, "txtRTPPort", "10000-20000"); },
                     NotANumber(QStringLiteral("Porta")), CONFIG_PAGE_NETWORK, "txtRTPPort"}),
    [](const ::testing::TestParamInfo<TRefusalCase> &info) { return info.param.name; });

TEST_F(ConfigDialogTest, CorrectedFieldSavesEverythingOnTheSecondTry)
{
    openDialog([&] {
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        find<QLineEdit>("txtRTPPort")->setText(QStringLiteral("ten"));
        clickSave();
        EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));
        find<QLineEdit>("txtRTPPort")->setText(QStringLiteral("12000"));
        clickSave(dialog->currentPage());
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2999"));
    EXPECT_EQ(MyConfigInfo.nRTPPort, 12000);
}

TEST_F(ConfigDialogTest, CancelAfterEditsKeepsTheSettingsAndTheNextShowingStartsAfresh)
{
    openDialog([&] {
        find<QLineEdit>("txtDomain")->setText(QStringLiteral("other.test"));
        QTest::mouseClick(button("cmdNetworkCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(lastResult, 2);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(MyConfigInfo.sDomain, QStringLiteral("pbx.test"));
    openDialog([&] {
        EXPECT_EQ(find<QLineEdit>("txtDomain")->text(), QStringLiteral("pbx.test"));
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(lastResult, 2);
}

// ---------------------------------------------------------------------------
// Every setting the dialog owns goes through it
// ---------------------------------------------------------------------------

// Changes every control to another valid value.
void ChangeEverything(ConfigDialogTest &a)
{
    int n = 0;
    for (QLineEdit *edit : a.dialog->findChildren<QLineEdit *>()) {
        const bool number = edit->objectName().contains(QLatin1String("Port")) ||
                            edit->objectName() == QLatin1String("txtRegistrationExpiry") ||
                            edit->objectName() == QLatin1String("txtEnableKeepAlive");
        edit->setText(number ? QString::number(20000 + ++n)
                             : edit->objectName() + QLatin1Char('!'));
    }
    for (QCheckBox *check : a.dialog->findChildren<QCheckBox *>())
        check->setChecked(!check->isChecked());
    for (QComboBox *combo : a.dialog->findChildren<QComboBox *>())
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    a.find<QRadioButton>("rdgDTMF_1")->setChecked(true);
    // G711 U-LAW, G711 A-LAW become G711 A-LAW, GSM 6.10, G711 U-LAW.
    a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 U-LAW"));
    a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("GSM 6.10"));
    a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("G711 U-LAW"));
    a.select("lstAudioOut", QStringLiteral("Ringer_Speaker"));
    a.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
}

TEST_F(ConfigDialogTest, SaveWritesEveryDialogSettingOfTheSettingsTable)
{
    // The settings the dialog does not show: the input device (one only here),
    // and the two SIP keys the operator never edits.
    const QStringList notShown{QStringLiteral("SIPExpire"), QStringLiteral("BindToListenIP"),
                               QStringLiteral("DeviceIn")};
    QHash<QString, QString> before;
    for (const TSettingDef &def : ConfigSettings())
        if (def.tSave == SAVE_DIALOG)
            before.insert(def.sSection + QLatin1Char('/') + def.sKey, ConfigSettingValueText(def));
    openDialog([&] {
        ChangeEverything(*this);
        clickSave();
    });
    ASSERT_FALSE(stayedOpen) << presenter.vBoxes.join(QStringLiteral("\n")).toStdString();
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.tSave != SAVE_DIALOG)
            continue;
        const QString key = def.sSection + QLatin1Char('/') + def.sKey;
        // CODEC_4 and CODEC_5 stay empty with three codecs chosen.
        if (notShown.contains(def.sKey) || def.sKey == QLatin1String("CODEC_4") ||
            def.sKey == QLatin1String("CODEC_5"))
            EXPECT_EQ(ConfigSettingValueText(def), before.value(key)) << key.toStdString();
        else
            EXPECT_NE(ConfigSettingValueText(def), before.value(key)) << key.toStdString();
    }
}

// ---------------------------------------------------------------------------
// What the operator sees on opening
// ---------------------------------------------------------------------------

TEST_F(ConfigDialogTest, OpensOnDevicesWhenRegisteredOtherwiseOnAccount)
{
    for (const auto &c : {std::make_pair(STATE_ONLINE, CONFIG_PAGE_DEVICES),
                          std::make_pair(STATE_OFFLINE, CONFIG_PAGE_ACCOUNT),
                          std::make_pair(STATE_REGISTERING, CONFIG_PAGE_ACCOUNT)}) {
        MyAppControl.MyTelephonyInfo.tSIPState = c.first;
        TConfigPage_OPT shown = CONFIG_PAGE_GENERAL;
        openDialog([&] {
            shown = dialog->currentPage();
            QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
        });
        EXPECT_EQ(shown, c.second) << int(c.first);
    }
}

TEST_F(ConfigDialogTest, EnglishSaveAndCancelHaveNoCaptionButPictureTooltipAndWork)
{
    nLanguageIndex = 1;
    openDialog([&] {
        for (const char *name : kPageSaveButtons) {
            QPushButton *save = button(name);
            EXPECT_TRUE(save->text().isEmpty()) << name;
            EXPECT_FALSE(save->icon().isNull()) << name;
            EXPECT_EQ(save->toolTip(), QStringLiteral("Save")) << name;
            EXPECT_GE(save->width(), 32) << name;
        }
        EXPECT_EQ(button("cmdGeneralCancel")->toolTip(), QStringLiteral("Cancel"));
        EXPECT_EQ(find<QLabel>("lblCmdAccount")->text(), QStringLiteral("SIP Account"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings - Nuo Console"));
        find<QLineEdit>("txtDisplayName")->setText(QStringLiteral("Reception"));
        clickSave(CONFIG_PAGE_ACCOUNT);
    });
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(MyConfigInfo.sDisplayName, QStringLiteral("Reception"));
}

TEST_F(ConfigDialogTest, PortugueseCaptionsAndProxyInUseMark)
{
    MyAppInfo.bUsingMainProxy = false;
    openDialog([&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configurações - Nuo Console"));
        EXPECT_EQ(button("cmdAccountSave")->text(), QStringLiteral("Salvar"));
        EXPECT_EQ(button("cmdAccountCancel")->text(), QStringLiteral("Cancelar"));
        EXPECT_EQ(find<QGroupBox>("grpSIPProxy2")->title(),
                  QStringLiteral("Endereço Proxy Alternativo (Em uso)"));
        EXPECT_EQ(find<QGroupBox>("grpSIPProxy1")->title(),
                  QStringLiteral("Endereço Proxy Principal"));
        EXPECT_EQ(find<QLabel>("txtRegistrationExpiryLabel")->text(),
                  QStringLiteral("Enviar Reregister (Seg)"));
        EXPECT_EQ(find<QLineEdit>("txtAuthPassword")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog->size(), QSize(492, 701));
        EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    });
}

TEST_F(ConfigDialogTest, DeviceListsShowCardNamesAndKeepTheStoredChoice)
{
    engine.vOutDevices = QStringList{QStringLiteral("ALSA Unknown: default"),
                                     QStringLiteral("PulseAudio Unknown: Headset_Speaker"),
                                     QStringLiteral("PulseAudio Unknown: Ringer_Speaker"),
                                     QStringLiteral("PulseAudio Unknown: default")};
    MyConfigInfo.sAudioDeviceOut = QStringLiteral("PulseAudio Unknown: Ringer_Speaker");
    MyConfigInfo.sAudioDeviceRing = QStringLiteral("PulseAudio Unknown: Headset_Speaker");
    MyConfigInfo.sAudioDeviceIn = QStringLiteral("USB Mic (unplugged)");
    const QStringList shown{QStringLiteral("default (ALSA)"), QStringLiteral("Headset_Speaker"),
                            QStringLiteral("Ringer_Speaker"),
                            QStringLiteral("default (PulseAudio)")};
    openDialog([&] {
        EXPECT_EQ(listTexts("lstAudioOut"), shown);
        EXPECT_EQ(listTexts("lstAudioRing"), shown);
        EXPECT_EQ(find<QListWidget>("lstAudioOut")->currentItem()->text(),
                  QStringLiteral("Ringer_Speaker"));
        EXPECT_EQ(find<QListWidget>("lstAudioRing")->currentItem()->text(),
                  QStringLiteral("Headset_Speaker"));
        // A device that is gone: the first one is offered instead.
        EXPECT_EQ(find<QListWidget>("lstAudioIn")->currentItem()->text(),
                  QStringLiteral("Headset_Mic"));
        select("lstAudioRing", QStringLiteral("default (PulseAudio)"));
        clickSave(dialog->currentPage());
    });
    // What is stored is the engine's own name.
    EXPECT_EQ(lastResult, 6);
    EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, QStringLiteral("PulseAudio Unknown: default"));
    EXPECT_EQ(MyConfigInfo.sAudioDeviceIn, QStringLiteral("Headset_Mic"));
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nAudioDeviceRing, 3);
    // An engine without devices leaves the lists as they were.
    engine.vOutDevices.clear();
    openDialog([&] {
        EXPECT_EQ(listTexts("lstAudioOut"), shown);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
}

TEST_F(ConfigDialogTest, DependentControlsFollowTheirCheckBoxes)
{
    MyConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = false;
    openDialog([&] {
        EXPECT_FALSE(find<QLineEdit>("txtSIPProxy2")->isEnabled());
        clickCheck("chkSIPProxy2");
        EXPECT_TRUE(find<QLineEdit>("txtSIPProxy2")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtSIPProxyAlias2")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtPrefixTelURLRequest")->isEnabled());
        clickCheck("chkCatchTelURLRequest");
        EXPECT_FALSE(find<QLineEdit>("txtPrefixTelURLRequest")->isEnabled());
        EXPECT_FALSE(find<QComboBox>("cboIntegratorMethod")->isEnabled());
        clickCheck("chkIntegratorEnabled");
        EXPECT_TRUE(find<QComboBox>("cboIntegratorMethod")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtIntegratorSeparator2")->isEnabled());
        EXPECT_EQ(dialog->myModalResult(), 14);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(lastResult, 2);
}

TEST_F(ConfigDialogTest, ToolbarSwitchesPagesAndMarksTheSelectedButton)
{
    openDialog([&] {
        QTest::mouseClick(find("pnlCmdNetwork"), Qt::LeftButton);
        EXPECT_EQ(dialog->currentPage(), CONFIG_PAGE_NETWORK);
        QTest::mouseClick(find("imgCmdCodecs"), Qt::LeftButton);
        EXPECT_EQ(dialog->currentPage(), CONFIG_PAGE_CODECS);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
}

TEST_F(ConfigDialogTest, EveryThirdDoubleClickOnTheIntegratorShowsTheNotifyCount)
{
    MyAppInfo.nCountSIPMsgNotify = 7;
    openDialog([&] {
        QWidget *group = find("grpIntegrator");
        for (int i = 0; i < 7; ++i) QTest::mouseDClick(group, Qt::LeftButton);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(balloons, QStringList({QStringLiteral("SN: 7|5"), QStringLiteral("SN: 7|5")}));
}

TEST_F(ConfigDialogTest, DraggingTheTopMovesTheBorderlessDialog)
{
    QPoint before, after;
    openDialog([&] {
        QWidget *top = find("pnlTop");
        before = dialog->pos();
        const QPoint start = top->mapToGlobal(QPoint(200, 20));
        auto send = [&](QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, top->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(top, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(40, 25), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(40, 25), Qt::NoButton);
        after = dialog->pos();
        // Released: moving on does not drag any more.
        send(QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
        EXPECT_EQ(dialog->pos(), after);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(after - before, QPoint(40, 25));
}

// ---------------------------------------------------------------------------
// A console started with an incomplete account
// ---------------------------------------------------------------------------

TEST_F(ConfigDialogTest, IncompleteAccountAsksThenTheDialogStartsThePhone)
{
    MyConfigInfo.sDomain.clear();
    MyConfigInfo.sAuthPassword.clear();
    const int restartsBefore = restarts();
    bool opened = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        opened = dialog->isVisible();
        EXPECT_EQ(dialog->currentPage(), CONFIG_PAGE_ACCOUNT);
        find<QLineEdit>("txtDomain")->setText(QStringLiteral("pbx.test"));
        find<QLineEdit>("txtAuthPassword")->setText(QStringLiteral("secret"));
        clickSave();
    });
    EXPECT_TRUE(TelephonyController::VerifySIPConf(true));
    EXPECT_TRUE(opened);
    EXPECT_EQ(presenter.vBoxes, QStringList{QStringLiteral("0|") + CatalogueText(Cat::MSG_0007)});
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(saves, 1);
    EXPECT_GT(restarts(), restartsBefore);
    EXPECT_EQ(MyConfigInfo.sSIPProxyDefault, QStringLiteral("pbx.test"));
    EXPECT_EQ(engine.LastCall(QStringLiteral("InitializeEx")).count(QStringLiteral("secret")), 1);
}

}  // namespace
