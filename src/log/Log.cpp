// The log call, the nine channels and the full-queue notice.
#include "Log.h"

#include "AppMessage.h"
#include "AppPaths.h"
#include "LogChannel.h"
#include "LogClock.h"
#include "LogTestHooks.h"
#include "Records.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringBuilder>
#include <QTextCodec>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> g_started{false};  // the GENERAL channel is running
std::atomic<bool> g_boxShowing{false};
std::atomic<int> g_fullCount{0};
std::mutex g_startStop;  // StartLogging and StopLogging never overlap

// Channel order: GENERAL, then the log kinds 1..8. Never destroyed, so a
// late WriteLog during process exit still finds its channel.
LogChannel *Channels()
{
    static LogChannel *channels = new LogChannel[LOG_CHANNELS]{
        {"GENERAL_", "FIFO FULL (GENERAL) - "},
        {"APP_", "FIFO FULL (LOG_TYPE_APP) - "},
        {"VALIDATE_", "FIFO FULL (LOG_TYPE_VALIDATE) - "},
        {"HELPERSQL_", "FIFO FULL (LOG_TYPE_HELPERSQL) - "},
        {"DATATALK_", "FIFO FULL (DATATALK) - "},
        {"INTEGRATOR_", "FIFO FULL (INTEGRATOR) - "},
        {"NAVIGATE_", "FIFO FULL (NAVIGATE) - "},
        {"DTMF_", "FIFO FULL (DTMF) - "},
        {"SIP_", "FIFO FULL (SIP) - "},
    };
    return channels;
}

QLatin1String levelLabel(int level)
{
    switch (level) {
    case LOG_ERROR: return QLatin1String("ERROR");
    case LOG_WARNING: return QLatin1String("WARNING");
    case LOG_NOTICE: return QLatin1String("NOTICE");
    case LOG_INTENSIVE: return QLatin1String("INTENSIVE");
    default: return QLatin1String("VERBOSE");
    }
}

// The level as "%.3d" prints it.
QString levelNumber(int level)
{
    if (level >= 0 && level <= 999) {
        const char digits[3] = {char('0' + level / 100), char('0' + level / 10 % 10),
                                char('0' + level % 10)};
        return QString::fromLatin1(digits, 3);
    }
    return QString::asprintf("%.3d", level);
}

bool ownSwitch(int kind)
{
    switch (kind) {
    case LOG_INTEGRATOR: return MyConfigInfo.bLogIntegratorAct;
    case LOG_NAVIGATE: return MyConfigInfo.bLogNavigateAct;
    case LOG_DTMF: return MyConfigInfo.bLogDTMFAct;
    case LOG_SIP: return MyConfigInfo.bLogSIPAct;
    default: return false;
    }
}

// The box is modal and belongs to the UI thread: it is queued there from any
// thread, and while one is showing further reports are dropped, not stacked.
void ReportFullQueue(const QString &text)
{
    g_fullCount.fetch_add(1, std::memory_order_relaxed);
    bool expected = false;
    if (!g_boxShowing.compare_exchange_strong(expected, true))
        return;
    auto show = [text] {
        try {
            ShowPlainMessage(text);
        } catch (...) {
            // The box reports that the log cannot keep up: there is no log left to tell.
        }
        g_boxShowing.store(false);
    };
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
}

// Queues the line on one channel; false (after the report) when it is full.
bool Enqueue(int channel, const QString &line)
{
    LogChannel &target = Channels()[channel];
    int fullIndex = 0;
    if (target.enqueue(line, &fullIndex))
        return true;
    ReportFullQueue(target.fullQueueText() + QString::number(fullIndex));
    return false;
}

void StopAtExit()
{
    StopLogging();
}

}  // namespace

bool StartLogging()
{
    std::lock_guard<std::mutex> guard(g_startStop);
    try {
        g_started.store(false);
        for (int i = 0; i < LOG_CHANNELS; ++i)
            Channels()[i].stop();
        const QString folder = GetLogDirectory();
        if (!QDir().mkpath(folder))
            return false;
        QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
        if (!codec)
            return false;
        // Registered after the codec registry exists, so it runs before the
        // registry is torn down at exit.
        static const bool atExitRegistered = std::atexit(StopAtExit) == 0;
        (void)atExitRegistered;
        for (int i = 0; i < LOG_CHANNELS; ++i) {
            if (!Channels()[i].start(folder, codec))
                return false;
            if (i == LOG_CHANNEL_GENERAL)
                g_started.store(true);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void StopLogging()
{
    std::lock_guard<std::mutex> guard(g_startStop);
    g_started.store(false);
    for (int i = 0; i < LOG_CHANNELS; ++i)
        Channels()[i].stop();
}

bool WaitLogIdle(int timeoutMs)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int i = 0; i < LOG_CHANNELS; ++i) {
        if (!Channels()[i].waitIdle(deadline))
            return false;
    }
    return true;
}

void WriteLog(const QString &source, int kind, const QString &text, int level)
{
    try {
        if (!g_started.load(std::memory_order_acquire) || !LogAppIsRunning())
            return;
        bool own = true;
        if (kind >= LOG_APP && kind <= LOG_DATATALK) {
            if (level > MyConfigInfo.nLogVerbose)
                return;
        } else if (kind >= LOG_INTEGRATOR && kind <= LOG_SIP) {
            if (!MyConfigInfo.bLogIntegratorAct && !MyConfigInfo.bLogNavigateAct &&
                !MyConfigInfo.bLogDTMFAct && !MyConfigInfo.bLogSIPAct)
                return;
            own = ownSwitch(kind);
        } else {
            return;
        }
        const QString line = LogTimeStamp(LogNowMs()) % levelLabel(level) % QLatin1Char('[') %
                             levelNumber(level) % QLatin1String("] ") % source %
                             QLatin1String(": ") % text;
        // GENERAL first; a full queue ends the call, so the line goes nowhere after it.
        if (!Enqueue(LOG_CHANNEL_GENERAL, line))
            return;
        if (own)
            Enqueue(kind, line);
    } catch (...) {
        // A failure of the log itself cannot be logged; the caller must go on.
    }
}

void LogOperationError(const QString &source, int kind, const QString &message,
                       const QString &operation)
{
    WriteLog(source, kind,
             QStringLiteral("Error: ") + message + QStringLiteral(" during ") + operation +
                 QStringLiteral(" Process."),
             LOG_ERROR);
}

QString NormalizeLogText(const QString &text)
{
    try {
        // One pass: tabs become blanks and every run of blanks becomes one,
        // the same result as replacing "  " by " " until none is left.
        const QChar *in = text.constData();
        const int size = text.size();
        int first = 0;  // first character that changes
        for (bool lastBlank = false; first < size; ++first) {
            const bool blank = in[first] == QLatin1Char(' ') || in[first] == QLatin1Char('\t');
            if (in[first] == QLatin1Char('\t') || (blank && lastBlank))
                break;
            lastBlank = blank;
        }
        if (first == size)
            return text;
        QString out(size, Qt::Uninitialized);
        QChar *dst = out.data();
        std::copy(in, in + first, dst);
        int length = first;
        bool lastBlank = first > 0 && in[first - 1] == QLatin1Char(' ');
        for (int i = first; i < size; ++i) {
            const bool blank = in[i] == QLatin1Char(' ') || in[i] == QLatin1Char('\t');
            if (blank && lastBlank)
                continue;
            dst[length++] = blank ? QChar(QLatin1Char(' ')) : in[i];
            lastBlank = blank;
        }
        out.truncate(length);
        return out;
    } catch (...) {
        return text;
    }
}

QStringList LogFilePrefixes()
{
    QStringList prefixes;
    for (int i = 0; i < LOG_CHANNELS; ++i) prefixes << Channels()[i].filePrefix();
    return prefixes;
}

QString GetLogDirectory()
{
    const QString folder = WritableFolder() + QStringLiteral("Log");
    WriteLog(QStringLiteral("TValidate.GetLogDirectory"), LOG_VALIDATE,
             QStringLiteral("Returning Log Directory: ") + folder, LOG_VERBOSE);
    return folder;
}

void PauseLogChannelForTests(int channel, bool paused)
{
    if (channel >= 0 && channel < LOG_CHANNELS)
        Channels()[channel].setPaused(paused);
}

int LogFullQueueCount()
{
    return g_fullCount.load(std::memory_order_relaxed);
}
