// What another process has used so far, read from /proc: CPU time and
// resident memory.
#pragma once

#include <cstdint>

struct TProcessSample {
    bool bValid = false;
    double nCpuSeconds = 0;  // user + system, all threads
    int64_t nRssKiB = 0;     // VmRSS
    int64_t nPeakRssKiB = 0; // VmHWM
};

TProcessSample SampleProcess(int pid);
