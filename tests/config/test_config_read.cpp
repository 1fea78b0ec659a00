// ReadConfig, the value formats and the two saves of Config_Main.ht.
#include "ConfigCipher.h"
#include "ConfigSettings.h"
#include "ConfigTestSupport.h"
#include "ConfigValueFormat.h"
#include "Configuration.h"
#include "IniDocument.h"
#include "Records.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Each test gets its own TConfigSandbox, so folders, records and log start fresh for it.
class ConfigRead : public ::testing::Test {
protected:
    TConfigSandbox sandbox;

    // ConfigFilePath maps a file index such as CONFIG_FILE_MAIN to its path in the sandbox.
    QString mainPath() const { return ConfigFilePath(CONFIG_FILE_MAIN); }
    void writeFile(int file, const QByteArray &bytes) { WriteBytes(ConfigFilePath(file), bytes); }
};

TEST_F(ConfigRead, EverySettingReadsAsItsDefaultWithoutFiles)
{
    // With no files at all ReadConfig still succeeds and fills the settings from their defaults.
    ASSERT_TRUE(ReadConfig());
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.tType == SETTING_PEER_NAMES)
            continue;
        // ConfigSettingValueText renders the record field behind each table entry as text, so one
        // comparison checks each default against sDefault.
        EXPECT_EQ(ConfigSettingValueText(def), def.sDefault)
            << def.sSection.toStdString() << "/" << def.sKey.toStdString();
    }
    // A few spelled out, so the table itself is checked too.
    EXPECT_EQ(MyConfigInfo.nLogVerbose, 1);
    EXPECT_EQ(MyConfigInfo.sSkinName, QStringLiteral("SkinNuo"));
    EXPECT_EQ(MyConfigInfo.sLanguage, QStringLiteral("BR"));
    EXPECT_EQ(MyConfigInfo.nSIPExpire, 3600);
    EXPECT_TRUE(MyConfigInfo.bRegisterToProxy);
    EXPECT_FALSE(MyConfigInfo.bAlternativeProxy);
    // No codec is chosen by default: CODEC_NULL, not the first codec.
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec1, CODEC_NULL);
    EXPECT_EQ(MyConfigInfo.sAudioDeviceRing, QStringLiteral("Dispositivo Padr\u00E3o"));
    EXPECT_EQ(MyConfigInfo.sXFerSeparator, QStringLiteral("*"));
    EXPECT_EQ(MyConfigInfo.tDTMF, DTMF_SIPINFO);
    EXPECT_EQ(MyConfigInfo.tCallQOS, QOS_NONE);
    EXPECT_EQ(MyConfigInfo.sDTMFFileName, QStringLiteral("DTMF.wav"));
    // The ring volume default lands in MyAppControl, not in MyConfigInfo.
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nRingVol, 5);
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, 2);
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator2, QStringLiteral(":"));
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.nServerPort, 50387);
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr, 5);
    EXPECT_EQ(MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT, 700);
    // Names are numbered from 1 while the arrays start at 0: index 9 holds "Vaga 10", and index 2
    // below holds "Fila 3".
    EXPECT_EQ(MyConfigInfo.MyConfigParkinglotInfo.sParkinglotSpaceName[9], QStringLiteral("Vaga 10"));
    EXPECT_EQ(MyConfigInfo.MyConfigParkinglotInfo.nSecondAlarmDuration, 45);
    EXPECT_EQ(MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName[2], QStringLiteral("Fila 3"));
}

TEST_F(ConfigRead, DefaultNamesArePortugueseWhateverTheLanguage)
{
    // LANGUAGE is stored enciphered, as main-file values must be; nLanguageIndex is set to 1 to
    // show the default names stay Portuguese even then.
    writeFile(CONFIG_FILE_MAIN, "[PANEL]\r\n" + CipherLine("LANGUAGE", QStringLiteral("US")));
    nLanguageIndex = 1;
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.sLanguage, QStringLiteral("US"));
    EXPECT_EQ(MyConfigInfo.MyConfigParkinglotInfo.sParkinglotSpaceName[0], QStringLiteral("Vaga 1"));
    EXPECT_EQ(MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName[0], QStringLiteral("Fila 1"));
    EXPECT_EQ(MyConfigInfo.sAudioDeviceIn, QStringLiteral("Dispositivo Padr\u00E3o"));
}

TEST_F(ConfigRead, ClearTextInTheMainFileReadsAsTheDefault)
{
    // These values are plain text or empty, so they do not decipher and each setting falls back to
    // its default; an empty value in a plain file raises instead (see ALARME_1 below).
    writeFile(CONFIG_FILE_MAIN, "[PANEL]\r\nLANGUAGE=US\r\n[LOG]\r\nVERBOSE=3\r\n[SIP]\r\nSIPExpire=\r\n");
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.sLanguage, QStringLiteral("BR"));
    EXPECT_EQ(MyConfigInfo.nLogVerbose, 1);
    EXPECT_EQ(MyConfigInfo.nSIPExpire, 3600);
}

TEST_F(ConfigRead, StoredTextEqualToTheDefaultIsTheDefault)
{
    // Not cipher text, but exactly the default: taken without deciphering.
    writeFile(CONFIG_FILE_MAIN, "[LOG]\r\nVERBOSE=1\r\n[INTEGRATOR]\r\nSeparator1=#\r\n");
    // VERBOSE=1 and Separator1=# equal their defaults exactly, so they are accepted though they
    // are not cipher text.
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.nLogVerbose, 1);
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator1, QStringLiteral("#"));
}

TEST_F(ConfigRead, CodecNamesMatchExactly)
{
    // Names are compared after trimming but case-sensitively: "g729" gives CODEC_NULL while "
    // G711 A-LAW " matches; an empty CODEC_4 and an absent CODEC_5 both give CODEC_NULL.
    writeFile(CONFIG_FILE_MAIN, "[CODECS]\r\n" + CipherLine("CODEC_1", QStringLiteral("G729")) +
                                    CipherLine("CODEC_2", QStringLiteral("g729")) +
                                    CipherLine("CODEC_3", QStringLiteral("  G711 A-LAW ")) +
                                    CipherLine("CODEC_4", QString()));
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec1, CODEC_G729);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec2, CODEC_NULL);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec3, CODEC_G711ALAW);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec4, CODEC_NULL);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec5, CODEC_NULL);
}

TEST_F(ConfigRead, UnknownQosOrModeNameLeavesTheField)
{
    writeFile(CONFIG_FILE_MAIN, "[NETWORK]\r\n" + CipherLine("CallQOS", QStringLiteral("highest")) +
                                    CipherLine("MediaQOS", QStringLiteral(" Higher ")) + "[DTMF]\r\n" +
                                    CipherLine("MODE", QStringLiteral("RFC2833")));
    // Preset to non-default values so that leaving a field can be told apart from resetting it;
    // "highest" fails on case, " Higher " matches after trimming and "RFC2833" is unknown.
    MyConfigInfo.tCallQOS = QOS_LOW;
    MyConfigInfo.tDTMF = DTMF_INBAND;
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.tCallQOS, QOS_LOW);
    EXPECT_EQ(MyConfigInfo.tMediaQOS, QOS_HIGHER);
    EXPECT_EQ(MyConfigInfo.tDTMF, DTMF_INBAND);
}

TEST_F(ConfigRead, TrimsOnlyWhereTheKeyIsTrimmed)
{
    // SIPName and XFer_Separator keep their spaces while CALL_0 and RING_IN_FILENAME are trimmed;
    // the CTI file holds plain text, and its values are trimmed too.
    writeFile(CONFIG_FILE_MAIN, "[SIP]\r\n" + CipherLine("SIPName", QStringLiteral(" 1001 ")) +
                                    "[LASTCALLS]\r\n" + CipherLine("CALL_0", QStringLiteral(" 555 ")) +
                                    "[OTHER_OPTIONS]\r\n" +
                                    CipherLine("XFer_Separator", QStringLiteral(" # ")) +
                                    CipherLine("RING_IN_FILENAME", QStringLiteral(" Ring.wav ")));
    writeFile(CONFIG_FILE_CTI, "[CTIMANAGER]\r\nSERVERIP=   10.0.0.1   \r\nSERVERPORT= 5038 \r\n");
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral(" 1001 "));
    EXPECT_EQ(MyConfigInfo.sXFerSeparator, QStringLiteral(" # "));
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], QStringLiteral("555"));
    EXPECT_EQ(MyConfigInfo.sRingFileNameIn, QStringLiteral("Ring.wav"));
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.sServerIP, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.nServerPort, 5038);
}

TEST_F(ConfigRead, ExtensionNamesOnlyForListedNumbersInRange)
{
    // 20001 and 29999 get names; abc and the empty item are skipped, 19999 is out of range and
    // 20002 is named but not listed. The name bytes are Windows-1252, read as ç and ã, then
    // trimmed.
    writeFile(CONFIG_FILE_PEERS, "[PEER]\r\nPEERSLIST=20001, abc,,29999,19999\r\n"
                                 "NOME_PEER_20001= Recep\xE7\xE3o \r\nNOME_PEER_20002=Not listed\r\n"
                                 "NOME_PEER_29999=Diretoria\r\nNOME_PEER_19999=Out of range\r\n");
    ASSERT_TRUE(ReadConfig());
    const auto &names = MyConfigInfo.MyConfigPeerInfo.sPeerSpaceName;
    // The list itself is kept exactly as written, spaces and bad items included.
    EXPECT_EQ(MyConfigInfo.MyConfigPeerInfo.sPeers, QStringLiteral("20001, abc,,29999,19999"));
    EXPECT_EQ(names[20001], QStringLiteral("Recep\u00E7\u00E3o"));
    EXPECT_EQ(names[29999], QStringLiteral("Diretoria"));
    EXPECT_TRUE(names[20002].isEmpty());
}

TEST_F(ConfigRead, MalformedIntegerOrBooleanRaises)
{
    struct Bad {
        int file;
        QByteArray text;
        const char *message;
    };
    // An empty parking-lot alarm raises, unlike an empty main-file value, which falls back to the
    // default.
    const Bad cases[] = {
        {CONFIG_FILE_CTI, "[CTIMANAGER]\r\nSERVERPORT=abc\r\n", "'abc' is not a valid integer value"},
        {CONFIG_FILE_PARKINGLOT, "[PARKINGLOT]\r\nALARME_1=\r\n", "'' is not a valid integer value"},
        {CONFIG_FILE_MAIN, "[SIP]\r\n" + CipherLine("RegisterToProxy", QStringLiteral("maybe")),
         "'maybe' is not a valid boolean value"},
        {CONFIG_FILE_MAIN, "[APP]\r\n" + CipherLine("MIC_VOL", QStringLiteral("5.5")),
         "'5.5' is not a valid integer value"},
    };
    for (const Bad &bad : cases) {
        // Every file is removed first so only the one bad file of the case can raise.
        for (int file = 0; file < CONFIG_FILE_COUNT; ++file)
            QFile::remove(ConfigFilePath(file));
        writeFile(bad.file, bad.text);
        try {
            // Bad values throw TConfigValueError rather than making ReadConfig return false; the
            // message quotes the offending text.
            ReadConfig();
            ADD_FAILURE() << "no error for " << bad.message;
        } catch (const TConfigValueError &e) {
            EXPECT_STREQ(e.what(), bad.message);
        }
    }
}

TEST_F(ConfigRead, UnreadableFileFailsTheRead)
{
    // An unreadable file, unlike a bad value, makes ReadConfig return false and write a log line
    // instead of throwing.
    QDir().mkpath(ConfigFilePath(CONFIG_FILE_QUEUES));  // a folder where the file should be
    EXPECT_FALSE(ReadConfig());
    EXPECT_TRUE(sandbox.logText().contains(QStringLiteral("during ReadConfig Process.")));
}

struct IntegerCase {
    const char *text;
    bool ok;
    int value;
};

TEST(ConfigValueFormat, IntegersAreDecimal)
{
    // Decimal only, with optional sign, leading zeros and surrounding spaces; 2147483648 is one
    // past the int maximum and fails, as do fractions, hex, a $ prefix, trailing letters, inner
    // spaces and non-ASCII digits.
    const IntegerCase cases[] = {
        {"42", true, 42},          {" 42 ", true, 42},       {"+7", true, 7},
        {"-3", true, -3},          {"007", true, 7},         {"2147483647", true, 2147483647},
        {"2147483648", false, 0},  {"4.5", false, 0},        {"0x10", false, 0},
        {"$10", false, 0},         {"", false, 0},           {"12abc", false, 0},
        {"1 2", false, 0},         {"\xd9\xa3", false, 0},  // Arabic-Indic digit
    };
    for (const IntegerCase &c : cases) {
        int value = 0;
        EXPECT_EQ(TryParseConfigInteger(QString::fromUtf8(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

struct BooleanCase {
    const char *text;
    bool ok;
    bool value;
};

TEST(ConfigValueFormat, BooleansAreNumbersOrTrueFalse)
{
    // Any number parses, zero being false and anything else true (-1, 2, 1.5); true and false
    // match in any case after trimming; "yes", "T", "nan" and the out-of-range 1e999 fail.
    const BooleanCase cases[] = {
        {"-1", true, true},   {"0", true, false},     {"1", true, true},      {"2", true, true},
        {"0.0", true, false}, {"1.5", true, true},    {"true", true, true},   {"FALSE", true, false},
        {" True ", true, true}, {"yes", false, false}, {"", false, false},     {"T", false, false},
        {"nan", false, false}, {"1e999", false, false},
    };
    for (const BooleanCase &c : cases) {
        // value starts opposite to the expected result so a success that leaves it unwritten is
        // caught.
        bool value = !c.value;
        EXPECT_EQ(TryParseConfigBoolean(QString::fromLatin1(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // True is written as -1 and false as 0.
    EXPECT_EQ(FormatConfigBoolean(true), QStringLiteral("-1"));
    EXPECT_EQ(FormatConfigBoolean(false), QStringLiteral("0"));
}

TEST_F(ConfigRead, ReadConfigValueRules)
{
    // The lower-case section and key show that lookup ignores case; SIPDomain holds plain text and
    // SIPProxy is empty, so both give the passed default "d".
    writeFile(CONFIG_FILE_MAIN, "[sip]\r\n" + CipherLine("sipname", QStringLiteral("1001")) +
                                    "SIPDomain=garbage\r\nSIPProxy=\r\n");
    writeFile(CONFIG_FILE_CTI, "[CTIMANAGER]\r\nSERVERIP=10.1.1.1\r\n");
    EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("SIP"), QStringLiteral("SIPName"),
                              QStringLiteral("d"), false),
              QStringLiteral("1001"));
    EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("SIP"), QStringLiteral("SIPDomain"),
                              QStringLiteral("d"), false),
              QStringLiteral("d"));
    EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("SIP"), QStringLiteral("SIPProxy"),
                              QStringLiteral("d"), false),
              QStringLiteral("d"));
    // The CTI value is plain text and comes back as stored, again found through lower-case names.
    EXPECT_EQ(ReadConfigValue(CONFIG_FILE_CTI, QStringLiteral("ctimanager"), QStringLiteral("serverip"),
                              QString(), true),
              QStringLiteral("10.1.1.1"));
    // Any other index is the main file.
    EXPECT_EQ(ReadConfigValue(9, QStringLiteral("SIP"), QStringLiteral("SIPName"), QString(), false),
              QStringLiteral("1001"));
}

// Same fixture as ConfigRead; the saving tests are grouped under their own name.
class ConfigSave : public ConfigRead {};

TEST_F(ConfigSave, DialogSaveLeavesKeysItDoesNotOwnByteForByte)
{
    // The LOG and PANEL text, including a comment line and a plain SKIN value, is not SaveConfig's
    // to change and must survive as an exact prefix.
    const QByteArray log = "[LOG]\r\n" + CipherLine("VERBOSE", QStringLiteral("3"));
    const QByteArray panel = "; written by the installer\r\n[PANEL]\r\n" +
                             CipherLine("LANGUAGE", QStringLiteral("US")) + "SKIN=not cipher\r\n";
    writeFile(CONFIG_FILE_MAIN, log + panel + "[SIP]\r\n" + CipherLine("SIPName", QStringLiteral("old")));
    ASSERT_TRUE(ReadConfig());
    MyConfigInfo.sUserName = QStringLiteral("2002");
    MyConfigInfo.sAuthPassword = QStringLiteral("p\u00E1ss");
    MyConfigInfo.bEnableAGC = true;
    MyConfigInfo.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
    MyConfigInfo.tMediaQOS = QOS_HIGHEST;
    MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod = 0;
    // SaveConfig does not write this, so the reread below gives the default 5.
    MyAppControl.MyTelephonyInfo.nMicVol = 9;  // not the dialog's to save
    ASSERT_TRUE(SaveConfig());

    const QByteArray after = ReadBytes(mainPath());
    EXPECT_TRUE(after.startsWith(log + panel)) << after.toStdString();
    // Records are cleared before rereading so each checked value comes from the file, not from
    // memory.
    ResetConfigRecords();
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.nLogVerbose, 3);
    EXPECT_EQ(MyConfigInfo.sLanguage, QStringLiteral("US"));
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("2002"));
    EXPECT_EQ(MyConfigInfo.sAuthPassword, QStringLiteral("p\u00E1ss"));
    EXPECT_TRUE(MyConfigInfo.bEnableAGC);
    EXPECT_EQ(MyConfigInfo.MyCodecsInfo.tCodec1, CODEC_G711ULAW);
    EXPECT_EQ(MyConfigInfo.tMediaQOS, QOS_HIGHEST);
    EXPECT_EQ(MyConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, 0);
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nMicVol, 5);
    // Every stored value is cipher text.
    for (const TIniEntry &entry : IniListEntries(ParseIniDocument(after))) {
        // SKIN was written as plain text and left alone, so it is the one value that cannot
        // decipher.
        if (entry.sKey == QLatin1String("SKIN"))
            continue;
        QString clear;
        EXPECT_TRUE(DecryptConfigText(entry.sValue, &clear)) << entry.sKey.toStdString();
    }
}

TEST_F(ConfigSave, CloseSaveWritesVolumesAndLastCallsOnly)
{
    // The file holds only SIPName, so everything else starts at its default.
    writeFile(CONFIG_FILE_MAIN, "[SIP]\r\n" + CipherLine("SIPName", QStringLiteral("1001")));
    ASSERT_TRUE(ReadConfig());
    MyAppControl.MyTelephonyInfo.nSpkVol = 8;
    // A volume of 0 is stored and read back as 0, not treated as missing.
    MyAppControl.MyTelephonyInfo.nRingVol = 0;
    MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0] = QStringLiteral("3003");
    MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[10] = QStringLiteral("*98");
    // Changed in memory only; the close save does not write it, so the reread gives "1001".
    MyConfigInfo.sUserName = QStringLiteral("changed but not saved here");
    ASSERT_TRUE(Configuration::SaveGeneralIniCloseApp());

    ResetConfigRecords();
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("1001"));
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nSpkVol, 8);
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nRingVol, 0);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], QStringLiteral("3003"));
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[10], QStringLiteral("*98"));
}

TEST_F(ConfigSave, FailuresReturnFalseAndKeepTheFile)
{
    const QByteArray before = "[SIP]\r\n" + CipherLine("SIPName", QStringLiteral("1001"));
    writeFile(CONFIG_FILE_MAIN, before);

    // The cipher is gone: nothing may be overwritten by an empty value.
    ReleaseConfigCipher();
    // Arguments run file, kind, flag, value, key, section; with the cipher released the write
    // returns false instead of storing an empty value.
    EXPECT_FALSE(WriteConfigValue(CONFIG_FILE_MAIN, 1, false, QStringLiteral("2002"),
                                  QStringLiteral("SIPName"), QStringLiteral("SIP")));
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(Configuration::SaveGeneralIniCloseApp());
    // Neither failed save touched the file.
    EXPECT_EQ(ReadBytes(mainPath()), before);
    // The cipher is restarted so the second part fails for the folder alone.
    StartConfigCipher();

    // The folder cannot hold a temporary file (a file stands in its place).
    const QString lib = sandbox.userDir() + QStringLiteral("Lib");
    // The Lib folder is replaced by a plain file of the same name.
    QDir(lib).removeRecursively();
    WriteBytes(lib, "not a folder");
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(Configuration::SaveGeneralIniCloseApp());
}

TEST_F(ConfigSave, PlainWriteAndKindsStoreTheSameWay)
{
    // Kinds 1 to 3 with the flag set all write the value as given, not enciphered, into a file
    // that did not exist before.
    for (int kind = 1; kind <= 3; ++kind)
        ASSERT_TRUE(WriteConfigValue(CONFIG_FILE_QUEUES, kind, true, QString::number(kind),
                                     QStringLiteral("K%1").arg(kind), QStringLiteral("QUEUE")));
    // The section is created once and the writer ends lines in LF alone, unlike the CRLF files the
    // tests write by hand.
    EXPECT_EQ(ReadBytes(ConfigFilePath(CONFIG_FILE_QUEUES)), QByteArray("[QUEUE]\nK1=1\nK2=2\nK3=3\n"));
}
