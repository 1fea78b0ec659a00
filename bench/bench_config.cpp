// Reading a configuration file: the whole file from disk, parsed, and every
// key looked up, as start-up and nuoconsole-config do, for files far larger
// than any installation (1 MB and 16 MB, the largest read).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "ConfigFileStore.h"
#include "IniDocument.h"

namespace
{

// Extension names with stray lines between them (lines without "=" and
// unclosed section headers, which once made the reader quadratic).
QByteArray PeersText(qint64 bytes)
{
    QByteArray text = "[PEER]\r\nPEERSLIST=20001,20002\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        const QByteArray number = QByteArray::number(20001 + n % 10000);
        text += "NOME_PEER_" + number + "=Ramal " + number + "\r\n";
        text += n % 2 ? "abcdefghij\r\n" : "[abcdefghi\r\n";
    }
    text.truncate(int(bytes));
    return text;
}

void BM_IniRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config_Peers.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(PeersText(state.range(0))) != state.range(0)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    int entries = 0;
    for (auto _ : state) {
        QByteArray bytes;
        if (!ReadConfigFileBytes(path, &bytes)) {
            state.SkipWithError("refused");
            return;
        }
        const TIniDocument doc = ParseIniDocument(bytes);
        const QVector<TIniEntry> all = IniListEntries(doc);
        for (const TIniEntry &entry : all)
            benchmark::DoNotOptimize(IniReadValue(doc, entry.sSection, entry.sKey));
        entries = all.size();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["keys"] = entries;
}

}  // namespace

BENCHMARK(BM_IniRead)->Arg(1000 * 1000)->Arg(16 * 1000 * 1000)->Unit(benchmark::kMillisecond);
