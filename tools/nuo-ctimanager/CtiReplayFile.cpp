// Reading a replay file for nuo-ctimanager.
#include "CtiReplayFile.h"

#include <QList>
#include <cctype>

namespace
{

// "Key:" or "Key: value" with a key of letters, digits, '-' and '_'.
bool IsFieldLine(const QByteArray &line)
{
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    for (int i = 0; i < colon; ++i) {
        const char c = line[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    }
    return colon + 1 == line.size() || line[colon + 1] == ' ';
}

}  // namespace

QVector<QByteArray> ParseCtiReplayFile(const QByteArray &text)
{
    QVector<QByteArray> blocks;
    QByteArray block;
    bool skipping = false;
    auto close = [&] {
        if (!block.isEmpty())
            blocks.append(block + "\r\n");
        block.clear();
        skipping = false;
    };
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        if (line.startsWith('#'))
            continue;
        if (block.isEmpty() && !skipping && !IsFieldLine(line)) {
            skipping = true;
            continue;
        }
        if (!skipping)
            block += line + "\r\n";
    }
    close();
    return blocks;
}
