// Plays a fixed list of blocks and pauses at a rate, once or in a loop.
#include "CtiPacedSource.h"

#include <cmath>

namespace
{
// Blocks handed over per turn of the event loop when running flat out.
constexpr int kBatchBlocks = 512;
}  // namespace

CtiPacedSource::CtiPacedSource(std::unique_ptr<CtiStepReader> steps, double nRate, bool bLoop,
                               QObject *parent)
    : CtiEventSource(parent), m_steps(std::move(steps)), m_rate(nRate), m_loop(bLoop)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CtiPacedSource::pump);
}

bool CtiPacedSource::readNext()
{
    m_hasStep = m_steps->next(&m_step);
    if (!m_hasStep && m_loop && m_steps->rewind())
        m_hasStep = m_steps->next(&m_step);
    return m_hasStep;
}

bool CtiPacedSource::start(QString *error)
{
    if (!m_steps->rewind() || !readNext()) {
        *error = QStringLiteral("nothing to send");
        return false;
    }
    m_started = true;
    m_clock.start();
    m_sent = 0;
    scheduleNext(0);
    return true;
}

void CtiPacedSource::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (paused) {
        m_timer.stop();
    } else if (m_started && !m_done) {
        m_resetPacing = true;
        scheduleNext(0);
    }
}

void CtiPacedSource::scheduleNext(int delayMs)
{
    if (!m_paused && !m_done)
        m_timer.start(delayMs);
}

void CtiPacedSource::pump()
{
    if (m_paused || m_done)
        return;
    if (m_resetPacing) {
        m_clock.restart();
        m_sent = 0;
        m_resetPacing = false;
    }
    // How many blocks may go now: all that are due at the rate, or a batch.
    qint64 allowed = kBatchBlocks;
    if (m_rate > 0) {
        const qint64 due = static_cast<qint64>(std::floor(m_clock.elapsed() * m_rate / 1000.0)) + 1;
        allowed = due - m_sent;
        if (allowed <= 0) {
            scheduleNext(
                static_cast<int>(std::ceil((m_sent * 1000.0) / m_rate - m_clock.elapsed())));
            return;
        }
    }
    QByteArray out;
    int count = 0;
    int waitMs = 0;
    while (count < allowed && m_hasStep) {
        const int stepWaitMs = m_step.nWaitMs;
        if (stepWaitMs <= 0) {
            out += CtiScriptStepBlock(m_step);
            ++count;
        }
        readNext();
        if (stepWaitMs > 0) {
            waitMs = stepWaitMs;
            break;
        }
    }
    m_sent += count;
    if (count > 0)
        emit eventBlocks(out, count);
    if (!m_hasStep) {
        m_done = true;
        emit finished();
        return;
    }
    if (waitMs > 0) {
        // The rate counts from the end of the pause.
        m_resetPacing = true;
        m_timer.start(waitMs);
        return;
    }
    scheduleNext(0);
}
