// The NOTIFY command queue, its parser thread and the performers.
#include "NotifyCommands.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QRegularExpression>
#include <exception>

#include "Log.h"
#include "NotifyQueue.h"
#include "ProxySourceCheck.h"
#include "TextUtil.h"
#include "UiThreadCall.h"

namespace
{

const QString kLogSource = QStringLiteral("TExecGetSIPMsgNOTIFYThread.Execute");

// The parser only moves work off the UI thread: it runs at the lowest
// scheduling priority of ordinary threads.
void LowerThisThreadsPriority()
{
    // On Linux, setpriority with a thread id from gettid sets niceness 19 on this thread alone,
    // not the whole process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}

}  // namespace

TNotifyCommandSettings CurrentNotifyCommandSettings()
{
    TNotifyCommandSettings settings;
    settings.sAuthLogin = MyConfigInfo.sAuthLogin;
    settings.bAvoidInvalidRequest = MyConfigInfo.bAvoidInvalidRequest;
    settings.vProxies = QStringList{MyConfigInfo.sSIPProxy1, MyConfigInfo.sSIPProxy2};
    return settings;
}

NotifyCommandService::NotifyCommandService(const TNotifyCommandHooks &hooks)
    : m_hooks(hooks), m_queue{MySIPMsgNotifyFifo, {}}
{
}

NotifyCommandService::~NotifyCommandService()
{
    Stop();
}

void NotifyCommandService::Start()
{
    // Stopping first joins any earlier thread. Assigning a new thread to a still-joinable m_thread
    // would terminate the program.
    Stop();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Resetting under the lock empties the ring and restarts the arrival numbering, so texts
        // from a previous run cannot count as duplicates.
        ResetNotifyQueue(m_queue);
        m_bStop = false;
        m_bRunning = true;
    }
    m_thread = std::thread([this] { Run(); });
}

void NotifyCommandService::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
        m_bRunning = false;
    }
    // Notifying after the lock is released lets the waiting parser wake, see m_bStop and leave
    // Run, so join returns.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void NotifyCommandService::Push(const QString &sMsg, const QString &sSourceAddress,
                                const TNotifyCommandSettings &settings)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Before Start or after Stop, texts are dropped rather than queued for a thread that will
        // not read them.
        if (!m_bRunning)
            return;
        // Settings are replaced on every push, so the parser applies the latest ones when it takes
        // a text, not necessarily those pushed with it.
        m_settings = settings;
        if (!PushNotifyQueue(m_queue, sMsg, sSourceAddress))
            return;  // full: the request is dropped
    }
    m_wake.notify_one();
}

void NotifyCommandService::Run()
{
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStop) {
        TNotifyQueueItem item;
        // wait releases m_lock while idle. A wake without a new text only loops back to re-check
        // m_bStop and the queue.
        if (!TakeNotifyQueue(m_queue, item)) {
            m_wake.wait(lock);
            continue;
        }
        if (item.bDuplicate)
            continue;  // a retransmission acts once
        // Settings are copied before unlocking so Process can run, including blocking host-name
        // lookups, while Push keeps queueing.
        const TNotifyCommandSettings settings = m_settings;
        lock.unlock();
        try {
            Process(item.data.sMsg, item.sSourceAddress, settings);
        } catch (...) {
            // A text that cannot be processed is dropped.
        }
        lock.lock();
    }
}

NotifyCommandService::TOutcome NotifyCommandService::Process(const QString &sMsg,
                                                             const QString &sSourceAddress,
                                                             const TNotifyCommandSettings &settings)
{
    // The order is: parse, reject unknown commands, check the source, then act. Only a known
    // command can be refused for its source.
    const TNotifyCommand command = ParseNotifyCommand(sMsg, settings.sAuthLogin);
    if (!command.bAccepted)
        return TOutcome::Ignored;
    const TNotifyCommandKind kind = NotifyCommandKind(command.sCommand);
    if (kind == TNotifyCommandKind::None)
        return TOutcome::Ignored;
    // The proxy settings are resolved again for each command when the check is on.
    if (settings.bAvoidInvalidRequest &&
        !IsProxySourceAddress(sSourceAddress, ResolveProxyAddresses(settings.vProxies))) {
        const QString address =
            sSourceAddress.isEmpty() ? QStringLiteral("an unknown address") : sSourceAddress;
        // Only settings containing a non-space character are listed, so an empty alternative proxy
        // is not named.
        const QString proxies =
            settings.vProxies.filter(QRegularExpression(QStringLiteral("\\S")))
                .join(QStringLiteral(", "));
        WriteLog(kLogSource, LOG_VALIDATE,
                 QStringLiteral("NOTIFY command ") + command.sCommand + QStringLiteral(" from ") +
                     address + QStringLiteral(" ignored: it did not come from the SIP proxy (") +
                     proxies + QStringLiteral(")."),
                 LOG_WARNING);
        ShowRefusedSourceOnce(address, proxies);
        return TOutcome::RefusedSource;
    }
    switch (kind) {
        case TNotifyCommandKind::Log:
            ShowLogBalloon(NotifyLogBalloonText(command));
            return TOutcome::Logged;
        case TNotifyCommandKind::Dial: {
            // The destination and the hooks are copied into the performer, so it needs neither
            // command nor this service once posted.
            const QString sDest = command.sDest;
            const bool bStarted =
                StartPerformer(QStringLiteral("ExecutaDiscagem"), [hooks = m_hooks, sDest] {
                    // An empty destination still reports DialStarted; the performer simply does
                    // nothing.
                    if (sDest.trimmed().isEmpty())
                        return;
                    if (hooks.BringForward)
                        hooks.BringForward();
                    const QString number = FilterDialDigits(sDest);
                    // A number too long for the box is refused by Dial, with its message.
                    if (hooks.ShowNumber && number.size() <= MAX_DIAL_NUMBER_LENGTH)
                        hooks.ShowNumber(number);
                    if (hooks.Dial)
                        hooks.Dial(number);
                });
            // A performer dropped at the queue cap also reports DialStarted, because
            // StartPerformer returns true for it.
            return bStarted ? TOutcome::DialStarted : TOutcome::StartFailed;
        }
        case TNotifyCommandKind::Hangup: {
            const bool bStarted =
                StartPerformer(QStringLiteral("ExecutaDesligamento"), [hooks = m_hooks] {
                    if (hooks.HangUp)
                        hooks.HangUp();
                });
            return bStarted ? TOutcome::HangupStarted : TOutcome::StartFailed;
        }
        case TNotifyCommandKind::None:
            break;
    }
    return TOutcome::Ignored;
}

void NotifyCommandService::ShowLogBalloon(const QString &text)
{
    // Holding a shared copy keeps the record alive for the posted call even if the service is
    // destroyed first.
    const std::shared_ptr<TMergedBalloon> pending = m_logBalloon;
    {
        std::lock_guard<std::mutex> guard(pending->lock);
        pending->sText = text;
        // While a balloon waits, a new text only replaces it and is counted. Example: log commands
        // A, B and C before the UI thread runs show C with "(+2 more NuoConsoleLog commands)".
        if (pending->bQueued) {
            ++pending->nMerged;
            return;
        }
        pending->bQueued = true;
        pending->nMerged = 0;
    }
    const bool bPosted = PostToUi([hooks = m_hooks, pending] {
        QString shown;
        int nMerged = 0;
        {
            std::lock_guard<std::mutex> guard(pending->lock);
            shown = pending->sText;
            nMerged = pending->nMerged;
            // The flag is cleared while the text is taken, so a command arriving after this point
            // queues a new balloon instead of merging into one already shown.
            pending->bQueued = false;
        }
        if (nMerged > 0)
            shown += QStringLiteral("\r\n(+%1 more NuoConsoleLog commands)").arg(nMerged);
        if (hooks.ShowBalloon)
            hooks.ShowBalloon(MSG_TRAYINFO, shown, 5);
    });
    // If posting failed, the flag is cleared so later log commands are not merged forever into a
    // call that will never run.
    if (!bPosted) {
        std::lock_guard<std::mutex> guard(pending->lock);
        pending->bQueued = false;
    }
}

void NotifyCommandService::ShowRefusedSourceOnce(const QString &address,
                                                 const QString &proxies)
{
    {
        std::lock_guard<std::mutex> guard(m_refusedLock);
        // insert reports false for an address already named. Every source without an address
        // shares the entry "an unknown address".
        if (!m_refusedSources.insert(address).second)
            return;  // this address was named once this session
    }
    const QString text =
        QStringLiteral("NOTIFY commands from ") + address +
        QStringLiteral(" are refused: that is not the address of the SIP proxy (") +
        proxies + QStringLiteral("). Correct the proxy setting, or clear \"Block unauthenticated "
                       "requests\" (ADVANCED AvoidInvalidRequest) to accept them.");
    PostToUi([hooks = m_hooks, text] {
        if (hooks.ShowBalloon)
            hooks.ShowBalloon(MSG_TRAYWARNING, text, 10);
    });
}

bool NotifyCommandService::StartPerformer(const QString &sOperation, std::function<void()> work)
{
    const std::shared_ptr<TQueuedPerformers> performers = m_performers;
    // At the cap the command is dropped, and bDropping makes only the first drop of a busy spell
    // write the log line.
    if (performers->nQueued.load() >= MAX_QUEUED_PERFORMERS) {
        // The UI thread has not yet run the commands before: this one is
        // dropped, as the full queue drops a request (logged once per busy spell).
        if (!performers->bDropping.exchange(true))
            WriteLog(kLogSource, LOG_VALIDATE,
                     QStringLiteral("NOTIFY commands dropped while %1 wait for the user "
                                    "interface (from ")
                             .arg(MAX_QUEUED_PERFORMERS) +
                         sOperation + QStringLiteral(" on)."),
                     LOG_WARNING);
        // True is returned for a drop, so Process shows no start-failure balloon for it.
        return true;
    }
    QString sError;
    ++performers->nQueued;
    try {
        auto guarded = [work = std::move(work), performers] {
            // The count drops when the performer begins running, so it counts only calls still
            // queued. Reaching zero ends the busy spell and re-arms the drop log.
            if (--performers->nQueued == 0)
                performers->bDropping = false;
            try {
                work();
            } catch (...) {
                // A performer's failure is dropped.
            }
        };
        if (PostToUi(guarded))
            return true;
        sError = QStringLiteral("the user interface is not running");
    } catch (const std::exception &e) {
        sError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        sError = QStringLiteral("unknown error");
    }
    // Nothing was queued, so the increment made before posting is undone.
    --performers->nQueued;
    const QString text = QStringLiteral("Error: ") + sError + QStringLiteral(" during ") +
                         sOperation + QStringLiteral(" Process.");
    WriteLog(kLogSource, LOG_VALIDATE, text, LOG_ERROR);
    // The error balloon goes through the same queue; if the UI thread is not running it fails too,
    // and only the log line remains.
    PostToUi([hooks = m_hooks, text] {
        if (hooks.ShowBalloon)
            hooks.ShowBalloon(MSG_TRAYERROR, text, 5);
    });
    return false;
}

bool NotifyCommandService::PostToUi(std::function<void()> fn)
{
    // A RunOnUiThread hook, when set, replaces the application-wide queued call.
    return m_hooks.RunOnUiThread ? m_hooks.RunOnUiThread(std::move(fn))
                                 : RunOnUiThread(std::move(fn));
}
