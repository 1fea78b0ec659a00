// The configuration dialog as the operator meets it: the page it opens on,
// captions in both languages, device lists, dependent controls, the tool
// bar, the diagnostic balloon, dragging, and the start with no account.
#include <QApplication>
#include <QMouseEvent>

#include "ConfigDialogFixture.h"

namespace
{
// ---------------------------------------------------------------------------
// What the operator sees on opening
// ---------------------------------------------------------------------------

TEST_F(ConfigDialogTest, OpensOnDevicesWhenRegisteredOtherwiseOnAccount)
{
    // Pairs of telephony state and expected opening page; only the online state opens on devices.
    for (const auto &c : {std::make_pair(STATE_ONLINE, CONFIG_PAGE_DEVICES),
                          std::make_pair(STATE_OFFLINE, CONFIG_PAGE_ACCOUNT),
                          std::make_pair(STATE_REGISTERING, CONFIG_PAGE_ACCOUNT)}) {
        MyAppControl.MyTelephonyInfo.tSIPState = c.first;
        // Starts as GENERAL, a page no case expects, so a callback that never ran fails the check.
        TConfigPage_OPT shown = CONFIG_PAGE_GENERAL;
        openDialog([&] {
            shown = dialog->currentPage();
            QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
        });
        // The state is printed as an int so a failure shows which state it was.
        EXPECT_EQ(shown, c.second) << int(c.first);
    }
}

TEST_F(ConfigDialogTest, EnglishSaveAndCancelHaveNoCaptionButPictureTooltipAndWork)
{
    // Index 1 gives the English captions checked below.
    nLanguageIndex = 1;
    openDialog([&] {
        // In English each page's Save button has no caption, only an icon and a "Save" tooltip,
        // and is at least 32 pixels wide.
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
        // The display name is an account setting, so the result is 14.
        clickSave(CONFIG_PAGE_ACCOUNT);
    });
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(MyConfigInfo.sDisplayName, QStringLiteral("Reception"));
}

TEST_F(ConfigDialogTest, PortugueseCaptionsAndProxyInUseMark)
{
    // The alternate proxy is in use, so its group title carries the "(Em uso)" mark and the main
    // proxy's does not.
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
        // A fixed size and a frameless window.
        EXPECT_EQ(dialog->size(), QSize(492, 701));
        EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    });
}

TEST_F(ConfigDialogTest, DeviceListsShowCardNamesAndKeepTheStoredChoice)
{
    // The lists show the part of the engine name after ": ". A name that appears twice, such as
    // "default", gets the engine name's first word in parentheses.
    engine.vOutDevices = QStringList{QStringLiteral("ALSA Unknown: default"),
                                     QStringLiteral("PulseAudio Unknown: Headset_Speaker"),
                                     QStringLiteral("PulseAudio Unknown: Ringer_Speaker"),
                                     QStringLiteral("PulseAudio Unknown: default")};
    MyConfigInfo.sAudioDeviceOut = QStringLiteral("PulseAudio Unknown: Ringer_Speaker");
    MyConfigInfo.sAudioDeviceRing = QStringLiteral("PulseAudio Unknown: Headset_Speaker");
    // This stored input device is not among the engine's names.
    MyConfigInfo.sAudioDeviceIn = QStringLiteral("USB Mic (unplugged)");
    // The system's default device first, under its stored name.
    const QStringList shown{QStringLiteral("Dispositivo Padrão"), QStringLiteral("default (ALSA)"),
                            QStringLiteral("Headset_Speaker"),
                            QStringLiteral("Ringer_Speaker"),
                            QStringLiteral("default (PulseAudio)")};
    openDialog([&] {
        EXPECT_EQ(listTexts("lstAudioOut"), shown);
        EXPECT_EQ(listTexts("lstAudioRing"), shown);
        EXPECT_EQ(find<QListWidget>("lstAudioOut")->currentItem()->text(),
                  QStringLiteral("Ringer_Speaker"));
        EXPECT_EQ(find<QListWidget>("lstAudioRing")->currentItem()->text(),
                  QStringLiteral("Headset_Speaker"));
        // A device that is gone is shown as missing, never replaced.
        EXPECT_EQ(find<QListWidget>("lstAudioIn")->currentItem()->text(),
                  QStringLiteral("USB Mic (unplugged) (não encontrado)"));
        // Chosen by its display name.
        select("lstAudioRing", QStringLiteral("default (PulseAudio)"));
        clickSave(dialog->currentPage());
    });
    // What is stored is the engine's own name.
    EXPECT_EQ(lastResult, 6);
    // The store holds the engine's full name, not the text shown in the list.
    EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, QStringLiteral("PulseAudio Unknown: default"));
    EXPECT_EQ(MyConfigInfo.sAudioDeviceIn, QStringLiteral("USB Mic (unplugged)"));
    // 3 is the position of "PulseAudio Unknown: default" in vOutDevices, counting from 0.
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
    // The integrator is off, so its method combo starts disabled.
    MyConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = false;
    openDialog([&] {
        EXPECT_FALSE(find<QLineEdit>("txtSIPProxy2")->isEnabled());
        // Checking the alternate proxy enables both its address and its alias.
        clickCheck("chkSIPProxy2");
        EXPECT_TRUE(find<QLineEdit>("txtSIPProxy2")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtSIPProxyAlias2")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtPrefixTelURLRequest")->isEnabled());
        // Unchecking the tel URL catch disables its prefix field.
        clickCheck("chkCatchTelURLRequest");
        EXPECT_FALSE(find<QLineEdit>("txtPrefixTelURLRequest")->isEnabled());
        EXPECT_FALSE(find<QComboBox>("cboIntegratorMethod")->isEnabled());
        clickCheck("chkIntegratorEnabled");
        EXPECT_TRUE(find<QComboBox>("cboIntegratorMethod")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("txtIntegratorSeparator2")->isEnabled());
        // The check-box clicks already made the pending result 14, yet the Cancel below still
        // returns 2.
        EXPECT_EQ(dialog->myModalResult(), 14);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(lastResult, 2);
}

TEST_F(ConfigDialogTest, ToolbarSwitchesPagesAndMarksTheSelectedButton)
{
    openDialog([&] {
        // Both the panel and the picture of a tool-bar entry switch pages.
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
        // Seven double clicks: the third and the sixth each show a balloon and the seventh does
        // not, so two identical balloons are recorded.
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
        // A start point inside the top panel, in global coordinates; send fills in both the local
        // and the global position and delivers each event at once, without a real cursor.
        const QPoint start = top->mapToGlobal(QPoint(200, 20));
        auto send = [&](QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, top->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(top, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(40, 25), Qt::LeftButton);
        // The release carries no pressed button, which ends the drag.
        send(QEvent::MouseButtonRelease, start + QPoint(40, 25), Qt::NoButton);
        after = dialog->pos();
        // Released: moving on does not drag any more.
        send(QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
        EXPECT_EQ(dialog->pos(), after);
        QTest::mouseClick(button("cmdAccountCancel"), Qt::LeftButton);
    });
    // The dialog moved by exactly the mouse's (40, 25).
    EXPECT_EQ(after - before, QPoint(40, 25));
}

// ---------------------------------------------------------------------------
// A console started with an incomplete account
// ---------------------------------------------------------------------------

TEST_F(ConfigDialogTest, IncompleteAccountAsksThenTheDialogStartsThePhone)
{
    // An empty domain and password leave the account incomplete.
    MyConfigInfo.sDomain.clear();
    MyConfigInfo.sAuthPassword.clear();
    const int restartsBefore = restarts();
    bool opened = false;
    // A zero-delay timer fires once an event loop runs, here the one of the dialog that
    // VerifySIPConf shows, so the edits happen while it is open.
    QTimer::singleShot(0, dialog.get(), [&] {
        opened = dialog->isVisible();
        EXPECT_EQ(dialog->currentPage(), CONFIG_PAGE_ACCOUNT);
        find<QLineEdit>("txtDomain")->setText(QStringLiteral("pbx.test"));
        find<QLineEdit>("txtAuthPassword")->setText(QStringLiteral("secret"));
        clickSave();
    });
    // Returns true after the dialog saved a complete account.
    EXPECT_TRUE(TelephonyController::VerifySIPConf(true));
    EXPECT_TRUE(opened);
    // Exactly one box, recorded with a "0|" prefix.
    EXPECT_EQ(presenter.vBoxes, QStringList{QStringLiteral("0|") + CatalogueText(Cat::MSG_0007)});
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(saves, 1);
    EXPECT_GT(restarts(), restartsBefore);
    // The saved domain also became the default proxy.
    EXPECT_EQ(MyConfigInfo.sSIPProxyDefault, QStringLiteral("pbx.test"));
    // The new password is passed once among the engine's InitializeEx arguments.
    EXPECT_EQ(engine.LastCall(QStringLiteral("InitializeEx")).count(QStringLiteral("secret")), 1);
}

}  // namespace
