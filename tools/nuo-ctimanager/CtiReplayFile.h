// Reading a replay file for nuo-ctimanager: event blocks as text, one
// "Key: value" per line, blocks separated by empty lines, LF or CR LF line
// ends. Lines starting with "#" are comments; a group of lines whose first
// line is not "Key:" or "Key: value" (a capture's headings) is skipped.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QVector>
#include <memory>

#include "CtiStepReader.h"

// Cuts lines into blocks ready to send: CR LF line ends, each closed by an
// empty line.
class CtiReplayParser
{
public:
    // One line without its LF; true with *block when the line closes one.
    bool takeLine(QByteArray line, QByteArray *block);
    // The end of the text; true with *block when one was still open.
    bool finish(QByteArray *block);

private:
    QByteArray m_block;
    bool m_skipping = false;
};

// All the blocks of a text.
QVector<QByteArray> ParseCtiReplayFile(const QByteArray &text);

// A replay file's blocks read as they are played, so that a large capture
// is never held whole.
class CtiReplayReader : public CtiStepReader
{
public:
    // The reader, or null with "cannot read FILE: reason" or "FILE: no
    // event blocks in it" in *error.
    static std::unique_ptr<CtiReplayReader> open(const QString &path, QString *error);

    bool next(TCtiScriptStep *step) override;
    bool rewind() override;

private:
    QFile m_file;
    CtiReplayParser m_parser;
    bool m_finished = false;
};
