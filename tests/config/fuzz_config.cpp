// libFuzzer target: arbitrary bytes through the INI reader and writer and
// through the decipher path of Config_Main.ht values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ConfigCipher.h"
#include "IniDocument.h"
#include "MainFileCheck.h"

namespace {

bool startCipher()
{
    return StartConfigCipher();
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = startCipher();
    check(started);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // The reader never fails and its line offsets stay inside the text.
    TIniDocument doc = ParseIniDocument(bytes);
    for (const TIniLine &line : doc.vLines) {
        check(line.nStart <= line.nEnd && line.nEnd <= line.nBreakEnd && line.nBreakEnd <= bytes.size());
        if (line.tKind == TIniLine::INI_ENTRY)
            check(line.nValueStart >= line.nStart && line.nValueStart <= line.nEnd);
    }
    for (const TIniEntry &entry : IniListEntries(doc))
        IniReadValue(doc, entry.sSection, entry.sKey);
    // The damage diagnosis reads any text, and text with a NUL is never sound.
    const QString damage = DiagnoseMainFileText(bytes);
    if (bytes.contains('\0'))
        check(!damage.isEmpty());

    // Writing a key changes that key and keeps the text readable.
    const QString section = QStringLiteral("SIP");
    const QString key = QStringLiteral("SIPName");
    const QString value = QStringLiteral("1001");
    const auto before = IniReadValue(doc, section, key);
    if (IniWriteValue(doc, section, key, value)) {
        check(IniReadValue(doc, section, key) == value);
        // A stored value may hold a lone CR, which the writer refuses to store
        // (it would break the line); then the text must stay as it was.
        const QString old = before.value_or(QString());
        const QByteArray text = doc.sText;
        if (IniWriteValue(doc, section, key, old))
            check(IniReadValue(doc, section, key) == old.trimmed());
        else
            check(old.contains(QLatin1Char('\r')) && doc.sText == text);
    }

    // Every value as cipher text: decipher either fails cleanly or gives
    // text that enciphers back to the same bytes.
    QString clear;
    const QString cipher = DecodeWindows1252(bytes);
    if (DecryptConfigText(cipher, &clear)) {
        QString again;
        check(DecryptConfigText(EncryptConfigText(clear), &again) && again == clear);
    } else {
        check(clear.isEmpty());
    }
    return 0;
}
