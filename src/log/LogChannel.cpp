// The ring of one log channel and its writer thread.
#include "LogChannel.h"

#include "Log.h"
#include "LogClock.h"
#include "LogTestHooks.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <atomic>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// How long a caller may wait for room in a full ring before the line is
// given up. Only paid when the ring is full, and once per stall.
constexpr std::chrono::milliseconds kFullGrace{100};

std::atomic<int> g_roomWaits{0};

int nextIndex(int index)
{
    return index + 1 == FIFO_SLOTS ? 0 : index + 1;
}

// Appends the line in Windows-1252. ASCII is the same in that code page and
// most lines are plain ASCII, so those skip the codec.
void appendAnsi(QByteArray &out, const QString &line, QTextEncoder &encoder)
{
    const QChar *chars = line.constData();
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        if (chars[i].unicode() >= 0x80) {
            out += encoder.fromUnicode(line);
            return;
        }
    }
    const int start = out.size();
    out.resize(start + size);
    char *dst = out.data() + start;
    for (int i = 0; i < size; ++i)
        dst[i] = static_cast<char>(chars[i].unicode());
}

}  // namespace

bool LogAppIsRunning()
{
    return MyAppInfo.bIsRunning.load(std::memory_order_relaxed);
}

int LogRoomWaitCount()
{
    return g_roomWaits.load(std::memory_order_relaxed);
}

LogChannel::LogChannel(const char *filePrefix, const char *fullQueueText)
    : m_filePrefix(QLatin1String(filePrefix)), m_fullQueueText(QLatin1String(fullQueueText))
{
}

bool LogChannel::start(const QString &folder, QTextCodec *codec)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (QString &slot : m_fifo.vFifo)
        slot.clear();
    m_fifo.nWP = 0;
    m_fifo.nRP = 0;
    m_stop = false;
    m_busy = false;
    m_stalled = false;
    m_writerWaiting = false;
    m_directory = folder;
    try {
        m_thread = std::thread(&LogChannel::run, this, codec);
    } catch (...) {
        return false;
    }
    m_writerActive = true;
    return true;
}

void LogChannel::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    m_writerActive = false;
    m_progress.notify_all();
}

bool LogChannel::enqueue(const QString &line, int *fullIndex)
{
    std::unique_lock<std::mutex> lock(m_lock);
    int next = nextIndex(m_fifo.nWP);
    if (next == m_fifo.nRP && !m_stalled && m_writerActive && !m_stop) {
        // A burst outran the writer (or it was not scheduled): let it run.
        g_roomWaits.fetch_add(1, std::memory_order_relaxed);
        m_wake.notify_one();
        m_progress.wait_for(lock, kFullGrace, [&] {
            return nextIndex(m_fifo.nWP) != m_fifo.nRP || !m_writerActive || m_stop;
        });
        next = nextIndex(m_fifo.nWP);
        if (next == m_fifo.nRP)
            m_stalled = true;
    }
    if (next == m_fifo.nRP) {
        if (fullIndex)
            *fullIndex = next;
        return false;
    }
    m_fifo.vFifo[m_fifo.nWP] = line;
    m_fifo.nWP = next;
    const bool wake = m_writerWaiting;
    lock.unlock();
    if (wake)
        m_wake.notify_one();
    return true;
}

bool LogChannel::waitIdle(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_progress.wait_until(lock, deadline, [&] {
        return !m_busy && (isEmptyLocked() || m_paused || !m_writerActive);
    });
}

void LogChannel::setPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_paused = paused;
    }
    m_wake.notify_all();
    m_progress.notify_all();
}

bool LogChannel::takeBatch(std::vector<QString> &batch)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_busy = false;
    m_progress.notify_all();
    while (!m_stop && LogAppIsRunning() && (m_paused || isEmptyLocked())) {
        m_writerWaiting = true;
        // Asleep until there is work: a line, a change of pause, or the stop.
        // Once bIsRunning is False no line comes, so nothing to notice early.
        m_wake.wait(lock);
        m_writerWaiting = false;
    }
    if (m_stop || !LogAppIsRunning()) {
        // Lines still queued are not written once shut-down began.
        m_writerActive = false;
        m_progress.notify_all();
        return false;
    }
    while (!isEmptyLocked()) {
        batch.push_back(std::move(m_fifo.vFifo[m_fifo.nRP]));
        m_fifo.vFifo[m_fifo.nRP].clear();
        m_fifo.nRP = nextIndex(m_fifo.nRP);
    }
    m_busy = true;
    m_stalled = false;
    m_progress.notify_all();
    return true;
}

void LogChannel::run(QTextCodec *codec)
{
    const QByteArray threadName = "log-" + m_filePrefix.left(m_filePrefix.size() - 1).toLatin1();
    pthread_setname_np(pthread_self(), threadName.left(15).constData());
    const std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder());
    std::vector<QString> batch;
    batch.reserve(FIFO_SLOTS);
    while (takeBatch(batch)) {
        try {
            writeBatch(batch, *encoder);
        } catch (...) {
            // The batch is lost; the writer carries on with the next one.
            closeFile();
        }
        batch.clear();
    }
    closeFile();
}

void LogChannel::writeBatch(const std::vector<QString> &batch, QTextEncoder &encoder)
{
    QByteArray bytes;
    for (const QString &line : batch) {
        appendAnsi(bytes, NormalizeLogText(line), encoder);
        bytes += "\r\n";
    }
    // The whole batch is written at one moment, so one date serves it.
    const QDate day = LogLocalDate(LogNowMs());
    if ((m_fd < 0 || day != m_fileDate) && !openFile(day))
        return;
    if (writeAll(bytes))
        return;
    // The file may have been removed or the disk hiccuped: one fresh try.
    closeFile();
    if (openFile(day) && writeAll(bytes))
        return;
    closeFile();
}

bool LogChannel::openFile(const QDate &day)
{
    closeFile();
    // Formatted by hand: QDate::toString goes through QLocale, whose first
    // use from several writer threads at once now and then gave an empty text.
    const QString path = m_directory + QLatin1Char('/') + m_filePrefix +
                         QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day()) +
                         QStringLiteral(".log");
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0 && QDir().mkpath(m_directory))
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    m_fileDate = day;
    return true;
}

void LogChannel::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool LogChannel::writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}
