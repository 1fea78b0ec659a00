// Atomic replacement of configuration files.
#include "ConfigFileStore.h"
#include "ConfigSettings.h"
#include "ConfigTestSupport.h"
#include "Configuration.h"
#include "Log.h"
#include "Records.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Installed in the forked child as the config write interrupt hook, which the test's own comment
// places between the temporary file being written and the rename. `_exit(42)` ends the child at
// once, without running exit handlers. The distinct code 42 lets `ExitedWithCode(42)` tell a crash
// at the hook apart from the child's own `_exit(0)`, which is reached only if the hook never
// fired.
void crashBeforeRename()
{
    _exit(42);
}

// Lists the temporary files a write leaves behind, matched by the pattern ".*.tmp-*".
// `QDir::Hidden` is required because these names begin with a dot, and `QDir` skips such entries
// unless it is asked for hidden files.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

class ConfigStore : public ::testing::Test {
protected:
    TConfigSandbox sandbox;
};

// The process dies after the new contents are on disk in the temporary file
// but before the rename: the old file must be whole, every key still there.
TEST_F(ConfigStore, CrashBetweenWriteAndRenameKeepsTheOldFile)
{
    // "fast" forks right here, so the child writes into this test's folder;
    // the log writers are stopped first so that no other thread exists.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Known old values, mic volume 3 and last call "1234", go on disk first so that the crashed
    // save has something to damage.
    MyAppControl.MyTelephonyInfo.nMicVol = 3;
    MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0] = QStringLiteral("1234");
    ASSERT_TRUE(Configuration::SaveGeneralIniCloseApp());
    ASSERT_TRUE(WriteConfigValue(CONFIG_FILE_MAIN, 1, false, QStringLiteral("1001"),
                                 QStringLiteral("SIPName"), QStringLiteral("SIP")));
    const QString path = ConfigFilePath(CONFIG_FILE_MAIN);
    // The exact bytes are kept so that the check after the crash is byte for byte, not just value
    // by value.
    const QByteArray before = ReadBytes(path);
    StopLogging();

    // Only the child changes the values to 9 and "9999" and saves, and the hook kills it before
    // the rename. The empty regex accepts any stderr output.
    EXPECT_EXIT(
        {
            SetConfigWriteInterruptHook(crashBeforeRename);
            MyAppControl.MyTelephonyInfo.nMicVol = 9;
            MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0] = QStringLiteral("9999");
            Configuration::SaveGeneralIniCloseApp();
            _exit(0);
        },
        ::testing::ExitedWithCode(42), "");

    EXPECT_EQ(ReadBytes(path), before);
    // Exactly one temporary file remains, the one the killed child wrote, which shows the crash
    // happened after the temporary file existed.
    EXPECT_EQ(leftovers(sandbox.userDir() + QStringLiteral("Lib")).size(), 1);
    // The parent never held the child's values, so the records are cleared and `ReadConfig`
    // reloads them; the values checked below therefore come from disk, not memory.
    ResetConfigRecords();
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nMicVol, 3);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], QStringLiteral("1234"));
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("1001"));

    // The next save goes through untroubled by the crash's leftover.
    MyAppControl.MyTelephonyInfo.nMicVol = 7;
    // A second save must succeed even with the stale temporary file still present in the folder.
    ASSERT_TRUE(Configuration::SaveGeneralIniCloseApp());
    ResetConfigRecords();
    ASSERT_TRUE(ReadConfig());
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nMicVol, 7);
    EXPECT_EQ(MyConfigInfo.sUserName, QStringLiteral("1001"));
}

// The file starts with mode 0640, set explicitly. A rename puts a new inode in place, so the mode
// only survives if the writer carries it over. Masking with 07777 compares the permission, setuid,
// setgid and sticky bits.
TEST_F(ConfigStore, WriteLeavesNoTemporaryFileAndKeepsPermissions)
{
    const QString path = sandbox.appDir() + QStringLiteral("Lib/Config_CTI.ini");
    WriteBytes(path, "[CTIMANAGER]\nSERVERIP=1\n");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(WriteConfigFileAtomically(path, "[CTIMANAGER]\nSERVERIP=2\n", &error))
        << error.toStdString();
    EXPECT_EQ(ReadBytes(path), QByteArray("[CTIMANAGER]\nSERVERIP=2\n"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(leftovers(sandbox.appDir() + QStringLiteral("Lib")).isEmpty());
}

// Renaming a new file over the link path would replace the link itself with a regular file. Here
// the link must stay a link, and its target must receive the new contents.
TEST_F(ConfigStore, WritingThroughALinkUpdatesTheLinkedFile)
{
    const QString real = sandbox.appDir() + QStringLiteral("real.ini");
    const QString link = sandbox.appDir() + QStringLiteral("Lib/Config_CTI.ini");
    WriteBytes(real, "[A]\nk=1\n");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WriteConfigFileAtomically(link, "[A]\nk=2\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), QByteArray("[A]\nk=2\n"));
}

TEST_F(ConfigStore, ReadsMissingAsEmptyAndReportsUnreadable)
{
    // Starts out non-empty so that the test can see a missing file clear the buffer, not merely
    // leave it untouched.
    QByteArray bytes = "stale";
    QString error;
    EXPECT_TRUE(ReadConfigFileBytes(sandbox.appDir() + QStringLiteral("nothing.ini"), &bytes, &error));
    EXPECT_TRUE(bytes.isEmpty());
    // "Lib" is a directory, so reading it fails with a non-empty error text, unlike a file that
    // does not exist.
    EXPECT_FALSE(ReadConfigFileBytes(sandbox.appDir() + QStringLiteral("Lib"), &bytes, &error));
    EXPECT_FALSE(error.isEmpty());
}
