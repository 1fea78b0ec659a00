// StartupChecks::Create: the start-up checks, their corrections and the one error box.
#include "AppMessage.h"
#include "Catalogue.h"
#include "ConfigCipher.h"
#include "ConfigSettings.h"
#include "ConfigTestSupport.h"
#include "Configuration.h"
#include "Records.h"
#include "ValidateCreate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the message UI. Every box is recorded with its kind and text; message boxes answer
// ID_OK and choice dialogs answer 0. Plain boxes are recorded with kind -1 so they can never pass
// as error boxes.
class FakePresenter : public IMessagePresenter {
public:
    struct Box {
        int kind;
        QString text;
    };
    QVector<Box> boxes;

    int showMessageBox(int kind, const QString &, const QString &text) override
    {
        boxes.append({kind, text});
        return ID_OK;
    }
    int showChoiceDialog(const QString &, const QString &, const QStringList &) override { return 0; }
    void showPlainBox(const QString &text) override { boxes.append({-1, text}); }
};

// Catalogue text at language index 0, the one in use while the main file keeps its default
// language. Tests that set LANGUAGE=US use index 1 instead.
QString cat(const TCatalogueEntry &entry)
{
    return CatalogueText(entry, 0);
}

// The full message 0001 for one missing file: its opening text, then the path, then its closing
// text.
QString missing(const QString &path)
{
    return cat(Cat::MSG_0001) + path + cat(Cat::MSG_0001_END);
}

}  // namespace

// Each hook only counts or records its call. outputDevices, inputDevices and socketStarts can be
// changed before Create to drive the device and socket checks.
class ValidateCreate : public ::testing::Test {
protected:
    TConfigSandbox sandbox;
    FakePresenter presenter;
    TStartupHooks hooks;
    int hidden = 0;
    int endRequested = 0;
    int windowLanguage = 0;
    int timers = 0;
    QVector<QPair<QString, int>> connects;
    int outputDevices = 2;
    int inputDevices = 1;
    bool socketStarts = true;
    int ctiNotConfigured = 0;

    void SetUp() override
    {
        // Boxes shown during Create reach presenter only while it is installed here.
        SetMessagePresenter(&presenter);
        hooks.HideMainWindow = [this] { ++hidden; };
        hooks.RequestAppEnd = [this] { ++endRequested; };
        hooks.SetWindowLanguage = [this] {
            ++windowLanguage;
            return true;
        };
        hooks.StartTimers = [this] {
            ++timers;
            return true;
        };
        // Records the address and port of each connection attempt, and reports success or failure
        // according to socketStarts.
        hooks.StartSocketClient = [this](const QString &ip, int port) {
            connects.append({ip, port});
            return socketStarts;
        };
        hooks.CountAudioOutputDevices = [this] { return outputDevices; };
        hooks.CountAudioInputDevices = [this] { return inputDevices; };
        hooks.ShowCtiNotConfigured = [this] { ++ctiNotConfigured; };
        provisionWorkingConfiguration();
    }

    void TearDown() override
    {
        // Destroy runs first, and the presenter is removed before this fixture, and presenter with
        // it, is destroyed. No later box can then reach a dead object.
        StartupChecks::Destroy();
        SetMessagePresenter(nullptr);
    }

    // Every file at its defaults plus what a console needs to start, and the
    // shipped skin and sounds in the program's Lib folder.
    void provisionWorkingConfiguration()
    {
        // Writing the files needs the cipher to be running.
        StartConfigCipher();
        for (int file = 0; file < CONFIG_FILE_COUNT; ++file)
            ASSERT_TRUE(ProvisionConfigDefaults(file));
        set(CONFIG_FILE_MAIN, "LOG", "VERBOSE", QStringLiteral("3"));
        set(CONFIG_FILE_CTI, "CTIMANAGER", "SERVERIP", QStringLiteral("127.0.0.1"));
        set(CONFIG_FILE_QUEUES, "QUEUE", "QUEUESLIST", QStringLiteral("10001"));
        set(CONFIG_FILE_PEERS, "PEER", "PEERSLIST", QStringLiteral("20001,20002"));
        set(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", "NOME", QStringLiteral("Estacionamento"));
        // The shipped skin and sound files are copied from the build's data folder; the skin and
        // key-tone checks compare against these copies.
        const QDir shipped(QStringLiteral(NUO_BUILD_DATA_DIR));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), sandbox.appDir() + QStringLiteral("Lib/") + name);
        ReleaseConfigCipher();  // Create starts it itself
    }

    void set(int file, const char *section, const char *key, const QString &value)
    {
        // The second argument is true for every file except the main one.
        ASSERT_TRUE(WriteConfigValues(file, file != CONFIG_FILE_MAIN,
                                      {{QLatin1String(section), QLatin1String(key), value}}));
    }

    // Writes a main-file value while the cipher is released.
    void setMain(const char *section, const char *key, const QString &value)
    {
        StartConfigCipher();
        set(CONFIG_FILE_MAIN, section, key, value);
        ReleaseConfigCipher();
    }

    // Expects exactly one box, of error kind, and returns its text. With no box it returns an
    // empty string instead of reading past the end.
    QString onlyBox()
    {
        EXPECT_EQ(presenter.boxes.size(), 1);
        if (presenter.boxes.isEmpty())
            return QString();
        EXPECT_EQ(presenter.boxes[0].kind, MSGKIND_ERROR);
        return presenter.boxes[0].text;
    }

    // The state of a start that stopped at the checks: the end was requested and the window hidden
    // once each, with no connection, no window language and no timers.
    void expectEndedWithoutNetwork()
    {
        EXPECT_EQ(endRequested, 1);
        EXPECT_EQ(hidden, 1);
        EXPECT_TRUE(connects.isEmpty());
        EXPECT_EQ(windowLanguage, 0);
        EXPECT_EQ(timers, 0);
    }

    bool logged(const QString &line) { return sandbox.logText().contains(line); }
};

TEST_F(ValidateCreate, WorkingConfigurationStartsWithoutABox)
{
    // A complete configuration passes with no box, sets the window language and starts the timers
    // once each, and connects once to the configured address on the default port.
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    EXPECT_EQ(endRequested, 0);
    EXPECT_EQ(windowLanguage, 1);
    EXPECT_EQ(timers, 1);
    ASSERT_EQ(connects.size(), 1);
    EXPECT_EQ(connects[0], qMakePair(QStringLiteral("127.0.0.1"), 50387));
    // The configured lists produce one queue, two extensions and a first parking space of 701.
    EXPECT_EQ(MyAppControl.MyTelephonyQueueInfo.nTotalQueue, 1);
    EXPECT_EQ(MyAppControl.MyTelephonyPeerInfo.nTotalPeer, 2);
    EXPECT_EQ(MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[0].nPBXID, 701);
    EXPECT_TRUE(logged(QStringLiteral("VERBOSE[003] TValidate.Create: Success to Read Config File.")));
    EXPECT_TRUE(logged(QStringLiteral("TValidate.Create: Set Default Language to BR.")));
}

// Both removed files are reported in one box. The missing-file lines come first, in file order,
// followed by the messages for what those files would have supplied, each line ending in CRLF.
TEST_F(ValidateCreate, MissingCtiAndPeersFilesGiveOneBoxAndNoNetwork)
{
    const QString cti = ConfigFilePath(CONFIG_FILE_CTI);
    const QString peers = ConfigFilePath(CONFIG_FILE_PEERS);
    ASSERT_TRUE(QFile::remove(cti));
    ASSERT_TRUE(QFile::remove(peers));
    EXPECT_FALSE(StartupChecks::Create(hooks));
    // Without those files there is no CTI address (0021) and no extension list (0023).
    EXPECT_EQ(onlyBox(), cat(Cat::ERRORS_FOUND_HEADER) + missing(cti) + QStringLiteral("\r\n") +
                             missing(peers) + QStringLiteral("\r\n") + cat(Cat::MSG_0021) +
                             QStringLiteral("\r\n") + cat(Cat::MSG_0023) + QStringLiteral("\r\n"));
    // The CTI file lives in the program's folder, while the peers file lives in the user's folder.
    EXPECT_TRUE(cti.startsWith(sandbox.appDir() + QStringLiteral("Lib/")));
    EXPECT_TRUE(peers.startsWith(sandbox.userDir() + QStringLiteral("Lib/")));
    expectEndedWithoutNetwork();
    EXPECT_TRUE(logged(QStringLiteral("ERROR[000] TValidate.Create: ") + missing(peers)));
}

// Create recreates the user's Lib folder. Without a SeedNewUserFiles hook, every per-user file is
// then reported missing.
TEST_F(ValidateCreate, FreshUserFolderListsEveryMissingFileInOrder)
{
    QDir(sandbox.userDir()).removeRecursively();
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_TRUE(QFileInfo(sandbox.userDir() + QStringLiteral("Lib")).isDir());
    const QString box = onlyBox();
    // Each file's message must appear after the previous one. last starts at -1, so a message that
    // is absent, whose indexOf is -1, also fails.
    int last = -1;
    for (int file : {CONFIG_FILE_MAIN, CONFIG_FILE_QUEUES, CONFIG_FILE_PEERS, CONFIG_FILE_PARKINGLOT}) {
        const int at = box.indexOf(missing(ConfigFilePath(file)));
        EXPECT_GT(at, last) << ConfigFileName(file).toStdString();
        last = at;
    }
    expectEndedWithoutNetwork();
}

// The console's own wiring: a new user whose administrator left copies of
// the per-user files starts as if the files had always been there.
TEST_F(ValidateCreate, NewUsersFilesAreMadeBeforeTheChecks)
{
    // Moving the four per-user files into the program's Lib folder turns them into the
    // administrator's copies.
    for (int file :
         {CONFIG_FILE_MAIN, CONFIG_FILE_QUEUES, CONFIG_FILE_PEERS, CONFIG_FILE_PARKINGLOT})
        ASSERT_TRUE(QFile::rename(ConfigFilePath(file), sandbox.appDir() + QStringLiteral("Lib/") +
                                                            ConfigFileName(file)));
    // Only this test sets the seeding hook. Create runs it before the checks, so the copies are in
    // place when the checks run, and the seed's description is logged as a warning.
    hooks.SeedNewUserFiles = [] { return SeedNewUserConfig(); };
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    EXPECT_EQ(MyAppControl.MyTelephonyPeerInfo.nTotalPeer, 2);
    EXPECT_TRUE(
        logged(QStringLiteral("WARNING[001] TValidate.Create: Settings of a new user created in ") +
               sandbox.userDir() +
               QStringLiteral("Lib/: Config_Main.ht, Config_Queues.ini, "
                              "Config_Peers.ini, Config_Parkinglot.ini copied from ") +
               sandbox.appDir() + QStringLiteral("Lib/")));
}

// stored is the SERVERPORT text, used is the port Create must connect with, and corrected says
// whether the replacement is logged.
struct PortCase {
    const char *stored;
    int used;
    bool corrected;
};

void PrintTo(const PortCase &c, std::ostream *os)
{
    *os << "SERVERPORT=" << c.stored;
}

class ValidatePort : public ValidateCreate, public ::testing::WithParamInterface<PortCase> {};

// A port outside 1..65535 is replaced by the default port, with a log line but no box. The bounds
// 1 and 65535 themselves are kept.
TEST_P(ValidatePort, OutOfRangePortIsReplacedSilently)
{
    const PortCase &c = GetParam();
    set(CONFIG_FILE_CTI, "CTIMANAGER", "SERVERPORT", QString::fromLatin1(c.stored));
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    ASSERT_EQ(connects.size(), 1);
    EXPECT_EQ(connects[0].second, c.used);
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.nServerPort, c.used);
    EXPECT_EQ(logged(QStringLiteral("TValidate.Create: MyConfigInfo.MyConfigCTIManagerInfo.nServerPort "
                                    "is invalid, current value from Config is: 50387")),
              c.corrected);
}

INSTANTIATE_TEST_SUITE_P(Ports, ValidatePort,
                         ::testing::Values(PortCase{"0", 50387, true}, PortCase{"70000", 50387, true},
                                           PortCase{"-1", 50387, true}, PortCase{"65536", 50387, true},
                                           PortCase{"65535", 65535, false}, PortCase{"1", 1, false}),
                         [](const ::testing::TestParamInfo<PortCase> &info) {
                             // Test names may hold only letters, digits and underscores. A leading
                             // '-' therefore becomes "minus" and is skipped by adding the bool to
                             // the pointer, so "-1" gives "stored_minus1".
                             return "stored_" + std::string(info.param.stored[0] == '-' ? "minus" : "") +
                                    std::string(info.param.stored + (info.param.stored[0] == '-'));
                         });

// Each bad value is corrected and logged without a box: a reconnect time of 2 becomes 5, a
// separator of only spaces becomes "*", and an empty parking-lot name gets its default.
TEST_F(ValidateCreate, ShortReconnectTimeAndEmptyNamesAreCorrected)
{
    set(CONFIG_FILE_CTI, "CTIMANAGER", "RECONNECTTMR", QStringLiteral("2"));
    set(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", "NOME", QString());
    setMain("OTHER_OPTIONS", "XFer_Separator", QStringLiteral("   "));
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    EXPECT_EQ(MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr, 5);
    EXPECT_EQ(MyConfigInfo.sXFerSeparator, QStringLiteral("*"));
    EXPECT_EQ(MyConfigInfo.MyConfigParkinglotInfo.sParkinglotName, QStringLiteral("Padr\u00E3o"));
    EXPECT_TRUE(logged(QStringLiteral("TValidate.Create: MyConfigInfo.MyConfigCTIManagerInfo."
                                      "nServerReconnectTmr is invalid, current value from Config is: 5")));
    EXPECT_TRUE(logged(QStringLiteral("TValidate.Create: Error Reading Config XFer Separator, Set Default to *")));
    EXPECT_TRUE(logged(
        QStringLiteral("TValidate.Create: Error Reading Config Parkinglot Name, Set Default to Padr\u00E3o")));
}

// Unlike an out-of-range port, text that is not a number ends the start. The conversion error is
// placed inside message 0006, and the box and the error log carry the same text.
TEST_F(ValidateCreate, MalformedPortEndsWithMessage0006)
{
    set(CONFIG_FILE_CTI, "CTIMANAGER", "SERVERPORT", QStringLiteral("abc"));
    EXPECT_FALSE(StartupChecks::Create(hooks));
    const QString text = QStringLiteral("0006 - Erro: 'abc' is not a valid integer value durante a "
                                        "inicializa\u00E7\u00E3o do processo de Validate.");
    EXPECT_EQ(onlyBox(), text);
    expectEndedWithoutNetwork();
    EXPECT_TRUE(logged(QStringLiteral("ERROR[000] TValidate.Create: ") + text));
}

TEST_F(ValidateCreate, MalformedBooleanInTheMainFileEndsWithMessage0006)
{
    // A main-file value that is not a boolean ends the start with message 0006 in the same way.
    setMain("URLREQUEST", "Enabled", QStringLiteral("sim"));
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), cat(Cat::MSG_0006) + QStringLiteral("'sim' is not a valid boolean value") +
                             cat(Cat::MSG_0006_END));
    expectEndedWithoutNetwork();
}

// Only the CTI manager's settings missing (an administrator who has not set
// it up yet): one message naming them and the commands, no error box, and the
// console goes on as a phone without connecting.
TEST_F(ValidateCreate, OnlyTheCtiSettingsMissingGiveOneMessageAndAPhone)
{
    set(CONFIG_FILE_CTI, "CTIMANAGER", "SERVERIP", QStringLiteral("  "));
    set(CONFIG_FILE_QUEUES, "QUEUE", "QUEUESLIST", QString());
    set(CONFIG_FILE_PEERS, "PEER", "PEERSLIST", QString());
    // With LANGUAGE=US, the expected message below is built from catalogue index 1.
    setMain("PANEL", "LANGUAGE", QStringLiteral("US"));
    // Create still succeeds. The three missing settings are named in one info box, joined by ", "
    // between the two parts of message 0029, and followed by one command per setting, separated by
    // CR. The not-configured hook runs once, the language and timers start, and no connection is
    // tried.
    EXPECT_TRUE(StartupChecks::Create(hooks));
    const QString text =
        CatalogueText(Cat::MSG_0029, 1) +
        QStringLiteral("the CTI manager's address, the list of queues, the list of extensions") +
        CatalogueText(Cat::MSG_0029_END, 1) +
        QStringLiteral("sudo nuoconsole-config set cti CTIMANAGER SERVERIP <IP>\r"
                       "sudo nuoconsole-config set queues QUEUE QUEUESLIST <10001,10002,...>\r"
                       "sudo nuoconsole-config set peers PEER PEERSLIST <20001,20002,...>");
    ASSERT_EQ(presenter.boxes.size(), 1);
    EXPECT_EQ(presenter.boxes[0].kind, MSGKIND_INFO);
    EXPECT_EQ(presenter.boxes[0].text, text);
    EXPECT_EQ(ctiNotConfigured, 1);
    EXPECT_EQ(endRequested, 0);
    EXPECT_EQ(windowLanguage, 1);
    EXPECT_EQ(timers, 1);
    EXPECT_TRUE(connects.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("WARNING[001] TValidate.Create: ") + text));
    // The empty queue list is also logged as invalid.
    EXPECT_TRUE(logged(QStringLiteral("TValidate.Create: MyConfigInfo.MyConfigQueueInfo.sQueues is "
                                      "invalid, current value from Config is: ")));
}

// With anything else wrong the collected box is shown as before, the CTI
// settings among its lines, and the console ends.
TEST_F(ValidateCreate, CtiSettingsWithOtherProblemsStayInTheCollectedBox)
{
    set(CONFIG_FILE_PEERS, "PEER", "PEERSLIST", QString());
    // A missing input device, on top of the empty extension list, sends the start down the error
    // path: one collected box, and the not-configured hook never runs.
    inputDevices = 0;
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), cat(Cat::ERRORS_FOUND_HEADER) + cat(Cat::MSG_0023) + QStringLiteral("\r\n") +
                             cat(Cat::MSG_0004) + QStringLiteral("\r\n"));
    EXPECT_EQ(ctiNotConfigured, 0);
    expectEndedWithoutNetwork();
}

TEST_F(ValidateCreate, MessagesAfterTheLanguageChoiceFollowIt)
{
    // The language chosen in the main file applies to messages collected after it is read, so the
    // box uses index 1.
    setMain("PANEL", "LANGUAGE", QStringLiteral("US"));
    set(CONFIG_FILE_QUEUES, "QUEUE", "QUEUESLIST", QString());
    outputDevices = 0;
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), CatalogueText(Cat::ERRORS_FOUND_HEADER, 1) + CatalogueText(Cat::MSG_0022, 1) +
                             QStringLiteral("\r\n") + CatalogueText(Cat::MSG_0003, 1) +
                             QStringLiteral("\r\n"));
    // Default names stay Portuguese: they were read before the choice.
    EXPECT_EQ(MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName[0], QStringLiteral("Fila 1"));
}

TEST_F(ValidateCreate, MissingAudioDevicesAreCollected)
{
    // Missing output and input devices give messages 0003 and 0004, in that order; 0004 is also
    // logged as a warning.
    outputDevices = 0;
    inputDevices = 0;
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), cat(Cat::ERRORS_FOUND_HEADER) + cat(Cat::MSG_0003) + QStringLiteral("\r\n") +
                             cat(Cat::MSG_0004) + QStringLiteral("\r\n"));
    expectEndedWithoutNetwork();
    EXPECT_TRUE(logged(QStringLiteral("WARNING[001] TValidate.Create: ") + cat(Cat::MSG_0004)));
}

TEST_F(ValidateCreate, ChangedSkinAndMissingKeyToneAreCollected)
{
    // Appending to the shipped skin changes its bytes, which gives message 0008. Removing the
    // key-tone file gives 0011.
    QFile skin(sandbox.appDir() + QStringLiteral("Lib/SkinNuo.asz"));
    ASSERT_TRUE(skin.open(QIODevice::Append));
    skin.write("/* edited */\n");
    skin.close();
    ASSERT_TRUE(QFile::remove(sandbox.appDir() + QStringLiteral("Lib/DTMF.wav")));
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), cat(Cat::ERRORS_FOUND_HEADER) + cat(Cat::MSG_0008) + QStringLiteral("\r\n") +
                             cat(Cat::MSG_0011) + QStringLiteral("\r\n"));
}

TEST_F(ValidateCreate, OtherSkinNameIsNotTheShippedSkin)
{
    // Other.asz is made as a byte-for-byte copy of the shipped skin, so the skin check is passed
    // by content rather than by name.
    setMain("PANEL", "SKIN", QStringLiteral("Other"));
    QFile::copy(sandbox.appDir() + QStringLiteral("Lib/SkinNuo.asz"),
                sandbox.appDir() + QStringLiteral("Lib/Other.asz"));
    setMain("OTHER_OPTIONS", "DTMF_FILENAME", QStringLiteral("Beep.wav"));
    EXPECT_FALSE(StartupChecks::Create(hooks));
    // Same bytes under another name pass; another key-tone file does not.
    EXPECT_EQ(onlyBox(), cat(Cat::ERRORS_FOUND_HEADER) + cat(Cat::MSG_0011) + QStringLiteral("\r\n"));
}

// A path that exists but is a folder is reported under message 0005 rather than as a missing file,
// and it ends the start.
TEST_F(ValidateCreate, UnreadableConfigurationGivesMessage0005)
{
    const QString queues = ConfigFilePath(CONFIG_FILE_QUEUES);
    ASSERT_TRUE(QFile::remove(queues));
    ASSERT_TRUE(QDir().mkpath(queues));  // exists, but cannot be read as a file
    EXPECT_FALSE(StartupChecks::Create(hooks));
    const QString box = onlyBox();
    // The message names the file and what is wrong with it.
    EXPECT_TRUE(box.startsWith(cat(Cat::ERRORS_FOUND_HEADER) + cat(Cat::MSG_0005) +
                               QLatin1Char('\r') + queues + QStringLiteral(" is a folder\r\n")))
        << box.toStdString();
    expectEndedWithoutNetwork();
}

// A bad queue entry is not fatal. Create starts with 10001 and 10003 at positions 0 and 2, leaves
// position 1 empty, and logs the entry.
TEST_F(ValidateCreate, QueueListWithABadEntryStartsWithTwoQueues)
{
    set(CONFIG_FILE_QUEUES, "QUEUE", "QUEUESLIST", QStringLiteral("10001, abc, 10003"));
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    const TTelephonyQueueInfo &queues = MyAppControl.MyTelephonyQueueInfo;
    EXPECT_EQ(queues.nTotalQueue, 2);
    EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[0].nPBXID, 10001);
    EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[1].nPBXID, 0);
    EXPECT_EQ(queues.MyTelephonyQueueSpaceInfo[2].nPBXID, 10003);
    EXPECT_TRUE(logged(QStringLiteral("Error: 'abc' is not a valid integer value during SetQueueInfo "
                                      "Process ( abc).")));
}

TEST_F(ValidateCreate, SocketThatCannotStartEndsWithMessage0026)
{
    // The socket hook reports failure after one connection attempt. The box carries message 0026
    // alone, without the collected-errors header, and the end is requested.
    socketStarts = false;
    EXPECT_FALSE(StartupChecks::Create(hooks));
    EXPECT_EQ(onlyBox(), cat(Cat::MSG_0026));
    EXPECT_EQ(endRequested, 1);
    EXPECT_EQ(connects.size(), 1);
    EXPECT_TRUE(logged(QStringLiteral("ERROR[000] TValidate.Create: ") + cat(Cat::MSG_0026)));
}

// Hooks left unset count as succeeding. Only the two device counters are given here, both
// returning 1, so the device checks pass.
TEST_F(ValidateCreate, EmptyHooksCountAsSuccess)
{
    TStartupHooks empty;
    empty.CountAudioOutputDevices = [] { return 1; };
    empty.CountAudioInputDevices = [] { return 1; };
    EXPECT_TRUE(StartupChecks::Create(empty));
    EXPECT_TRUE(presenter.boxes.isEmpty());
}

TEST_F(ValidateCreate, DestroyReleasesTheCipher)
{
    // EncryptConfigText gives a non-empty result while the cipher started by Create is running,
    // and an empty one once Destroy has released it.
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_FALSE(EncryptConfigText(QStringLiteral("x")).isEmpty());
    StartupChecks::Destroy();
    EXPECT_TRUE(EncryptConfigText(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("TValidate.Destroy: Destroying Validate.")));
}

// The administrator's path end to end: the tool provisions, the checks pass.
TEST_F(ValidateCreate, FilesWrittenByTheToolStartTheConsole)
{
    // Every file is removed, so only what the configuration tool writes is read.
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file)
        QFile::remove(ConfigFilePath(file));
    // The tool receives the sandbox's program and user folders on its command line.
    const QStringList base{QStringLiteral("--app-dir"), sandbox.appDir(), QStringLiteral("--user-dir"),
                           sandbox.userDir()};
    const QList<QStringList> commands{
        {QStringLiteral("init")},
        {QStringLiteral("set"), QStringLiteral("cti"), QStringLiteral("CTIMANAGER"), QStringLiteral("SERVERIP"),
         QStringLiteral("192.0.2.10")},
        {QStringLiteral("set"), QStringLiteral("cti"), QStringLiteral("CTIMANAGER"),
         QStringLiteral("SERVERPORT"), QStringLiteral("5038")},
        {QStringLiteral("set"), QStringLiteral("queues"), QStringLiteral("QUEUE"), QStringLiteral("QUEUESLIST"),
         QStringLiteral("10001,10002")},
        {QStringLiteral("set"), QStringLiteral("peers"), QStringLiteral("PEER"), QStringLiteral("PEERSLIST"),
         QStringLiteral("20001")},
    };
    // Each command runs as a separate process and must exit with 0; when one fails, the joined
    // command is printed.
    for (const QStringList &command : commands)
        ASSERT_EQ(QProcess::execute(QStringLiteral(NUO_CONFIG_TOOL), base + command), 0) << command.join(' ').toStdString();
    // The checks pass on the tool's files and connect with the address and port the tool set.
    ASSERT_TRUE(StartupChecks::Create(hooks));
    EXPECT_TRUE(presenter.boxes.isEmpty());
    ASSERT_EQ(connects.size(), 1);
    EXPECT_EQ(connects[0], qMakePair(QStringLiteral("192.0.2.10"), 5038));
    EXPECT_EQ(MyAppControl.MyTelephonyQueueInfo.nTotalQueue, 2);
}

// The real console for a new user whose administrator provisioned nothing:
// the user's files are made with their defaults, the administrator's are
// still missing, all said in one box (seen through the echo), then a clean
// exit without waiting for anyone.
TEST(ConsoleStartup, FreshUserFolderShowsTheCollectedBoxAndExits)
{
    // Runs the built console as a process inside a temporary root. The root holds a program folder
    // with an empty Lib and a runtime folder only its owner can enter, and the user folder is left
    // for the console to make.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir().mkpath(root.path() + QStringLiteral("/app/Lib"));
    QDir().mkpath(root.path() + QStringLiteral("/run"));
    QFile::setPermissions(root.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUOCONSOLE_APP_DIR"), root.path() + QStringLiteral("/app"));
    env.insert(QStringLiteral("NUOCONSOLE_USER_DIR"), root.path() + QStringLiteral("/user"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path() + QStringLiteral("/run"));
    // Messages are echoed to standard error and the console does not wait for input, so the box
    // can be read from stderr and the run ends by itself.
    env.insert(QStringLiteral("NUOCONSOLE_MESSAGE_ECHO"), QStringLiteral("1"));
    env.insert(QStringLiteral("NUOCONSOLE_NONINTERACTIVE"), QStringLiteral("1"));
    // The offscreen platform lets the GUI start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A new user's language comes from the locale: Portuguese here.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(QStringLiteral(NUO_CONSOLE), QStringList());
    // Waits up to 120 seconds; the console must then exit normally with code 0.
    ASSERT_TRUE(console.waitForFinished(120000));
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(console.exitCode(), 0);
    const QString err = QString::fromUtf8(console.readAllStandardError());
    // The echo writes CR and LF as two-character escapes, hence the doubled backslashes.
    const QString header = QStringLiteral("MSG error Os seguintes erros foram encontrados: \\r\\n\\r\\n");
    // Exactly one error box is shown.
    EXPECT_EQ(err.count(QStringLiteral("MSG error ")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(header +
                             QStringLiteral("0001 - Arquivo de configura\u00E7\u00E3o n\u00E3o "
                                            "encontrado (") +
                             root.path() + QStringLiteral("/app/Lib/Config_CTI.ini).")))
        << err.toStdString();
    // The collected box also carries messages 0021, 0022 and 0023, each starting a line.
    for (const char *message : {"\\n0021 - ", "\\n0022 - ", "\\n0023 - "})
        EXPECT_TRUE(err.contains(QLatin1String(message))) << message << err.toStdString();
    // Only the CTI file is reported missing, because the console made the user's four files with
    // defaults before the checks, as the loop below confirms.
    EXPECT_EQ(err.count(QStringLiteral("0001 - ")), 1) << err.toStdString();
    for (const char *name :
         {"Config_Main.ht", "Config_Queues.ini", "Config_Peers.ini", "Config_Parkinglot.ini"})
        EXPECT_TRUE(
            QFileInfo(root.path() + QStringLiteral("/user/Lib/") + QLatin1String(name)).isFile())
            << name;
}
