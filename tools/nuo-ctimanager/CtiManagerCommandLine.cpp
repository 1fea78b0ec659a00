// Configuration file and secret file of nuo-ctimanager.
#include "CtiManagerCommandLine.h"

#include <sys/stat.h>

#include <QFile>

#include "CommandLine.h"

namespace
{

const QString kProgram = QStringLiteral("nuo-ctimanager");

// The file's settings as "--name=value" options, or an error text.
bool configOptions(const QString &path, QStringList *options, QString *error)
{
    // The parsing stops at the first bad line, with the file and 1-based line number in the error.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        const QString line = QString::fromUtf8(raw).trimmed();
        // number counts every line, skipped ones included, so error positions match the file.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(number);
        // equals <= 0 covers a missing '=' and an empty name. A leading '-' is refused, so a name
        // cannot smuggle in its own dashes.
        if (equals <= 0 || name.startsWith(QLatin1Char('-'))) {
            *error = where + QStringLiteral("not a NAME=VALUE line");
            return false;
        }
        // The secret and a nested config file cannot come from the configuration file.
        if (name == QLatin1String("ami-secret") || name == QLatin1String("config")) {
            *error = where + name +
                     QStringLiteral(" cannot be set here (give the secret in a file of its own, "
                                    "ami-secret-file)");
            return false;
        }
        *options << QStringLiteral("--") + name + QLatin1Char('=') + line.mid(equals + 1).trimmed();
    }
    return true;
}

}  // namespace

int ParseCtiManagerCommandLine(QCommandLineParser &parser, const QCommandLineOption &configOption,
                               const QStringList &arguments)
{
    // A non-negative code from the first parse is passed back unchanged, as is a run without a
    // config file.
    const int code = ParseCommandLine(parser, arguments, kProgram);
    if (code >= 0 || !parser.isSet(configOption))
        return code;
    QStringList options;
    QString error;
    if (!configOptions(parser.value(configOption), &options, &error))
        return RefuseCommandLine(kProgram, error);
    // The file's options go right after the program name. QCommandLineParser::value returns the
    // last occurrence, so options on the real command line override the file.
    if (!parser.parse(arguments.mid(0, 1) + options + arguments.mid(1)))
        return RefuseCommandLine(kProgram, parser.value(configOption) + QStringLiteral(": ") +
                                               parser.errorText());
    return -1;
}

bool ReadAmiSecret(const QCommandLineParser &parser, const QCommandLineOption &secretOption,
                   const QCommandLineOption &secretFileOption, QString *secret, QString *error)
{
    // The option wins; without a secret file the environment variable is used; the file is read
    // last.
    if (parser.isSet(secretOption)) {
        *secret = parser.value(secretOption);
        return true;
    }
    if (!parser.isSet(secretFileOption)) {
        *secret = qEnvironmentVariable(kAmiSecretVariable);
        return true;
    }
    const QString path = parser.value(secretFileOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the AMI secret file %1: %2").arg(path, file.errorString());
        return false;
    }
    struct stat st {};
    // Any group or other permission bit refuses the file. Mode 0640 gives 0640 & 077 = 040, and
    // the message shows "640".
    if (::fstat(file.handle(), &st) != 0 || (st.st_mode & 077) != 0) {
        *error = QStringLiteral("the AMI secret file %1 is readable by other users (mode %2); "
                                "allow its owner only: chmod 600 %1")
                     .arg(path)
                     .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    *secret = QString::fromUtf8(file.readLine()).trimmed();
    return true;
}
