// The INI reader and writer: profile-file look-up rules and byte-exact edits.
#include "IniDocument.h"

#include <gtest/gtest.h>

namespace {

// Parses the text and looks up one value. `std::nullopt` means the key was not found.
std::optional<QString> read(const QByteArray &text, const char *section, const char *key)
{
    return IniReadValue(ParseIniDocument(text), QString::fromLatin1(section), QString::fromLatin1(key));
}

// Parses, writes one value and returns the document's raw bytes. A failed write is reported, and
// the text it returns is then the unchanged document.
QByteArray written(const QByteArray &text, const QString &section, const QString &key,
                   const QString &value)
{
    TIniDocument doc = ParseIniDocument(text);
    QString error;
    EXPECT_TRUE(IniWriteValue(doc, section, key, value, &error)) << error.toStdString();
    return doc.sText;
}

}  // namespace

struct ReadCase {
    const char *name;
    QByteArray text;
    const char *section;
    const char *key;
    // `std::nullopt` expects no match. A null `QString` expects a key that is present but has an
    // empty value.
    std::optional<QString> expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueTheProfileRulesGive)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(read(c.text, c.section, c.key), c.expected);
}

// Section and key names are compared without regard to case. Blanks around headers, keys and
// values are trimmed, but inner blanks are kept. The first matching section and the first matching
// key win. Lines starting with ";" or "#" are skipped. A value runs from the first "=", so "a=b=="
// survives whole. A leading UTF-8 byte order mark is skipped. A byte such as 0xE3 that is not
// valid UTF-8 decodes as Windows-1252 "ã". An unclosed header opens no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[A]\nk=v\n", "A", "k", QStringLiteral("v")},
        ReadCase{"section_case", "[CtiManager]\nSERVERIP=1.2.3.4\n", "CTIMANAGER", "ServerIP",
                 QStringLiteral("1.2.3.4")},
        ReadCase{"crlf", "[A]\r\nk=v\r\n", "A", "k", QStringLiteral("v")},
        ReadCase{"blanks_trimmed", "  [ A ]  \n  k  =  v w  \n", "A", "k", QStringLiteral("v w")},
        ReadCase{"empty_value", "[A]\nk=\n", "A", "k", QString()},
        ReadCase{"missing_key", "[A]\nk=v\n", "A", "x", std::nullopt},
        ReadCase{"missing_section", "[A]\nk=v\n", "B", "k", std::nullopt},
        ReadCase{"empty_text", "", "A", "k", std::nullopt},
        ReadCase{"key_in_other_section", "[A]\n[B]\nk=v\n", "A", "k", std::nullopt},
        ReadCase{"before_any_section", "k=v\n[A]\n", "A", "k", std::nullopt},
        ReadCase{"first_key_wins", "[A]\nk=1\nK=2\n", "A", "k", QStringLiteral("1")},
        ReadCase{"first_section_wins", "[A]\nk=1\n[a]\nk=2\n", "A", "k", QStringLiteral("1")},
        ReadCase{"comment_ignored", "[A]\n;k=1\n#k=2\nk=3\n", "A", "k", QStringLiteral("3")},
        ReadCase{"equals_in_value", "[A]\nk=a=b==\n", "A", "k", QStringLiteral("a=b==")},
        ReadCase{"no_final_break", "[A]\nk=v", "A", "k", QStringLiteral("v")},
        ReadCase{"utf8_bom", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", QStringLiteral("v")},
        ReadCase{"windows_1252", "[A]\nk=N\xE3o\n", "A", "k", QStringLiteral("N\u00E3o")},
        ReadCase{"unclosed_header", "[A\nk=v\n", "A", "k", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// The lookup "sip"/"SIPNAME" finds "SIPName" without regard to case. Only the text after "=" is
// replaced. The key's spelling and the spaces around "=" stay, the old trailing spaces go, and
// every other line keeps its bytes and CRLF endings.
TEST(IniWrite, ChangesOnlyTheValueOfTheKey)
{
    const QByteArray before = "; provisioned by hand\r\n"
                              "[SIP]\r\n"
                              "SIPName = old   \r\n"
                              "  SIPDomain=pbx.example\r\n"
                              "\r\n"
                              "[APP]\r\n"
                              "MIC_VOL=5\r\n";
    const QByteArray after = "; provisioned by hand\r\n"
                             "[SIP]\r\n"
                             "SIPName = new\r\n"
                             "  SIPDomain=pbx.example\r\n"
                             "\r\n"
                             "[APP]\r\n"
                             "MIC_VOL=5\r\n";
    EXPECT_EQ(written(before, QStringLiteral("sip"), QStringLiteral("SIPNAME"), QStringLiteral("new")),
              after);
}

TEST(IniWrite, AddsAMissingKeyAfterTheLastKeyOfItsSection)
{
    const QByteArray before = "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";
    // The new key goes straight after x=1, before the blank line that separates [B], and uses the
    // file's CRLF line end.
    EXPECT_EQ(written(before, QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3")),
              QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

TEST(IniWrite, AddsAMissingSectionAtTheEnd)
{
    // A new section is appended after one blank line. A text without a final line break gets one
    // first, an empty text gets no blank line, and a bare "[A]" header takes the key on the next
    // line.
    EXPECT_EQ(written("[A]\nx=1", QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")),
              QByteArray("[A]\nx=1\n\n[B]\ny=2\n"));
    EXPECT_EQ(written("", QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")),
              QByteArray("[B]\ny=2\n"));
    EXPECT_EQ(written("[A]", QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2")),
              QByteArray("[A]\ny=2\n"));
}

TEST(IniWrite, StoresWindows1252AndReplacesWhatItCannotHold)
{
    const QByteArray text = written("", QStringLiteral("A"), QStringLiteral("k"),
                                    QStringLiteral("N\u00E3o \u20AC \u0141"));
    // The value is encoded as Windows-1252: "ã" becomes 0xE3 and "€" becomes 0x80. "Ł" has no code
    // there, so it becomes "?".
    EXPECT_EQ(text, QByteArray("[A]\nk=N\xE3o \x80 ?\n"));
}

TEST(IniWrite, RefusesNamesAndValuesThatWouldBreakTheLayout)
{
    const QByteArray before = "[A]\nk=v\n";
    struct Bad {
        QString section, key, value;
    };
    // Each case would change how the file parses. A line break in the value adds lines, "=" in a
    // key moves the split, "]" ends the header early, and a key starting with ";" reads as a
    // comment. An empty section or blank key has no line to hold it.
    const Bad cases[] = {
        {QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v\n[B]\nx=1")},
        {QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v\rw")},
        {QStringLiteral("A"), QStringLiteral("k=x"), QStringLiteral("v")},
        {QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("v")},
        {QString(), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("v")},
        {QStringLiteral("A"), QStringLiteral(";k"), QStringLiteral("v")},
    };
    for (const Bad &bad : cases) {
        TIniDocument doc = ParseIniDocument(before);
        QString error;
        EXPECT_FALSE(IniWriteValue(doc, bad.section, bad.key, bad.value, &error))
            << bad.key.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // A refused write must leave the document's text exactly as parsed.
        EXPECT_EQ(doc.sText, before);
    }
}

TEST(IniWrite, KeepsAByteOrderMarkAndFindsTheFirstSection)
{
    const QByteArray text =
        written("\xEF\xBB\xBF[A]\nk=1\n", QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    // The byte order mark stays in front, and the header right after it is still found as section
    // [A].
    EXPECT_EQ(text, QByteArray("\xEF\xBB\xBF[A]\nk=2\n"));
}

TEST(IniList, ListsEntriesOfSectionsInFileOrder)
{
    const QVector<TIniEntry> entries =
        IniListEntries(ParseIniDocument("stray=1\n[A]\nx=1\n; note\n[B]\ny= 2 \n"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].sSection, QStringLiteral("A"));
    EXPECT_EQ(entries[0].sKey, QStringLiteral("x"));
    EXPECT_EQ(entries[1].sSection, QStringLiteral("B"));
    EXPECT_EQ(entries[1].sValue, QStringLiteral("2"));
}
