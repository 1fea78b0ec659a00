// Recognising a Config_Main.ht that is not the console's own text any more
// (overwritten with other data, cut short by a crash or a full disk), so that
// it is reported and set aside instead of being read as defaults and then
// written on top of.
#pragma once

#include <QByteArray>
#include <QString>

// What is wrong with the text of a main file, or an empty text when it is
// sound. An empty file is sound (every key reads its default). Sound text is
// made of blank lines, comments, section headers and keys inside a section;
// a last key without a line break must hold a value that deciphers (a file
// cut short ends in half a value, or in none right after the '='). The
// cipher must be started.
QString DiagnoseMainFileText(const QByteArray &bytes);

// Renames a damaged main file to <path>.damaged-<yyyyMMdd-hhmmss> so that
// nothing reads or appends to it any more. The new path, or an empty text
// (with the reason in *error) when it cannot be moved.
QString MoveDamagedMainFileAside(const QString &path, QString *error = nullptr);
