// Faults of the configuration files found by probing nuoconsole-config, the
// administrator's tool over the same reader and writer as the console:
// files that made reading quadratic, text the files cannot hold, folder
// names that are not UTF-8, a damaged main file written into, temporary
// files left by a killed save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ConsoleSandbox.h"
#include "FileNameCodec.h"

namespace
{

const QString kBin = QStringLiteral(NUO_BIN_DIR);

struct ToolRun {
    bool finished = false;  // within the time allowed
    int code = -1;
    QString out, err;
};

// Runs nuoconsole-config; a run that does not end within timeoutMs is killed
// (a hang is what some of these faults were).
ToolRun RunTool(const QProcessEnvironment &env, const QStringList &args, int timeoutMs = 20000)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(kBin + QStringLiteral("/nuoconsole-config"), args);
    ToolRun run;
    run.finished = tool.waitForFinished(timeoutMs);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    run.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

class ConfigFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(box.IsValid());
        QString failed;
        ASSERT_TRUE(box.ConfigureAll({{"init"},
                                      {"set", "peers", "PEER", "PEERSLIST", "20001"},
                                      {"set", "main", "SIP", "SIPDisplayName", "Recepção"}},
                                     &failed))
            << failed.toStdString();
    }
    QString lib() const { return box.UserDir() + QStringLiteral("/Lib/"); }

    ConsoleSandbox box{kBin};
};

// Lines the old reader searched past the end of, each to the end of the file.
struct LargeFileCase {
    const char *name;
    QByteArray line;
    int bytes;
    bool refused;  // over the size limit
};

void PrintTo(const LargeFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class LargeFiles : public ConfigFaults, public ::testing::WithParamInterface<LargeFileCase>
{
};

TEST_P(LargeFiles, AreReadWithoutStallingAndOversizedOnesRefusedByName)
{
    const LargeFileCase &c = GetParam();
    const QString peers = lib() + QStringLiteral("Config_Peers.ini");
    QByteArray text = ReadBytes(peers);
    text.reserve(c.bytes + text.size());
    while (text.size() < c.bytes) text += c.line;
    ASSERT_TRUE(WriteBytes(peers, text));
    // Far more than a linear read takes; the old reader needed minutes.
    const ToolRun run = RunTool(box.env, {"get", "peers", "PEER", "PEERSLIST"}, 15000);
    ASSERT_TRUE(run.finished) << "nuoconsole-config stalled on " << c.bytes << " bytes";
    if (c.refused) {
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(peers + QStringLiteral(" is too large")))
            << run.err.toStdString();
    } else {
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("20001\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LargeFiles,
    ::testing::Values(LargeFileCase{"LinesWithoutEquals2MB", "abcdefghij\n", 2 << 20, false},
                      LargeFileCase{"OpenSectionHeaders2MB", "[abcdefghi\n", 2 << 20, false},
                      LargeFileCase{"Over16MB", "abcdefghij\n", 17 << 20, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigFaults, TextOutsideWindows1252IsRefusedNamingTheCharacters)
{
    const QByteArray before = ReadBytes(lib() + QStringLiteral("Config_Main.ht"));
    const ToolRun run = RunTool(
        box.env, {"set", "main", "SIP", "SIPDisplayName", QStringLiteral("José Łukasz 中文")});
    EXPECT_EQ(run.code, 2);
    for (const char *name : {"\"Ł\" (U+0141)", "\"中\" (U+4E2D)", "\"文\" (U+6587)"})
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(name))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("\"é\"")));
    EXPECT_EQ(ReadBytes(lib() + QStringLiteral("Config_Main.ht")), before);
    EXPECT_EQ(RunTool(box.env, {"get", "main", "SIP", "SIPDisplayName"}).out,
              QStringLiteral("Recepção\n"));
    // Text Windows-1252 holds is stored as before.
    EXPECT_EQ(RunTool(box.env, {"set", "main", "SIP", "SIPDisplayName", "José €"}).code, 0);
    EXPECT_EQ(RunTool(box.env, {"get", "main", "SIP", "SIPDisplayName"}).out,
              QStringLiteral("José €\n"));
}

TEST_F(ConfigFaults, UserFolderNamedInLatin1IsTheFolderWritten)
{
    // Folder names are bytes: "café" in Latin-1 is not UTF-8.
    const QByteArray folder = QFile::encodeName(box.UserDir()) + "/caf\xe9";
    QProcessEnvironment env = box.env;
    env.insert(QStringLiteral("NUOCONSOLE_USER_DIR"), QFile::decodeName(folder));
    const ToolRun init = RunTool(env, {"init"});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_EQ(::access((folder + "/Lib/Config_Main.ht").constData(), F_OK), 0);
    EXPECT_NE(::access((QFile::encodeName(box.UserDir()) + "/caf\xef\xbf\xbd").constData(), F_OK),
              0);
    ASSERT_EQ(RunTool(env, {"set", "main", "SIP", "SIPName", "2001"}).code, 0);
    EXPECT_EQ(RunTool(env, {"get", "main", "SIP", "SIPName"}).out, QStringLiteral("2001\n"));
    // The same folder given as an option.
    QProcessEnvironment plain = box.env;
    plain.remove(QStringLiteral("NUOCONSOLE_USER_DIR"));
    EXPECT_EQ(
        RunTool(plain, {"--user-dir", QFile::decodeName(folder), "get", "main", "SIP", "SIPName"})
            .out,
        QStringLiteral("2001\n"));
}

struct DamageCase {
    const char *name;
    std::function<QByteArray(const QByteArray &good)> damage;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedMainFile : public ConfigFaults, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedMainFile, IsReportedAndNeverWrittenInto)
{
    const QString main = lib() + QStringLiteral("Config_Main.ht");
    const QByteArray damaged = GetParam().damage(ReadBytes(main));
    ASSERT_TRUE(WriteBytes(main, damaged));
    const ToolRun set = RunTool(box.env, {"set", "main", "APP", "MIC_VOL", "3"});
    EXPECT_EQ(set.code, 1);
    EXPECT_TRUE(set.err.contains(main + QStringLiteral(" is damaged: "))) << set.err.toStdString();
    EXPECT_EQ(ReadBytes(main), damaged);
    const ToolRun get = RunTool(box.env, {"get", "main", "NETWORK", "SIPPort"});
    EXPECT_EQ(get.code, 1);
    EXPECT_TRUE(get.err.contains(QStringLiteral(" is damaged: "))) << get.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedMainFile,
    ::testing::Values(DamageCase{"RandomBytes",
                                 [](const QByteArray &) {
                                     QByteArray bytes;
                                     quint32 x = 12345;
                                     for (int i = 0; i < 4096; ++i) {
                                         x = x * 1103515245u + 12345u;
                                         bytes += char(x >> 24);
                                     }
                                     return bytes;
                                 }},
                      DamageCase{
                          "CutInHalf",
                          // Cut inside a value, wherever the keys fall.
                          [](const QByteArray &good) {
                              return good.left(good.indexOf('=', good.size() / 2) + 7);
                          }},
                      DamageCase{
                          "CutRightAfterTheEqualsSign",
                          // The last line is "KEY=" with no value and no line break
                          // (the first key line after the middle; values hold '=' too).
                          [](const QByteArray &good) {
                              int start = good.indexOf('\n', good.size() / 2) + 1;
                              while (start > 0 && start < good.size() &&
                                     (good[start] == '[' || good[start] == '\r' ||
                                      good[start] == '\n'))
                                  start = good.indexOf('\n', start) + 1;
                              return good.left(good.indexOf('=', start) + 1);
                          }},
                      DamageCase{"TextOfAnotherProgram",
                                 [](const QByteArray &good) {
                                     return good + "<html><body>gateway timeout</body></html>\n";
                                 }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigFaults, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextSave)
{
    const QString dead = lib() + QStringLiteral(".Config_Main.ht.tmp-AbC123");
    const QString live = lib() + QStringLiteral(".Config_Main.ht.tmp-LiVe01");
    const QString foreign = lib() + QStringLiteral(".Config_Main.ht.tmp-notours-keep");
    for (const QString &path : {dead, live, foreign})
        ASSERT_TRUE(WriteBytes(path, "[APP]\nMIC_VOL=half"));
    // A save still under way elsewhere holds the lock on its file.
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const ToolRun run = RunTool(box.env, {"set", "main", "APP", "MIC_VOL", "3"});
    ::close(fd);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(RunTool(box.env, {"get", "main", "APP", "MIC_VOL"}).out, QStringLiteral("3\n"));
}

}  // namespace

int main(int argc, char **argv)
{
    // The test names folders in bytes, as the programs under test do.
    UseByteExactFileNames();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
