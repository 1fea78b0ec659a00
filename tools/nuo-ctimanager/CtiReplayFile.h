// Reading a replay file for nuo-ctimanager: event blocks as text, one
// "Key: value" per line, blocks separated by empty lines, LF or CR LF line
// ends. Lines starting with "#" are comments; a group of lines whose first
// line is not "Key:" or "Key: value" (a capture's headings) is skipped.
#pragma once

#include <QByteArray>
#include <QVector>

// The blocks ready to send: CR LF line ends, each closed by an empty line.
QVector<QByteArray> ParseCtiReplayFile(const QByteArray &text);
