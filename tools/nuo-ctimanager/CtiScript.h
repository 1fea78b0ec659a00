// The scenario language of nuo-ctimanager: one command per line, expanded
// into the classic event blocks a console reads. For example
//   peer 20001 registered     ->  Event: PeerStatus / Peer: SIP/20001 / PeerStatus: Registered
//   join 10001 1700.1 5511999990000 Maria
//   park 701 5511999990000
//   wait 500
// Commands are listed by CtiScriptHelp().
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <string_view>

// One step of a script: a pause (nWaitMs > 0) or one event block to send.
struct TCtiScriptStep {
    int nWaitMs = 0;
    QByteArray sBlock;    // CR LF line ends, closed by an empty line
    bool bStamp = false;  // sBlock still needs the time it is sent
};

// The block of a step as it goes out now: a stamp gets the time of
// CtiStampClockUs ("Stamp: 81234567890"), so that a load client on the same
// machine measures how long the block took.
QByteArray CtiScriptStepBlock(const TCtiScriptStep &step);

// The system's monotonic clock in microseconds, as stamps carry it.
int64_t CtiStampClockUs();

// The time a stamped block was sent, read from the block (its lines up to
// the blank line that ends it):
//   Event: UserEvent / Privilege: user,all / UserEvent: NuoStamp / Stamp: 81234567890
// -1 when the block is not a stamp.
int64_t CtiBlockStampUs(std::string_view block);

// Parses and expands a script. False with "line N: reason" in *error.
// Channel names and unique ids are numbered from nNumbering + 1, so scripts
// played side by side can be kept apart.
bool ParseCtiScript(const QString &text, QVector<TCtiScriptStep> *steps, QString *error,
                    int nNumbering = 0);

// The command summary shown by --help.
QString CtiScriptHelp();
