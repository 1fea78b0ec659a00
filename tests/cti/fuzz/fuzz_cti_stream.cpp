// libFuzzer target for the CTI event stream: the bytes are read in chunks
// of fuzzer-chosen sizes by the console's stream code and by the plain
// reference, and both must agree on every panel update, the final tables
// and the number of blocks. Also catches memory errors under ASan/UBSan.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../CtiReference.h"
#include "CtiEventStream.h"
#include "CtiTableFlags.h"
#include "CtiText.h"
#include "CtiTraceView.h"

namespace
{

const int kQueues[] = {10001, 10002, 11001};
const int kPeers[] = {20001, 20002, 20123, 30001};

TCTIManagerInfo &Info()
{
    static TCTIManagerInfo *info = [] {
        auto *created = new TCTIManagerInfo;
        MarkCtiTablesFromLists(created->MyClientSocketInfo, QStringLiteral("10001,10002,11001"),
                               QStringLiteral("20001,20002,20123,30001"), 700);
        return created;
    }();
    return *info;
}

// Only followed entries ever change, so only they are reset between inputs.
void Reset(TCTIManagerInfo &info)
{
    info.sSaveLastPartOfMessage.clear();
    info.bSaveLastPartOverflow = false;
    info.nTotalProcessedEvents = 0;
    TClientSocketInfo &tables = info.MyClientSocketInfo;
    for (int queue : kQueues) {
        TClientSocketQueueInfo &q = tables.vQueueList.writable(queue);
        for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
            q.bCallerUsed[slot] = false;
            q.sUniqueid[slot].clear();
        }
        q.nLastInsertCounter = 0;
    }
    for (int peer : kPeers) tables.vPeerList.writable(peer) = TClientSocketPeerInfo{true, 0, false};
    for (int space = 701; space <= 710; ++space)
        tables.vParkinglotList.writable(space).tParkinglotState = PARKINGLOT_STATE_NOTINUSE;
}

[[noreturn]] void Mismatch(const char *what, const QStringList &mine, const QStringList &reference)
{
    std::fprintf(stderr, "MISMATCH in %s\n--- stream code:\n%s\n--- reference:\n%s\n", what,
                 qPrintable(mine.join(QLatin1Char('\n'))),
                 qPrintable(reference.join(QLatin1Char('\n'))));
    std::abort();
}

QStringList Decode(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &line : lines) out << CtiBytesToText(line);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the read size (1..256 bytes; 0 = all at once).
    const size_t chunk = data[0] == 0 ? size : data[0];
    const std::string stream(reinterpret_cast<const char *>(data) + 1, size - 1);

    TCTIManagerInfo &info = Info();
    Reset(info);
    CtiTraceView view(info.MyClientSocketInfo);
    CtiReference reference;
    for (int space = 701; space <= 710; ++space) reference.parkingUsed[space] = true;
    for (int peer : kPeers) reference.peerUsed[peer] = true;
    for (int queue : kQueues) reference.queueUsed[queue] = true;

    for (size_t pos = 0; pos < stream.size(); pos += chunk) {
        const std::string part = stream.substr(pos, chunk);
        CtiClient::ProcessEventStream(info, part, view);
        reference.read(part);
    }
    if (view.lines() != Decode(reference.lines))
        Mismatch("panel updates", view.lines(), Decode(reference.lines));
    if (DumpCtiTables(info.MyClientSocketInfo) != Decode(reference.dump()))
        Mismatch("tables", DumpCtiTables(info.MyClientSocketInfo), Decode(reference.dump()));
    if (info.nTotalProcessedEvents != reference.processed)
        Mismatch("block count", {QString::number(info.nTotalProcessedEvents)},
                 {QString::number(reference.processed)});
    return 0;
}
