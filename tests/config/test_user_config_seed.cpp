// SeedNewUserConfig: a new operator's per-user files from the administrator's
// copies or at their defaults; a user with some files is left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AppPaths.h"
#include "ConfigSettings.h"
#include "ConfigTestSupport.h"
#include "Configuration.h"
#include "Records.h"
#include "UserConfigSeed.h"

namespace
{

// The four per-user files, in the order the test expects them in vFromAdmin and vFromDefaults.
// CONFIG_FILE_CTI is left out; the check further down shows it is never made in the user's folder.
const QVector<int> kUserFiles{CONFIG_FILE_MAIN, CONFIG_FILE_QUEUES, CONFIG_FILE_PEERS,
                              CONFIG_FILE_PARKINGLOT};

// What the administrator's copy of a file holds in these tests.
QByteArray adminText(int file)
{
    // The main file's copy carries a SERVERIP line built by CipherLine under [SIP]. Every other
    // copy names its own file, so a copied file can be told apart from a default one.
    if (file == CONFIG_FILE_MAIN)
        return CipherLine("SERVERIP", QStringLiteral("pbx.example.net")).prepend("[SIP]\r\n");
    return "[ADMIN]\r\nFILE=" + ConfigFileName(file).toLatin1() + "\r\n";
}

// The bytes `nuoconsole-config init` writes for a file, made in a folder of its own.
QByteArray defaultText(int file)
{
    // Points sUserHomePath at a throwaway folder, provisions the defaults for that file there,
    // reads the bytes and restores the path. This way the expected default text comes from the
    // same provisioning code without touching the sandbox's user folder. EXPECT_TRUE does not
    // return early, so the path is always restored.
    QTemporaryDir other;
    const QString saved = MyAppInfo.sUserHomePath;
    MyAppInfo.sUserHomePath = other.path() + QStringLiteral("/");
    EXPECT_TRUE(ProvisionConfigDefaults(file));
    const QByteArray bytes = ReadBytes(ConfigFilePath(file));
    MyAppInfo.sUserHomePath = saved;
    return bytes;
}

QString adminPath(int file)
{
    return AdminConfigFolder() + ConfigFileName(file);
}

mode_t ModeOf(const QString &path)
{
    // Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails. A
    // missing path therefore never equals 0600 or 0700.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// newUser is the bNewUser that SeedNewUserConfig must report for this arrangement of files.
struct SeedCase {
    const char *name;
    QVector<int> adminHas;  // the administrator's copies
    QVector<int> userHas;   // the user's files before the start
    bool newUser;
};

void PrintTo(const SeedCase &c, std::ostream *os)
{
    *os << c.name;
}

}  // namespace

// A Portuguese locale: the language the defaults already have.
void UseLocale(const char *lang)
{
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are cleared to let LANG alone pick
    // the locale.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", lang);
}

class UserConfigSeed : public ::testing::TestWithParam<SeedCase>
{
protected:
    void SetUp() override { UseLocale("pt_BR.UTF-8"); }
    TConfigSandbox sandbox;
};

TEST_P(UserConfigSeed, MakesANewUsersFilesAndLeavesOthersAlone)
{
    const SeedCase &c = GetParam();
    for (int file : c.adminHas) {
        WriteBytes(adminPath(file), adminText(file));
        // As the package ships them: readable by every user's first start.
        QFile::setPermissions(adminPath(file), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
    }
    // Marker content for files the user already has; they must come out byte for byte unchanged.
    const QByteArray own = "[OWN]\r\nKEPT=1\r\n";
    for (int file : c.userHas) WriteBytes(ConfigFilePath(file), own);

    const TUserConfigSeed seed = SeedNewUserConfig();
    EXPECT_EQ(seed.bNewUser, c.newUser);
    EXPECT_TRUE(seed.sError.isEmpty()) << seed.sError.toStdString();
    QStringList fromAdmin;
    QStringList fromDefaults;
    // Each file falls into one of four cases. The user's own file is kept; for an existing user, a
    // missing file stays missing; for a new user, the file is the administrator's copy when there
    // is one, and otherwise the defaults.
    for (int file : kUserFiles) {
        const QString name = ConfigFileName(file);
        const QByteArray bytes = ReadBytes(ConfigFilePath(file));
        if (c.userHas.contains(file)) {
            EXPECT_EQ(bytes, own) << name.toStdString();
        } else if (!c.newUser) {
            EXPECT_FALSE(QFileInfo::exists(ConfigFilePath(file))) << name.toStdString();
        } else if (c.adminHas.contains(file)) {
            EXPECT_EQ(bytes, adminText(file)) << name.toStdString();
            fromAdmin << name;
        } else {
            EXPECT_EQ(bytes, defaultText(file)) << name.toStdString();
            fromDefaults << name;
        }
    }
    // Both lists follow the order of kUserFiles, since the expected lists are built in that order.
    EXPECT_EQ(seed.vFromAdmin, fromAdmin);
    EXPECT_EQ(seed.vFromDefaults, fromDefaults);
    // The administrator's file is never a per-user one.
    EXPECT_EQ(QFileInfo::exists(ConfigFilePath(CONFIG_FILE_CTI)),
              c.adminHas.contains(CONFIG_FILE_CTI));
    if (c.newUser) {
        // A seeded set must load as a complete configuration.
        EXPECT_TRUE(ReadConfig()) << LastConfigError().toStdString();
        // The copy with the SIP password is the user's alone, in a folder of theirs alone.
        EXPECT_EQ(ModeOf(ConfigFilePath(CONFIG_FILE_MAIN)), 0600u);
        EXPECT_EQ(ModeOf(MyAppInfo.sUserHomePath), 0700u);
        // Seeding reads the administrator's files without changing their mode, so later users can
        // still seed from them.
        for (int file : c.adminHas)
            EXPECT_TRUE(QFile::permissions(adminPath(file)) & QFile::ReadOther)
                << "the administrator's copy lost its mode";
    }
}

// A user counts as new only when none of the four files exists. A single file of the user's own
// means nothing is created, even when administrator copies are present.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserConfigSeed,
    ::testing::Values(
        SeedCase{"NothingAnywhereGivesDefaults", {}, {}, true},
        SeedCase{"AdministratorsListsAreCopied",
                 {CONFIG_FILE_CTI, CONFIG_FILE_QUEUES, CONFIG_FILE_PEERS, CONFIG_FILE_PARKINGLOT},
                 {},
                 true},
        SeedCase{"AdministratorsMainFileToo", {CONFIG_FILE_MAIN, CONFIG_FILE_PEERS}, {}, true},
        SeedCase{"OneFileOfTheUserLeftAlone", {CONFIG_FILE_QUEUES}, {CONFIG_FILE_PEERS}, false},
        SeedCase{"OnlyTheMainFileLeftAlone", {}, {CONFIG_FILE_MAIN}, false}),
    [](const ::testing::TestParamInfo<SeedCase> &info) { return std::string(info.param.name); });

// Under a Spanish locale with two administrator copies, the description names the user folder,
// then the copied files with their source folder, then the files given defaults and the language
// taken from the locale. That language is also written to the main file.
TEST(UserConfigSeedLog, SaysWhatWasMadeAndFromWhere)
{
    TConfigSandbox sandbox;
    UseLocale("es_ES.UTF-8");
    WriteBytes(adminPath(CONFIG_FILE_QUEUES), adminText(CONFIG_FILE_QUEUES));
    WriteBytes(adminPath(CONFIG_FILE_PEERS), adminText(CONFIG_FILE_PEERS));
    const TUserConfigSeed seed = SeedNewUserConfig();
    EXPECT_EQ(
        DescribeUserConfigSeed(seed),
        QStringLiteral("Settings of a new user created in ") + sandbox.userDir() +
            QStringLiteral("Lib/: Config_Queues.ini, Config_Peers.ini copied from ") +
            sandbox.appDir() +
            QStringLiteral("Lib/; Config_Main.ht, Config_Parkinglot.ini with default values "
                           "(language ES from the locale)"));
    EXPECT_EQ(ReadConfigValue(CONFIG_FILE_MAIN, QStringLiteral("PANEL"), QStringLiteral("LANGUAGE"),
                              QString(), false),
              QStringLiteral("ES"));
    // A second start finds the files: nothing new, nothing said.
    EXPECT_TRUE(DescribeUserConfigSeed(SeedNewUserConfig()).isEmpty());
}

TEST(UserConfigSeedLocale, PortugueseAndSpanishLocalesChooseTheirLanguageOthersEnglish)
{
    // pt_* locales give BR and es_* locales give ES. Everything else, including C, C.UTF-8 and an
    // empty value, gives US.
    const std::pair<const char *, const char *> rows[] = {
        {"pt_BR.UTF-8", "BR"}, {"pt_PT", "BR"}, {"es_ES.UTF-8", "ES"}, {"es_AR", "ES"},
        {"en_US.UTF-8", "US"}, {"C.UTF-8", "US"}, {"C", "US"},       {"", "US"},
        {"fr_FR", "US"}};
    for (const auto &[locale, language] : rows)
        EXPECT_EQ(LanguageForLocale(QLatin1String(locale)), QLatin1String(language)) << locale;
}

// A user who started before the administrator filled the lists in gets them
// at the next start; a list of their own is never replaced.
TEST(UserConfigSeedLog, EmptyListsFollowTheAdministratorsOnceFilledIn)
{
    TConfigSandbox sandbox;
    UseLocale("C.UTF-8");
    // The first start copies the administrator's queue list while it is still empty.
    const QByteArray emptyQueues = "[QUEUE]\r\nQUEUESLIST=\r\n";
    const QByteArray ownPeers = "[PEER]\r\nPEERSLIST=20009\r\n";
    WriteBytes(adminPath(CONFIG_FILE_QUEUES), emptyQueues);
    ASSERT_TRUE(SeedNewUserConfig().bNewUser);
    // The user fills in a peer list of their own, and a second start then reports nothing.
    WriteBytes(ConfigFilePath(CONFIG_FILE_PEERS), ownPeers);
    EXPECT_TRUE(DescribeUserConfigSeed(SeedNewUserConfig()).isEmpty());

    const QByteArray filled = "[QUEUE]\r\nQUEUESLIST=10001,10002\r\n";
    WriteBytes(adminPath(CONFIG_FILE_QUEUES), filled);
    WriteBytes(adminPath(CONFIG_FILE_PEERS), "[PEER]\r\nPEERSLIST=20001\r\n");
    // Once the administrator fills both lists, only the user's empty queue list is replaced and
    // reported in vRefreshed; the user's own peer list stays.
    const TUserConfigSeed seed = SeedNewUserConfig();
    EXPECT_EQ(seed.vRefreshed, QStringList{QStringLiteral("Config_Queues.ini")});
    EXPECT_EQ(ReadBytes(ConfigFilePath(CONFIG_FILE_QUEUES)), filled);
    EXPECT_EQ(ReadBytes(ConfigFilePath(CONFIG_FILE_PEERS)), ownPeers);
    EXPECT_EQ(DescribeUserConfigSeed(seed),
              QStringLiteral("Config_Queues.ini replaced by the administrator's copies in ") +
                  sandbox.appDir() + QStringLiteral("Lib/ (their lists were empty)"));
}

// A dangling symlink at the parking-lot path, which QFileInfo::exists reports as absent, still
// marks the user as an existing one, so nothing is created.
TEST(UserConfigSeedLog, LinkToNothingIsNotANewUser)
{
    TConfigSandbox sandbox;
    ASSERT_TRUE(QFile::link(sandbox.userDir() + QStringLiteral("gone.ini"),
                            ConfigFilePath(CONFIG_FILE_PARKINGLOT)));
    EXPECT_FALSE(SeedNewUserConfig().bNewUser);
    EXPECT_FALSE(QFileInfo::exists(ConfigFilePath(CONFIG_FILE_MAIN)));
}

// Failures leave no half set behind and say why; a file (not a folder) in
// the way stops even root.
struct SeedFailure {
    // arrange sets up the failure before the seed runs; why must appear somewhere in sError.
    const char *name;
    void (*arrange)();
    const char *why;
};

void PrintTo(const SeedFailure &c, std::ostream *os)
{
    *os << c.name;
}

class UserConfigSeedFailure : public ::testing::TestWithParam<SeedFailure>
{
protected:
    TConfigSandbox sandbox;
};

TEST_P(UserConfigSeedFailure, LeavesNothingAndSaysWhy)
{
    // A fatal assertion inside arrange ends only arrange, not the test.
    GetParam().arrange();
    const TUserConfigSeed seed = SeedNewUserConfig();
    EXPECT_TRUE(seed.bNewUser);
    EXPECT_TRUE(seed.sError.contains(QLatin1String(GetParam().why))) << seed.sError.toStdString();
    // On failure neither list names a file, and isFile confirms that no per-user file is left
    // behind, including files made before the failure.
    EXPECT_TRUE(seed.vFromAdmin.isEmpty() && seed.vFromDefaults.isEmpty());
    for (int file : kUserFiles)
        EXPECT_FALSE(QFileInfo(ConfigFilePath(file)).isFile())
            << ConfigFileName(file).toStdString();
    const QString line = DescribeUserConfigSeed(seed);
    // A failure's description opens with this prefix, followed by the reason.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Settings of a new user could not be created in ") +
                                sandbox.userDir() + QStringLiteral("Lib/: ")))
        << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserConfigSeedFailure,
    ::testing::Values(SeedFailure{"UserFolderCannotBeMade",
                                  [] {
                                      // The folder path ends with a separator, so chopped(1) names
                                      // the folder itself. A plain file placed there makes
                                      // creating the folder fail.
                                      const QString lib = ConfigFileFolder(CONFIG_FILE_MAIN);
                                      ASSERT_TRUE(QDir(lib).removeRecursively());
                                      WriteBytes(lib.chopped(1), "not a folder");
                                  },
                                  "cannot create the folder"},
                      SeedFailure{"AdministratorsCopyUnreadable",
                                  [] {
                                      // Config_Main.ht and Config_Queues.ini are made first, then
                                      // undone.
                                      WriteBytes(adminPath(CONFIG_FILE_QUEUES),
                                                 adminText(CONFIG_FILE_QUEUES));
                                      // A folder at the administrator's peers path makes that copy
                                      // unreadable. The main and queues files have already been
                                      // made by then, so they must be undone.
                                      ASSERT_TRUE(QDir().mkpath(adminPath(CONFIG_FILE_PEERS)));
                                  },
                                  "is a folder"}),
    [](const ::testing::TestParamInfo<SeedFailure> &info) { return std::string(info.param.name); });
