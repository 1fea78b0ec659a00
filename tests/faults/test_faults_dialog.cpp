// Faults of the configuration dialog found by probing it: any Save turned an
// integrator method it cannot show (3) into URL, stored text outside
// Windows-1252 as "?", and replaced a sound card that was not plugged in
// by the first one, saving the substitute with any later change.
#include "ConfigDialogFixture.h"

namespace
{

// Declares nothing of its own; it gives the integrator-method and missing-card tests their own
// suite name, using the openDialog, find and clickSave helpers of ConfigDialogTest.
class DialogFaults : public ConfigDialogTest
{
};

TEST_F(DialogFaults, AnIntegratorMethodTheListCannotShowIsKept)
{
    // Method 3 has no entry in the combo, so the dialog opens with index -1. A Save caused by an
    // unrelated edit, the user name here, must store that edit and leave 3 as it was.
    MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod = 3;
    openDialog([&] {
        EXPECT_EQ(find<QComboBox>("cboIntegratorMethod")->currentIndex(), -1);
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        clickSave();
    });
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2999"));
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, 3);
    // Until the operator picks one.
    openDialog([&] {
        // Only an explicit choice replaces the kept value: picking index 0 and saving stores 0.
        find<QComboBox>("cboIntegratorMethod")->setCurrentIndex(0);
        clickSave(CONFIG_PAGE_GENERAL);
    });
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, 0);
}

// One refused-text case. name is the test suffix and what PrintTo prints; edit is the line edit's
// object name; text is the UTF-8 input; page is the page the dialog must show after refusing;
// named is the fragment the error box must quote.
struct TextCase {
    const char *name;
    const char *edit;
    const char *text;
    TConfigPage_OPT page;
    const char *named;
};

// Prints only the case name, so a failing case is reported by name.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogTextFaults : public ConfigDialogTest, public ::testing::WithParamInterface<TextCase>
{
};

// A valid user name is set along with the bad text. The refusal must keep the dialog open on the
// field's page and show exactly one box that starts "1|2001 - " and names the character. It must
// make no save and keep the old user name 2001, so no part of the form is stored.
TEST_P(DialogTextFaults, TextOutsideWindows1252IsRefusedWithTheCharacterNamed)
{
    const TextCase &c = GetParam();
    openDialog([&] {
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        find<QLineEdit>(c.edit)->setText(QString::fromUtf8(c.text));
        clickSave();
        EXPECT_EQ(dialog->currentPage(), c.page);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(presenter.vBoxes.size(), 1);
    EXPECT_TRUE(presenter.vBoxes[0].startsWith(QStringLiteral("1|2001 - ")) &&
                presenter.vBoxes[0].contains(QString::fromUtf8(c.named)))
        << presenter.vBoxes[0].toStdString();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));
}

// The password case is matched only by its code point, and the path case by a character outside
// the Basic Multilingual Plane (U+1F600).
INSTANTIATE_TEST_SUITE_P(
    Faults, DialogTextFaults,
    ::testing::Values(
        TextCase{"DisplayName", "txtDisplayName", "Operadora 李", CONFIG_PAGE_ACCOUNT,
                 "\"李\" (U+674E)"},
        TextCase{"Password", "txtAuthPassword", "sëcret✓", CONFIG_PAGE_ACCOUNT, "(U+2713)"},
        TextCase{"IntegratorTarget", "txtIntegratorTarget", "/srv/crm/😀.txt", CONFIG_PAGE_GENERAL,
                 "(U+1F600)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogFaults, AMissingCardIsShownAsMissingAndNeverReplaced)
{
    MyConfigInfo.sAudioDeviceIn = QStringLiteral("USB Mic");
    // The ring device is stored as the catalogue's default-device text, which the list must show
    // as sDefault and select.
    MyConfigInfo.sAudioDeviceRing = CatalogueText(Cat::UI_DEFAULT_DEVICE, 0);
    const QString sDefault = QStringLiteral("Dispositivo Padrão");
    openDialog([&] {
        // "USB Mic" is not among the cards the fixture offers. It is still listed, last and with
        // the not-found marker, and it stays selected rather than being swapped for the first
        // card.
        EXPECT_EQ(listTexts("lstAudioIn"),
                  QStringList({sDefault, QStringLiteral("Headset_Mic"),
                               QStringLiteral("USB Mic (não encontrado)")}));
        EXPECT_EQ(find<QListWidget>("lstAudioIn")->currentItem()->text(),
                  QStringLiteral("USB Mic (não encontrado)"));
        // The default device is always there, first, and never missing.
        for (const char *list : {"lstAudioOut", "lstAudioRing"})
            EXPECT_EQ(listTexts(list).value(0), sDefault) << list;
        EXPECT_EQ(find<QListWidget>("lstAudioRing")->currentItem()->text(), sDefault);
        find<QLineEdit>("txtUserName")->setText(QStringLiteral("2999"));
        clickSave();
    });
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2999"));
    // After a Save for an unrelated change, the missing card is still what is stored.
    EXPECT_EQ(MyConfigInfo.sAudioDeviceIn, QStringLiteral("USB Mic"));
    EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, sDefault);
    // The operator picks another card: that one is stored.
    openDialog([&] {
        select("lstAudioIn", QStringLiteral("Headset_Mic"));
        clickSave(CONFIG_PAGE_DEVICES);
    });
    EXPECT_EQ(MyConfigInfo.sAudioDeviceIn, QStringLiteral("Headset_Mic"));
}

}  // namespace
