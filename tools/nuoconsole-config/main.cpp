// nuoconsole-config: lets an administrator read, write and provision the
// console's five configuration files (the console itself never writes the
// four plain files nor the LOG, PANEL and OTHER_OPTIONS keys).
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <unistd.h>

#include "AppPaths.h"
#include "CommandLine.h"
#include "ConfigCipher.h"
#include "ConfigFileStore.h"
#include "ConfigSettings.h"
#include "ConfigValueFormat.h"
#include "Configuration.h"
#include "FileNameCodec.h"
#include "IniDocument.h"
#include "Records.h"
#include "Windows1252.h"

namespace {

// Every command returns one of these three codes, and main passes it on as the exit status.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;  // a file could not be read or written
constexpr int EXIT_USAGE = 2;   // bad command line, unknown name, invalid value

// What --help says above the options.
QString description()
{
    return QStringLiteral(
               "Reads and writes the configuration files of Nuo Console.\n"
               "\n"
               "Commands:\n"
               "  get FILE SECTION KEY        print the value the console reads (deciphered\n"
               "                              for the main file; the default when not set)\n"
               "  set FILE SECTION KEY VALUE  store a value (enciphered for the main file)\n"
               "  list FILE                   print every section and key of the file\n"
               "  init                        write all five files with every key at its\n"
               "                              default, leaving existing values alone\n"
               "\n"
               "FILE is one of:\n"
               "  main        Config_Main.ht         in USER-DIR/Lib (values enciphered)\n"
               "  cti         Config_CTI.ini         in the administrator's folder\n"
               "  queues      Config_Queues.ini      in USER-DIR/Lib\n"
               "  peers       Config_Peers.ini       in USER-DIR/Lib\n"
               "  parkinglot  Config_Parkinglot.ini  in USER-DIR/Lib\n"
               "\n"
               "The administrator's folder is /etc/nuoconsole for an installed tool, APP-DIR/Lib\n"
               "otherwise. Run by root, an installed tool without --user-dir writes all five\n"
               "files in /etc/nuoconsole: the copies every new user's first start begins with\n"
               "(a SIP account stored there is readable by every local user). Otherwise the\n"
               "four are the user's own, Config_Main.ht readable by its owner only. set and\n"
               "init print the files they wrote.\n"
               "\n"
               "Section and key names are matched without regard to letter case. Booleans\n"
               "are stored as -1 (true) and 0 (false); set accepts any number or true/false.\n"
               "Exit status: 0 success, 1 a file could not be read or written, 2 bad input.");
}

// Writes UTF-8 text to stdout with no newline of its own; the callers add one.
void out(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Writes the message to stderr with the tool's name in front and returns the code, so a caller can
// write "return fail(...)".
int fail(int code, const QString &message)
{
    const QByteArray bytes = ("nuoconsole-config: " + message + "\n").toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return code;
}

// Makes the folder absolute and gives it a trailing slash: run in /home/a, "lib" becomes
// "/home/a/lib/". The folder fields of MyAppInfo are set in this form.
QString withSlash(const QString &folder)
{
    QString path = QDir(folder).absolutePath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The two arrays are parallel, so a name's index selects its file: "Peers" is lowered to "peers",
// found at index 3, and gives CONFIG_FILE_PEERS. On an unknown name *file is left unchanged.
bool parseFile(const QString &name, TConfigFile_OPT *file)
{
    static const QStringList names{QStringLiteral("main"), QStringLiteral("cti"),
                                   QStringLiteral("queues"), QStringLiteral("peers"),
                                   QStringLiteral("parkinglot")};
    static const TConfigFile_OPT files[] = {CONFIG_FILE_MAIN, CONFIG_FILE_CTI, CONFIG_FILE_QUEUES,
                                            CONFIG_FILE_PEERS, CONFIG_FILE_PARKINGLOT};
    const int index = names.indexOf(name.toLower());
    if (index < 0)
        return false;
    *file = files[index];
    return true;
}

// Builds the list of keys the unknown-key message shows for one file. The peer-names entry gets
// "<extension>" appended because its key is followed by a number.
QString knownKeys(TConfigFile_OPT file)
{
    QStringList keys;
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.nFile == file)
            keys << def.sSection + QLatin1Char(' ') + def.sKey +
                        (def.tType == SETTING_PEER_NAMES ? QStringLiteral("<extension>") : QString());
    }
    return keys.join(QStringLiteral(", "));
}

// On failure this prints the message and stores EXIT_USAGE through code. On success code is not
// touched, so the caller's EXIT_OK stays.
const TSettingDef *findSetting(TConfigFile_OPT file, const QString &section, const QString &key,
                               int *code)
{
    const TSettingDef *def = FindConfigSetting(file, section, key);
    if (!def)
        *code = fail(EXIT_USAGE, QStringLiteral("unknown key [%1] %2 in %3; known keys: %4")
                                     .arg(section, key, ConfigFileName(file), knownKeys(file)));
    return def;
}

// The table's own spelling of the key (NOME_PEER_ keeps its number).
QString canonicalKey(const TSettingDef &def, const QString &key)
{
    // Keeps the table's spelling of the prefix and the user's suffix. If the table's key were
    // "NOME_PEER_" (10 characters), " nome_peer_201" would be trimmed, then cut after 10
    // characters, giving "NOME_PEER_201".
    if (def.tType == SETTING_PEER_NAMES)
        return def.sKey + key.trimmed().mid(def.sKey.size());
    return def.sKey;
}

// The stored form of a value, or an error text.
bool normalise(const TSettingDef &def, const QString &value, QString *stored, QString *error)
{
    // Every listed type returns from its own case; the final return false is reached only for a
    // type the switch does not list.
    switch (def.tType) {
    case SETTING_INTEGER: {
        int n = 0;
        // The stored text is the parsed number printed again, so the file always holds
        // QString::number's spelling of it.
        if (!TryParseConfigInteger(value, &n)) {
            *error = QStringLiteral("'%1' is not a valid integer value").arg(value);
            return false;
        }
        *stored = QString::number(n);
        return true;
    }
    case SETTING_BOOLEAN: {
        bool b = false;
        // Any accepted spelling is stored through FormatConfigBoolean, which --help documents as
        // -1 for true and 0 for false.
        if (!TryParseConfigBoolean(value, &b)) {
            *error = QStringLiteral("'%1' is not a valid boolean value (use a number, true or false)")
                         .arg(value);
            return false;
        }
        *stored = FormatConfigBoolean(b);
        return true;
    }
    case SETTING_CODEC:
    case SETTING_QOS:
    case SETTING_DTMF: {
        const QStringList &names = def.tType == SETTING_CODEC ? ConfigCodecNames()
                                   : def.tType == SETTING_QOS ? ConfigQOSNames()
                                                              : ConfigDTMFNames();
        // The trimmed value must match a name exactly, letter case included. The error lists every
        // accepted name in quotes.
        if (!names.contains(value.trimmed())) {
            QStringList quoted;
            for (const QString &name : names)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            *error = QStringLiteral("'%1' is not one of %2 (letter case matters)")
                         .arg(value, quoted.join(QStringLiteral(", ")));
            return false;
        }
        *stored = value.trimmed();
        return true;
    }
    case SETTING_TEXT:
    case SETTING_PEER_NAMES: {
        // A line break would split a key=value line in the INI file, so values containing one are
        // refused.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            *error = QStringLiteral("a value must not contain line breaks");
            return false;
        }
        // The files hold Windows-1252: anything else would be stored as "?".
        const QString outside = CharactersOutsideWindows1252(value);
        if (!outside.isEmpty()) {
            QStringList named;
            // Walks the text one code point at a time. A high surrogate takes two units, and i is
            // moved past the second one.
            for (int i = 0; i < outside.size(); ++i) {
                const int units = outside.at(i).isHighSurrogate() ? 2 : 1;
                const QString c = outside.mid(i, units);
                i += units - 1;
                const uint code =
                    units == 2 ? QChar::surrogateToUcs4(c.at(0), c.at(1)) : c.at(0).unicode();
                // A byte of an undecodable argument is shown as its value.
                const QString hex = QString::number(code, 16).toUpper();
                // Code points from U+DC80 to U+DCFF stand for undecodable bytes, so 0xDCE9 is
                // named "byte 0xE9". Other characters are shown with at least four hex digits, so
                // 0x3A9 becomes U+03A9.
                named << ((code >= 0xDC80 && code <= 0xDCFF)
                              ? QStringLiteral("byte 0x") + hex.right(2)
                              : QStringLiteral("\"%1\" (U+%2)")
                                    .arg(c, hex.rightJustified(4, QLatin1Char('0'))));
            }
            *error = QStringLiteral(
                         "cannot be stored: the configuration files hold Windows-1252 "
                         "text, which has no %1")
                         .arg(named.join(QStringLiteral(", ")));
            return false;
        }
        *stored = value;
        return true;
    }
    }
    return false;
}

// Reads the file once only to warn about a stored value that cannot be deciphered. The printed
// value comes from ReadConfigValue, which returns the default when the key is not set.
int commandGet(TConfigFile_OPT file, const QString &section, const QString &key)
{
    int code = EXIT_OK;
    const TSettingDef *def = findSetting(file, section, key, &code);
    if (!def)
        return code;
    // Only the main file is enciphered; the other four are read and written as plain text.
    const bool plain = file != CONFIG_FILE_MAIN;
    QByteArray bytes;
    QString error;
    if (!ReadConfigFileBytes(ConfigFilePath(file), &bytes, &error))
        return fail(EXIT_FAILED, error);
    const TIniDocument doc = ParseIniDocument(bytes);
    const auto raw = IniReadValue(doc, def->sSection, canonicalKey(*def, key));
    // The check runs only when a value is stored, the file is the main file, and the value differs
    // from the default. A stored value equal to the default is not checked.
    if (raw && !plain && *raw != def->sDefault) {
        QString clear;
        if (!DecryptConfigText(*raw, &clear))
            std::fputs("nuoconsole-config: warning: the stored value cannot be deciphered; "
                       "the console reads the default\n",
                       stderr);
    }
    out(ReadConfigValue(file, def->sSection, canonicalKey(*def, key), def->sDefault, plain) +
        QLatin1Char('\n'));
    return EXIT_OK;
}

// Finds the key, turns the value into its stored form, makes the folder, then writes that single
// value, enciphered unless the file is plain. It stops at the first failing step.
int commandSet(TConfigFile_OPT file, const QString &section, const QString &key, const QString &value)
{
    int code = EXIT_OK;
    const TSettingDef *def = findSetting(file, section, key, &code);
    if (!def)
        return code;
    QString stored;
    QString error;
    if (!normalise(*def, value, &stored, &error))
        return fail(EXIT_USAGE, QStringLiteral("[%1] %2: %3").arg(def->sSection, def->sKey, error));
    // Making the folder first lets the first set on a fresh system succeed.
    if (!MakeConfigFileFolder(file, &error))
        return fail(EXIT_FAILED, error);
    if (!WriteConfigValues(file, file != CONFIG_FILE_MAIN,
                           {{def->sSection, canonicalKey(*def, key), stored}}, &error))
        return fail(EXIT_FAILED, error);
    out(ConfigFilePath(file) + QStringLiteral(": [") + def->sSection + QStringLiteral("] ") +
        canonicalKey(*def, key) + QStringLiteral(" set\n"));
    return EXIT_OK;
}

// A missing file is reported with a hint to run init, instead of the error a failed read would
// give.
int commandList(TConfigFile_OPT file)
{
    const QString path = ConfigFilePath(file);
    if (!QFileInfo::exists(path))
        return fail(EXIT_FAILED, path + QStringLiteral(" does not exist (run 'nuoconsole-config init')"));
    QByteArray bytes;
    QString error;
    if (!ReadConfigFileBytes(path, &bytes, &error))
        return fail(EXIT_FAILED, error);
    QString section;
    bool first = true;
    for (const TIniEntry &entry : IniListEntries(ParseIniDocument(bytes))) {
        // Prints a header whenever the section changes, comparing without letter case, so "[Main]"
        // followed by "[MAIN]" shares one header. Sections after the first get a blank line before
        // them.
        if (first || QString::compare(entry.sSection, section, Qt::CaseInsensitive) != 0) {
            out((first ? QString() : QStringLiteral("\n")) + QLatin1Char('[') + entry.sSection +
                QStringLiteral("]\n"));
            section = entry.sSection;
            first = false;
        }
        if (file != CONFIG_FILE_MAIN) {
            out(entry.sKey + QLatin1Char('=') + entry.sValue + QLatin1Char('\n'));
            continue;
        }
        QString clear;
        // Each value in the main file is deciphered on its own. One that cannot be deciphered is
        // printed as a "; " comment line naming its key, instead of a key=value line.
        if (DecryptConfigText(entry.sValue, &clear))
            out(entry.sKey + QLatin1Char('=') + clear + QLatin1Char('\n'));
        else
            out(QStringLiteral("; ") + entry.sKey +
                QStringLiteral(": cannot be deciphered, the console reads the default\n"));
    }
    return EXIT_OK;
}

int commandInit()
{
    // Works through the files in index order and stops at the first failure; files already
    // provisioned keep what they were given.
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file) {
        int added = 0;
        QString error;
        if (!ProvisionConfigDefaults(file, &added, &error))
            return fail(EXIT_FAILED, ConfigFilePath(file) + QStringLiteral(": ") + error);
        // For example, 1 gives "1 key added" and 0 gives "0 keys added".
        out(ConfigFilePath(file) + QStringLiteral(": ") + QString::number(added) +
            QLatin1String(added == 1 ? " key added\n" : " keys added\n"));
    }
    return EXIT_OK;
}

// True for the tool the package installs in /usr/bin (its administrator's
// folder is /etc/nuoconsole).
bool installedSystemWide()
{
    // Both sides end in a slash, so the comparison is an exact string match.
    return AdminConfigFolder() == QLatin1String("/etc/nuoconsole/");
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    // After the command everything is a word (a value may well start with "-").
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption appDirOption(
        QStringLiteral("app-dir"),
        QStringLiteral("The program folder (default: NUOCONSOLE_APP_DIR, else the folder of this "
                       "tool, or the installed layout)."),
        QStringLiteral("DIR"));
    const QCommandLineOption userDirOption(
        QStringLiteral("user-dir"),
        QStringLiteral("The per-user folder (default: NUOCONSOLE_USER_DIR, else "
                       "$XDG_DATA_HOME/Velmora/NuoConsole)."),
        QStringLiteral("DIR"));
    parser.addOptions({appDirOption, userDirOption});
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("get, set, list or init, with its words."),
                                 QStringLiteral("COMMAND [WORDS...]"));
    parser.setApplicationDescription(description());
    // main drops argv[0], so the tool's name is put back in front for the parser.
    const int code = ParseCommandLine(parser, QStringList{QStringLiteral("nuoconsole-config")} + args,
                                      QStringLiteral("nuoconsole-config"));
    if (code >= 0)
        return code;
    // A folder option given with an empty value is refused rather than silently falling back to
    // the default folder.
    for (const QCommandLineOption &option : {appDirOption, userDirOption}) {
        if (parser.isSet(option) && parser.value(option).isEmpty())
            return fail(EXIT_USAGE, QStringLiteral("--") + option.names().constFirst() +
                                        QStringLiteral(" needs a folder"));
    }
    // The program folder comes from the option, else from NUOCONSOLE_APP_DIR, else from AppFolders
    // when both are empty.
    QString appDir = parser.isSet(appDirOption) ? parser.value(appDirOption)
                                                : QFile::decodeName(qgetenv("NUOCONSOLE_APP_DIR"));
    const QString userDir = parser.value(userDirOption);
    if (appDir.isEmpty())
        UseAppFolders(AppFolders());
    else
        MyAppInfo.sAppFilePath = withSlash(appDir);
    MyAppInfo.sUserHomePath = userDir.isEmpty() ? UserHomePath() : withSlash(userDir);
    // Root running the installed tool, with no user folder set by option or by environment, writes
    // to the administrator's folder. So all five files go to /etc/nuoconsole, as --help describes.
    if (geteuid() == 0 && installedSystemWide() && userDir.isEmpty() && qgetenv("NUOCONSOLE_USER_DIR").isEmpty())
        UseUserConfigFolder(AdminConfigFolder());
    QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return fail(EXIT_USAGE, QStringLiteral("no command given (see --help)"));
    // The cipher is started for every command, even those on plain files, so a cipher failure
    // stops all of them with exit 1.
    if (!StartConfigCipher())
        return fail(EXIT_FAILED, QStringLiteral("the cipher of the main file cannot be started"));

    const QString command = words.takeFirst();
    struct TArity {
        const char *name;
        int count;
        const char *usage;
    };
    // count is the number of words after the command. For every command except init, the first
    // word is FILE.
    static const TArity arities[] = {
        {"get", 3, "get FILE SECTION KEY"},
        {"set", 4, "set FILE SECTION KEY VALUE"},
        {"list", 1, "list FILE"},
        {"init", 0, "init"},
    };
    // "set main SIP Login" has three words where set needs four, so it ends with set's usage line
    // and exit 2.
    for (const TArity &arity : arities) {
        if (command != QLatin1String(arity.name))
            continue;
        if (words.size() != arity.count)
            return fail(EXIT_USAGE, QStringLiteral("usage: nuoconsole-config ") +
                                        QLatin1String(arity.usage));
        if (arity.count == 0)
            return commandInit();
        TConfigFile_OPT file = CONFIG_FILE_MAIN;
        if (!parseFile(words[0], &file))
            return fail(EXIT_USAGE, QStringLiteral("unknown file '") + words[0] +
                                        QStringLiteral("' (main, cti, queues, peers or parkinglot)"));
        if (command == QLatin1String("get"))
            return commandGet(file, words[1], words[2]);
        if (command == QLatin1String("set"))
            return commandSet(file, words[1], words[2], words[3]);
        // get and set have already returned, so only list reaches this line.
        return commandList(file);
    }
    return fail(EXIT_USAGE, QStringLiteral("unknown command '") + command + QLatin1Char('\''));
}

}  // namespace

int main(int argc, char **argv)
{
    // Folder names are bytes: decoded so that they encode back to the same
    // bytes (other text arguments are UTF-8 as usual).
    UseByteExactFileNames();
    const QStringList args = CommandLineArguments(argc, argv).mid(1);
    // An exception from any command becomes exit status 1, with its message on stderr.
    try {
        const int code = run(args);
        // Flushes what out wrote before returning the command's code.
        std::fflush(stdout);
        return code;
    } catch (const std::exception &e) {
        return fail(EXIT_FAILED, QString::fromLocal8Bit(e.what()));
    }
}
