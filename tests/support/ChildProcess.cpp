// Child processes of tests that end with the test process.
#include "ChildProcess.h"

#include <sys/prctl.h>

#include <csignal>

ChildProcess::~ChildProcess()
{
    Stop(2000);
}

void ChildProcess::Stop(int nGraceMs)
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(nGraceMs)) {
        kill();
        waitForFinished(2000);
    }
}

void ChildProcess::setupChildProcess()
{
    // Runs in the child between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}
