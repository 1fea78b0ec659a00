// One log channel: its ring of queued lines and the writer thread that drains
// the ring into the channel's daily file "<prefix>yyyy-mm-dd.log".
#pragma once

#include "Records.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QTextCodec;
class QTextEncoder;

// MyAppInfo.bIsRunning (atomic): the stop signal of every writer.
bool LogAppIsRunning();

class LogChannel {
public:
    LogChannel(const char *filePrefix, const char *fullQueueText);
    LogChannel(const LogChannel &) = delete;
    LogChannel &operator=(const LogChannel &) = delete;

    // Empties the ring and starts the writer for the folder (sDirectoryThread).
    // False when the thread cannot be created. The channel must be stopped.
    bool start(const QString &folder, QTextCodec *codec);

    // Stops the writer and joins it; lines still queued are not written.
    // Never call it from the writer itself.
    void stop();

    // Stores the line. When the ring is full it gives the writer a short
    // grace to make room (not again until the writer has made progress);
    // if it stays full, returns false with the refused write index in
    // *fullIndex and the line is not stored.
    bool enqueue(const QString &line, int *fullIndex);

    // True once the writer has written every queued line (a paused or ended
    // writer counts as idle); false when the deadline passes first.
    bool waitIdle(std::chrono::steady_clock::time_point deadline);

    // Test hook: a paused writer leaves the ring alone.
    void setPaused(bool paused);

    const QString &fullQueueText() const { return m_fullQueueText; }
    const QString &filePrefix() const { return m_filePrefix; }

private:
    void run(QTextCodec *codec);
    // Takes every queued line out of the ring; false when the writer must end.
    bool takeBatch(std::vector<QString> &batch);
    void writeBatch(const std::vector<QString> &batch, QTextEncoder &encoder);
    bool openFile(const QDate &day);
    void closeFile();
    bool writeAll(const QByteArray &bytes);
    bool isEmptyLocked() const { return m_fifo.nRP == m_fifo.nWP; }

    const QString m_filePrefix;
    const QString m_fullQueueText;

    std::mutex m_lock;                // guards everything below up to m_thread
    std::condition_variable m_wake;   // the writer waits here for lines
    std::condition_variable m_progress;  // the writer took or wrote a batch
    TGenericFifo m_fifo;
    bool m_writerWaiting = false;
    bool m_busy = false;        // a taken batch is being written
    bool m_writerActive = false;
    bool m_stop = false;
    bool m_paused = false;
    bool m_stalled = false;     // full after a grace; no further grace until progress
    std::thread m_thread;

    // Writer-thread only.
    QString m_directory;  // sDirectoryThread
    int m_fd = -1;
    QDate m_fileDate;
};
