// The message catalogue: every operator-facing text in its three variants,
// index 0 Brazilian Portuguese, 1 English, 2 Spanish. Variants are stored
// exactly as the console shows them, placeholders ("....") and empty ones
// included; nLanguageIndex picks the variant when a text is used.
//
// Naming of the entries (all in namespace Cat):
//   PRODUCT_NAME, VERSION        the fixed entries.
//   MSG_<code>                   a numbered operator message, e.g. MSG_1002;
//   MSG_<code>_END               the second half of a message the caller
//                                assembles around a value (0001, 0006, 2001).
//   <MEANING>                    unnumbered prompts and log/status texts,
//                                e.g. CLOSE_QUESTION, CTI_CONNECTED.
//   UI_<control>_<Property>      a window control's text, named after the
//                                control and the property it fills
//                                (Caption, Hint, Text), e.g.
//                                UI_lblTelephonyHold_Caption.
//   UI_<MEANING>                 other window texts not tied to one control
//                                (balloons, status texts, default names).
// Every entry is also listed in CatalogueEntries(), so tests can walk them.
#pragma once

#include <QString>

#include <vector>

struct TCatalogueEntry {
    const char *sText[3];  // UTF-8
};

// The variant of the current language (nLanguageIndex; 0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry);
// The variant of a given language index (0 when out of range).
QString CatalogueText(const TCatalogueEntry &entry, int language);

// One catalogue entry with the name it has in code.
struct TCatalogueItem {
    const char *sName;
    const TCatalogueEntry *pEntry;
};
// Every entry of the catalogue, in declaration order.
const std::vector<TCatalogueItem> &CatalogueEntries();

namespace Cat {
// Fixed entries.
extern const TCatalogueEntry PRODUCT_NAME;
extern const TCatalogueEntry VERSION;

// Start-up (00xx).
extern const TCatalogueEntry MSG_0001;
extern const TCatalogueEntry MSG_0001_END;
extern const TCatalogueEntry MSG_0002;
extern const TCatalogueEntry MSG_0003;
extern const TCatalogueEntry MSG_0004;
extern const TCatalogueEntry MSG_0005;
extern const TCatalogueEntry MSG_0006;
extern const TCatalogueEntry MSG_0006_END;
extern const TCatalogueEntry MSG_0007;
extern const TCatalogueEntry MSG_0008;
extern const TCatalogueEntry MSG_0010;
extern const TCatalogueEntry MSG_0011;
extern const TCatalogueEntry MSG_0013;
extern const TCatalogueEntry MSG_0018;
extern const TCatalogueEntry MSG_0019;
extern const TCatalogueEntry MSG_0020;
extern const TCatalogueEntry MSG_0021;
extern const TCatalogueEntry MSG_0022;
extern const TCatalogueEntry MSG_0023;
extern const TCatalogueEntry MSG_0024;
extern const TCatalogueEntry MSG_0025;
extern const TCatalogueEntry MSG_0026;

// Telephony actions (10xx).
extern const TCatalogueEntry MSG_1001;
extern const TCatalogueEntry MSG_1002;
extern const TCatalogueEntry MSG_1003;
extern const TCatalogueEntry MSG_1004;
extern const TCatalogueEntry MSG_1005;
extern const TCatalogueEntry MSG_1006;
extern const TCatalogueEntry MSG_1007;
extern const TCatalogueEntry MSG_1008;
extern const TCatalogueEntry MSG_1009;

// Configuration dialog (20xx).
extern const TCatalogueEntry MSG_2001;
extern const TCatalogueEntry MSG_2001_END;
extern const TCatalogueEntry MSG_2003;
extern const TCatalogueEntry MSG_2006;
extern const TCatalogueEntry MSG_2007;
extern const TCatalogueEntry MSG_2008;

// Integrator and audio devices (30xx).
extern const TCatalogueEntry MSG_3001;
extern const TCatalogueEntry MSG_3002;
extern const TCatalogueEntry MSG_3003;

// SIP engine errors (40xx).
extern const TCatalogueEntry MSG_4001;
extern const TCatalogueEntry MSG_4002;
extern const TCatalogueEntry MSG_4004;
extern const TCatalogueEntry MSG_4005;
extern const TCatalogueEntry MSG_4006;
extern const TCatalogueEntry MSG_4007;
extern const TCatalogueEntry MSG_4008;
extern const TCatalogueEntry MSG_4009;
extern const TCatalogueEntry MSG_4010;
extern const TCatalogueEntry MSG_4011;
extern const TCatalogueEntry MSG_4012;
extern const TCatalogueEntry MSG_4013;
extern const TCatalogueEntry MSG_4014;
extern const TCatalogueEntry MSG_4015;
extern const TCatalogueEntry MSG_4016;
extern const TCatalogueEntry MSG_4017;
extern const TCatalogueEntry MSG_4018;
extern const TCatalogueEntry MSG_4019;
extern const TCatalogueEntry MSG_4020;
extern const TCatalogueEntry MSG_4021;
extern const TCatalogueEntry MSG_4022;
extern const TCatalogueEntry MSG_4024;
extern const TCatalogueEntry MSG_4025;
extern const TCatalogueEntry MSG_4026;
extern const TCatalogueEntry MSG_4027;
extern const TCatalogueEntry MSG_4028;
extern const TCatalogueEntry MSG_4029;
extern const TCatalogueEntry MSG_4030;
extern const TCatalogueEntry MSG_4032;
extern const TCatalogueEntry MSG_4033;
extern const TCatalogueEntry MSG_4034;
extern const TCatalogueEntry MSG_4035;
extern const TCatalogueEntry MSG_4036;

// Transfer and parking (60xx).
extern const TCatalogueEntry MSG_6001;
extern const TCatalogueEntry MSG_6002;
extern const TCatalogueEntry MSG_6003;
extern const TCatalogueEntry MSG_6004;
extern const TCatalogueEntry MSG_6005;

// CTI socket (70xx).
extern const TCatalogueEntry MSG_7001;

// Unnumbered prompts, headers and CTI connection texts.
extern const TCatalogueEntry ERRORS_FOUND_HEADER;
extern const TCatalogueEntry CLOSE_QUESTION;
extern const TCatalogueEntry AUTO_RECONNECT_TIMEOUT;
extern const TCatalogueEntry CTI_CONNECTED;
extern const TCatalogueEntry CTI_CONNECTING;
extern const TCatalogueEntry CTI_DISCONNECTED;
extern const TCatalogueEntry CTI_START_CONNECT;
extern const TCatalogueEntry CTI_START_DISCONNECT;
extern const TCatalogueEntry CTI_CLOSED_BY_SERVER;
extern const TCatalogueEntry WHERE_AM_I;
extern const TCatalogueEntry FINISHING_LOGOFF;

// Status bar.
extern const TCatalogueEntry STATUS_VERSION;
}  // namespace Cat
