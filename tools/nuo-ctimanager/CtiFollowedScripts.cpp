// Script lines appended to a followed file, each played as its own scenario.
#include "CtiFollowedScripts.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// A file written by a shell is read often enough for the panels to follow
// the call at once, and seldom enough to cost nothing.
constexpr int kPollMs = 200;
// The numbering of a line's channels and unique ids starts here, apart from
// the main scenario's and from the other lines'.
constexpr int kFirstLineNumbering = 1000000;
constexpr int kNumberingPerLine = 1000;

}  // namespace

CtiFollowedScripts::CtiFollowedScripts(QString path, QTextStream *log, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_log(log)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CtiFollowedScripts::readAppended);
}

bool CtiFollowedScripts::start(QString *error)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Append)) {
        *error = QStringLiteral("cannot follow %1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_offset = file.size();
    m_poll.start();
    return true;
}

void CtiFollowedScripts::readAppended()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;  // removed meanwhile: lines appended once it is back are played
    if (file.size() < m_offset) {
        // Emptied or replaced: what it holds now is new.
        m_offset = 0;
        m_partial.clear();
    }
    if (file.size() == m_offset || !file.seek(m_offset))
        return;
    const QByteArray appended = file.readAll();
    m_offset += appended.size();
    m_partial += appended;
    int start = 0;
    for (int end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        playLine(QString::fromUtf8(m_partial.mid(start, end - start)));
        start = end + 1;
    }
    m_partial.remove(0, start);
}

void CtiFollowedScripts::playLine(const QString &line)
{
    ++m_lines;
    if (line.trimmed().isEmpty())
        return;
    QString text = line;
    text.replace(QLatin1Char(';'), QLatin1Char('\n'));
    QVector<TCtiScriptStep> steps;
    QString error;
    if (!ParseCtiScript(text, &steps, &error, kFirstLineNumbering + m_lines * kNumberingPerLine)) {
        *m_log << "nuo-ctimanager: " << m_path << ", line " << m_lines << " left out (" << error
               << "): " << line << Qt::endl;
        return;
    }
    play(steps, 0);
}

void CtiFollowedScripts::play(const QVector<TCtiScriptStep> &steps, int from)
{
    for (int n = from; n < steps.size(); ++n) {
        if (steps[n].nWaitMs > 0) {
            QTimer::singleShot(steps[n].nWaitMs, this, [this, steps, n] { play(steps, n + 1); });
            return;
        }
        emit eventBlocks(CtiScriptStepBlock(steps[n]), 1);
    }
}
