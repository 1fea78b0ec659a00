// The message catalogue: every operator-facing text in its three variants,
// index 0 Brazilian Portuguese, 1 English, 2 Spanish. Variants are stored
// exactly as the console shows them, placeholders ("....") and empty ones
// included; nLanguageIndex picks the variant when a text is used.
#pragma once

#include <QString>

struct TCatalogueEntry {
    const char *sText[3];  // UTF-8
};

// The variant of the current language (nLanguageIndex; 0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry);
// The variant of a given language index (0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry, int language);

namespace Cat {
// Fixed entries.
extern const TCatalogueEntry PRODUCT_NAME;
extern const TCatalogueEntry VERSION;

// Start-up and shut-down.
extern const TCatalogueEntry MSG_0002;
extern const TCatalogueEntry MSG_0018;
extern const TCatalogueEntry MSG_0020;
extern const TCatalogueEntry MSG_1001;
extern const TCatalogueEntry MSG_1009;
extern const TCatalogueEntry ERRORS_FOUND_HEADER;
extern const TCatalogueEntry CLOSE_QUESTION;
extern const TCatalogueEntry FINISHING_LOGOFF;
extern const TCatalogueEntry STATUS_VERSION;
}  // namespace Cat
