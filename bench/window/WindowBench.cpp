// The real main window, offscreen, fed by the real CTI client from a local
// server thread at fixed rates and as fast as it can. Prints events/s
// applied, CPU per event, stamp-to-repaint latency, the longest event-loop
// stall and the resident memory.
//   nuoconsole-window-bench [seconds-per-rate] [mode:rate]
#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchWindow.h"
#include "CommandLine.h"
#include "CtiConnection.h"
#include "CtiManagerSocket.h"
#include "FramePacedPanels.h"
#include "Log.h"
#include "MainWindow.h"
#include "NoTelephone.h"
#include "PanelSetup.h"
#include "Records.h"
#include "TSIPUserAgent.h"
#include "TelephonyCommands.h"
#include "UiStyle.h"
#include "ViewControl.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The stamp space's panel is index 709 - 701 + 1 = 9; MixEvent parks only on 701 to 709, so this
// label only ever shows stamps.
constexpr int kStampExten = 710;  // the parking space that carries the stamps

// User plus system CPU time of the calling thread only. The server thread uses it to measure its
// own share, which RunRate takes out of the process total.
double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// field includes its colon, as in "VmRSS:" or "VmHWM:". The value is in kibibytes, and -1 means
// the field was not read.
long StatusKiB(const char *field)
{
    FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, field, len) == 0)
            value = std::atol(line + len);
    std::fclose(file);
    return value;
}

QByteArray Block(std::initializer_list<QByteArray> lines)
{
    QByteArray out;
    for (const QByteArray &line : lines) out += line + "\r\n";
    return out + "\r\n";
}

// One event of a PBX mix: six in ten are events the panels do not follow,
// the rest extension, queue and parking events (every Join left again).
QByteArray MixEvent(quint64 n)
{
    const QByteArray num = QByteArray::number(n);
    const QByteArray peer = QByteArray::number(20001 + n % 12);
    switch (n % 10) {
        case 0:
        case 2:
        case 5:
            return Block({"Event: Newexten", "Privilege: dialplan,all",
                          "Channel: SIP/trunk-000000" + QByteArray::number(n % 90 + 10),
                          "ChannelState: 4", "CallerIDNum: 55119999" + num, "Context: from-trunk",
                          "Exten: 10001", "Uniqueid: 1797090211." + num, "Application: Queue",
                          "AppData: 10001,t,,,300"});
        case 1:
        case 6:
        case 9:
            return Block({"Event: VarSet", "Privilege: dialplan,all",
                          "Channel: SIP/trunk-000000" + QByteArray::number(n % 90 + 10),
                          "Uniqueid: 1797090211." + num, "Variable: QUEUEPOSITION",
                          "Value: " + QByteArray::number(n % 7 + 1)});
        case 3:
            return Block({"Event: PeerStatus", "Peer: SIP/" + peer,
                          (n / 10) % 2 ? "PeerStatus: Registered" : "PeerStatus: Unreachable"});
        case 4:
            return Block({"Event: Newstate", "Channel: SIP/" + peer + "-0000" + num,
                          (n / 10) % 2 ? "ChannelStateDesc: Up" : "ChannelStateDesc: Ringing"});
        case 7: {
            // The Join and its Leave ten events later name the same queue.
            const QByteArray queue = QByteArray::number(10001 + (n / 20) % 3);
            const QByteArray id = "1797090211." + QByteArray::number(n / 20);
            // n = 7 has n / 10 = 0, so it joins queue 10001 with id ending .0. n = 17 has n / 10 =
            // 1 and the same n / 20 = 0, so it leaves that queue with the same id. n = 27 and 37
            // do the same in queue 10002 with id .1.
            if ((n / 10) % 2 == 0)
                return Block({"Event: Join", "Channel: SIP/trunk-00000001",
                              "CallerIDNum: 11555" + num, "CallerIDName: Cliente",
                              "Queue: " + queue, "Position: 1", "Count: 1", "Uniqueid: " + id});
            return Block({"Event: Leave", "Queue: " + queue, "Count: 0", "Uniqueid: " + id});
        }
        default: {
            // Spaces 701 to 709 in turn; whether an event parks or unparks flips every ten events.
            const QByteArray exten = QByteArray::number(701 + (n / 10) % 9);
            if ((n / 10) % 2 == 0)
                return Block({"Event: ParkedCall", "Exten: " + exten, "Channel: SIP/trunk-0000002a",
                              "CallerIDNum: 1155" + num, "Timeout: 45"});
            return Block({"Event: UnParkedCall", "Exten: " + exten, "CallerIDNum: 1155" + num});
        }
    }
}

// Stamps: the parking space 710 shows the stamp number as its caller.
QByteArray StampEvent(int stamp)
{
    // The stamp number becomes the caller shown on space 710; Probe reads it back from the label
    // and looks up when it was sent.
    return Block({"Event: ParkedCall", "Exten: " + QByteArray::number(kStampExten),
                  "Channel: SIP/trunk-0000002a", "CallerIDNum: " + QByteArray::number(stamp),
                  "Timeout: 45"});
}

// The CTI manager side on its own thread: accepts the console, then writes
// the mix at a rate (0: as fast as the console reads), one stamp every 10 ms.
class ServerThread : public QThread
{
public:
    // rate > 0: events per second for `seconds`; 0: as fast as the console
    // reads for `seconds`; < 0: one write of -rate events.
    ServerThread(int rate, double seconds) : m_rate(rate), m_seconds(seconds) {}
    // Stays 0 until run() is listening, so the main thread polls it to learn when it may connect.
    quint16 port() const { return m_port; }
    std::atomic<quint16> m_port{0};
    // Set by the main thread to start writing. The server also waits for it to be cleared before
    // it returns, so the socket stays open until the measuring is over.
    std::atomic<bool> streaming{false};
    // done and sent are set after the last write; the main loop stops once done is set and the
    // count of events applied reaches sent.
    std::atomic<bool> done{false};
    std::atomic<quint64> sent{0};
    std::mutex stampsLock;
    // Send time of each stamp, indexed by stamp number. It is shared with Probe on the GUI thread,
    // so every access holds stampsLock.
    std::vector<Clock::time_point> stampSent;
    double cpu = 0;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        while (!streaming) msleep(1);
        // Measured after the wait for streaming, so the thread's own CPU covers only the writing.
        const double cpu0 = ThreadCpuSeconds();
        if (m_rate < 0) {
            QByteArray burst;
            quint64 n = 0;
            for (int i = 0; i < -m_rate; ++i) {
                burst += MixEvent(n++);
                // A stamp follows every 1,000th event and is counted in n, because the console
                // applies it as one more event. For rate -100000 this gives 100 stamps and sent =
                // 100,100.
                if (i % 1000 == 999) {
                    std::lock_guard<std::mutex> guard(stampsLock);
                    burst += StampEvent(static_cast<int>(stampSent.size()));
                    stampSent.push_back(Clock::now());
                    ++n;
                }
            }
            {
                // Every stamp leaves with the whole burst.
                std::lock_guard<std::mutex> guard(stampsLock);
                // All stamps get the moment the burst is handed to the socket, so latency counts
                // from the write and not from when the text was built.
                std::fill(stampSent.begin(), stampSent.end(), Clock::now());
            }
            peer->write(burst);
            sent = n;
            while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(1000)) {
            }
            cpu = ThreadCpuSeconds() - cpu0;
            done = true;
            while (streaming) msleep(1);
            return;
        }
        const Clock::time_point start = Clock::now();
        Clock::time_point nextStamp = start;
        quint64 n = 0;
        while (Clock::now() - start < std::chrono::duration<double>(m_seconds)) {
            QByteArray chunk;
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // At a fixed rate the total due follows the clock: 10,000 events/s after 0.25 s makes
            // 2,500 due. At rate 0 each pass adds 2,000 more.
            const quint64 due = m_rate ? static_cast<quint64>(elapsed * m_rate) : n + 2000;
            // With no fixed rate, writing pauses while more than 4 MiB waits unsent, so the server
            // runs only as fast as the console reads.
            if (m_rate == 0 && peer->bytesToWrite() > 4 * 1024 * 1024) {
                peer->waitForBytesWritten(5);
                continue;
            }
            while (n < due) chunk += MixEvent(n++);
            // At most one stamp per pass. nextStamp moves by 10 ms from the start, so a slow pass
            // is followed by stamps on the next passes until it catches up.
            if (Clock::now() >= nextStamp) {
                std::lock_guard<std::mutex> guard(stampsLock);
                chunk += StampEvent(static_cast<int>(stampSent.size()));
                stampSent.push_back(Clock::now());
                nextStamp += std::chrono::milliseconds(10);
                ++n;
            }
            if (!chunk.isEmpty())
                peer->write(chunk);
            // A zero timeout pushes pending bytes out without waiting.
            peer->waitForBytesWritten(0);
            if (m_rate)
                msleep(1);
        }
        sent = n;
        // Whatever is still queued is drained before done is set, so sent never counts events
        // still sitting in the buffer.
        while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(1000)) {
        }
        cpu = ThreadCpuSeconds() - cpu0;
        done = true;
        while (streaming) msleep(1);
    }

private:
    int m_rate;
    double m_seconds;
};

// Sends an OPTIONS to the console's SIP port every 20 ms from its own
// thread and keeps the longest wait for an answer.
class OptionsProbe
{
public:
    // m_thread is declared last, so the port and the atomics are already set up when run() starts
    // on the new thread.
    explicit OptionsProbe(int port) : m_port(port), m_thread([this] { run(); }) {}
    ~OptionsProbe()
    {
        // The loop checks m_stop after each 50 ms read timeout, so join waits about that long.
        m_stop = true;
        m_thread.join();
    }
    double longestMs() const { return m_longestMs; }
    int unanswered() const { return m_unanswered; }
    int sent() const { return m_sent; }

private:
    void run()
    {
        QUdpSocket socket;
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        const QByteArray local = QByteArray::number(socket.localPort());
        for (int seq = 1; !m_stop; ++seq) {
            // The branch differs for each request, so a late reply to an earlier OPTIONS is not
            // taken as the answer to this one.
            const QByteArray branch = "z9hG4bK-bench-" + QByteArray::number(seq);
            const QByteArray request =
                "OPTIONS sip:2001@127.0.0.1:" + QByteArray::number(m_port) +
                " SIP/2.0\r\n"
                "Via: SIP/2.0/UDP 127.0.0.1:" +
                local + ";branch=" + branch +
                "\r\n"
                "Max-Forwards: 70\r\nFrom: <sip:bench@127.0.0.1>;tag=bench\r\n"
                "To: <sip:2001@127.0.0.1>\r\nCall-ID: bench-options-" +
                QByteArray::number(seq) + "\r\nCSeq: " + QByteArray::number(seq) +
                " OPTIONS\r\nContent-Length: 0\r\n\r\n";
            const Clock::time_point sentAt = Clock::now();
            socket.writeDatagram(request, QHostAddress::LocalHost, quint16(m_port));
            ++m_sent;
            bool answered = false;
            // Waits up to 15 s for the answer; datagrams without the branch are read and dropped.
            while (!answered && Clock::now() - sentAt < std::chrono::seconds(15)) {
                if (!socket.waitForReadyRead(50)) {
                    if (m_stop)
                        break;
                    continue;
                }
                while (socket.hasPendingDatagrams()) {
                    QByteArray reply(int(socket.pendingDatagramSize()), 0);
                    socket.readDatagram(reply.data(), reply.size());
                    answered = answered || reply.contains(branch);
                }
            }
            // An unanswered request is counted and the next one is sent at once, without the 20 ms
            // pause.
            if (!answered) {
                ++m_unanswered;
                continue;
            }
            // Only this thread writes m_longestMs, so the load followed by a store loses no value.
            m_longestMs =
                std::max(m_longestMs.load(),
                         std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
            QThread::msleep(20);
        }
    }

    int m_port;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longestMs{0};
    std::atomic<int> m_unanswered{0};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

// Catches the paints of the stamp label and the gaps between 1 ms ticks.
class Probe : public QObject
{
public:
    QLabel *stampLabel = nullptr;
    ServerThread *server = nullptr;
    std::vector<double> latencyMs;
    int lastStamp = -1;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first paint of each new stamp counts. Repaints of the same text and text that
        // is not a number are ignored.
        if (watched == stampLabel && event->type() == QEvent::Paint) {
            bool ok = false;
            const int stamp = stampLabel->text().toInt(&ok);
            if (ok && stamp != lastStamp) {
                lastStamp = stamp;
                std::lock_guard<std::mutex> guard(server->stampsLock);
                // The stamp must be one the server has recorded; the lock is held because the
                // server may be appending.
                if (stamp >= 0 && stamp < static_cast<int>(server->stampSent.size()))
                    latencyMs.push_back(std::chrono::duration<double, std::milli>(
                                            Clock::now() - server->stampSent[stamp])
                                            .count());
            }
        }
        return false;
    }
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is p x size rounded down, clamped to the last value: 200 values give index 100 for
    // p = 0.5 and 198 for p = 0.99.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

void ConfigurePanels()
{
    TConfigParkinglotInfo &parking = MyConfigInfo.MyConfigParkinglotInfo;
    parking.nParkinglotEXT = 700;
    parking.sParkinglotName = QStringLiteral("Parking");
    parking.nFirstAlarmDuration = 30;
    parking.nSecondAlarmDuration = 45;
    for (int i = 0; i < PARKING_CARDS; ++i)
        parking.sParkinglotSpaceName[i] = QStringLiteral("Space %1").arg(i + 1);
    // The three queues are the ones MixEvent's Join and Leave events name.
    MyConfigInfo.MyConfigQueueInfo.sQueues = QStringLiteral("10001,10002,10003");
    for (int i = 0; i < QUEUE_CARDS; ++i)
        MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName[i] = QStringLiteral("Queue %1").arg(i + 1);
    ConfigureNamedPeers(12, [](int i) { return QStringLiteral("User %1").arg(i + 1); });
    MyConfigInfo.sAuthLogin = QStringLiteral("2000");
    MyConfigInfo.sDisplayName = QStringLiteral("Operator");
    // The panels are built from the configuration above, so these calls must come after it.
    PanelSetup::SetParkinglotInfo();
    PanelSetup::SetQueueInfo();
    PanelSetup::SetPeerInfo();
}

struct TMode {
    const char *name;
    bool bPaced;   // cards through the frame pacer, as the console runs
    bool bSliced;  // the socket read in bounded slices
};

void RunRate(MainWindow &window, const TMode &mode, int rate, double seconds, int sipPort = 0)
{
    // paced lives only for this call, which is why the window is attached again before returning.
    FramePacedPanels paced(window);
    if (mode.bPaced)
        CtiClient::AttachPanelView(&paced);
    else
        CtiClient::AttachPanelView(&window);
    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    ServerThread server(rate, seconds);
    server.start();
    while (server.port() == 0) QThread::msleep(1);
    CtiManagerSocket socket;
    if (!mode.bSliced)
        socket.setReadSlice(0);
    CtiClient::AttachSocketClient(&socket);
    CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), server.port());
    QElapsedTimer wait;
    wait.start();
    while (!socket.isConnected() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The handshake is skipped: stopping the greeting timer and forcing the RUNNING state lets the
    // stream be applied from its first byte.
    socket.greetingTimer().stop();
    // The handshake is not what is measured: the stream starts in RUNNING.
    info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;

    Probe probe;
    probe.server = &server;
    // Space 710 is element 9 of the parking spaces, which start at 701.
    probe.stampLabel = Control<QLabel>(
        MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[kStampExten - 701]
            .lblPhoneNumer);
    probe.stampLabel->installEventFilter(&probe);

    // The longest gap between ticks of a 2 ms timer is the longest stall
    // (the timer also wakes the loop that waits for the run's end).
    double stallMs = 0;
    Clock::time_point lastTick = Clock::now();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(2);
    // Each tick records the largest gap since the previous one: a gap of 40 ms with a 2 ms
    // interval means the loop was blocked for about 38 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        stallMs =
            std::max(stallMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });

    std::unique_ptr<OptionsProbe> sip;
    if (sipPort > 0)
        sip = std::make_unique<OptionsProbe>(sipPort);
    const int applied0 = info.nTotalProcessedEvents;
    const double cpu0 = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    ticker.start();
    // Reset right before streaming starts, so the setup above is not counted as a stall.
    lastTick = Clock::now();
    server.streaming = true;
    QElapsedTimer runTime;
    runTime.start();
    // Runs until the server is done and every event it sent was applied.
    while (!(server.done &&
             static_cast<quint64>(info.nTotalProcessedEvents - applied0) >= server.sent) &&
           runTime.elapsed() < (seconds + 30) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // One more frame so that the last stamp reaches the screen.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ticker.stop();
    QString sipFigure;
    if (sip) {
        const int sent = sip->sent();
        const int unanswered = sip->unanswered();
        const double longest = sip->longestMs();
        sip.reset();
        sipFigure = QStringLiteral("  OPTIONS: %1 sent, longest answer %2 ms, %3 unanswered")
                        .arg(sent)
                        .arg(longest, 0, 'f', 1)
                        .arg(unanswered);
    }
    // The 100 ms settle is taken off the wall time.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count() - 0.1;
    // The server thread's CPU is taken off the process total, so the figure covers the console's
    // side.
    const double cpu = ProcessCpuSeconds() - cpu0 - server.cpu;
    const quint64 applied = static_cast<quint64>(info.nTotalProcessedEvents - applied0);
    // Clearing streaming lets the server thread return, and wait() joins it before the socket is
    // torn down.
    server.streaming = false;
    server.wait();
    CtiClient::AttachSocketClient(nullptr);
    info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    socket.socket().abort();

    // The window must be attached again before paced is destroyed at the end of the call.
    CtiClient::AttachPanelView(&window);
    // Column names: 1000, "max" for rate 0, and "burst100k" for -100000.
    const QByteArray rateName = rate > 0    ? QByteArray::number(rate)
                                : rate == 0 ? QByteArray("max")
                                            : "burst" + QByteArray::number(-rate / 1000) + "k";
    // applied/s is events over wall time. CPU% can go above 100 when several threads work. us/ev
    // is CPU over events: 0.5 s for 50,000 events gives 10. Stamps are shown as painted over sent.
    std::printf(
        "%-10s %-8s %10.0f %8.1f %7.0f %10.2f %9.2f %9.1f %9.1f %6zu/%-6zu %8ld\n", mode.name,
        rateName.constData(), applied / wall, 100.0 * cpu / wall,
        applied ? 1e6 * cpu / applied : 0.0, Percentile(probe.latencyMs, 0.5),
        Percentile(probe.latencyMs, 0.99),
        probe.latencyMs.empty() ? 0.0
                                : *std::max_element(probe.latencyMs.begin(), probe.latencyMs.end()),
        stallMs, probe.latencyMs.size(), server.stampSent.size(), StatusKiB("VmRSS:") / 1024);
    if (!sipFigure.isEmpty())
        std::printf("%s\n", qPrintable(sipFigure));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is created, which reads the platform from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The real main window, offscreen, fed by the real CTI client from a local CTI\n"
        "manager at rising event rates: prints applied events, CPU, latency and memory.\n"
        "NUO_BENCH_LOG_VERBOSE=N measures with the logs written at that level."));
    parser.addPositionalArgument(QStringLiteral("SECONDS"),
                                 QStringLiteral("Seconds per rate (default 5)."),
                                 QStringLiteral("[SECONDS]"));
    // A code of 0 or more ends the program with that code, as for --help or a refused option.
    if (const int code =
            ParseCommandLine(parser, CommandLineArguments(argc, argv),
                             QStringLiteral("nuoconsole-window-bench"));
        code >= 0)
        return code;
    bool secondsOk = true;
    const double seconds = parser.positionalArguments().isEmpty()
                               ? 5.0
                               : parser.positionalArguments().constFirst().toDouble(&secondsOk);
    if (!secondsOk || seconds <= 0 || parser.positionalArguments().size() > 1)
        return RefuseCommandLine(QStringLiteral("nuoconsole-window-bench"),
                                 QStringLiteral("give at most one number of SECONDS above 0"));
    QApplication app(argc, argv);
    MyAppInfo.bIsRunning = true;
    // NUO_BENCH_LOG_VERBOSE=N: the logs written at that level (3 writes every
    // event block received), into a throw-away folder.
    QTemporaryDir logRoot;
    // Unset or not a number reads as 0, so no logging is done.
    const int verbose = qEnvironmentVariableIntValue("NUO_BENCH_LOG_VERBOSE");
    if (verbose > 0) {
        MyConfigInfo.nLogVerbose = verbose;
        MyAppInfo.sAppFilePath = logRoot.path() + QLatin1Char('/');
        if (!StartLogging())
            std::printf("the logs could not be started in %s\n", qPrintable(logRoot.path()));
        else
            std::printf("logging at level %d into %s\n", verbose, qPrintable(logRoot.path()));
    }
    std::printf("RSS before the window: %ld MiB\n", StatusKiB("VmRSS:") / 1024);
    ConfigurePanels();
    NoTelephone telephone;
    MainWindow window;
    window.setTelephonyCommands(&telephone);
    window.SetWindowLanguage();
    window.resize(1024, 708);
    window.show();
    // Later runs attach their own views; this one gives the window the stream's updates while it
    // settles.
    CtiClient::AttachPanelView(&window);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("RSS with the window: %ld MiB\n\n", StatusKiB("VmRSS:") / 1024);
    std::printf("%-10s %-8s %10s %8s %7s %10s %9s %9s %9s %13s %8s\n", "mode", "rate/s",
                "applied/s", "CPU%", "us/ev", "p50 ms", "p99 ms", "max ms", "stall ms",
                "stamps shown", "RSS MiB");
    // "unpaced": every read applied at once and every event shown at once,
    // as the console did before; "paced": bounded slices, frame-paced cards.
    const TMode modes[] = {{"unpaced", false, false}, {"paced", true, true}};
    // The SIP engine on the same loop, answering OPTIONS during the bursts.
    std::unique_ptr<TSIPUserAgent> ua = CreateSIPUserAgent();
    const int sipPort = 25060;
    if (!ua->InitializeEx(true, QStringLiteral("127.0.0.1"), sipPort, QStringLiteral("2001"),
                          QStringLiteral("2001"), QStringLiteral("pw"), QStringLiteral("Console"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1:25999"), QString(),
                          false, 2))
        std::printf("SIP engine not started (code %d): no OPTIONS figure\n",
                    ua->GetLastErrorCode());
    // Only an error code of 0 counts as the engine running; otherwise the bursts run without the
    // OPTIONS probe.
    const bool sipUp = ua->GetLastErrorCode() == 0;
    // An optional second argument runs one mode and rate only (for a
    // profiler), e.g. "paced:10000", "paced:max", "unpaced:burst".
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // With no filter every run is wanted. Otherwise only the run whose "mode:rate" text matches,
    // with rate written as 1000, 10000, max or burst.
    auto wanted = [&only](const TMode &mode, const char *rate) {
        return only.isEmpty() ||
               only == QLatin1String(mode.name) + QLatin1Char(':') + QLatin1String(rate);
    };
    for (const TMode &mode : modes) {
        // For each mode, 1,000 and 10,000 events/s, then as fast as the console reads (rate 0),
        // then a single burst of 100,000 events.
        for (int rate : {1000, 10000, 0})
            if (wanted(mode, rate ? QByteArray::number(rate).constData() : "max"))
                RunRate(window, mode, rate, seconds);
        if (wanted(mode, "burst"))
            RunRate(window, mode, -100000, seconds, sipUp ? sipPort : 0);
    }
    ua->UnInitialize();
    // VmHWM is the highest RSS reached over the whole run.
    std::printf("\npeak RSS: %ld MiB\n", StatusKiB("VmHWM:") / 1024);
    // Detached before the window is destroyed at the end of main.
    CtiClient::AttachPanelView(nullptr);
    return 0;
}
