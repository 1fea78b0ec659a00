// An event source that plays a fixed list of steps (blocks and pauses) at a
// given rate, once or in a loop: the base of the replay and script sources.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include "CtiEventSource.h"

struct TCtiPacedStep {
    int nWaitMs = 0;    // a pause, or
    QByteArray sBlock;  // one block
};

class CtiPacedSource : public CtiEventSource
{
    Q_OBJECT
public:
    // nRate blocks per second, 0 as fast as the consoles take them.
    CtiPacedSource(QVector<TCtiPacedStep> steps, double nRate, bool bLoop,
                   QObject *parent = nullptr);

    bool start(QString *error) override;
    void setPaused(bool paused) override;

private:
    void pump();
    void scheduleNext(int delayMs);

    QVector<TCtiPacedStep> m_steps;
    double m_rate;
    bool m_loop;
    bool m_paused = false;
    bool m_started = false;
    bool m_done = false;
    int m_next = 0;
    qint64 m_sent = 0;           // blocks sent since the pacing clock started
    bool m_resetPacing = false;  // restart the clock at the next turn
    QElapsedTimer m_clock;       // pacing clock, restarted after every pause
    QTimer m_timer;
};
