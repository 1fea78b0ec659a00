// nuo-cti-load: measures nuo-ctimanager with many clients. Each client runs
// the console's handshake and reads the event blocks; stamped blocks (the
// script command "stamp") give the delay from the server to the client.
// Prints delivered events per second, the delay's median, 99th percentile
// and maximum, and the server's CPU and memory over the measurement.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

#include "CommandLine.h"
#include "CtiLoadClients.h"
#include "ProcessSample.h"
#include "SocketAddress.h"

namespace
{

const QString kProgram = QStringLiteral("nuo-cti-load");

// Prints the complaint through RefuseCommandLine and hands back its result as main's exit status.
int Fail(const QString &text)
{
    return RefuseCommandLine(kProgram, text);
}

// A percentile from the sorted position without a full sort: nth_element moves the index-th
// smallest value to index and reorders values around it. For example, 200 delays at 0.99 give
// index 198, and 4 delays at 0.50 give index 2, the upper of the two middle ones.
double PercentileMs(std::vector<int64_t> &values, double fraction)
{
    if (values.empty())
        return 0;
    // The min keeps a fraction of 1.0 inside the vector.
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(index), values.end());
    // Delays are in microseconds and are printed in milliseconds.
    return double(values[index]) / 1000.0;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuo-cti-load"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Load for nuo-ctimanager: N clients run the console's handshake at once and read\n"
        "the event blocks. Once all are running (or --connect-time has passed) it waits\n"
        "--warm-up seconds, then measures for --duration seconds and prints the events\n"
        "delivered per second, the delay of stamped events from the server to a client\n"
        "(the script command \"stamp\"; median, 99th percentile, maximum) and, with\n"
        "--server-pid, the server's CPU and resident memory over the measurement.\n"
        "With --expect-blocks it instead waits until every client has that many blocks\n"
        "and says whether each got exactly that many (exit status 1 when not).\n"
        "Prints \"running N\" once all clients finished their handshake."));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Server address (default 127.0.0.1)."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Server port (default 50387)."),
                                        QStringLiteral("N"), QStringLiteral("50387"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"),
                                           QStringLiteral("Number of clients (default 100)."),
                                           QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption connectOption(
        QStringLiteral("connect-time"),
        QStringLiteral("Seconds to wait for every handshake (default 60)."), QStringLiteral("S"),
        QStringLiteral("60"));
    const QCommandLineOption warmOption(QStringLiteral("warm-up"),
                                        QStringLiteral("Seconds before measuring (default 2)."),
                                        QStringLiteral("S"), QStringLiteral("2"));
    const QCommandLineOption durationOption(QStringLiteral("duration"),
                                            QStringLiteral("Seconds measured (default 10)."),
                                            QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption pidOption(QStringLiteral("server-pid"),
                                       QStringLiteral("Process id of the server, for its CPU "
                                                      "and memory."),
                                       QStringLiteral("PID"));
    const QCommandLineOption expectOption(
        QStringLiteral("expect-blocks"),
        QStringLiteral("Wait (at most --duration seconds) until every client has N blocks."),
        QStringLiteral("N"));
    parser.addOptions({hostOption, portOption, clientsOption, connectOption, warmOption,
                       durationOption, pidOption, expectOption});
    if (const int code = ParseCommandLine(parser, app.arguments(), kProgram); code >= 0)
        return code;
    if (const int code = RefuseArguments(parser, kProgram, QStringLiteral("see --help"));
        code >= 0)
        return code;

    // Parses the option as a double and requires at least lowest; text that is not a number fails.
    // Fractions pass, so --clients 2.7 later becomes 2 clients.
    auto number = [&](const QCommandLineOption &option, double lowest, double *value) {
        bool ok = false;
        *value = parser.value(option).toDouble(&ok);
        return ok && *value >= lowest;
    };
    TCtiLoadOptions options;
    options.sHost = parser.value(hostOption);
    // pid and expect stay 0 when their options are not given, which the later tests pid > 0 and
    // isSet rely on.
    double port, clients, connectTime, warmUp, duration, pid = 0, expect = 0;
    if (!number(portOption, 1, &port) || port > 65535)
        return Fail(QStringLiteral("--port needs a number from 1 to 65535"));
    if (!number(clientsOption, 1, &clients))
        return Fail(QStringLiteral("--clients needs a number, 1 or more"));
    if (!number(connectOption, 0, &connectTime) || !number(warmOption, 0, &warmUp) ||
        !number(durationOption, 0, &duration))
        return Fail(QStringLiteral("--connect-time, --warm-up and --duration need seconds"));
    if (parser.isSet(pidOption) && !number(pidOption, 1, &pid))
        return Fail(QStringLiteral("--server-pid needs a process id"));
    if (parser.isSet(expectOption) && !number(expectOption, 1, &expect))
        return Fail(QStringLiteral("--expect-blocks needs a number, 1 or more"));
    options.nPort = quint16(port);
    options.nClients = int(clients);

    // Called before start() because every client is a socket and every loop an epoll descriptor.
    RaiseDescriptorLimit();
    CtiLoadClients load(options);
    QString error;
    if (!load.start(&error))
        return Fail(error);
    QTextStream out(stdout);
    // Seconds, possibly fractional, to microseconds for the deadlines: 2.5 gives 2500000.
    const auto seconds = [](double s) { return int64_t(s * 1e6); };

    // First phase: wait until every client has either finished its handshake or been lost, or
    // until --connect-time passes. Counting lost clients lets one failed connection end the phase
    // instead of holding it until the time limit.
    load.runUntil(CtiLoadClients::NowUs() + seconds(connectTime),
                  [&] { return load.running() + load.lost() >= options.nClients; });
    out << "running " << load.running() << Qt::endl;
    if (load.running() == 0) {
        QTextStream(stderr) << kProgram << ": no client finished its handshake\n";
        return 1;
    }

    // Stops at the first lost client, since the exact check then cannot succeed, or once even the
    // client with the fewest blocks has the expected number.
    if (parser.isSet(expectOption)) {
        load.runUntil(CtiLoadClients::NowUs() + seconds(duration), [&] {
            return load.lost() > 0 || load.fewestBlocks() >= int64_t(expect);
        });
        // fewest and most both equal to expect means every client got exactly that many, none
        // fewer and none extra; every client must also still be running.
        const bool exact = load.fewestBlocks() == int64_t(expect) &&
                           load.mostBlocks() == int64_t(expect) && load.lost() == 0 &&
                           load.running() == options.nClients;
        out << "clients " << load.running() << " running, " << load.lost() << " lost; blocks per "
            << "client " << load.fewestBlocks() << " to " << load.mostBlocks() << ", expected "
            << int64_t(expect) << Qt::endl;
        return exact ? 0 : 1;
    }

    // done() is always false, so the warm-up runs its full time; the blocks and delays gathered
    // during it are then dropped by resetCounts.
    load.runUntil(CtiLoadClients::NowUs() + seconds(warmUp), [] { return false; });
    load.resetCounts();
    // The server's and this process's CPU are sampled just before and after the measured run, so
    // the differences cover the same interval as elapsed.
    const TProcessSample before = pid > 0 ? SampleProcess(int(pid)) : TProcessSample{};
    rusage selfBefore{};
    getrusage(RUSAGE_SELF, &selfBefore);
    const int64_t startUs = CtiLoadClients::NowUs();
    load.runUntil(startUs + seconds(duration), [] { return false; });
    // Measured rather than taken from --duration, because runUntil returns only after its poll and
    // the threads' joins.
    const double elapsed = double(CtiLoadClients::NowUs() - startUs) / 1e6;
    const TProcessSample after = pid > 0 ? SampleProcess(int(pid)) : TProcessSample{};
    rusage selfAfter{};
    getrusage(RUSAGE_SELF, &selfAfter);

    // The percentile calls reorder this vector, which is why the maximum is found with a separate
    // max_element scan.
    std::vector<int64_t> &delays = load.delays();
    const double p50 = PercentileMs(delays, 0.50);
    const double p99 = PercentileMs(delays, 0.99);
    const double max =
        delays.empty() ? 0 : double(*std::max_element(delays.begin(), delays.end())) / 1000.0;
    // User plus system time in seconds: 1 s 600000 µs of user time and 0 s 500000 µs of system
    // time give 2.1.
    const auto cpu = [](const rusage &r) {
        return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "clients " << options.nClients << ": " << load.running() << " running, " << load.lost()
        << " lost\n";
    out << "delivered " << double(load.blocks()) / elapsed << " events/s over " << elapsed
        << " s\n";
    out << "event to client: p50 " << p50 << " ms, p99 " << p99 << " ms, max " << max << " ms ("
        << qint64(delays.size()) << " stamped events)\n";
    // Printed only when both samples could be read; 3 CPU seconds over 10 s print as 30.0 % of a
    // core, and KiB divided by 1024 gives MiB.
    if (before.bValid && after.bValid)
        out << "server: " << 100.0 * (after.nCpuSeconds - before.nCpuSeconds) / elapsed
            << " % of a core, RSS " << double(after.nRssKiB) / 1024.0 << " MiB (peak "
            << double(after.nPeakRssKiB) / 1024.0 << " MiB)\n";
    // RUSAGE_SELF includes every loop thread, so this can exceed 100 %.
    out << "nuo-cti-load itself: " << 100.0 * (cpu(selfAfter) - cpu(selfBefore)) / elapsed
        << " % of a core\n";
    out.flush();
    return 0;
}
