// INI parsing and editing over Windows-1252 bytes.
#include "IniDocument.h"

#include <QSet>
#include <cstring>

namespace {

// Only space and tab count as blank here; any other whitespace stays in the bytes until a name or
// value is trimmed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Position of c within [from, end) of text, or -1. Searches stay inside the
// line: a search over the rest of the text would make reading a file full of
// lines without "=" quadratic in its size.
int findInLine(const QByteArray &text, char c, int from, int end)
{
    if (from >= end)
        return -1;
    const void *hit = std::memchr(text.constData() + from, c, size_t(end - from));
    return hit ? int(static_cast<const char *>(hit) - text.constData()) : -1;
}

// A file saved with a UTF-8 byte order mark must still have its first
// section found.
int bomLength(const QByteArray &text)
{
    // Only the UTF-8 mark is skipped; the bytes after it are still read as Windows-1252.
    return text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Classifies one line from start to end, line break excluded. Blank, comment and malformed lines
// keep the default kind and are kept only so their bytes survive rewrites. For example, "  Volume
// = 5" becomes an entry named "Volume" whose nValueStart points at the "5".
TIniLine parseLine(const QByteArray &text, int start, int end)
{
    TIniLine line;
    line.nStart = start;
    line.nEnd = end;
    int first = start;
    while (first < end && isBlank(text[first]))
        ++first;
    if (first >= end)
        return line;
    const char lead = text[first];
    if (lead == ';' || lead == '#')
        return line;
    // A header without "]" is treated as an ordinary line and ignored, and any text after the "]"
    // is dropped.
    if (lead == '[') {
        const int close = findInLine(text, ']', first + 1, end);
        if (close < 0)
            return line;
        line.tKind = TIniLine::INI_SECTION;
        line.sName = DecodeWindows1252(text.mid(first + 1, close - first - 1)).trimmed();
        return line;
    }
    // The line is split at the first "=", so a value may itself contain "=".
    const int equals = findInLine(text, '=', first, end);
    if (equals < 0)
        return line;
    const QString key = DecodeWindows1252(text.mid(first, equals - first)).trimmed();
    if (key.isEmpty())
        return line;
    line.tKind = TIniLine::INI_ENTRY;
    line.sName = key;
    int valueStart = equals + 1;
    while (valueStart < end && isBlank(text[valueStart]))
        ++valueStart;
    // nValueStart marks where a replacement value begins, so IniWriteValue keeps the key and the
    // spacing in front of it.
    line.nValueStart = valueStart;
    line.sValue = DecodeWindows1252(text.mid(valueStart, end - valueStart)).trimmed();
    return line;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Index of the first section header with that name, or -1.
int findSection(const TIniDocument &doc, const QString &section)
{
    for (int i = 0; i < doc.vLines.size(); ++i) {
        const TIniLine &line = doc.vLines[i];
        if (line.tKind == TIniLine::INI_SECTION && sameName(line.sName, section))
            return i;
    }
    return -1;
}

// The line break the text already uses; "\n" for a text without any.
QByteArray lineBreakOf(const QByteArray &text)
{
    const int lf = text.indexOf('\n');
    if (lf > 0 && text[lf - 1] == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

static QString lookupKey(const QString &section, const QString &key)
{
    // The folded section and key are joined with "\n". A parsed name can never contain that
    // character, because lines are split at it, so two different pairs cannot produce the same
    // lookup key.
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

// Only the first section of a name is ever read, and in it the first entry
// of a key.
static void buildLookup(TIniDocument &doc)
{
    // A repeated section name turns readable off until the next new name. Entries under a repeated
    // header are therefore never reachable through vLookup.
    QSet<QString> sections;
    QString current;
    bool readable = false;
    for (int i = 0; i < doc.vLines.size(); ++i) {
        const TIniLine &line = doc.vLines[i];
        if (line.tKind == TIniLine::INI_SECTION) {
            current = line.sName.toCaseFolded();
            readable = !sections.contains(current);
            sections.insert(current);
        } else if (line.tKind == TIniLine::INI_ENTRY && readable) {
            const QString key = current + QLatin1Char('\n') + line.sName.toCaseFolded();
            // The first entry of a key wins; later duplicates in the same section are ignored.
            if (!doc.vLookup.contains(key))
                doc.vLookup.insert(key, i);
        }
    }
}

// Offsets all refer to the raw text. A "\r" before "\n" is left out of the line's nEnd but still
// lies before nBreakEnd, so rewrites keep the original line breaks.
TIniDocument ParseIniDocument(const QByteArray &text)
{
    TIniDocument doc;
    doc.sText = text;
    int pos = bomLength(text);
    const int size = text.size();
    while (pos < size) {
        const int lf = text.indexOf('\n', pos);
        int end = lf < 0 ? size : lf;
        const int breakEnd = lf < 0 ? size : lf + 1;
        if (lf >= 0 && end > pos && text[end - 1] == '\r')
            --end;
        TIniLine line = parseLine(text, pos, end);
        line.nBreakEnd = breakEnd;
        doc.vLines.append(line);
        pos = breakEnd;
    }
    buildLookup(doc);
    return doc;
}

std::optional<QString> IniReadValue(const TIniDocument &doc, const QString &section,
                                    const QString &key)
{
    // The lookup ignores letter case, because lookupKey folds both names the same way buildLookup
    // did.
    const auto found = doc.vLookup.constFind(lookupKey(section, key));
    if (found == doc.vLookup.cend())
        return std::nullopt;
    return doc.vLines[found.value()].sValue;
}

bool IniWriteValue(TIniDocument &doc, const QString &section, const QString &key,
                   const QString &value, QString *error)
{
    // Every check comes before doc or its text is touched, so a refused write leaves the document
    // unchanged.
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty())
        return fail(error, QStringLiteral("section and key must not be empty"));
    // The untrimmed names are checked, so a line break at either end of a name is refused even
    // though trimming would remove it.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return fail(error, QStringLiteral("line breaks are not allowed in a section, key or value"));
    if (section.contains(QLatin1Char(']')) || section.contains(QLatin1Char('[')))
        return fail(error, QStringLiteral("a section name must not contain \"[\" or \"]\""));
    if (key.contains(QLatin1Char('=')))
        return fail(error, QStringLiteral("a key must not contain \"=\""));
    const QChar lead = keyName.at(0);
    if (lead == QLatin1Char(';') || lead == QLatin1Char('#') || lead == QLatin1Char('['))
        return fail(error, QStringLiteral("a key must not start with \";\", \"#\" or \"[\""));

    const QByteArray encoded = EncodeWindows1252(value);
    QByteArray text = doc.sText;
    const int header = findSection(doc, sectionName);
    // Only the first section of that name is edited, which is the same section that buildLookup
    // makes readable.
    if (header >= 0) {
        int lastEntry = header;
        for (int i = header + 1; i < doc.vLines.size(); ++i) {
            const TIniLine &line = doc.vLines[i];
            if (line.tKind == TIniLine::INI_SECTION)
                break;
            if (line.tKind != TIniLine::INI_ENTRY)
                continue;
            if (sameName(line.sName, keyName)) {
                // Only the value bytes are replaced; the key, its spacing and the line break stay
                // as they were. Every successful write reparses the whole text, so the offsets and
                // vLookup stay in step with it.
                text.replace(line.nValueStart, line.nEnd - line.nValueStart, encoded);
                doc = ParseIniDocument(text);
                return true;
            }
            lastEntry = i;
        }
        // New key: right after the last entry of the section.
        const TIniLine &after = doc.vLines[lastEntry];
        const QByteArray lineBreak = lineBreakOf(text);
        QByteArray insert;
        // If the last entry is the last line of the text and has no line break, a break is added
        // first so the new key does not run onto that line.
        if (after.nBreakEnd == after.nEnd)  // last line of the text, no break yet
            insert += lineBreak;
        insert += EncodeWindows1252(keyName) + '=' + encoded + lineBreak;
        text.insert(after.nBreakEnd, insert);
        doc = ParseIniDocument(text);
        return true;
    }
    // New section at the end, set off by a blank line.
    const QByteArray lineBreak = lineBreakOf(text);
    QByteArray append;
    // A text holding only a byte order mark counts as empty, so the new header follows the mark
    // directly without a blank line.
    if (!text.isEmpty() && text.size() > bomLength(text)) {
        if (!text.endsWith('\n'))
            append += lineBreak;
        append += lineBreak;
    }
    append += '[' + EncodeWindows1252(sectionName) + ']' + lineBreak;
    append += EncodeWindows1252(keyName) + '=' + encoded + lineBreak;
    text += append;
    doc = ParseIniDocument(text);
    return true;
}

// Unlike IniReadValue, this lists the entries of every section, repeated ones included, each under
// its header's name as written. Entries before the first header are skipped.
QVector<TIniEntry> IniListEntries(const TIniDocument &doc)
{
    QVector<TIniEntry> entries;
    QString current;
    bool inSection = false;
    for (const TIniLine &line : doc.vLines) {
        if (line.tKind == TIniLine::INI_SECTION) {
            current = line.sName;
            inSection = true;
        } else if (line.tKind == TIniLine::INI_ENTRY && inSection) {
            entries.append({current, line.sName, line.sValue});
        }
    }
    return entries;
}
