// nuoconsole-bench's entry: the command-line conventions of every program
// of the console, Google Benchmark's own --benchmark_* options passed on.
#include <benchmark/benchmark.h>

#include <QCommandLineParser>
#include <vector>

#include "CommandLine.h"

// Arguments are split in one pass: any --benchmark_* argument after the program name goes to
// Google Benchmark, and every other argument goes to the Qt parser, including argv[0].
int main(int argc, char **argv)
{
    QStringList ours;
    // theirs starts with argv[0] because benchmark::Initialize expects the program name first; the
    // loop never adds argv[0] to it again.
    std::vector<char *> theirs{argv[0]};
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && QByteArray(argv[i]).startsWith("--benchmark_"))
            theirs.push_back(argv[i]);
        else
            ours << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Benchmarks of the console's log, CTI stream and configuration code (Google Benchmark).\n"
        "Every --benchmark_* option of Google Benchmark is passed on, e.g.\n"
        "--benchmark_filter=REGEX, --benchmark_format=json, --benchmark_list_tests=true."));
    int code = ParseCommandLine(parser, ours, QStringLiteral("nuoconsole-bench"));
    // A negative code from either call means the benchmarks should run; any other code is returned
    // as the exit status.
    if (code < 0)
        code = RefuseArguments(parser, QStringLiteral("nuoconsole-bench"), QStringLiteral("see --help"));
    if (code >= 0)
        return code;
    int count = int(theirs.size());
    benchmark::Initialize(&count, theirs.data());
    // Initialize removes the flags it knows from theirs and lowers count, so anything still left
    // is unknown and ends the run with EXIT_BAD_COMMAND_LINE.
    if (benchmark::ReportUnrecognizedArguments(count, theirs.data()))
        return EXIT_BAD_COMMAND_LINE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
