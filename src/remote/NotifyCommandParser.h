// Reads a command out of the text of a SIP NOTIFY request the PBX sends:
//
//   NOTIFY sip:2001@192.0.2.10:5062 SIP/2.0
//   From: "Nuo" <sip:nuo@pbx.example>;tag=8f3a
//   To: <sip:2001@pbx.example>
//   NuoCmnd: NuoConsoleDial
//   NuoDest: 555-1234
//   NuoVar1: CLIENT:4711
//
// Pure functions over the text: no thread, log or window inside.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Variable pairs kept per request; further variable lines are not stored.
constexpr int NOTIFY_MAX_VARIABLES = 100;

enum class TNotifyCommandKind : uint8_t {
    None,    // not a command this console knows
    Log,     // NuoConsoleLog: show that a command arrived
    Dial,    // NuoConsoleDial: dial NuoDest
    Hangup,  // NuoConsoleHangup: hang up the current call
};

struct TNotifyCommand {
    // From display name Nuo, To addressed to the login, and a NuoCmnd line.
    bool bAccepted = false;
    bool bDestFound = false;
    bool bVariableFound = false;
    QString sCommand;
    QString sDest;
    // "#" + name + "#" + value per pair, when a destination and a complete
    // variable line were found ("#CLIENT#4711#QUEUE#sales").
    QString sVariables;
    QList<QPair<QString, QString>> vVariables;
};

// Parses the request text for the console whose authentication login is
// sAuthLogin. Lines end at CR LF, CR or LF; headers are matched without
// regard to letter case, as substrings of a line; only the first From, To,
// NuoCmnd and NuoDest line counts, every NuoVar line adds a pair.
TNotifyCommand ParseNotifyCommand(const QString &sMsg, const QString &sAuthLogin);

// The command's kind (case-insensitive); None for an unknown name.
TNotifyCommandKind NotifyCommandKind(const QString &sCommand);

// The balloon text of NuoConsoleLog.
QString NotifyLogBalloonText(const TNotifyCommand &command);
