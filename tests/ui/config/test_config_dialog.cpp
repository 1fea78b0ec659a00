// The configuration dialog's Save: what each kind of edit gives the opener,
// refused Saves with their message, page and field, and the copy into every
// setting the dialog owns.
#include "ConfigDialogFixture.h"

#include <QFile>

namespace
{
// ---------------------------------------------------------------------------
// What each kind of edit gives the opener
// ---------------------------------------------------------------------------

struct TEditCase {
    // Also printed by PrintTo and returned by the suite's name generator, so it has to be a unique
    // identifier made only of letters, digits and underscores.
    const char *name;
    // Runs inside the showing dialog before Save is clicked and gets the fixture, so it can find
    // controls and use helpers such as select and moveCodec.
    std::function<void(ConfigDialogTest &)> edit;
    // Modal result the opener must receive. In these cases it is 2 when nothing changed, 6 when
    // only a device changed, and 14 once any other setting changed, even if a device changed as
    // well.
    int result;
    // Number of saves expected for the showing: 0 when nothing changed, otherwise 1.
    int saves;
    // True when the restart counter must have grown during the showing.
    bool restart;
    // Optional checks on the stored settings, run after the dialog has closed; an empty function
    // is skipped.
    std::function<void()> check;
};

// gtest uses this overload when it prints a parameter in failure output, so a failure names the
// case instead of printing the raw bytes of the std::function members.
void PrintTo(const TEditCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigDialogEdits : public ConfigDialogTest, public ::testing::WithParamInterface<TEditCase>
{
};

// One showing per case: apply the edit, click Save, then compare what the opener got against the
// case.
TEST_P(ConfigDialogEdits, ResultSaveAndRestartFollowTheEdit)
{
    const TEditCase &c = GetParam();
    // Read before the showing, so the restart check below counts only what this Save caused.
    const int restartsBefore = restarts();
    openDialog([&] {
        c.edit(*this);
        // Clicks the Save button of whichever page is current, so no case depends on the page the
        // dialog opens on.
        clickSave(dialog->currentPage());
    });
    // On failure the recorded message boxes are printed, which shows why an unexpected refusal
    // kept the dialog open.
    EXPECT_FALSE(stayedOpen) << presenter.vBoxes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lastResult, c.result);
    EXPECT_EQ(saves, c.saves);
    // Compared as a bool, so one restart or several both satisfy a case that expects a restart.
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
                      // Only the ring device changes, so the case expects result 6, one save and
                      // no restart; the stored ring name is the device's display name.
                      t.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
                  },
                  6, 1, false,
                  [] {
                      EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, QStringLiteral("Headset_Speaker"));
                      EXPECT_EQ(MyAppControl.MyTelephonyInfo.nAudioDeviceRing, 0);
                  }},
        TEditCase{"AccountAndDevice",
                  [](ConfigDialogTest &t) {
                      // The password is an account setting, so result 14 and a restart win over
                      // the device-only result even though the ring device changed too.
                      auto &a = t;
                      a.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
                      a.find<QLineEdit>("txtAuthPassword")->setText(QStringLiteral("new-secret"));
                  },
                  14, 1, true,
                  [] { EXPECT_EQ(MyConfigInfo.sAuthPassword, QStringLiteral("new-secret")); }},
        TEditCase{"G729ThenILBC",
                  [](ConfigDialogTest &t) {
                      auto &a = t;
                      // Removing both default codecs and then adding G729 and iLBC in that order
                      // decides the slots: G729 goes first, iLBC second, and the three slots left
                      // over hold CODEC_NULL.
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
                      // The text is all digits, so Save passes and the check below reads back
                      // exactly 70000.
                      t.find<QLineEdit>("txtSIPPort")->setText(QStringLiteral("70000"));
                  },
                  14, 1, true, [] { EXPECT_EQ(MyConfigInfo.nSIPPort, 70000); }},
        TEditCase{"TlsWithAPinAndMandatorySrtp",
                  [](ConfigDialogTest &t) {
                      // Index 2 of the transport combo stores "TLS" and index 2 of the
                      // media-encryption combo stores "Mandatory", as the checks below read.
                      t.find<QComboBox>("cboSIPTransport")->setCurrentIndex(2);
                      // Thirty-one "ab:" groups plus a final "ab" make 32 hex bytes in 95
                      // characters, a SHA-256 length; it is stored exactly as typed, colons
                      // included.
                      t.find<QLineEdit>("txtTLSFingerprint")
                          ->setText(QStringLiteral("ab:").repeated(31) + QStringLiteral("ab"));
                      t.find<QComboBox>("cboMediaEncryption")->setCurrentIndex(2);
                  },
                  14, 1, true,
                  [] {
                      EXPECT_EQ(MyConfigInfo.sSIPTransport, QStringLiteral("TLS"));
                      EXPECT_EQ(MyConfigInfo.sTLSFingerprint,
                                QStringLiteral("ab:").repeated(31) + QStringLiteral("ab"));
                      EXPECT_EQ(MyConfigInfo.sMediaEncryption, QStringLiteral("Mandatory"));
                      // No CA file is given, and Save with TLS still passes and leaves the stored
                      // CA path empty.
                      EXPECT_TRUE(MyConfigInfo.sTLSCAFile.isEmpty());
                  }},
        TEditCase{"KeepAliveOffAndSipInfoToRfc2833",
                  [](ConfigDialogTest &t) {
                      auto &a = t;
                      // Index 1 of the keep-alive combo turns keep-alive off, and the second DTMF
                      // radio button stores DTMF_OUTBAND.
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
    // Case name, used the same way as in TEditCase.
    const char *name;
    std::function<void(ConfigDialogTest &)> edit;
    // The exact text of the only message box expected; the fixture records it after a "1|" prefix.
    QString message;
    // The page the dialog must switch to when Save is refused.
    TConfigPage_OPT page;
    // Object name of the widget that must hold focus after the refusal.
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

// Builds the not-a-number message as catalogue prefix + field caption + catalogue suffix. Both
// port fields share the caption "Porta", so for them the message alone can't tell the fields
// apart; the page and focus checks do.
QString NotANumber(const QString &caption)
{
    return CatalogueText(Cat::MSG_2001) + caption + CatalogueText(Cat::MSG_2001_END);
}

void ClearDevice(ConfigDialogTest &t, const char *list)
{
    // Setting the row to -1 drops the current item and clearSelection drops any selected item;
    // both are needed so the list has no chosen device, which Save refuses.
    auto *widget = t.find<QListWidget>(list);
    widget->setCurrentRow(-1);
    widget->clearSelection();
}

void SetText(ConfigDialogTest &t, const char *edit, const char *text)
{
    // An empty literal clears the field, which KeepAliveEmpty relies on to get its refusal.
    t.find<QLineEdit>(edit)->setText(QString::fromUtf8(text));
}

TEST_P(ConfigDialogRefusals, SaveShowsTheMessageOpensThePageAndCopiesNothing)
{
    const TRefusalCase &c = GetParam();
    openDialog([&] {
        // An edit that would pass, then the one that is refused.
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        // The case's refused edit comes after the valid user-name edit, so the final check shows
        // that the refusal copied nothing at all.
        c.edit(*this);
        // Always clicked on the account page, so a refusal has to move the dialog to the failing
        // field's page, for example the network page for a port.
        clickSave(CONFIG_PAGE_ACCOUNT);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->currentPage(), c.page);
        // ASSERT stops the callback when nothing has focus, before objectName is read through a
        // null pointer.
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.focus));
    });
    EXPECT_TRUE(stayedOpen);
    // Exactly one box is expected, so a refused Save shows only its first problem.
    EXPECT_EQ(presenter.vBoxes, QStringList{QStringLiteral("1|") + c.message});
    EXPECT_EQ(lastResult, 2);
    EXPECT_EQ(saves, 0);
    // The user name edited before the refusal is still the stored one: nothing is copied unless
    // every check passes.
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ConfigDialogRefusals,
    ::testing::Values(
        TRefusalCase{
            "NoCodec",
            [](ConfigDialogTest &t) {
                auto &a = t;
                // With both default codecs removed the selected list is empty; focus goes to the
                // add button.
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
                     NotANumber(QStringLiteral("Porta")), CONFIG_PAGE_NETWORK, "txtRTPPort"},
        // Keys are never offered where the signalling can be read.
        TRefusalCase{"MediaEncryptionOverTcp",
                     [](ConfigDialogTest &t) {
                         // Index 1 of the transport combo combined with index 1 of media
                         // encryption is refused on the network page.
                         t.find<QComboBox>("cboSIPTransport")->setCurrentIndex(1);
                         t.find<QComboBox>("cboMediaEncryption")->setCurrentIndex(1);
                     },
                     CatalogueText(Cat::SECURE_MEDIA_NEEDS_TLS), CONFIG_PAGE_NETWORK,
                     "cboMediaEncryption"},
        TRefusalCase{"CaFileMissing",
                     [](ConfigDialogTest &t) {
                         // TLS with a CA path that does not exist; the message is the catalogue
                         // text followed by that path.
                         t.find<QComboBox>("cboSIPTransport")->setCurrentIndex(2);
                         SetText(t, "txtTLSCAFile", "/nonexistent/pbx-ca.pem");
                     },
                     CatalogueText(Cat::SECURE_CA_FILE_MISSING) +
                         QStringLiteral("/nonexistent/pbx-ca.pem"),
                     CONFIG_PAGE_NETWORK, "txtTLSCAFile"},
        TRefusalCase{"FingerprintNotSha256",
                     [](ConfigDialogTest &t) {
                         t.find<QComboBox>("cboSIPTransport")->setCurrentIndex(2);
                         // SHA-1 length: 20 bytes.
                         SetText(t, "txtTLSFingerprint",
                                 "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01");
                     },
                     CatalogueText(Cat::SECURE_BAD_FINGERPRINT), CONFIG_PAGE_NETWORK,
                     "txtTLSFingerprint"}),
    [](const ::testing::TestParamInfo<TRefusalCase> &info) { return info.param.name; });

TEST_F(ConfigDialogTest, CorrectedFieldSavesEverythingOnTheSecondTry)
{
    // The first Save is refused because of "ten", and the second Save after the correction goes
    // through.
    openDialog([&] {
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        find<QLineEdit>("txtRTPPort")->setText(QStringLiteral("ten"));
        clickSave();
        // After the refusal the earlier user-name edit is still not stored.
        EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));
        find<QLineEdit>("txtRTPPort")->setText(QStringLiteral("12000"));
        // Save is clicked on the page the refusal switched to, the one holding the RTP port.
        clickSave(dialog->currentPage());
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(lastResult, 14);
    EXPECT_EQ(saves, 1);
    // Both edits are copied on the second try, including the one made before the refusal.
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2999"));
    EXPECT_EQ(MyConfigInfo.nRTPPort, 12000);
}

TEST_F(ConfigDialogTest, CancelAfterEditsKeepsTheSettingsAndTheNextShowingStartsAfresh)
{
    openDialog([&] {
        find<QLineEdit>("txtDomain")->setText(QStringLiteral("other.test"));
        // Cancel is clicked from the network page's own button.
        QTest::mouseClick(button("cmdNetworkCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(lastResult, 2);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(MyConfigInfo.sDomain, QStringLiteral("pbx.test"));
    // The second showing must load its fields from the stored settings, not from the cancelled
    // edits.
    openDialog([&] {
        EXPECT_EQ(find<QLineEdit>("txtDomain")->text(), QStringLiteral("pbx.test"));
        // Escape closes the dialog the same way as Cancel and also gives result 2.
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
    // Counts only the numeric fields, so the first one gets 20001, the next 20002 and so on.
    int n = 0;
    for (QLineEdit *edit : a.dialog->findChildren<QLineEdit *>()) {
        // A field counts as numeric if its name contains "Port" or it is one of the two timer
        // fields; Save refuses non-digits in those, so they need numbers.
        const bool number = edit->objectName().contains(QLatin1String("Port")) ||
                            edit->objectName() == QLatin1String("txtRegistrationExpiry") ||
                            edit->objectName() == QLatin1String("txtEnableKeepAlive");
        // Every other line edit gets its own object name plus "!".
        edit->setText(number ? QString::number(20000 + ++n)
                             : edit->objectName() + QLatin1Char('!'));
    }
    // Toggling each check box makes it differ from whatever it held before.
    for (QCheckBox *check : a.dialog->findChildren<QCheckBox *>())
        check->setChecked(!check->isChecked());
    // Advances by one and wraps around: index 2 of a three-item combo goes to 0, while a one-item
    // combo stays at 0.
    for (QComboBox *combo : a.dialog->findChildren<QComboBox *>())
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    // The first DTMF radio button; the edit cases show that the second one stores DTMF_OUTBAND.
    a.find<QRadioButton>("rdgDTMF_1")->setChecked(true);
    // G711 U-LAW, G711 A-LAW become G711 A-LAW, GSM 6.10, G711 U-LAW.
    a.moveCodec("lstCodecSelected", "cmdCodecDel", QStringLiteral("G711 U-LAW"));
    a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("GSM 6.10"));
    a.moveCodec("lstCodecAvailable", "cmdCodecAdd", QStringLiteral("G711 U-LAW"));
    // The output and ring lists get different devices.
    a.select("lstAudioOut", QStringLiteral("Ringer_Speaker"));
    a.select("lstAudioRing", QStringLiteral("Headset_Speaker"));
    // The secure-line fields take only a sound combination: TLS, a CA file
    // that exists, a SHA-256 fingerprint.
    QFile ca(a.appDir.filePath(QStringLiteral("pbx-ca.pem")));
    // A fatal failure here returns only from ChangeEverything; the calling test goes on to Save.
    ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
    ca.write("-----BEGIN CERTIFICATE-----\n");
    ca.close();
    // Set after the combo loop so that the loop's advance of the transport can't leave a
    // combination that refuses the secure fields.
    a.find<QComboBox>("cboSIPTransport")->setCurrentIndex(2);
    a.find<QLineEdit>("txtTLSCAFile")->setText(ca.fileName());
    // 64 hex digits without colons are 32 bytes, a SHA-256 length.
    a.find<QLineEdit>("txtTLSFingerprint")->setText(QStringLiteral("0F").repeated(32));
}

TEST_F(ConfigDialogTest, SaveWritesEveryDialogSettingOfTheSettingsTable)
{
    // The settings the dialog does not show: the input device (one only here),
    // and the two SIP keys the operator never edits.
    const QStringList notShown{QStringLiteral("SIPExpire"), QStringLiteral("BindToListenIP"),
                               QStringLiteral("DeviceIn")};
    // Snapshot of each dialog-saved setting's text before the showing, keyed as "section/key".
    QHash<QString, QString> before;
    for (const TSettingDef &def : ConfigSettings())
        if (def.tSave == SAVE_DIALOG)
            before.insert(def.sSection + QLatin1Char('/') + def.sKey, ConfigSettingValueText(def));
    openDialog([&] {
        ChangeEverything(*this);
        clickSave();
    });
    // ASSERT, since after a refused Save every comparison below would fail for the same reason.
    ASSERT_FALSE(stayedOpen) << presenter.vBoxes.join(QStringLiteral("\n")).toStdString();
    // Every dialog-saved setting must differ from its snapshot except the listed ones, so a table
    // entry that Save never writes fails here with its key printed.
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

}  // namespace
