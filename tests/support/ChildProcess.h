// A process a test starts and must not leave behind: it gets SIGTERM when
// the test process ends in any way (a failed assertion, a crash, ctest's
// time-out), so no Xvfb, sipp or console outlives its test. The signal
// follows the thread that started it: start it from the main thread.
#pragma once

#include <QProcess>

class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;
    ~ChildProcess() override;

    // SIGTERM, then SIGKILL after nGraceMs; returns at once when not running.
    void Stop(int nGraceMs = 5000);

protected:
    void setupChildProcess() override;
};
