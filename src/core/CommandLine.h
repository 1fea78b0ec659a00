// The command-line conventions every program of the console follows: --help
// and --version print on stdout and end with 0; an unknown option or a
// missing value is refused with one line on stderr and exit status 2.
#pragma once

#include <QCommandLineParser>
#include <QStringList>

// The version every program reports (the package's upstream version).
QString ProgramVersion();

// Adds -h/--help and -v/--version to parser and parses arguments (the
// program's name first, as QCoreApplication::arguments() gives them).
// Returns -1 when the program should go on, otherwise the exit status after
// printing the help, the version or the reason of the refusal. Works with
// or without an application object.
int ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                     const QString &programName);

// Exit status of a refused command line (as the parser's own refusals).
constexpr int EXIT_BAD_COMMAND_LINE = 2;

// Prints "programName: reason" on stderr and returns EXIT_BAD_COMMAND_LINE.
int RefuseCommandLine(const QString &programName, const QString &reason);

// For a program that takes no arguments besides its options: -1 when there
// are none, else the refusal naming the first (hint says what to do instead).
int RefuseArguments(const QCommandLineParser &parser, const QString &programName,
                    const QString &hint);

// The command line of argv as text (file names kept as their bytes).
QStringList CommandLineArguments(int argc, char **argv);
