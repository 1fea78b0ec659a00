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

// A block counts only if it has lines; the extra CR LF is its closing empty line, and clearing the
// skipping state lets the next group be judged afresh.
bool CtiReplayParser::finish(QByteArray *block)
{
    const bool closed = !m_block.isEmpty();
    if (closed)
        *block = m_block + "\r\n";
    m_block.clear();
    m_skipping = false;
    return closed;
}

bool CtiReplayParser::takeLine(QByteArray line, QByteArray *block)
{
    // Removing the CR makes CR LF and LF files give the same lines.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return finish(block);
    // Comment lines are dropped even inside a block, and they neither open nor close one.
    if (line.startsWith('#'))
        return false;
    // Only the first line of a group is tested; after a non-field first line, every line up to the
    // next blank one is dropped, while later odd lines inside a block are kept.
    if (m_block.isEmpty() && !m_skipping && !IsFieldLine(line)) {
        m_skipping = true;
        return false;
    }
    if (!m_skipping)
        m_block += line + "\r\n";
    return false;
}

QVector<QByteArray> ParseCtiReplayFile(const QByteArray &text)
{
    QVector<QByteArray> blocks;
    CtiReplayParser parser;
    QByteArray block;
    for (const QByteArray &line : text.split('\n')) {
        if (parser.takeLine(line, &block))
            blocks.append(block);
    }
    if (parser.finish(&block))
        blocks.append(block);
    return blocks;
}

// One block is read to prove the file has any, then the file is rewound so playing starts at the
// top.
std::unique_ptr<CtiReplayReader> CtiReplayReader::open(const QString &path, QString *error)
{
    auto reader = std::unique_ptr<CtiReplayReader>(new CtiReplayReader);
    reader->m_file.setFileName(path);
    if (!reader->m_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, reader->m_file.errorString());
        return nullptr;
    }
    TCtiScriptStep first;
    if (!reader->next(&first) || !reader->rewind()) {
        *error = path + QStringLiteral(": no event blocks in it");
        return nullptr;
    }
    return reader;
}

bool CtiReplayReader::next(TCtiScriptStep *step)
{
    if (m_finished)
        return false;
    // Replayed steps never pause.
    step->nWaitMs = 0;
    while (!m_file.atEnd()) {
        QByteArray line = m_file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (m_parser.takeLine(std::move(line), &step->sBlock))
            return true;
    }
    // At end of file, a last block with no blank line after it is still returned; further calls
    // return false until rewind.
    m_finished = true;
    return m_parser.finish(&step->sBlock);
}

bool CtiReplayReader::rewind()
{
    // Drops any half-read block and skipping state so that reading starts clean.
    m_finished = false;
    QByteArray dropped;
    m_parser.finish(&dropped);
    return m_file.seek(0);
}
