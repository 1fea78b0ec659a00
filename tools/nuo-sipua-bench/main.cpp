// nuo-sipua-bench: call set-up speed and cost of the SIP user agent. Registers
// once with a sipp registrar, then places sequential calls to a sipp answering
// machine (connect, wait until connected, hang up) and prints the median
// set-up time, CPU seconds per call and the resident memory before and after.
#include "CommandLine.h"
#include "TSIPUserAgent.h"
#include "UdpPortProbe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace {

// Answers every REGISTER with 200.
const char *const kRegistrar = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="registrar">
  <recv request="REGISTER" />
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
[last_Contact:];expires=3600
Content-Length: 0

]]></send>
</scenario>
)";

// Answers every INVITE at once (PCMU, RTP echoed) and waits for the BYE.
const char *const kAnsweringMachine = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="answering machine">
  <recv request="INVITE" />
  <send retrans="500"><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:[local_ip]:[local_port];transport=[transport]>
Content-Type: application/sdp
Content-Length: [len]

v=0
o=bench 1 1 IN IP[local_ip_type] [local_ip]
s=-
c=IN IP[media_ip_type] [media_ip]
t=0 0
m=audio [media_port] RTP/AVP 0 101
a=rtpmap:0 PCMU/8000
a=rtpmap:101 telephone-event/8000

]]></send>
  <recv request="ACK" />
  <recv request="BYE" />
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
</scenario>
)";

int FreePort(int nSpan)
{
    return FindFreeUdpPort(QStringLiteral("127.0.0.1"), nSpan);
}

// Polls the condition and runs the Qt event loop in between, so the user agent's callbacks can
// fire and change what bDone sees; each pass waits at most 5 ms for events. It returns false once
// more than nTimeoutMs have passed, so with an always-false condition it serves as an
// event-processing sleep.
bool WaitUntil(const std::function<bool()> &bDone, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!bDone()) {
        if (timer.elapsed() > nTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

long RssKb()
{
    // Linux-only: the resident set size is read from the process's own status file.
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:     12345 kB" loses its 6-character label, is trimmed to "12345 kB",
    // and its first word gives 12345; -1 means the file or the line was missing.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Bytes the program holds in malloc's heap (all arenas), beside the RSS.
double HeapInUseMiB()
{
    // uordblks counts bytes in use in the heap arenas, and hblkhd counts bytes in separately
    // mapped blocks; their sum over 1048576 gives MiB.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// User and system CPU seconds of all the program's threads.
struct TCpu {
    // Cumulative CPU seconds since the process began; only differences between two snapshots are
    // meaningful.
    double dUser = 0, dSystem = 0;
    static TCpu Now()
    {
        // Zero-initialised so that a failing getrusage yields zeros rather than garbage.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // A timeval of 2 s and 500000 µs becomes 2.5.
        auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
    }
    // Subtracting an earlier snapshot gives the CPU spent between the two.
    TCpu operator-(const TCpu &o) const { return {dUser - o.dUser, dSystem - o.dSystem}; }
};

// Owns one sipp child; nPort is the SIP port it listens on, which main reads to point the user
// agent at it.
struct TSipp {
    QProcess process;
    int nPort = 0;
    // Ports picked at random may clash (even with each other): try fresh ones.
    bool Start(const QString &sScenario)
    {
        // Up to three attempts, each with a new SIP port and a new block of four media ports.
        for (int nTry = 0; nTry < 3; ++nTry)
            if (Launch(sScenario, FreePort(1), FreePort(4)))
                return true;
        return false;
    }
    bool Launch(const QString &sScenario, int nSipPort, int nMediaPort)
    {
        // A SIP port that falls inside the media block [nMediaPort, nMediaPort+4) is refused
        // before launching; for example, media 5000 rules out SIP ports 5000 through 5003.
        if (nSipPort >= nMediaPort && nSipPort < nMediaPort + 4)
            return false;
        nPort = nSipPort;
        // sipp's errors go to this program's stderr, and its screen output is thrown away.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("sipp"),
                      {QStringLiteral("-sf"), sScenario, QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("-p"), QString::number(nPort), QStringLiteral("-mp"),
                       QString::number(nMediaPort), QStringLiteral("-rtp_echo"), QStringLiteral("-nostdin")});
        if (!process.waitForStarted(5000))
            return false;
        // sipp is taken to be ready once the SIP port can no longer be bound here, because sipp
        // holds it, or once sipp has exited; only a still-running process counts as success.
        return WaitUntil([this] {
            return !CanBindUdp(QStringLiteral("127.0.0.1"), nPort) || process.state() == QProcess::NotRunning;
        }, 5000) && process.state() == QProcess::Running;
    }
    // Kills sipp unconditionally and waits up to 3 s, so no child outlives the benchmark on any
    // return path of main.
    ~TSipp()
    {
        process.kill();
        process.waitForFinished(3000);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures the SIP user agent: calls to a sipp answering machine through a sipp\n"
        "registrar on 127.0.0.1, with the figures of each call printed (needs sipp)."));
    const QCommandLineOption callsOption(QStringLiteral("calls"),
                                         QStringLiteral("Number of calls (default 200)."),
                                         QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption noSoundOption(QStringLiteral("no-sound"),
                                           QStringLiteral("Calls without sound devices."));
    const QCommandLineOption settleOption(
        QStringLiteral("settle"),
        QStringLiteral("Seconds to wait after the calls before measuring memory again "
                       "(default 0; the stack keeps finished transactions for 32 s)."),
        QStringLiteral("S"), QStringLiteral("0"));
    parser.addOptions({callsOption, noSoundOption, settleOption});
    // A non-negative result (help, version or a parse error) is the exit code to return at once.
    if (const int code = ParseCommandLine(parser, app.arguments(), QStringLiteral("nuo-sipua-bench"));
        code >= 0)
        return code;
    bool callsOk = false;
    const int nCalls = parser.value(callsOption).toInt(&callsOk);
    // At least one call is required: the percentile lookup needs a non-empty list, and the
    // per-call figures divide by nCalls.
    if (!callsOk || nCalls < 1)
        return RefuseCommandLine(QStringLiteral("nuo-sipua-bench"),
                                 QStringLiteral("--calls needs a number above 0"));
    const bool bNoSound = parser.isSet(noSoundOption);
    bool settleOk = false;
    const int nSettleS = parser.value(settleOption).toInt(&settleOk);
    if (!settleOk || nSettleS < 0)
        return RefuseCommandLine(QStringLiteral("nuo-sipua-bench"),
                                 QStringLiteral("--settle needs a number of seconds"));
    // Declared before the TSipp objects, so it is destroyed after them: sipp is killed before its
    // scenario files are removed.
    QTemporaryDir dir;
    const QString sRegistrar = dir.filePath(QStringLiteral("registrar.xml"));
    const QString sMachine = dir.filePath(QStringLiteral("machine.xml"));
    for (const auto &[sPath, pText] : {std::pair{sRegistrar, kRegistrar}, std::pair{sMachine, kAnsweringMachine}}) {
        QFile file(sPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(pText) < 0) {
            fprintf(stderr, "cannot write %s\n", qPrintable(sPath));
            return 1;
        }
    }
    TSipp registrar, machine;
    // If the answering machine fails after the registrar started, the registrar's destructor still
    // kills it.
    if (!registrar.Start(sRegistrar) || !machine.Start(sMachine)) {
        fprintf(stderr, "nuo-sipua-bench: sipp did not start\n");
        return 1;
    }

    // Taken before the agent exists, so the difference with the later figures shows the agent's
    // own footprint.
    const long nRssStart = RssKb();
    std::unique_ptr<TSIPUserAgent> ua = CreateSIPUserAgent();
    // Sound cards only when PulseAudio offers them (ALSA's fallback device can hang).
    bool bSound = false;
    // With --no-sound the loop never runs; otherwise one input device whose name starts with
    // "PulseAudio" is enough to enable sound.
    for (int i = 0; i < ua->GetAudioInDevTotal() && !bNoSound; ++i)
        bSound |= ua->GetAudioInDevName(i).startsWith(QLatin1String("PulseAudio"));
    int nConnected = 0, nRegistered = 0;
    // The callbacks only count events; WaitUntil polls these counters while the event loop
    // delivers them.
    ua->OnSuccessToConnect = [&](int, const QString &, int) { ++nConnected; };
    ua->OnSuccessToRegister = [&] { ++nRegistered; };
    const int nSipPort = FreePort(1);
    if (!ua->InitializeEx(true, QStringLiteral("127.0.0.1"), nSipPort, QStringLiteral("2001"), QStringLiteral("2001"),
                          QStringLiteral("pw"), QStringLiteral("Bench"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("127.0.0.1:%1").arg(registrar.nPort), QString(), bSound, 2) ||
        !ua->OpenLine(0, true, QStringLiteral("127.0.0.1"), FreePort(2))) {
        fprintf(stderr, "nuo-sipua-bench: engine start failed (code %d)\n", ua->GetLastErrorCode());
        return 1;
    }
    // Registers once with a 3600 s expiry, and the run is abandoned if no success event arrives
    // within 10 s.
    ua->RegisterToProxy(3600);
    if (!WaitUntil([&] { return nRegistered > 0; }, 10000)) {
        fprintf(stderr, "nuo-sipua-bench: registration failed\n");
        return 1;
    }
    const QString sTarget = QStringLiteral("sip:5551234@127.0.0.1:%1").arg(machine.nPort);
    // One call first, so libraries and sound cards are warm before measuring.
    const long nRssBefore = RssKb();
    const double dHeapBefore = HeapInUseMiB();
    std::vector<double> vSetupMs;
    TCpu cpuStart;
    QElapsedTimer wall;
    // The loop starts at -1 so that one unmeasured warm-up call comes first; CPU and wall clocks
    // start at i == 0, so exactly nCalls calls are timed. Messages number calls i+1, so the
    // warm-up is "call 0".
    for (int i = -1; i < nCalls; ++i) {
        if (i == 0) {
            cpuStart = TCpu::Now();
            wall.start();
        }
        // Each call waits for the connect counter to rise past its value from before the call, so
        // a late event from an earlier call cannot be mistaken for this one.
        const int nBefore = nConnected;
        QElapsedTimer timer;
        timer.start();
        if (!ua->Connect(0, sTarget, -1, -1)) {
            fprintf(stderr, "call %d: Connect failed (code %d)\n", i + 1, ua->GetLastErrorCode());
            return 1;
        }
        if (!WaitUntil([&] { return nConnected > nBefore; }, 10000)) {
            fprintf(stderr, "call %d: not connected within 10 s\n", i + 1);
            return 1;
        }
        // Set-up time runs from Connect until the connect callback has been delivered through the
        // event loop.
        const double dMs = double(timer.nsecsElapsed()) / 1e6;
        // Hang-up is not waited for; the pending events are processed once before the next call.
        ua->Disconnect(0);
        if (i >= 0)
            vSetupMs.push_back(dMs);
        QCoreApplication::processEvents();
    }
    // Taken before the 500 ms pause, so the pause is not charged to the calls.
    const TCpu cpu = TCpu::Now() - cpuStart;
    const double dWallMs = double(wall.elapsed());
    // The condition is never true, so this just runs the event loop for 500 ms and its false
    // result is ignored.
    WaitUntil([] { return false; }, 500);  // let the last BYEs be answered
    const long nRssAfter = RssKb();
    const double dHeapAfter = HeapInUseMiB();
    long nRssSettled = -1;
    double dHeapSettled = 0;
    if (nSettleS > 0) {
        // Only with --settle; otherwise nRssSettled stays -1 and the settled line is not printed.
        WaitUntil([] { return false; }, nSettleS * 1000);
        nRssSettled = RssKb();
        dHeapSettled = HeapInUseMiB();
    }
    ua->UnInitialize();

    std::vector<double> v = vSetupMs;
    std::sort(v.begin(), v.end());
    // Nearest-rank lookup over the sorted times: index floor(q·n), clamped to n-1. With 200 calls,
    // at(0.5) is v[100] and at(0.9) is v[180]; with one call, every figure is v[0].
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    printf("nuo-sipua-bench: %d sequential calls (register once, connect, wait connected, hang up)\n", nCalls);
    printf("  sound cards            %s\n", bSound ? "PulseAudio" : bNoSound ? "none (--no-sound)" : "none (no PulseAudio card)");
    printf("  set-up time  median    %.2f ms   (p90 %.2f ms, min %.2f ms, max %.2f ms)\n", at(0.5), at(0.9),
           v.front(), v.back());
    // Divided by nCalls, not nCalls+1, because the warm-up call ran before cpuStart.
    printf("  CPU per call           %.3f ms (user %.3f ms, system %.3f ms)\n",
           (cpu.dUser + cpu.dSystem) * 1e3 / nCalls, cpu.dUser * 1e3 / nCalls, cpu.dSystem * 1e3 / nCalls);
    printf("  wall time per call     %.1f ms (set-up and hang-up)\n", dWallMs / nCalls);
    printf("  RSS at start           %ld kB\n", nRssStart);
    printf("  RSS before the calls   %ld kB\n", nRssBefore);
    printf("  RSS after the calls    %ld kB (the stack keeps finished transactions for 32 s)\n", nRssAfter);
    printf("  heap in use before     %.1f MiB\n", dHeapBefore);
    printf("  heap in use after      %.1f MiB\n", dHeapAfter);
    if (nRssSettled >= 0)
        printf("  %d s later             RSS %ld kB, heap in use %.1f MiB\n", nSettleS, nRssSettled,
               dHeapSettled);
    return 0;
}
