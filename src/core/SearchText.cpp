// Text as a search compares it.
#include "SearchText.h"

#include <QStringList>

QString SearchFold(const QString &text)
{
    // Compatibility decomposition splits "ç" into "c" plus a combining cedilla, which the mark
    // test below then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark())
            folded.append(c);
    }
    return folded.toCaseFolded();
}

bool SearchMatches(const QString &sFoldedText, const QString &sFoldedQuery)
{
    // SkipEmptyParts stops repeated blanks from making empty words; a query of blanks only gives
    // no words, so the loop is skipped and the result is true.
    const QStringList words = sFoldedQuery.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (!sFoldedText.contains(word))
            return false;
    }
    return true;
}
