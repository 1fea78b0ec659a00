// Text as a search compares it: "Recepção" and "recep" meet.
#pragma once

#include <QString>

// The text without accents (canonical decomposition, marks dropped) and
// case-folded: "Recepção" gives "recepcao".
QString SearchFold(const QString &text);

// True when every blank-separated word of the query is found in the text,
// both folded ("jo sil" matches "João da Silva 20003"). An empty query
// matches everything.
bool SearchMatches(const QString &sFoldedText, const QString &sFoldedQuery);
