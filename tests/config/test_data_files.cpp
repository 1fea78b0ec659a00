// The shipped skin and sounds, and the digests start-up compares them with.
#include "AudioDeviceCount.h"
#include "DataFileDigests.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Data folder in the source tree, with the copy the build installs below. A "/" is appended so
// that file names can be concatenated directly.
const QString kSource = QStringLiteral(NUO_SOURCE_DATA_DIR "/");
const QString kShipped = QStringLiteral(NUO_BUILD_DATA_DIR "/");

}  // namespace

// When a shipped file changes, its digest constant must change with it.
TEST(ShippedData, DigestConstantsMatchTheShippedFiles)
{
    // Both sides are MD5 hex digests. The failure message names the header that holds the
    // constant.
    EXPECT_EQ(FileMd5Hex(kSource + QStringLiteral("SkinNuo.asz")), QLatin1String(SKIN_FILE_MD5))
        << "update SKIN_FILE_MD5 in src/config/DataFileDigests.h";
    EXPECT_EQ(FileMd5Hex(kSource + QStringLiteral("DTMF.wav")), QLatin1String(DTMF_FILE_MD5))
        << "update DTMF_FILE_MD5 in src/config/DataFileDigests.h";
}

TEST(ShippedData, BuildInstallsEveryFileUnchanged)
{
    for (const char *name : {"SkinNuo.asz", "RingIn.wav", "RingOut.wav", "DTMF.wav", "Beep.wav"}) {
        const QString file = QString::fromLatin1(name);
        const QString digest = FileMd5Hex(kShipped + file);
        // A non-empty digest shows the installed file was found, so the equality below cannot pass
        // with both sides empty.
        EXPECT_FALSE(digest.isEmpty()) << name;
        EXPECT_EQ(digest, FileMd5Hex(kSource + file)) << name;
    }
}

TEST(ShippedData, SoundsAreShortMonoPcm)
{
    // Reads the canonical 44-byte WAV header: the format at offset 20 (1 is PCM), channels at 22,
    // sample rate at 24, bits per sample at 34 and the data size at 40. All fields are
    // little-endian.
    for (const char *name : {"RingIn.wav", "RingOut.wav", "DTMF.wav", "Beep.wav"}) {
        QFile file(kSource + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray wav = file.readAll();
        ASSERT_GE(wav.size(), 44) << name;
        const auto *h = reinterpret_cast<const uchar *>(wav.constData());
        EXPECT_EQ(wav.left(4), QByteArray("RIFF")) << name;
        EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt ")) << name;
        EXPECT_EQ(qFromLittleEndian<quint16>(h + 20), 1) << name << ": PCM";
        EXPECT_EQ(qFromLittleEndian<quint16>(h + 22), 1) << name << ": mono";
        const quint32 rate = qFromLittleEndian<quint32>(h + 24);
        EXPECT_TRUE(rate == 8000 || rate == 16000) << name;
        EXPECT_EQ(qFromLittleEndian<quint16>(h + 34), 16) << name;
        const quint32 bytes = qFromLittleEndian<quint32>(h + 40);
        // Holds only when the data chunk directly follows a 16-byte fmt chunk with nothing after
        // it, which is what makes the fixed offsets above valid.
        EXPECT_EQ(bytes + 44, quint32(wav.size())) << name;
        EXPECT_GT(bytes, 0u) << name;
        // With 16-bit mono audio, one second is rate × 2 bytes. At 8000 Hz, 48000 bytes is exactly
        // the 3.0-second limit.
        EXPECT_LE(bytes / (rate * 2.0), 3.0) << name << ": seconds";
    }
}

TEST(ShippedData, DigestComparisonIgnoresLetterCase)
{
    const QString skin = kSource + QStringLiteral("SkinNuo.asz");
    // An upper-cased expected digest must still match.
    EXPECT_TRUE(FileMatchesMd5(skin, QString::fromLatin1(SKIN_FILE_MD5).toUpper()));
    EXPECT_FALSE(FileMatchesMd5(skin, QLatin1String(DTMF_FILE_MD5)));
    // A missing file must not match, even against an empty expected digest.
    EXPECT_FALSE(FileMatchesMd5(kSource + QStringLiteral("missing.asz"), QString()));
}

// Under scripts/audio-env.sh the private PulseAudio offers two playback
// cards and one capture card (ALSA's default plays through it as well).
TEST(AudioDevices, CountsTheSoundSystemsCards)
{
    // Skipped unless PULSE_SERVER points to a sound server.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "needs scripts/audio-env.sh";
    const TAudioDeviceCounts counts = CountAudioDevices();
    EXPECT_GE(counts.nPlayback, 2);
    EXPECT_GE(counts.nCapture, 1);
}
