// Shared fixture pieces of the configuration tests.
#include "ConfigTestSupport.h"

#include "ConfigCipher.h"
#include "IniDocument.h"
#include "Log.h"
#include "Records.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

// m_root owns the temporary folder; QTemporaryDir removes it with its contents when the sandbox is
// destroyed.
TConfigSandbox::TConfigSandbox() : m_root(new QTemporaryDir)
{
    // Both Lib folders exist beforehand so configuration files can be written into them without
    // creating folders first.
    QDir().mkpath(m_root->path() + QStringLiteral("/app/Lib"));
    QDir().mkpath(m_root->path() + QStringLiteral("/user/Lib"));
    // The variables are set before InitProcessStartValues so the paths it fills into MyAppInfo,
    // which appDir and userDir return, are the sandbox folders.
    qputenv("NUOCONSOLE_APP_DIR", QFile::encodeName(m_root->path() + QStringLiteral("/app")));
    qputenv("NUOCONSOLE_USER_DIR", QFile::encodeName(m_root->path() + QStringLiteral("/user")));
    qunsetenv("NUOCONSOLE_NONINTERACTIVE");
    InitProcessStartValues();
    // Cleared after InitProcessStartValues so settings left by an earlier test in the same process
    // are gone.
    ResetConfigRecords();
    // Every level of the VALIDATE and APP channels is written.
    MyConfigInfo.nLogVerbose = LOG_INTENSIVE;
    // Logging starts only once the folders and the verbosity are in place.
    StartLogging();
    StartConfigCipher();
}

TConfigSandbox::~TConfigSandbox()
{
    // The body runs before m_root is destroyed, so logging stops while its folder still exists.
    StopLogging();
}

QString TConfigSandbox::appDir() const
{
    return MyAppInfo.sAppFilePath;
}

QString TConfigSandbox::userDir() const
{
    return MyAppInfo.sUserHomePath;
}

QString TConfigSandbox::logText() const
{
    // Waits up to 10000 ms for the log writers so lines already logged have reached the files.
    WaitLogIdle(10000);
    QString text;
    const QDir folder(m_root->path() + QStringLiteral("/app/Log"));
    // Files are joined in name order, so every APP_ file comes before every VALIDATE_ file.
    for (const QString &name :
         folder.entryList({QStringLiteral("VALIDATE_*"), QStringLiteral("APP_*")}, QDir::Files, QDir::Name))
        text += DecodeWindows1252(ReadBytes(folder.filePath(name)));
    return text;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Aborts rather than returning, so a test never goes on with a file it believes it wrote.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray CipherLine(const char *key, const QString &clear)
{
    // The line ends in CRLF, matching the hand-written lines of the tests.
    return QByteArray(key) + '=' + EncryptConfigText(clear).toLatin1() + "\r\n";
}

void ResetConfigRecords()
{
    MyConfigInfo = TConfigInfo();
    MyConfigFeaturesInfo = TConfigFeaturesInfo();
    nLanguageIndex = 0;
    TAppControl &control = MyAppControl;
    control.MyTelephonyInfo = TTelephonyInfo();
    control.MyTelephonyParkinglotInfo = TTelephonyParkinglotInfo();
    control.MyTelephonyQueueInfo.nTotalQueue = 0;
    // The queue spaces are cleared field by field, while the peer spaces are emptied as a whole.
    for (TTelephonyQueueSpaceInfo &space : control.MyTelephonyQueueInfo.MyTelephonyQueueSpaceInfo) {
        space.nMyID = 0;
        space.nPBXID = 0;
        space.nCallersInQueue = 0;
        space.sDescription.clear();
    }
    control.MyTelephonyPeerInfo.nTotalTab = 0;
    control.MyTelephonyPeerInfo.nTotalPeer = 0;
    control.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo.clear();
    TClientSocketInfo &tables = control.MyCTIManagerInfo.MyClientSocketInfo;
    tables.vQueueList.clear();
    tables.vPeerList.clear();
    tables.vParkinglotList.clear();
    for (QString &call : MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls)
        call.clear();
}
