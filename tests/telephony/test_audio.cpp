// Sound devices by name, the four volumes, ring mute and the local sounds'
// one-at-a-time rule.
#include "TelephonyFixture.h"

#include "LocalSounds.h"

#include <QFile>

namespace {

// Each audio test starts from a controller that is created and registered on the fixture's default
// configuration, with the engine's and view's records cleared.
class AudioTest : public TelephonyTest {
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        CreateController();
    }
    const TTelephonyInfo &Tel() const { return MyAppControl.MyTelephonyInfo; }
};

// "Dispositivo Padrão" (what init and a first start write), in whichever
// language the dialog stored it, is the system's default device (-1): valid.
TEST_F(AudioTest, TheDefaultNameIsTheSystemDefaultInEveryLanguage)
{
    // Three languages, 0 to 2, are tried, so a default name stored in any of them must map to the
    // system default.
    for (int nLanguage = 0; nLanguage < 3; ++nLanguage) {
        const QString sDefault = CatalogueText(Cat::UI_DEFAULT_DEVICE, nLanguage);
        // Named devices are resolved first so that each index holds a real number. The -1 checked
        // below then has to come from the default name and cannot be left over from an earlier
        // pass.
        ASSERT_TRUE(TelephonyController::ValidateAudioDevices("Headset_Mic", "Headset_Speaker",
                                                              "Ringer_Speaker"));
        EXPECT_TRUE(TelephonyController::ValidateAudioDevices(sDefault, sDefault, sDefault))
            << sDefault.toStdString();
        EXPECT_EQ(Tel().nAudioDeviceIn, -1);
        EXPECT_EQ(Tel().nAudioDeviceOut, -1);
        EXPECT_EQ(Tel().nAudioDeviceRing, -1);
    }
    // Beside a real device, a missing named one is still invalid.
    EXPECT_FALSE(TelephonyController::ValidateAudioDevices(Text(Cat::UI_DEFAULT_DEVICE),
                                                          Text(Cat::UI_DEFAULT_DEVICE), "Gone"));
}

// In the fake's output list "Speaker" sits at 0 and again at 2. The search gives 0, so the first
// match wins, and the ring device "Ringer_Speaker" gets 1.
TEST_F(AudioTest, TwoDevicesWithOneNameGiveTheLowerNumber)
{
    engine.vOutDevices = QStringList{"Speaker", "Ringer_Speaker", "Speaker"};
    EXPECT_TRUE(TelephonyController::ValidateAudioDevices("Headset_Mic", "Speaker", "Ringer_Speaker"));
    EXPECT_EQ(Tel().nAudioDeviceIn, 0);
    EXPECT_EQ(Tel().nAudioDeviceOut, 0);
    EXPECT_EQ(Tel().nAudioDeviceRing, 1);
}

// Only the input name differs in case. Its index becomes -1 while the output still resolves to 0,
// so each device is looked up on its own even when the whole check fails.
TEST_F(AudioTest, NamesAreComparedExactly)
{
    EXPECT_FALSE(TelephonyController::ValidateAudioDevices("headset_mic", "Headset_Speaker",
                                                          "Ringer_Speaker"));
    EXPECT_EQ(Tel().nAudioDeviceIn, -1);
    EXPECT_EQ(Tel().nAudioDeviceOut, 0);
}

// The ring device is searched among the outputs only, so an input device name leaves it at -1 and
// fails the check.
TEST_F(AudioTest, TheRingDeviceIsAnOutputDevice)
{
    EXPECT_FALSE(TelephonyController::ValidateAudioDevices("Headset_Mic", "Headset_Speaker",
                                                          "Headset_Mic"));
    EXPECT_EQ(Tel().nAudioDeviceRing, -1);
}

// The "stale" entry is not kept: the filled list equals the engine's input devices exactly.
TEST_F(AudioTest, DeviceListsFollowTheNumbers)
{
    QStringList in{"stale"}, out;
    EXPECT_TRUE(Vax->GetListAudioDeviceIn(in));
    EXPECT_TRUE(Vax->GetListAudioDeviceOut(out));
    EXPECT_EQ(in, QStringList{"Headset_Mic"});
    EXPECT_EQ(out, (QStringList{"Headset_Speaker", "Ringer_Speaker"}));
}

// One row per volume setter: the slider position passed in and the single engine call that must
// follow it.
struct TVolumeCase {
    const char *sName;
    bool (*fnSet)(int);
    int nPosition;
    QString sEngineCall;
};

// gtest prints a failing row by its name instead of its bytes.
void PrintTo(const TVolumeCase &row, std::ostream *os)
{
    *os << row.sName;
}

class Volume : public AudioTest, public ::testing::WithParamInterface<TVolumeCase> {};

// The expected list holds exactly one entry, so each setter makes one engine call and no other.
TEST_P(Volume, ReachesTheEngineScaled)
{
    EXPECT_TRUE(GetParam().fnSet(GetParam().nPosition));
    EXPECT_EQ(engine.vCalls, QStringList{GetParam().sEngineCall});
}

// The rows fit speaker and microphone scaled as 5 + 25 × position (0 → 5, 4 → 105, 10 → 255), key
// tones passed through (7 → 7) and ring as 10 × position (3 → 30).
INSTANTIATE_TEST_SUITE_P(
    Telephony, Volume,
    ::testing::Values(TVolumeCase{"SpeakerAt0", TelephonyController::SetSpkVol, 0, "SetSpkVolume(5)"},
                      TVolumeCase{"SpeakerAt10", TelephonyController::SetSpkVol, 10,
                                  "SetSpkVolume(255)"},
                      TVolumeCase{"MicrophoneAt4", TelephonyController::SetMicVol, 4,
                                  "SetMicVolume(105)"},
                      TVolumeCase{"KeyTonesAt7", TelephonyController::SetDTMFVol, 7,
                                  "SetDTMFVolume(7)"},
                      TVolumeCase{"RingAt3", TelephonyController::SetRingVol, 3,
                                  "PlayerSetVolume(30)"}),
    [](const ::testing::TestParamInfo<TVolumeCase> &info) { return std::string(info.param.sName); });

TEST_F(AudioTest, VolumesAreRememberedAndLeftAloneWithoutAStack)
{
    TelephonyController::SetSpkVol(8);
    EXPECT_EQ(Tel().nSpkVol, 8);
    // Setting the state to STATE_NONE models having no SIP stack.
    MyAppControl.MyTelephonyInfo.tSIPState = STATE_NONE;
    // The call made by the first SetSpkVol is cleared, so the emptiness check below covers only
    // the stackless calls.
    engine.Reset();
    EXPECT_TRUE(TelephonyController::SetSpkVol(2));
    EXPECT_TRUE(TelephonyController::SetMicVol(2));
    EXPECT_TRUE(TelephonyController::SetDTMFVol(2));
    EXPECT_TRUE(engine.vCalls.isEmpty());
    // Without a stack the setters still return true, yet the stored speaker volume stays 8: the
    // value 2 is neither sent nor remembered.
    EXPECT_EQ(Tel().nSpkVol, 8);
    // The ring volume is the player's and applies in any state.
    EXPECT_TRUE(TelephonyController::SetRingVol(2));
    EXPECT_EQ(engine.vCalls, QStringList{"PlayerSetVolume(20)"});
}

TEST_F(AudioTest, RingMuteAtSixThenUnmuteRestoresSixty)
{
    // Ring volume 6 is remembered and becomes the player volume 60.
    TelephonyController::SetRingVol(6);
    engine.Reset();
    TelephonyController::SetRingMute();
    EXPECT_TRUE(Tel().bInRingMute);
    TelephonyController::SetRingMute();
    EXPECT_FALSE(Tel().bInRingMute);
    // Muting sets the player to 0. Unmuting restores 6 × 10 = 60 from the remembered volume, not
    // from the muted player.
    EXPECT_EQ(engine.vCalls, (QStringList{"PlayerSetVolume(0)", "PlayerSetVolume(60)"}));
}

TEST_F(AudioTest, ASoundPlaysOnItsDeviceAndASecondOneIsDropped)
{
    EXPECT_TRUE(LocalSounds::PlayAudioBeep(0));
    // While the beep is still running the ring-in is dropped, but the call still returns true.
    EXPECT_TRUE(LocalSounds::PlayAudioRingIn(1));
    EXPECT_EQ(Played("Beep.wav"), 1);
    EXPECT_EQ(Played("RingIn.wav"), 0);
    // The beep was asked for device 0. After it ends, the ring-in goes to device 1.
    EXPECT_EQ(engine.LastCall("PlayerSetDevice"), "PlayerSetDevice(0)");
    EXPECT_TRUE(MyAppInfo.bAudioControlRunning);

    PlaybackEnds();
    EXPECT_FALSE(MyAppInfo.bAudioControlRunning);
    EXPECT_TRUE(LocalSounds::PlayAudioRingIn(1));
    EXPECT_EQ(Played("RingIn.wav"), 1);
    EXPECT_EQ(engine.LastCall("PlayerSetDevice"), "PlayerSetDevice(1)");
}

TEST_F(AudioTest, AMissingFileLeavesThePlayerFreeForTheNextSound)
{
    // The sound files live in the Lib folder of the temporary program folder, so removing one
    // there makes the beep's file missing.
    ASSERT_TRUE(QFile::remove(appDir.path() + "/Lib/Beep.wav"));
    EXPECT_TRUE(LocalSounds::PlayAudioBeep(0));
    // The missing file returns true, yet it never marks the player as running, so the DTMF sound
    // that follows is not dropped.
    EXPECT_FALSE(MyAppInfo.bAudioControlRunning);
    EXPECT_TRUE(LocalSounds::PlayAudioDTMF(0));
    EXPECT_EQ(Played("DTMF.wav"), 1);
}

TEST_F(AudioTest, ABusyPlayerLeavesTheFlagClear)
{
    // With the player already busy nothing is played, and the flag is not set by this request.
    engine.bPlayerActive = true;
    EXPECT_TRUE(LocalSounds::PlayAudioRingOut(1));
    EXPECT_EQ(Played("RingOut.wav"), 0);
    EXPECT_FALSE(MyAppInfo.bAudioControlRunning);
}

TEST_F(AudioTest, APlayerThatRefusesTheFileLeavesTheFlagClear)
{
    // The player's refusal with a format error leaves the flag clear and shows the operator no
    // dialog.
    engine.SetResult("PlayerPlay", false, SIPUA_WAV_FORMAT);
    EXPECT_TRUE(LocalSounds::PlayAudioRingIn(1));
    EXPECT_FALSE(MyAppInfo.bAudioControlRunning);
    EXPECT_TRUE(presenter.vBoxes.isEmpty());
}

TEST_F(AudioTest, StopAudioRingDoesNothing)
{
    LocalSounds::PlayAudioRingIn(1);
    engine.Reset();
    // StopAudioRing returns true without any engine call, and the ring that is running keeps its
    // flag set.
    EXPECT_TRUE(LocalSounds::StopAudioRing());
    EXPECT_TRUE(engine.vCalls.isEmpty());
    EXPECT_TRUE(MyAppInfo.bAudioControlRunning);
}

}  // namespace
