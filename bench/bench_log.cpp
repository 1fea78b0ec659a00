// Cost of one log call on the caller's thread, and lines per second a writer
// drains to disk on one channel.
#include "Log.h"
#include "LogTestHooks.h"
#include "Records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

const QString kSource = QStringLiteral("TValidateCTIManager.ProcessEvent");
const QString kText =
    QStringLiteral("Event: QueueMemberStatus Queue: 10001 Member: SIP/2001 Status: 1 Paused: 0");

// Logging into a fresh temporary folder for one benchmark.
class LogSession {
public:
    LogSession()
    {
        MyAppInfo.sAppFilePath = m_dir.path() + QStringLiteral("/");
        MyAppInfo.bIsRunning = true;
        MyConfigInfo.nLogVerbose = 0;
        MyConfigInfo.bLogIntegratorAct = false;
        MyConfigInfo.bLogNavigateAct = false;
        MyConfigInfo.bLogDTMFAct = false;
        MyConfigInfo.bLogSIPAct = false;
        m_started = StartLogging();
        m_full = LogFullQueueCount();
        m_waits = LogRoomWaitCount();
    }
    ~LogSession() { StopLogging(); }

    bool started() const { return m_started; }
    int fullSinceStart() const { return LogFullQueueCount() - m_full; }
    int waitsSinceStart() const { return LogRoomWaitCount() - m_waits; }

    // Empties the files so repeated runs do not fill the disk (the writers
    // append, so they carry on at offset 0).
    void truncateFiles() const
    {
        const QDir dir(m_dir.path() + QStringLiteral("/Log"));
        for (const QString &name : dir.entryList(QDir::Files))
            QFile(dir.filePath(name)).resize(0);
    }

private:
    QTemporaryDir m_dir;
    bool m_started = false;
    int m_full = 0;
    int m_waits = 0;
};

// One APP line (GENERAL + APP queues). The queues are drained outside the
// timed region every 256 calls, so this is the caller's own cost only.
void BM_WriteLog(benchmark::State &state)
{
    LogSession session;
    if (!session.started()) {
        state.SkipWithError("StartLogging failed");
        return;
    }
    int sinceDrain = 0;
    for (auto _ : state) {
        WriteLog(kSource, LOG_APP, kText, LOG_ERROR);
        if (++sinceDrain == 256) {
            state.PauseTiming();
            WaitLogIdle(10000);
            session.truncateFiles();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    WaitLogIdle(10000);
    state.SetItemsProcessed(state.iterations());
    state.counters["full_queue"] = session.fullSinceStart();
    state.counters["caller_waits"] = session.waitsSinceStart();
}
BENCHMARK(BM_WriteLog);

// Lines per second one writer drains to disk: range(0) lines, timed until
// they are all on disk. range(1) = 0 produces them as fast as one caller
// can (the writer's ceiling); range(1) = n paces the caller at n lines per
// millisecond (100 is the 100 000 lines/s target, where caller_waits and
// full_queue should stay 0). A kind-8 line with only another kind's switch
// on goes to GENERAL alone, so exactly one channel is measured.
void BM_LogSustained(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const int perMs = static_cast<int>(state.range(1));
    LogSession session;
    if (!session.started()) {
        state.SkipWithError("StartLogging failed");
        return;
    }
    MyConfigInfo.bLogIntegratorAct = true;
    for (auto _ : state) {
        auto tick = std::chrono::steady_clock::now();
        for (int i = 0; i < lines; ++i) {
            WriteLog(kSource, LOG_SIP, kText, LOG_VERBOSE);
            if (perMs > 0 && (i + 1) % perMs == 0) {
                tick += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(tick);
            }
        }
        if (!WaitLogIdle(60000))
            state.SkipWithError("writer did not drain");
        state.PauseTiming();
        session.truncateFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["full_queue"] = session.fullSinceStart();
    state.counters["caller_waits"] = session.waitsSinceStart();
}
BENCHMARK(BM_LogSustained)
    ->Args({100000, 0})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
