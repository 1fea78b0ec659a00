// An event source that plays steps (blocks and pauses) at a given rate, once
// or in a loop: a script held in memory or a replay file read as it plays.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "CtiEventSource.h"
#include "CtiStepReader.h"

class CtiPacedSource : public CtiEventSource
{
    Q_OBJECT
public:
    // nRate blocks per second, 0 as fast as the consoles take them.
    CtiPacedSource(std::unique_ptr<CtiStepReader> steps, double nRate, bool bLoop,
                   QObject *parent = nullptr);

    bool start(QString *error) override;
    void setPaused(bool paused) override;

private:
    void pump();
    void scheduleNext(int delayMs);

    // The next step, read ahead so that the end is known when the last
    // block goes out. False at the end.
    bool readNext();

    std::unique_ptr<CtiStepReader> m_steps;
    TCtiScriptStep m_step;  // the next step, when m_hasStep
    bool m_hasStep = false;
    double m_rate;
    bool m_loop;
    bool m_paused = false;
    bool m_started = false;
    bool m_done = false;
    qint64 m_sent = 0;           // blocks sent since the pacing clock started
    bool m_resetPacing = false;  // restart the clock at the next turn
    QElapsedTimer m_clock;       // pacing clock, restarted after every pause
    QTimer m_timer;
};
