// The command line of nuo-ctimanager as a service reads it: options from a
// configuration file (--config) under those given on the command line, and
// the AMI secret from a private file or the environment.
#pragma once

#include <QCommandLineParser>
#include <QStringList>

// The variable the AMI secret may come in (a service's environment file).
inline constexpr char kAmiSecretVariable[] = "NUO_CTIMANAGER_AMI_SECRET";

// Parses arguments (the program's name first) like ParseCommandLine, with
// the lines "NAME=VALUE" of the file named by configOption (long option
// names; '#' lines and blank lines ignored) taken as options given before
// the command line's own. Returns -1 to go on, else the exit status.
int ParseCtiManagerCommandLine(QCommandLineParser &parser, const QCommandLineOption &configOption,
                               const QStringList &arguments);

// The AMI secret: --ami-secret, else the first line of the --ami-secret-file
// file, which must be readable by its owner only, else the environment.
// False with the reason in *error.
bool ReadAmiSecret(const QCommandLineParser &parser, const QCommandLineOption &secretOption,
                   const QCommandLineOption &secretFileOption, QString *secret, QString *error);
