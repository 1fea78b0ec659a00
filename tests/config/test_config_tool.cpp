// The administrators' tool nuoconsole-config, run as a separate program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QProcess>

#include "ConfigCipher.h"
#include "ConfigSettings.h"
#include "ConfigTestSupport.h"
#include "Configuration.h"
#include "Records.h"

namespace
{

// The umask can only be read by setting it, so this sets 022 and then restores the previous mask
// that `umask` returned. For example, a mask of 022 gives an expected file mode of 0666 & ~022 =
// 0644.
mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// `code` stays -1 when `run` returns `{}` after a timeout. The same -1 marks an abnormal exit,
// although in that case the captured output is still filled in.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

}  // namespace

class ConfigTool : public ::testing::Test
{
protected:
    TConfigSandbox sandbox;

    // The sandbox folders are passed with `--app-dir` and `--user-dir` before the caller's
    // arguments. This makes the tool work on the same files that `ConfigFilePath` and `ReadConfig`
    // use in this process. Both output streams are decoded as UTF-8.
    ToolRun run(const QStringList &args)
    {
        QProcess tool;
        tool.setProgram(QStringLiteral(NUO_CONFIG_TOOL));
        tool.setArguments(QStringList{QStringLiteral("--app-dir"), sandbox.appDir(),
                                      QStringLiteral("--user-dir"), sandbox.userDir()} +
                          args);
        tool.start();
        // Waits at most 60000 ms. On a timeout the result is a default `ToolRun`: code -1 and
        // empty output.
        if (!tool.waitForFinished(60000))
            return {};
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }
};

TEST_F(ConfigTool, InitWritesEveryKeyAtItsDefaultAndKeepsExistingValues)
{
    // The CTI file exists beforehand with only SERVERIP, so `init` must add the missing keys and
    // leave this one alone.
    WriteBytes(ConfigFilePath(CONFIG_FILE_CTI), "[CTIMANAGER]\nSERVERIP=10.9.9.9\n");
    const ToolRun init = run({QStringLiteral("init")});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    // `init` reports one "N keys added" line per file. Here the CTI file reports 2.
    EXPECT_TRUE(init.out.contains(QStringLiteral("Config_CTI.ini: 2 keys added")))
        << init.out.toStdString();

    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.sServerIP, QStringLiteral("10.9.9.9"));
    // Each definition is checked both for its value and for being written into its file. Peer-name
    // settings and the preset SERVERIP are skipped.
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.tType == SETTING_PEER_NAMES || def.sKey == QLatin1String("SERVERIP"))
            continue;
        // A fresh console can call: the codec order every PBX speaks.
        QString expected = def.sDefault;
        if (def.sKey == QLatin1String("CODEC_1"))
            expected = QStringLiteral("G711 U-LAW");
        else if (def.sKey == QLatin1String("CODEC_2"))
            expected = QStringLiteral("G711 A-LAW");
        EXPECT_EQ(ConfigSettingValueText(def), expected) << def.sKey.toStdString();
        // Present in the file, not merely defaulted.
        const QString marker = QStringLiteral("\x01missing");
        // `ReadConfigValue` returns the given default when the key is absent, so getting the
        // marker back means `init` never wrote the key. The marker starts with the control
        // character \x01, a value no written setting is expected to hold.
        EXPECT_NE(ReadConfigValue(def.nFile, def.sSection, def.sKey, marker, true), marker)
            << def.sKey.toStdString();
    }

    // Run again: nothing to add, nothing changed.
    const QByteArray main = ReadBytes(ConfigFilePath(CONFIG_FILE_MAIN));
    // A second `init` must report 0 added for the main file and leave its bytes unchanged.
    const ToolRun again = run({QStringLiteral("init")});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("Config_Main.ht: 0 keys added")));
    EXPECT_EQ(ReadBytes(ConfigFilePath(CONFIG_FILE_MAIN)), main);
}

// Each row starts from a deleted main file, stores its codec list with `set` as CODEC_1, CODEC_2
// and so on, then runs `init`. The default order is written only when every stored codec is empty.
// The third row shows that a single codec in position 3 counts as configured, so CODEC_1 and
// CODEC_2 stay empty.
TEST_F(ConfigTool, InitGivesACodecOrderOnlyWhereNoCodecIsConfigured)
{
    struct TRow {
        const char *name;
        QStringList codecs;  // CODEC_1.. as stored before init; empty list: no keys
        const char *codec1;
        const char *codec2;
    };
    const TRow rows[] = {
        {"keys present but empty", {"", "", "", "", ""}, "G711 U-LAW", "G711 A-LAW"},
        {"a configured order stays", {"G729", "iLBC"}, "G729", "iLBC"},
        {"one codec in a later position stays", {"", "", "GSM 6.10"}, "", ""},
    };
    for (const TRow &row : rows) {
        QFile::remove(ConfigFilePath(CONFIG_FILE_MAIN));
        for (int i = 0; i < row.codecs.size(); ++i)
            ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("CODECS"),
                           QStringLiteral("CODEC_%1").arg(i + 1), row.codecs[i]})
                          .code,
                      0)
                << row.name;
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0) << row.name;
        // The default "?" tells an absent key apart from a present empty one. An expected ""
        // therefore means the key exists with no value.
        EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("CODECS"),
                                  QStringLiteral("CODEC_1"), QStringLiteral("?"), false),
                  QLatin1String(row.codec1))
            << row.name;
        EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("CODECS"),
                                  QStringLiteral("CODEC_2"), QStringLiteral("?"), false),
                  QLatin1String(row.codec2))
            << row.name;
    }
}

// Section and key are given in lower case, yet the file holds "[SIP]\nSIPAuthPassword=". Names are
// thus matched without regard to case and written in the spelling the file shows.
TEST_F(ConfigTool, SetAndGetGoThroughTheCipherForTheMainFile)
{
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("sip"),
                   QStringLiteral("sipauthpassword"), QStringLiteral("s3cr\u00E9t")})
                  .code,
              0);
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("PANEL"),
                   QStringLiteral("LANGUAGE"), QStringLiteral("ES")})
                  .code,
              0);
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("ADVANCED"),
                   QStringLiteral("EnableAGC"), QStringLiteral("true")})
                  .code,
              0);
    const QByteArray stored = ReadBytes(ConfigFilePath(CONFIG_FILE_MAIN));
    // The password's plain text does not appear in the stored bytes, yet `get` and `ReadConfig`
    // both return it, including the non-ASCII é.
    EXPECT_FALSE(stored.contains("s3cr"));
    EXPECT_TRUE(stored.contains("[SIP]\nSIPAuthPassword="));

    const ToolRun get = run({QStringLiteral("get"), QStringLiteral("main"), QStringLiteral("SIP"),
                             QStringLiteral("SIPAuthPassword")});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, QStringLiteral("s3cr\u00E9t\n"));
    // A key that was never set prints its default, here 5060, followed by a newline.
    const ToolRun unset = run({QStringLiteral("get"), QStringLiteral("main"),
                               QStringLiteral("NETWORK"), QStringLiteral("SIPPort")});
    EXPECT_EQ(unset.out, QStringLiteral("5060\n"));

    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyConfigInfo.sAuthPassword, QStringLiteral("s3cr\u00E9t"));
    EXPECT_EQ(MyConfigInfo.sLanguage, QStringLiteral("ES"));
    EXPECT_TRUE(MyConfigInfo.bEnableAGC);

    const ToolRun list = run({QStringLiteral("list"), QStringLiteral("main")});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.contains(QStringLiteral("[PANEL]\nLANGUAGE=ES\n")))
        << list.out.toStdString();
    // The boolean "true" given to `set` is shown as -1 by `list`.
    EXPECT_TRUE(list.out.contains(QStringLiteral("EnableAGC=-1\n")));
}

TEST_F(ConfigTool, PlainFilesAndExtensionNames)
{
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("peers"), QStringLiteral("PEER"),
                   QStringLiteral("PEERSLIST"), QStringLiteral("20001,20002")})
                  .code,
              0);
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("peers"), QStringLiteral("PEER"),
                   QStringLiteral("nome_peer_20002"), QStringLiteral("Portaria")})
                  .code,
              0);
    // The peers file is compared as raw text, so it holds plain values with LF line ends. The
    // lower-case key "nome_peer_20002" is accepted and written upper-cased.
    EXPECT_EQ(ReadBytes(ConfigFilePath(CONFIG_FILE_PEERS)),
              QByteArray("[PEER]\nPEERSLIST=20001,20002\nNOME_PEER_20002=Portaria\n"));
    const ToolRun list = run({QStringLiteral("list"), QStringLiteral("peers")});
    EXPECT_EQ(list.out,
              QStringLiteral("[PEER]\nPEERSLIST=20001,20002\nNOME_PEER_20002=Portaria\n"));
}

// `name` becomes the test-name suffix, `code` is the expected exit code, and `message` is a
// substring that stderr must contain.
struct BadInput {
    const char *name;
    QStringList args;
    int code;
    const char *message;
};

// Makes gtest show a failing case as the tool's command line instead of a dump of the struct's
// bytes.
void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.args.join(QLatin1Char(' ')).toStdString();
}

class ConfigToolErrors : public ConfigTool, public ::testing::WithParamInterface<BadInput>
{
};

// Every bad input must exit with its code, explain on stderr and print nothing to stdout.
TEST_P(ConfigToolErrors, ExplainAndExitNonZero)
{
    const BadInput &c = GetParam();
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// Usage and validation errors exit with 2. Only `list` of an absent file exits with 1. SERVERIP
// exists, but not under [PEER], so it is an unknown key there. "g729" is refused only for its
// letter case, since "G729" is accepted in an earlier test.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigToolErrors,
    ::testing::Values(
        BadInput{"no_command", {}, 2, "no command given"},
        BadInput{"unknown_command", {"frob"}, 2, "unknown command 'frob'"},
        BadInput{"unknown_file", {"get", "other", "A", "B"}, 2, "unknown file 'other'"},
        BadInput{"unknown_key",
                 {"get", "cti", "CTIMANAGER", "SERVERPROT"},
                 2,
                 "unknown key [CTIMANAGER] SERVERPROT in Config_CTI.ini"},
        BadInput{"wrong_section", {"set", "cti", "PEER", "SERVERIP", "x"}, 2, "unknown key"},
        BadInput{"bad_integer",
                 {"set", "cti", "CTIMANAGER", "SERVERPORT", "abc"},
                 2,
                 "'abc' is not a valid integer value"},
        BadInput{"bad_boolean",
                 {"set", "main", "SIP", "RegisterToProxy", "maybe"},
                 2,
                 "'maybe' is not a valid boolean value"},
        BadInput{
            "bad_codec", {"set", "main", "CODECS", "CODEC_1", "g729"}, 2, "letter case matters"},
        BadInput{"too_few_words",
                 {"set", "cti", "CTIMANAGER", "SERVERIP"},
                 2,
                 "usage: nuoconsole-config set FILE SECTION KEY VALUE"},
        BadInput{"unknown_option", {"--verbose", "init"}, 2, "Unknown option 'verbose'"},
        BadInput{"list_missing_file", {"list", "queues"}, 1, "does not exist"},
        BadInput{"line_break",
                 {"set", "queues", "QUEUE", "NOME_FILA_1", "a\nb"},
                 2,
                 "must not contain line breaks"}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

// Config_Main.ht holds the SIP password: written 0600 (also over an older
// 0644 file) in a folder of the user's alone; the plain lists keep the umask's mode.
TEST_F(ConfigTool, TheMainFileIsTheOwnersAloneAndSetSaysWhereItWrote)
{
    const QString main = ConfigFilePath(CONFIG_FILE_MAIN);
    // The main file is prepared with the permissive modes 0644, and its folder with 0755. The
    // `set` below must tighten the file to 0600 and both folders to 0700.
    WriteBytes(main, "[LOG]\r\n");
    ::chmod(QFile::encodeName(main).constData(), 0644);
    ::chmod(QFile::encodeName(sandbox.userDir()).constData(), 0755);
    const ToolRun set = run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("SIP"),
                             QStringLiteral("SIPAuthPassword"), QStringLiteral("s3cret")});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    // The output names the full path, section and key, but never the value.
    EXPECT_EQ(set.out, main + QStringLiteral(": [SIP] SIPAuthPassword set\n"));
    EXPECT_FALSE(set.out.contains(QStringLiteral("s3cret")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(main).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const QString &folder : {sandbox.userDir(), sandbox.userDir() + QStringLiteral("Lib")}) {
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
    }

    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("queues"), QStringLiteral("QUEUE"),
                   QStringLiteral("QUEUESLIST"), QStringLiteral("10001")})
                  .code,
              0);
    ASSERT_EQ(::stat(QFile::encodeName(ConfigFilePath(CONFIG_FILE_QUEUES)).constData(), &st), 0);
    // A plain list file gets the usual creation mode, 0666 less the umask. With umask 022 that is
    // 0644.
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~currentUmask());
}

TEST_F(ConfigTool, HelpAndValuesThatLookLikeOptions)
{
    // `--help` exits 0 and prints the usage on stdout.
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("set FILE SECTION KEY VALUE")));
    // After the command a leading "-" is a value, not an option.
    ASSERT_EQ(run({QStringLiteral("set"), QStringLiteral("main"), QStringLiteral("SIP"),
                   QStringLiteral("BindToListenIP"), QStringLiteral("-1")})
                  .code,
              0);
    // The stored "-1" comes back unchanged, confirming that it was taken as the value.
    EXPECT_EQ(run({QStringLiteral("get"), QStringLiteral("main"), QStringLiteral("SIP"),
                   QStringLiteral("BindToListenIP")})
                  .out,
              QStringLiteral("-1\n"));
}
