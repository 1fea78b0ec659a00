// Command-line parsing shared by the console and its tools.
#include "CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>

namespace
{

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

QString ProgramVersion()
{
    return QStringLiteral(NUO_PROGRAM_VERSION);
}

int RefuseCommandLine(const QString &programName, const QString &reason)
{
    print(stderr, programName + QStringLiteral(": ") + reason + QLatin1Char('\n'));
    return EXIT_BAD_COMMAND_LINE;
}

int RefuseArguments(const QCommandLineParser &parser, const QString &programName,
                    const QString &hint)
{
    if (parser.positionalArguments().isEmpty())
        return -1;
    return RefuseCommandLine(programName, QStringLiteral("unexpected argument '") +
                                              parser.positionalArguments().constFirst() +
                                              QStringLiteral("' (") + hint + QLatin1Char(')'));
}

QStringList CommandLineArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                     const QString &programName)
{
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments))
        return RefuseCommandLine(programName,
                                 parser.errorText() + QStringLiteral(" (see --help)"));
    // --help-all, which Qt adds beside --help, says the same here.
    if (parser.isSet(help) || parser.optionNames().contains(QStringLiteral("help-all"))) {
        // The help text names the program from the application object: a
        // short-lived one when the program has not made its own yet.
        std::unique_ptr<QCoreApplication> app;
        static int argc = 1;
        static QByteArray name;
        static char *argv[] = {nullptr, nullptr};
        if (!QCoreApplication::instance()) {
            name = programName.toLocal8Bit();
            argv[0] = name.data();
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QString text = parser.helpText();
        // Qt names the program by the path it was started with.
        const QString started = QCoreApplication::arguments().value(0);
        if (!started.isEmpty() && started != programName)
            text.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: ") + programName);
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, programName + QLatin1Char(' ') + ProgramVersion() + QLatin1Char('\n'));
        return 0;
    }
    return -1;
}
