// The console executable.
#include "CommandLine.h"
#include "Startup.h"

namespace
{

// The console's own arguments are dial requests; Qt's window options (a
// geometry for screenshots, a platform) pass through to the toolkit.
int CheckConsoleCommandLine(int argc, char **argv)
{
    // Single-dash words such as "-platform xcb" are parsed as long options, the form the toolkit's
    // own options use.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Nuo Console: SIP softphone and attendant console for an Asterisk-style PBX.\n"
        "It registers the operator's SIP account and shows the PBX's queues, extensions\n"
        "and parking lot live from a CTI manager (nuo-ctimanager).\n"
        "Settings: Config_Main.ht, Config_Queues.ini, Config_Peers.ini and\n"
        "Config_Parkinglot.ini in ~/.local/share/Velmora/NuoConsole/Lib, Config_CTI.ini\n"
        "in /etc/nuoconsole (see nuoconsole-config(1)). A new user's files are made from\n"
        "the administrator's copies in /etc/nuoconsole at the first start.\n"
        "When a console already runs, a second start hands its dial requests over to\n"
        "it and ends."));
    parser.addPositionalArgument(
        QStringLiteral("dial_string"),
        QStringLiteral("dial_string=tel:NUMBER or dial_string=callto:NUMBER dials NUMBER in the "
                       "running console (see nuoconsole-dial(1))."),
        QStringLiteral("[dial_string=tel:NUMBER...]"));
    // Each toolkit option is registered as taking a value and hidden from help. The parser then
    // accepts these options instead of rejecting them as unknown, and the toolkit still reads
    // them.
    for (const char *name : {"platform", "style", "stylesheet", "qwindowgeometry", "qwindowtitle",
                             "qwindowicon", "display"}) {
        QCommandLineOption toolkit(QString::fromLatin1(name), QString(), QStringLiteral("VALUE"));
        toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(toolkit);
    }
    return ParseCommandLine(parser, CommandLineArguments(argc, argv), QStringLiteral("nuoconsole"));
}

}  // namespace

int main(int argc, char **argv)
{
    const int code = CheckConsoleCommandLine(argc, argv);
    // A non-negative result ends the process with that code before the console starts, for example
    // after help was shown. A negative one means the console runs.
    if (code >= 0)
        return code;
    return RunConsole(argc, argv);
}
