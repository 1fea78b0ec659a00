// TValidate.Create and Destroy: the start-up checks and their one error box.
#include "ValidateCreate.h"

#include "AppMessage.h"
#include "AudioDeviceCount.h"
#include "Catalogue.h"
#include "ConfigCipher.h"
#include "ConfigSettings.h"
#include "Configuration.h"
#include "DataFileDigests.h"
#include "LanguageSelection.h"
#include "Log.h"
#include "LogRetention.h"
#include "PanelSetup.h"
#include "Records.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

#include <exception>
#include <optional>

namespace {

// Every log line written during Create carries this source name; Destroy logs under its own.
const QString kSource = QStringLiteral("TValidate.Create");

// Port used when the configured one is outside 1 to 65535, for example 0 or 70000.
constexpr int DEFAULT_SERVER_PORT = 50387;
// Floor for the reconnect timer: a configured 2 becomes 5, while 5 and above are kept.
constexpr int MIN_RECONNECT_SECONDS = 5;

void logCreate(const QString &text, int level)
{
    WriteLog(kSource, LOG_VALIDATE, text, level);
}

// Logs older than KEEPDAYS days go (read just now; the default when unread).
void removeOldLogs()
{
    QStringList failed;
    // The keep-days value comes from the configuration, so Create calls this only after
    // ReadConfig. Names that could not be removed are gathered in failed rather than stopping the
    // loop.
    const QStringList removed = RemoveOldLogFiles(
        GetLogDirectory(), MyConfigInfo.nLogKeepDays, QDate::currentDate(), &failed);
    if (!removed.isEmpty())
        logCreate(QStringLiteral("Logs older than %1 days removed: ")
                          .arg(MyConfigInfo.nLogKeepDays) +
                      removed.join(QStringLiteral(", ")),
                  LOG_NOTICE);
    if (!failed.isEmpty())
        logCreate(QStringLiteral("Old logs that could not be removed: ") +
                      failed.join(QStringLiteral(", ")),
                  LOG_WARNING);
}

// Logs a start-up problem and adds it to the error list.
void report(const QString &text, int level)
{
    logCreate(text, level);
    AddComposedMessage(text);
}

// Hides the window and then requests the end. An exception from the hide hook is swallowed so that
// the end request still runs.
void hideAndEnd(const TStartupHooks &hooks)
{
    try {
        if (hooks.HideMainWindow)
            hooks.HideMainWindow();
    } catch (...) {
        // The end is requested below whether or not the window could be hidden.
    }
    if (hooks.RequestAppEnd)
        hooks.RequestAppEnd();
}

// The count a hook gives, or the sound system's own when the hook is empty
// or answers -1.
int deviceCount(const std::function<int()> &hook, bool output,
                std::optional<TAudioDeviceCounts> &platform)
{
    // A hook answering 0 is taken as it is (no device). Only a negative answer or an empty hook
    // falls back to the platform count.
    if (hook) {
        const int n = hook();
        if (n >= 0)
            return n;
    }
    // platform is shared by the output and input calls, so the sound system is asked at most once.
    // If the output hook answers -1 and the input hook is empty, the first call fills platform and
    // the second reads nCapture from it.
    if (!platform)
        platform = CountAudioDevices();
    return output ? platform->nPlayback : platform->nCapture;
}

// A new user's files are worth a line at the default log level; a failure
// leaves the files missing, which the checks then report.
void logUserConfigSeed(const TUserConfigSeed &seed)
{
    // An empty description means nothing is logged. The level is a warning when the seed had no
    // error and an error otherwise.
    const QString line = DescribeUserConfigSeed(seed);
    if (!line.isEmpty())
        WriteLog(kSource, LOG_APP, line, seed.sError.isEmpty() ? LOG_WARNING : LOG_ERROR);
}

void checkConfigFilesExist()
{
    // Each missing file adds its own message, so three missing files give three entries in the
    // error box.
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file) {
        const QString path = ConfigFilePath(file);
        if (!QFileInfo::exists(path))
            report(CatalogueText(Cat::MSG_0001) + path + CatalogueText(Cat::MSG_0001_END), LOG_ERROR);
    }
}

// The corrections and checks of the values just read.
// What the administrator has not set up for the CTI manager (0021, 0022,
// 0023 collected): alone, they leave a console that works as a phone.
QVector<const TCatalogueEntry *> g_ctiMissing;

// Message 0029: what is missing and the administrator's commands for it.
QString ctiNotConfiguredText()
{
    QStringList missing;
    QString commands;
    // Each command is prefixed with "\r", and mid(1) at the end drops the first one. With the
    // server and the peers missing, the text lists both entries, followed by two command lines
    // separated by one "\r". Any entry other than the server or the queues gets the peers command;
    // checkConfigValues adds only these three.
    for (const TCatalogueEntry *entry : g_ctiMissing) {
        missing << CatalogueText(*entry);
        if (entry == &Cat::UI_CTI_MISSING_SERVER)
            commands += QStringLiteral("\rsudo nuoconsole-config set cti CTIMANAGER SERVERIP <IP>");
        else if (entry == &Cat::UI_CTI_MISSING_QUEUES)
            commands += QStringLiteral(
                "\rsudo nuoconsole-config set queues QUEUE QUEUESLIST <10001,10002,...>");
        else
            commands += QStringLiteral(
                "\rsudo nuoconsole-config set peers PEER PEERSLIST <20001,20002,...>");
    }
    return CatalogueText(Cat::MSG_0029) + missing.join(QStringLiteral(", ")) +
           CatalogueText(Cat::MSG_0029_END) + commands.mid(1);
}

void checkConfigValues()
{
    TConfigInfo &c = MyConfigInfo;
    TConfigCTIManagerInfo &cti = c.MyConfigCTIManagerInfo;
    // A blank or whitespace-only separator becomes "*". This is only logged and not reported, so
    // it never stops start-up.
    if (c.sXFerSeparator.trimmed().isEmpty()) {
        c.sXFerSeparator = QStringLiteral("*");
        logCreate(QStringLiteral("Error Reading Config XFer Separator, Set Default to *"), LOG_VERBOSE);
    }
    // Each CTI gap adds exactly one message and one entry in g_ctiMissing. Create's CTI-only test
    // compares those two counts, so the pairing must be kept.
    if (cti.sServerIP.isEmpty()) {
        logCreate(QStringLiteral("MyConfigInfo.MyConfigCTIManagerInfo.sServerIP is invalid, current "
                                 "value from Config is: ") +
                      cti.sServerIP,
                  LOG_VERBOSE);
        AddComposedMessage(CatalogueText(Cat::MSG_0021));
        g_ctiMissing << &Cat::UI_CTI_MISSING_SERVER;
    }
    // Out-of-range ports are corrected silently: only logged, never added to the error list.
    if (cti.nServerPort < 1 || cti.nServerPort > 65535) {
        cti.nServerPort = DEFAULT_SERVER_PORT;
        logCreate(QStringLiteral("MyConfigInfo.MyConfigCTIManagerInfo.nServerPort is invalid, current "
                                 "value from Config is: ") +
                      QString::number(cti.nServerPort),
                  LOG_VERBOSE);
    }
    if (cti.nServerReconnectTmr < MIN_RECONNECT_SECONDS) {
        cti.nServerReconnectTmr = MIN_RECONNECT_SECONDS;
        logCreate(QStringLiteral("MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr is invalid, "
                                 "current value from Config is: ") +
                      QString::number(cti.nServerReconnectTmr),
                  LOG_VERBOSE);
    }
    if (c.MyConfigQueueInfo.sQueues.isEmpty()) {
        logCreate(QStringLiteral("MyConfigInfo.MyConfigQueueInfo.sQueues is invalid, current value "
                                 "from Config is: ") +
                      c.MyConfigQueueInfo.sQueues,
                  LOG_VERBOSE);
        AddComposedMessage(CatalogueText(Cat::MSG_0022));
        g_ctiMissing << &Cat::UI_CTI_MISSING_QUEUES;
    }
    if (c.MyConfigPeerInfo.sPeers.isEmpty()) {
        logCreate(QStringLiteral("MyConfigInfo.MyConfigPeerInfo.sPeers is invalid, current value from "
                                 "Config is: ") +
                      c.MyConfigPeerInfo.sPeers,
                  LOG_VERBOSE);
        AddComposedMessage(CatalogueText(Cat::MSG_0023));
        g_ctiMissing << &Cat::UI_CTI_MISSING_PEERS;
    }
    // The default parking-lot name comes from the catalogue; like the separator, it is corrected
    // rather than reported.
    if (c.MyConfigParkinglotInfo.sParkinglotName.isEmpty()) {
        c.MyConfigParkinglotInfo.sParkinglotName = CatalogueText(Cat::UI_DEFAULT_NAME);
        logCreate(QStringLiteral("Error Reading Config Parkinglot Name, Set Default to ") +
                      c.MyConfigParkinglotInfo.sParkinglotName,
                  LOG_VERBOSE);
    }
}

void checkDataFiles()
{
    // The skin file (its name plus ".asz") and the DTMF file are read from the "Lib/" folder under
    // the application path and checked against fixed digests. A mismatch is only a warning, but it
    // still adds a message, and any message that is not a CTI gap ends the application.
    const QString lib = MyAppInfo.sAppFilePath + QStringLiteral("Lib/");
    if (!FileMatchesMd5(lib + MyConfigInfo.sSkinName + QStringLiteral(".asz"),
                        QLatin1String(SKIN_FILE_MD5)))
        report(CatalogueText(Cat::MSG_0008), LOG_WARNING);
    if (!FileMatchesMd5(lib + MyConfigInfo.sDTMFFileName, QLatin1String(DTMF_FILE_MD5)))
        report(CatalogueText(Cat::MSG_0011), LOG_WARNING);
}

QString collectedErrors()
{
    QString text = CatalogueText(Cat::ERRORS_FOUND_HEADER);
    // Bounded by both nMsgPos and the list size, so a position beyond the prepared slots never
    // indexes past the list. Each message ends with "\r\n".
    for (int i = 0; i < MyComposedMessage.nMsgPos && i < MyComposedMessage.sMsgs.size(); ++i)
        text += MyComposedMessage.sMsgs[i] + QStringLiteral("\r\n");
    return text;
}

}  // namespace

namespace StartupChecks {

bool Create(const TStartupHooks &hooks)
{
    try {
        logCreate(QStringLiteral("Initializing Validate."), LOG_VERBOSE);
        // Cleared so that a second Create does not count CTI gaps from an earlier run.
        g_ctiMissing.clear();
        // crsAudioControl and crsInHangupProcess live as long as the process.
        MyComposedMessage.nMsgPos = 0;
        MyComposedMessage.sMsgs = QStringList();
        for (int i = 0; i < COMPOSED_MESSAGE_SLOTS; ++i)
            MyComposedMessage.sMsgs.append(QString());

        // The cipher is started before the seed hook and ReadConfig, as the hook's contract
        // requires. A failure is reported, but the checks go on so that every problem is
        // collected.
        if (!StartConfigCipher())
            report(CatalogueText(Cat::MSG_0013), LOG_WARNING);

        TUserConfigSeed seed;
        if (hooks.SeedNewUserFiles)
            seed = hooks.SeedNewUserFiles();
        // The folder is made before the existence check, so the check reports missing files rather
        // than a missing folder.
        MakeConfigFileFolder(CONFIG_FILE_MAIN);
        checkConfigFilesExist();

        if (ReadConfig()) {
            logCreate(QStringLiteral("Success to Read Config File."), LOG_VERBOSE);
            SelectLanguage();
            checkConfigValues();
        } else {
            // The reason (a file too large, damaged, unreadable) tells the
            // administrator which file to look at.
            const QString why = LastConfigError();
            // The reason follows on its own line only when LastConfigError gave one.
            report(CatalogueText(Cat::MSG_0005) +
                       (why.isEmpty() ? QString() : QLatin1Char('\r') + why),
                   LOG_ERROR);
        }
        // Logged only now, after ReadConfig, so that the configured log level applies.
        logUserConfigSeed(seed);
        removeOldLogs();

        std::optional<TAudioDeviceCounts> platform;
        // Zero or a negative count means no usable device.
        if (deviceCount(hooks.CountAudioOutputDevices, true, platform) <= 0)
            report(CatalogueText(Cat::MSG_0003), LOG_WARNING);
        if (deviceCount(hooks.CountAudioInputDevices, false, platform) <= 0)
            report(CatalogueText(Cat::MSG_0004), LOG_WARNING);

        checkDataFiles();

        if (!PanelSetup::SetParkinglotInfo())
            report(CatalogueText(Cat::MSG_0019), LOG_WARNING);
        if (!PanelSetup::SetQueueInfo())
            report(CatalogueText(Cat::MSG_0024), LOG_WARNING);
        if (!PanelSetup::SetPeerInfo())
            report(CatalogueText(Cat::MSG_0025), LOG_WARNING);

        // Only the CTI manager's settings missing (an administrator who has
        // not set it up yet): one message, and the console opens as a phone.
        const bool ctiOnly =
            !g_ctiMissing.isEmpty() && MyComposedMessage.nMsgPos == g_ctiMissing.size();
        // Any collected problem other than the CTI gaps alone: one box shows them all, the window
        // is hidden, and the end is requested.
        if (MyComposedMessage.nMsgPos > 0 && !ctiOnly) {
            ShowAppMessage(MSGKIND_ERROR, collectedErrors());
            hideAndEnd(hooks);
            return false;
        }

        MyWindowComponentInfo.MyMainPageControlResizeInfo.bGeneralResized = false;
        MyWindowComponentInfo.MyMainPageControlResizeInfo.bTelephonyResized = false;
        if (hooks.SetWindowLanguage)
            hooks.SetWindowLanguage();
        if (hooks.StartTimers)
            hooks.StartTimers();
        // The CTI-only path returns true without starting the socket client, so no connection is
        // attempted.
        if (ctiOnly) {
            const QString text = ctiNotConfiguredText();
            logCreate(text, LOG_WARNING);
            ShowAppMessage(MSGKIND_INFO, text);
            if (hooks.ShowCtiNotConfigured)
                hooks.ShowCtiNotConfigured();
            return true;
        }

        const TConfigCTIManagerInfo &cti = MyConfigInfo.MyConfigCTIManagerInfo;
        // An empty StartSocketClient hook counts as success. On failure the end is requested
        // without hiding the window.
        if (hooks.StartSocketClient && !hooks.StartSocketClient(cti.sServerIP, cti.nServerPort)) {
            logCreate(CatalogueText(Cat::MSG_0026), LOG_ERROR);
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0026));
            if (hooks.RequestAppEnd)
                hooks.RequestAppEnd();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        // The exception text is decoded in the local 8-bit encoding and placed between the two
        // parts of message 0006.
        const QString text = CatalogueText(Cat::MSG_0006) + QString::fromLocal8Bit(e.what()) +
                             CatalogueText(Cat::MSG_0006_END);
        logCreate(text, LOG_ERROR);
        ShowAppMessage(MSGKIND_ERROR, text);
        hideAndEnd(hooks);
        return false;
    } catch (...) {
        // Exceptions not derived from std::exception give the same box with a fixed text.
        const QString text = CatalogueText(Cat::MSG_0006) + QStringLiteral("Unknown error") +
                             CatalogueText(Cat::MSG_0006_END);
        logCreate(text, LOG_ERROR);
        ShowAppMessage(MSGKIND_ERROR, text);
        hideAndEnd(hooks);
        return false;
    }
}

void Destroy()
{
    WriteLog(QStringLiteral("TValidate.Destroy"), LOG_VALIDATE, QStringLiteral("Destroying Validate."),
             LOG_VERBOSE);
    try {
        // A failure while releasing the cipher is ignored.
        ReleaseConfigCipher();
    } catch (...) {
        // The process is ending; nothing is left to release the cipher for.
    }
}

}  // namespace StartupChecks
