// nuoconsole-cti-replay: runs the console's own CTI stream code over the
// bytes of a file and prints every panel update and the final tables, for
// administrators who need to see why a panel shows what it shows.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "CommandLine.h"
#include "ConfigSettings.h"
#include "Configuration.h"
#include "CtiEventStream.h"
#include "CtiTraceView.h"
#include "PanelSetup.h"
#include "Records.h"

namespace
{

// Reports a problem with the input under the tool's name and returns the exit status
// RefuseCommandLine gives.
int Fail(const QString &text)
{
    return RefuseCommandLine(QStringLiteral("nuoconsole-cti-replay"), text);
}

// Reads one setting of the configured files into its field.
bool ReadSetting(const QString &key, QString *error)
{
    // Finds the first setting whose key matches exactly, letter case included. Its value is read
    // as plain text, or the default when not set, and applied. An exception thrown while applying
    // becomes the error text.
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.sKey != key)
            continue;
        try {
            ApplyConfigSetting(
                def, ReadConfigValue(def.nFile, def.sSection, def.sKey, def.sDefault, true));
            return true;
        } catch (const std::exception &e) {
            *error = QStringLiteral("%1: %2").arg(key, QString::fromLocal8Bit(e.what()));
            return false;
        }
    }
    *error = QStringLiteral("no setting %1").arg(key);
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuoconsole-cti-replay"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the console's CTI stream code over the bytes of FILE (as the CTI manager sends "
        "them,\n"
        "CR LF line ends) and prints one line per panel update, in order:\n"
        "  parking <space> <phone> <INUSE|NOTINUSE|NONE>\n"
        "  peer <extension> <state code> <paused 0|1>\n"
        "  queue <join|leave> <queue> <caller slot>\n"
        "then the final tables, each group in ascending order:\n"
        "  table parking <space> INUSE\n"
        "  table peer <extension> <state code> <paused>\n"
        "  table queue <queue> <slot> <uniqueid> <caller number> <position>\n"
        "Queues, extensions and the parking extension not given come from the configured files\n"
        "(Config_Queues.ini, Config_Peers.ini, Config_Parkinglot.ini in NUOCONSOLE_USER_DIR or "
        "the\n"
        "user's data folder)."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The received stream."));
    const QCommandLineOption queuesOption(QStringLiteral("queues"),
                                          QStringLiteral("Queue list, e.g. 10001,10002."),
                                          QStringLiteral("L"));
    const QCommandLineOption peersOption(QStringLiteral("peers"),
                                         QStringLiteral("Extension list, e.g. 20001,20002."),
                                         QStringLiteral("L"));
    const QCommandLineOption parkingOption(
        QStringLiteral("parking-ext"),
        QStringLiteral("Parking-lot extension (spaces N+1 to N+10)."), QStringLiteral("N"));
    const QCommandLineOption chunkOption(
        QStringLiteral("chunk"),
        QStringLiteral("Feed the file in reads of N bytes (default: all at once)."),
        QStringLiteral("N"));
    const QCommandLineOption crlfOption(
        QStringLiteral("crlf"),
        QStringLiteral("Turn lone LF line ends into CR LF first (hand-written files)."));
    parser.addOptions({queuesOption, peersOption, parkingOption, chunkOption, crlfOption});
    // A negative code means parsing succeeded and the replay should run; zero or more is returned
    // as the exit status.
    if (const int code =
            ParseCommandLine(parser, app.arguments(), QStringLiteral("nuoconsole-cti-replay"));
        code >= 0)
        return code;
    if (parser.positionalArguments().size() != 1)
        return Fail(QStringLiteral("give one FILE (see --help)"));

    QFile file(parser.positionalArguments().first());
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    QByteArray bytes = file.readAll();
    // Existing CR LF pairs are collapsed first, so "a\r\nb\n" becomes "a\nb\n" and then
    // "a\r\nb\r\n". Without the first step, an existing CR LF would become CR CR LF.
    if (parser.isSet(crlfOption)) {
        bytes.replace("\r\n", "\n");
        bytes.replace("\n", "\r\n");
    }
    // By default the whole file is one chunk, fed in a single call. An empty file skips the loop,
    // and only the tables are printed.
    qsizetype chunk = bytes.size();
    if (parser.isSet(chunkOption)) {
        bool ok = false;
        chunk = parser.value(chunkOption).toLongLong(&ok);
        // A chunk of zero or less would keep the feeding loop from ever advancing, so it is
        // refused.
        if (!ok || chunk <= 0)
            return Fail(QStringLiteral("--chunk needs a number of bytes above 0"));
    }

    // The configuration as the console reads it, then the options on top.
    InitProcessStartValues();
    QString error;
    TConfigInfo &config = MyConfigInfo;
    // Only the settings not given as options are read from the files. The first failing read stops
    // the rest, and error holds its message.
    if ((!parser.isSet(queuesOption) && !ReadSetting(QStringLiteral("QUEUESLIST"), &error)) ||
        (!parser.isSet(peersOption) && !ReadSetting(QStringLiteral("PEERSLIST"), &error)) ||
        (!parser.isSet(parkingOption) && !ReadSetting(QStringLiteral("PARKINGLOTEXT"), &error)))
        return Fail(QStringLiteral("cannot read the configuration: ") + error);
    if (parser.isSet(queuesOption))
        config.MyConfigQueueInfo.sQueues = parser.value(queuesOption).trimmed();
    if (parser.isSet(peersOption))
        config.MyConfigPeerInfo.sPeers = parser.value(peersOption).trimmed();
    if (parser.isSet(parkingOption)) {
        bool ok = false;
        config.MyConfigParkinglotInfo.nParkinglotEXT = parser.value(parkingOption).toInt(&ok);
        if (!ok)
            return Fail(QStringLiteral("--parking-ext needs a number"));
    }
    // Runs only after all three values are in place. The order is parking, then queues, then
    // peers, and the first failure stops the rest.
    if (!PanelSetup::SetParkinglotInfo() || !PanelSetup::SetQueueInfo() || !PanelSetup::SetPeerInfo())
        return Fail(QStringLiteral("the queue, extension or parking set-up failed"));

    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    CtiTraceView view(info.MyClientSocketInfo);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    // Each chunk is fed on its own, so the stream code has to join lines split across reads. Ten
    // bytes with --chunk 4 are fed as 4, 4 and 2. The view's lines are printed and cleared after
    // each chunk, so the output keeps the order of the updates.
    for (qsizetype pos = 0; pos < bytes.size(); pos += chunk) {
        const qsizetype size = qMin(chunk, bytes.size() - pos);
        CtiClient::ProcessEventStream(
            info, std::string_view(bytes.constData() + pos, size), view);
        for (const QString &line : view.lines()) out << line << '\n';
        view.clear();
    }
    // The tables are printed once, after every byte has been fed.
    for (const QString &line : DumpCtiTables(info.MyClientSocketInfo)) out << line << '\n';
    return 0;
}
