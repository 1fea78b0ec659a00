// Commands the PBX sends in SIP NOTIFY requests (NuoConsoleDial,
// NuoConsoleHangup, NuoConsoleLog). The UI thread only queues each received
// text; a parser thread at the lowest priority drops retransmissions, checks
// sender and addressee, parses the command and hands the work back to the
// UI thread by a queued call, where it dials, hangs up or shows a balloon.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "NotifyCommandParser.h"
#include "NotifyQueue.h"
#include "Records.h"

// What the commands call in the rest of the console. Except RunOnUiThread,
// every hook runs on the UI thread.
struct TNotifyCommandHooks {
    // Queues fn to run on the UI thread; False when it cannot. Empty: a
    // queued call to the application object.
    std::function<bool(std::function<void()> fn)> RunOnUiThread;
    // Brings the application to the front and flashes the window.
    std::function<void()> BringForward;
    // Shows the number in the number box.
    std::function<void(const QString &number)> ShowNumber;
    std::function<void(const QString &number)> Dial;  // TValidateTelephony.Dial
    std::function<void()> HangUp;                     // HangUp(False, False, False)
    std::function<void(TTrayMessages_OPT type, const QString &text, int seconds)> ShowBalloon;
};

// What the parser needs of the settings, copied on the UI thread.
struct TNotifyCommandSettings {
    QString sAuthLogin;
    bool bAvoidInvalidRequest = true;
    QStringList vProxies;  // main and alternative proxy settings
};

// The settings as configured now (MyConfigInfo). UI thread.
TNotifyCommandSettings CurrentNotifyCommandSettings();

class NotifyCommandService
{
public:
    explicit NotifyCommandService(const TNotifyCommandHooks &hooks);
    // Stops the parser thread.
    ~NotifyCommandService();

    // Empties the queue and starts the parser thread.
    void Start();
    // Queues one received request; dropped while the queue is full or the
    // parser is not running. UI thread.
    void Push(const QString &sMsg, const QString &sSourceAddress,
              const TNotifyCommandSettings &settings);
    // Ends the parser thread; queued texts are dropped.
    void Stop();

    // The parser's work on one text, without queue or thread (also used by
    // tests): returns what it decided, for the log and for tests.
    enum class TOutcome { Ignored, RefusedSource, Logged, DialStarted, HangupStarted, StartFailed };
    TOutcome Process(const QString &sMsg, const QString &sSourceAddress,
                     const TNotifyCommandSettings &settings);

    // Work queued for the UI thread at most: a flood of commands must not
    // pile up queued calls faster than the UI thread runs them.
    static constexpr int MAX_QUEUED_PERFORMERS = 8;

private:
    // Log balloons wait for the UI thread one at a time: those that arrive
    // meanwhile are merged into it (the newest text and a count).
    struct TMergedBalloon {
        std::mutex lock;
        bool bQueued = false;
        QString sText;
        int nMerged = 0;
    };

    void Run();
    void ShowLogBalloon(const QString &text);
    // One balloon a session per refused address (already named for the log).
    void ShowRefusedSourceOnce(const QString &address, const QString &proxies);
    bool StartPerformer(const QString &sOperation, std::function<void()> work);
    bool PostToUi(std::function<void()> fn);

    TNotifyCommandHooks m_hooks;
    std::mutex m_lock;  // the queue, its numbering and m_settings
    std::condition_variable m_wake;
    TNotifyQueue m_queue;
    TNotifyCommandSettings m_settings;
    bool m_bStop = false;
    bool m_bRunning = false;
    std::thread m_thread;
    std::shared_ptr<TMergedBalloon> m_logBalloon = std::make_shared<TMergedBalloon>();
    // Performers queued and not yet run; commands beyond the cap are dropped.
    struct TQueuedPerformers {
        std::atomic<int> nQueued{0};
        std::atomic<bool> bDropping{false};  // a drop was logged; cleared when none wait
    };
    std::shared_ptr<TQueuedPerformers> m_performers = std::make_shared<TQueuedPerformers>();
    std::mutex m_refusedLock;
    std::set<QString> m_refusedSources;  // addresses already named in a balloon
};
