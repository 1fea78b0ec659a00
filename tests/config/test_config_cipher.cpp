// The cipher of Config_Main.ht values.
#include "ConfigCipher.h"

#include <gtest/gtest.h>

// Each test starts with the cipher started; TearDown starts it again so a test that released it
// leaves later tests with a working cipher.
class ConfigCipher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartConfigCipher()); }
    void TearDown() override { StartConfigCipher(); }
};

// Cipher texts produced independently with
//   openssl enc -aes-256-ecb -nosalt -a -A -K $(printf %s <pass phrase> | sha256sum)
// so files written elsewhere with the same settings read back here.
TEST_F(ConfigCipher, MatchesAnIndependentAes256EcbImplementation)
{
    // Fixed expected strings hold only because the same clear text always enciphers the same way
    // under the settings above.
    EXPECT_EQ(EncryptConfigText(QStringLiteral("1001")), QStringLiteral("PVLW3pX7QA+9nlLZM3oTWQ=="));
    EXPECT_EQ(EncryptConfigText(QStringLiteral("N\u00E3o")), QStringLiteral("7+GtJGTZGf8J1qjKupK3JA=="));
    // Empty clear text still enciphers to non-empty text.
    EXPECT_EQ(EncryptConfigText(QString()), QStringLiteral("DIPJMqSm/pwiu8X4hZjZUQ=="));
}

TEST_F(ConfigCipher, SameClearTextGivesSameCipherText)
{
    const QString once = EncryptConfigText(QStringLiteral("secret password"));
    EXPECT_EQ(EncryptConfigText(QStringLiteral("other")).isEmpty(), false);
    EXPECT_EQ(EncryptConfigText(QStringLiteral("secret password")), once);
    // No line break in the output, so a value fits on one line of the file.
    EXPECT_FALSE(once.contains(QLatin1Char('\n')));
}

TEST_F(ConfigCipher, RoundTripsWindows1252Texts)
{
    // The cases cover empty, one byte, exactly one 16-byte block, accented and other Windows-1252
    // characters, and a 300-character text spanning many blocks.
    const QString texts[] = {
        QString(),
        QStringLiteral("x"),
        QStringLiteral("exactly16bytes!!"),
        QStringLiteral("Dispositivo Padr\u00E3o"),
        QStringLiteral("\u20AC \u00E7\u00E3\u00F5 \u00BF\u00F1? \u2122"),
        QString(300, QLatin1Char('z')),
    };
    for (const QString &text : texts) {
        QString back;
        ASSERT_TRUE(DecryptConfigText(EncryptConfigText(text), &back)) << text.toStdString();
        EXPECT_EQ(back, text);
    }
}

TEST_F(ConfigCipher, CharactersOutsideWindows1252DoNotSurvive)
{
    const QString text = QStringLiteral("\u0141\u00F3d\u017A \u4E2D");
    QString back;
    ASSERT_TRUE(DecryptConfigText(EncryptConfigText(text), &back));
    // Each character outside Windows-1252 comes back as one '?', while ó, d and the space survive.
    EXPECT_NE(back, text);
    EXPECT_EQ(back, QStringLiteral("?\u00F3d? ?"));
}

TEST_F(ConfigCipher, RefusesWhatIsNotItsOwnCipherText)
{
    const QString bad[] = {
        QString(),                                // empty
        QStringLiteral("US"),                     // clear text in the file
        QStringLiteral("AAAA"),                   // valid Base64, 3 bytes
        QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="),  // one block, padding wrong
        QStringLiteral("PVLW3pX7QA+9nlLZM3oTW!=="),  // not Base64
        QStringLiteral("PVLW3pX7QA+9nlLZ\u00E93oTWQ=="),
    };
    for (const QString &text : bad) {
        // clear is filled first so the test shows that a refusal also empties it.
        QString clear = QStringLiteral("left over");
        EXPECT_FALSE(DecryptConfigText(text, &clear)) << text.toStdString();
        EXPECT_TRUE(clear.isEmpty());
    }
}

TEST_F(ConfigCipher, FailsQuietlyWhenNotStarted)
{
    // Once released, encryption gives an empty string and decryption fails; after a restart the
    // same cipher text reads as "1001" again, so the key is the same across starts.
    ReleaseConfigCipher();
    EXPECT_EQ(EncryptConfigText(QStringLiteral("1001")), QString());
    QString clear;
    EXPECT_FALSE(DecryptConfigText(QStringLiteral("PVLW3pX7QA+9nlLZM3oTWQ=="), &clear));
    ASSERT_TRUE(StartConfigCipher());
    EXPECT_TRUE(DecryptConfigText(QStringLiteral("PVLW3pX7QA+9nlLZM3oTWQ=="), &clear));
    EXPECT_EQ(clear, QStringLiteral("1001"));
}
