// INI text in the layout of the platform's profile files: parsing, look-up
// and editing as pure functions over Windows-1252 bytes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

#include "Windows1252.h"

// One line of the text. Offsets are byte positions in TIniDocument::sText.
struct TIniLine {
    enum TKind : uint8_t {
        INI_OTHER,    // blank, comment or anything else: kept, never matched
        INI_SECTION,  // "[name]"
        INI_ENTRY,    // "key=value" (inside or before a section)
    };
    TKind tKind = INI_OTHER;
    int nStart = 0;       // first byte of the line
    int nEnd = 0;         // one past its last byte, line break excluded
    int nBreakEnd = 0;    // one past its line break (== nEnd on the last line without one)
    int nValueStart = 0;  // entry: first byte of the value (blanks after '=' skipped)
    QString sName;        // section name or key, trimmed
    QString sValue;       // entry: value, trimmed
};

// A parsed text. Parsing never fails: whatever is not a section header or
// an entry is an INI_OTHER line that is kept byte for byte.
struct TIniDocument {
    QByteArray sText;
    QVector<TIniLine> vLines;
    // Line of the entry each look-up finds: section and key case-folded,
    // joined by "\n". Built with the lines, so that reading every key of a
    // large file stays linear.
    QHash<QString, int> vLookup;
};

// One entry as listed, in file order.
struct TIniEntry {
    QString sSection;
    QString sKey;
    QString sValue;
};

TIniDocument ParseIniDocument(const QByteArray &text);

// The trimmed value of [section] key, names matched without regard to
// letter case; the first matching section and key win. Empty when absent.
std::optional<QString> IniReadValue(const TIniDocument &doc, const QString &section,
                                    const QString &key);

// Stores [section] key = value (encoded as Windows-1252; characters outside
// it become "?"). Only the value of that key changes; a missing key is
// added at the end of its section, a missing section at the end of the
// text. False, with the reason in *error and the document unchanged, when a
// name or the value would break the line layout (line breaks, "=" in the
// key, "]" in the section, empty names).
bool IniWriteValue(TIniDocument &doc, const QString &section, const QString &key,
                   const QString &value, QString *error = nullptr);

// Every entry that sits inside a section, in file order.
QVector<TIniEntry> IniListEntries(const TIniDocument &doc);
