// nuo-ctimanager: a CTI manager server for tests, demos and load. It speaks
// the server side of the console's handshake and streams event blocks from
// a replay file or a scripted scenario.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "CtiManagerServer.h"
#include "CtiPacedSource.h"
#include "CtiReplayFile.h"
#include "CtiScript.h"

namespace
{

int Fail(const QString &text)
{
    QTextStream(stderr) << "nuo-ctimanager: " << text << '\n';
    return 2;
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
            "asks for is logged on stderr.\n\n") +
        CtiScriptHelp());
    parser.addHelpOption();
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
    parser.addOptions({listenOption, portOption, replayOption, scriptOption, rateOption, loopOption,
                       versionOption, greetingOption});
    parser.process(app);

    if (parser.isSet(replayOption) == parser.isSet(scriptOption))
        return Fail(
            QStringLiteral("give exactly one of --replay FILE and --script FILE (see --help)"));
    bool ok = false;
    const double rate = parser.value(rateOption).toDouble(&ok);
    if (!ok || rate < 0)
        return Fail(QStringLiteral("--rate needs a number of blocks per second, 0 or more"));
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return Fail(QStringLiteral("--port needs a number from 0 to 65535"));
    const QHostAddress address(parser.value(listenOption));
    if (address.isNull())
        return Fail(QStringLiteral("--listen needs an IP address"));

    const QString path = parser.value(parser.isSet(replayOption) ? replayOption : scriptOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();

    QVector<TCtiPacedStep> steps;
    if (parser.isSet(replayOption)) {
        for (const QByteArray &block : ParseCtiReplayFile(text))
            steps.append(TCtiPacedStep{0, block});
    } else {
        QVector<TCtiScriptStep> script;
        QString error;
        if (!ParseCtiScript(QString::fromUtf8(text), &script, &error))
            return Fail(path + QLatin1Char(':') + QLatin1Char(' ') + error);
        for (const TCtiScriptStep &step : script)
            steps.append(TCtiPacedStep{step.nWaitMs, step.sBlock});
    }
    bool anyBlock = false;
    for (const TCtiPacedStep &step : steps) anyBlock = anyBlock || !step.sBlock.isEmpty();
    if (!anyBlock)
        return Fail(path + QStringLiteral(": no event blocks in it"));

    QTextStream log(stderr);
    CtiPacedSource source(steps, rate, parser.isSet(loopOption));
    TCtiServerOptions options;
    options.sVersion = parser.value(versionOption);
    options.bWelcomeAfterGreeting = parser.isSet(greetingOption);
    CtiManagerServer server(options, &source, &log);
    QString error;
    if (!server.listen(address, static_cast<quint16>(port), &error))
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
