// The configuration dialog's values without the dialog: codec order, device
// names, the Save checks and the all-or-nothing copy.
#include <gtest/gtest.h>

#include "Catalogue.h"
#include "ConfigurationForm.h"

namespace
{

TEST(ConfigurationForm, CodecPositionsFollowTheSelectedOrder)
{
    // Selected names in list order, and the five slots expected from them.
    struct TCase {
        QStringList selected;
        std::array<TCodecs_OPT, 5> expected;
    };
    // The empty list gives five CODEC_NULL slots; with five names every slot is filled in the
    // given order.
    const TCase cases[] = {
        {{"G729", "iLBC"}, {CODEC_G729, CODEC_ILBC, CODEC_NULL, CODEC_NULL, CODEC_NULL}},
        {{}, {CODEC_NULL, CODEC_NULL, CODEC_NULL, CODEC_NULL, CODEC_NULL}},
        // Unknown names are dropped, the others close up.
        {{"Opus", "G711 A-LAW"}, {CODEC_G711ALAW, CODEC_NULL, CODEC_NULL, CODEC_NULL, CODEC_NULL}},
        {{"GSM 6.10", "iLBC", "G711 A-LAW", "G711 U-LAW", "G729"},
         {CODEC_GSM610, CODEC_ILBC, CODEC_G711ALAW, CODEC_G711ULAW, CODEC_G729}},
    };
    for (const TCase &c : cases) {
        const TCodecsInfo codecs = CodecsFromNames(c.selected);
        const std::array<TCodecs_OPT, 5> got{codecs.tCodec1, codecs.tCodec2, codecs.tCodec3,
                                             codecs.tCodec4, codecs.tCodec5};
        EXPECT_EQ(got, c.expected) << c.selected.join(',').toStdString();
        // One name comes back per non-null slot, so converting to codecs and back loses no
        // selection.
        EXPECT_EQ(SelectedCodecNames(codecs).size(),
                  std::count_if(got.begin(), got.end(), [](auto x) { return x != CODEC_NULL; }));
    }
    // The known codecs not yet selected, in a fixed order: GSM 6.10, G711 A-LAW, G711 U-LAW.
    EXPECT_EQ(AvailableCodecNames({"iLBC", "G729"}),
              QStringList({"GSM 6.10", "G711 A-LAW", "G711 U-LAW"}));
}

TEST(ConfigurationForm, DeviceNamesShowTheCardDescription)
{
    const QStringList all{"PulseAudio Unknown: Headset_Mic", "ALSA Unknown: default",
                          "PulseAudio Unknown: default", "Loopback"};
    // "Headset_Mic" is unique after ": "; "default" occurs twice, so it is qualified by the engine
    // name's first word.
    EXPECT_EQ(DeviceDisplayName(all[0], all), QStringLiteral("Headset_Mic"));
    EXPECT_EQ(DeviceDisplayName(all[1], all), QStringLiteral("default (ALSA)"));
    EXPECT_EQ(DeviceDisplayName(all[2], all), QStringLiteral("default (PulseAudio)"));
    // A name without ": " is kept as it is.
    EXPECT_EQ(DeviceDisplayName(all[3], all), QStringLiteral("Loopback"));
    // Nothing after ": ", so the whole name is kept.
    EXPECT_EQ(DeviceDisplayName(QStringLiteral("Odd: "), all), QStringLiteral("Odd: "));
}

TEST(ConfigurationForm, RefusedFormCopiesNothingAndAValidOneCopiesAll)
{
    // Index 0 gives the Portuguese caption expected below, and the reset settings hold only user
    // name 2001.
    nLanguageIndex = 0;
    MyConfigInfo = TConfigInfo();
    MyConfigInfo.sUserName = QStringLiteral("2001");
    TConfigurationForm form = ConfigurationFormFromSettings();
    form.sUserName = QStringLiteral("2002");
    form.vSelectedCodecs = QStringList{QStringLiteral("G711 U-LAW")};
    form.sAudioDeviceIn = form.sAudioDeviceOut = form.sAudioDeviceRing = QStringLiteral("Card");
    // Surrounding spaces and a leading plus are accepted; they become 5070 and 12000.
    form.sSIPPort = QStringLiteral(" 5070 ");
    form.sRTPPort = QStringLiteral("+12000");
    // The only bad field, so the check names the advanced page and the keep-alive field.
    form.sKeepAliveTime = QStringLiteral("x");

    const TConfigurationCheck refused = CheckConfigurationForm(form);
    EXPECT_FALSE(refused.bValid);
    EXPECT_EQ(refused.tPage, CONFIG_PAGE_ADVANCED);
    EXPECT_EQ(refused.tField, CONFIG_FIELD_KEEP_ALIVE_TIME);
    EXPECT_EQ(refused.sMessage, CatalogueText(Cat::MSG_2001) +
                                    QStringLiteral("Habilita Keep Alive (Seg)") +
                                    CatalogueText(Cat::MSG_2001_END));
    // The copy runs the same check, refuses, and leaves the stored user name at 2001.
    EXPECT_FALSE(CopyConfigurationFormToSettings(form));
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2001"));

    // Once the field is fixed the form passes and every field is copied in one go.
    form.sKeepAliveTime = QStringLiteral("15");
    EXPECT_TRUE(CheckConfigurationForm(form).bValid);
    EXPECT_TRUE(CopyConfigurationFormToSettings(form));
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2002"));
    EXPECT_EQ(MyConfigInfo.nSIPPort, 5070);
    EXPECT_EQ(MyConfigInfo.nRTPPort, 12000);
    EXPECT_EQ(MyConfigInfo.nKeepAliveTime, 15);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec1, CODEC_G711ULAW);
}

TEST(ConfigurationForm, ChangeTrackerGivesSettingsPrecedenceOverDevices)
{
    TConfigChangeTracker tracker;
    // 2 with no change, 6 after a device change.
    EXPECT_EQ(tracker.result(), 2);
    tracker.deviceChanged();
    EXPECT_EQ(tracker.result(), 6);
    tracker.settingChanged();
    tracker.deviceChanged();
    // A setting change wins: a later device change keeps 14.
    EXPECT_EQ(tracker.result(), 14);
    tracker.reset();
    // reset returns to the unchanged result.
    EXPECT_EQ(tracker.result(), 2);
}

}  // namespace
