// How callers are named on screen, and how a search compares texts.
#include "CallerText.h"
#include "SearchText.h"

#include <gtest/gtest.h>

// CallerText joins name and number with one space. It drops a blank name or a name equal to the
// number, trims both ends and squeezes CR, LF and tab runs into single spaces.
TEST(CallerText, NameAndNumberNumberAloneOrNameAlone)
{
    struct TRow {
        const char *name;
        QString sName, sNumber, sExpected;
    };
    const TRow rows[] = {
        {"name and number", "Transportes Rio", "2135550142", "Transportes Rio 2135550142"},
        {"no display name", "", "2135550142", "2135550142"},
        {"blank display name", "   ", "2135550142", "2135550142"},
        {"the name only repeats the number", "2135550142", "2135550142", "2135550142"},
        {"no number", "Recepção", "", "Recepção"},
        {"line breaks and tabs squeezed", "Ana\r\nLima\t", " 3001 ", "Ana Lima 3001"},
        {"nothing at all", "", "", ""},
    };
    // The row name labels each failure, so a failing row can be told from the others.
    for (const TRow &row : rows)
        EXPECT_EQ(CallerText(row.sName, row.sNumber), row.sExpected) << row.name;
}

// The login goes in parentheses before the name. A blank login is left out, and a blank name
// leaves only "(login)".
TEST(CallerText, OperatorLineWithoutAnEmptyLogin)
{
    EXPECT_EQ(OperatorText("2001", "Telefonista"), "(2001) Telefonista");
    EXPECT_EQ(OperatorText("", "Telefonista"), "Telefonista");
    EXPECT_EQ(OperatorText("  ", ""), "");
    EXPECT_EQ(OperatorText("2001", ""), "(2001)");
}

// SearchFold lowers the case and strips accents on both sides. SearchMatches then needs every
// query word somewhere in the text, in any order and also inside a number; an empty query matches
// every text.
TEST(SearchText, FoldedWordsMatchAnywhereRegardlessOfAccentsAndCase)
{
    struct TRow {
        const char *name;
        QString sText, sQuery;
        bool bMatches;
    };
    const TRow rows[] = {
        {"accents and case", "Recepção 20001", "recep", true},
        {"accent in the query", "Recepcao 20001", "RECEPÇÃO", true},
        {"number fragment", "Financeiro 20045", "004", true},
        {"two words in any order", "João da Silva 20003", "silva jo", true},
        {"one word missing", "João da Silva 20003", "silva maria", false},
        {"no match", "Almoxarifado 20010", "xyz", false},
        {"empty query", "Almoxarifado 20010", "", true},
    };
    for (const TRow &row : rows)
        EXPECT_EQ(SearchMatches(SearchFold(row.sText), SearchFold(row.sQuery)), row.bMatches)
            << row.name;
    // The folded form itself: lower case, with ç and ã turned into c and a.
    EXPECT_EQ(SearchFold(QStringLiteral("Recepção")), QStringLiteral("recepcao"));
}
