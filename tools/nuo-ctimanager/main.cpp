// nuo-ctimanager: a CTI manager server for tests, demos and load. It speaks
// the server side of the console's handshake and streams event blocks from
// a replay file, a scripted scenario or a live Asterisk (AMI).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "AmiEventSource.h"
#include "CommandLine.h"
#include "CtiFollowedScripts.h"
#include "CtiManagerCommandLine.h"
#include "CtiManagerServer.h"
#include "CtiPacedSource.h"
#include "CtiReplayFile.h"
#include "CtiScript.h"
#include "CtiStepReader.h"

namespace
{

// The value is returned from main as the exit code.
int Fail(const QString &text)
{
    return RefuseCommandLine(QStringLiteral("nuo-ctimanager"), text);
}

// The printed port comes from the server, so with --port 0 it shows the free port actually chosen;
// a failing source ends the event loop with exit code 1.
int Serve(QCoreApplication &app, CtiManagerServer &server, const QHostAddress &address,
          quint16 port)
{
    QString error;
    if (!server.listen(address, port, &error))
        return Fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    QTextStream(stdout) << "listening on " << address.toString() << ':' << server.port()
                        << Qt::endl;
    QObject::connect(&server, &CtiManagerServer::sourceFailed, &app,
                     [] { QCoreApplication::exit(1); });
    return app.exec();
}

int RunWithAmi(QCoreApplication &app, const QString &target, const QString &user,
               const QString &secret, const QHostAddress &address, quint16 port,
               const TCtiServerOptions &options, QTextStream *log)
{
    const int colon = target.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint amiPort = colon > 0 ? target.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || amiPort == 0 || amiPort > 65535)
        return Fail(QStringLiteral("--ami needs HOST:PORT"));
    if (user.isEmpty())
        return Fail(QStringLiteral("--ami needs --ami-user (and --ami-secret)"));
    TAmiOptions ami;
    ami.sHost = target.left(colon);
    ami.nPort = quint16(amiPort);
    ami.sUser = user;
    ami.sSecret = secret;
    // Source and server live in this frame, so they last exactly as long as the event loop that
    // Serve runs.
    AmiEventSource source(ami, log);
    source.connectToAmi();
    CtiManagerServer server(options, &source, log);
    return Serve(app, server, address, port);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuo-ctimanager"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "A CTI manager server for NuoConsole tests, demos and load.\n"
            "Consoles connect, run the handshake (welcome, token, queue, extension and\n"
            "parking prompts, \"Server is ready and up!\") and then receive the event\n"
            "blocks of the source, which starts when the first console is running.\n"
            "The first line on stdout is \"listening on ADDRESS:PORT\"; what each console\n"
            "asks for is logged on stderr.\n"
            "The AMI secret comes from --ami-secret-file or NUO_CTIMANAGER_AMI_SECRET.\n\n") +
        CtiScriptHelp());
    const QCommandLineOption listenOption(
        QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("TCP port (default 50387; 0 picks a free one)."),
        QStringLiteral("N"), QStringLiteral("50387"));
    const QCommandLineOption replayOption(
        QStringLiteral("replay"),
        QStringLiteral("Send the event blocks of a text file (blocks separated by empty "
                       "lines; '#' lines are comments)."),
        QStringLiteral("FILE"));
    const QCommandLineOption scriptOption(
        QStringLiteral("script"),
        QStringLiteral("Play a scenario written in the script commands above."),
        QStringLiteral("FILE"));
    const QCommandLineOption followOption(
        QStringLiteral("follow"),
        QStringLiteral("With --script or --replay: also play every line appended to FILE "
                       "(created when missing) as a scenario of its own, its commands "
                       "separated by ';', as soon as it is written."),
        QStringLiteral("FILE"));
    const QCommandLineOption rateOption(
        QStringLiteral("rate"),
        QStringLiteral("Blocks per second (default 0: as fast as the consoles take them)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption loopOption(QStringLiteral("loop"),
                                        QStringLiteral("Start again at the end, for ever."));
    const QCommandLineOption versionOption(
        QStringLiteral("server-version"),
        QStringLiteral("Version announced in the welcome (default 1.0)."), QStringLiteral("TEXT"),
        QStringLiteral("1.0"));
    const QCommandLineOption greetingOption(
        QStringLiteral("welcome-after-greeting"),
        QStringLiteral("Send the welcome only after the console's \"Hi, lets "
                       "connect...\" (about 3 s after it connects)."));
    const QCommandLineOption amiOption(
        QStringLiteral("ami"),
        QStringLiteral("Follow a live Asterisk through its manager interface (AMI) and send "
                       "each console the events of the queues, extensions and parking spaces "
                       "it asked for, starting with their current state."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption amiUserOption(QStringLiteral("ami-user"),
                                           QStringLiteral("AMI user name."), QStringLiteral("U"));
    const QCommandLineOption amiSecretOption(
        QStringLiteral("ami-secret"),
        QStringLiteral("AMI secret (seen by every local user in the process list: prefer "
                       "--ami-secret-file or NUO_CTIMANAGER_AMI_SECRET)."),
        QStringLiteral("S"));
    const QCommandLineOption amiSecretFileOption(
        QStringLiteral("ami-secret-file"),
        QStringLiteral("Read the AMI secret from the first line of FILE, which only its owner "
                       "may read."),
        QStringLiteral("FILE"));
    const QCommandLineOption configOption(
        QStringLiteral("config"),
        QStringLiteral("Read options from FILE, one NAME=VALUE line each with the long names "
                       "above (e.g. ami=127.0.0.1:5038); the command line's win."),
        QStringLiteral("FILE"));
    parser.addOptions({listenOption, portOption, replayOption, scriptOption, followOption,
                       rateOption, loopOption, versionOption, greetingOption, amiOption,
                       amiUserOption, amiSecretOption, amiSecretFileOption, configOption});
    // A code of 0 or more means main ends now with that code; a negative one means the options are
    // ready to use.
    if (const int code = ParseCtiManagerCommandLine(parser, configOption, app.arguments());
        code >= 0)
        return code;

    // Exactly one source: replay, script or AMI.
    if (int(parser.isSet(replayOption)) + int(parser.isSet(scriptOption)) +
            int(parser.isSet(amiOption)) !=
        1)
        return Fail(QStringLiteral(
            "give exactly one of --replay FILE, --script FILE and --ami HOST:PORT (see --help)"));
    bool ok = false;
    const double rate = parser.value(rateOption).toDouble(&ok);
    // A rate of 0 is allowed and means no pacing.
    if (!ok || rate < 0)
        return Fail(QStringLiteral("--rate needs a number of blocks per second, 0 or more"));
    const uint port = parser.value(portOption).toUInt(&ok);
    // Port 0 is allowed; the system then picks a free port.
    if (!ok || port > 65535)
        return Fail(QStringLiteral("--port needs a number from 0 to 65535"));
    // Only literal IP addresses parse; a host name gives a null address and is refused.
    const QHostAddress address(parser.value(listenOption));
    if (address.isNull())
        return Fail(QStringLiteral("--listen needs an IP address"));

    TCtiServerOptions options;
    options.sVersion = parser.value(versionOption);
    options.bWelcomeAfterGreeting = parser.isSet(greetingOption);
    QTextStream log(stderr);
    // Checked before the secret is read, so this mistake is reported without touching the secret.
    if (parser.isSet(amiOption) && parser.isSet(followOption))
        return Fail(QStringLiteral("--follow goes with --script or --replay, not with --ami"));
    QString secret;
    QString secretError;
    if (parser.isSet(amiOption) &&
        !ReadAmiSecret(parser, amiSecretOption, amiSecretFileOption, &secret, &secretError))
        return Fail(secretError);
    if (parser.isSet(amiOption))
        return RunWithAmi(app, parser.value(amiOption), parser.value(amiUserOption), secret,
                          address, quint16(port), options, &log);

    // Exactly one of --replay and --script is set here, since the AMI case has already returned.
    const QString path = parser.value(parser.isSet(replayOption) ? replayOption : scriptOption);
    QString error;
    std::unique_ptr<CtiStepReader> steps = parser.isSet(replayOption)
                                               ? CtiReplayReader::open(path, &error)
                                               : OpenCtiScriptFile(path, &error);
    if (!steps)
        return Fail(error);

    CtiPacedSource source(std::move(steps), rate, parser.isSet(loopOption));
    // Built even without --follow, but started and connected only with it; its blocks then go out
    // through the source's own eventBlocks signal, alongside the paced steps.
    CtiFollowedScripts followed(parser.value(followOption), &log);
    if (parser.isSet(followOption)) {
        if (!followed.start(&error))
            return Fail(error);
        QObject::connect(&followed, &CtiFollowedScripts::eventBlocks, &source,
                         &CtiEventSource::eventBlocks);
    }
    // The server is made after the connection, so followed blocks already reach it through the
    // source.
    CtiManagerServer server(options, &source, &log);
    return Serve(app, server, address, static_cast<quint16>(port));
}
