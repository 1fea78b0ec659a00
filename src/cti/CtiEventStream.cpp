// Cutting the CTI event stream into blocks and applying each one.
#include "CtiEventStream.h"

#include <algorithm>

#include "CtiEventBlock.h"
#include "CtiLog.h"
#include "CtiScan.h"
#include "CtiText.h"

namespace
{

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kEventStart = "Event:";
// Bytes of a skipped block that may still be the start of its terminator.
constexpr size_t kTerminatorKeep = 2;

// The first block terminator CR LF CR at or after from (an empty line, with
// or without its final LF), or npos.
size_t FindTerminator(std::string_view text, size_t from)
{
    return FindByteTriple(text, from, '\r', '\n', '\r');
}

// Length of the longest end of text that "Event:" could continue (text
// holds no "Event:"); the rest of such text is discarded.
size_t PendingEventStart(std::string_view text)
{
    for (size_t n = std::min(text.size(), kEventStart.size() - 1); n > 0; --n) {
        if (text.substr(text.size() - n) == kEventStart.substr(0, n))
            return n;
    }
    return 0;
}

}  // namespace

TCtiCutResult CutEventStream(QByteArray &tail, bool &bOverflow, std::string_view chunk,
                             CtiBlockSink &sink)
{
    TCtiCutResult result;
    // Work on the chunk itself when nothing is pending; otherwise on the tail
    // with the chunk appended, resuming the terminator search where the
    // previous read stopped (a pending block's tail starts with "Event:" and
    // holds no terminator).
    const bool pending = !tail.isEmpty();
    std::string_view text = chunk;
    size_t scanFrom = 0;
    bool pendingBlock = false;  // text starts with the pending block's "Event:"
    if (pending) {
        const size_t old = static_cast<size_t>(tail.size());
        tail.append(chunk.data(), static_cast<int>(chunk.size()));
        text = CtiView(tail);
        // A kept tail of six bytes or more is always a block from its "Event:"
        // (other text keeps at most five bytes, an overflow two).
        pendingBlock = !bOverflow && old >= kEventStart.size();
        if (pendingBlock)
            scanFrom =
                std::max(kEventStart.size(), old >= kTerminatorKeep ? old - kTerminatorKeep : 0);
    }

    size_t pos = 0;
    size_t keep = 0;  // the kept tail is text[keep..]
    for (;;) {
        if (bOverflow) {
            const size_t end = FindTerminator(text, std::max(pos, scanFrom));
            if (end == npos) {
                keep = std::max(pos,
                                text.size() >= kTerminatorKeep ? text.size() - kTerminatorKeep : 0);
                result.nDroppedBytes += static_cast<qsizetype>(keep - pos);
                break;
            }
            result.nDroppedBytes += static_cast<qsizetype>(end + 3 - pos);
            bOverflow = false;
            pos = end + 3;
            scanFrom = 0;
            continue;
        }
        const size_t start = pendingBlock && pos == 0 ? 0 : FindText(text, kEventStart, pos);
        if (start == npos) {
            keep = text.size() - PendingEventStart(text.substr(pos));
            break;
        }
        const size_t end = FindTerminator(text, std::max(start + kEventStart.size(), scanFrom));
        if (end == npos) {
            keep = start;
            if (text.size() - start > static_cast<size_t>(CTI_TAIL_LIMIT)) {
                bOverflow = true;
                result.bOverflowStarted = true;
                pos = start;
                // Searched already: only a terminator begun in the last two
                // bytes can still be completed by the next read.
                scanFrom = std::max(start, text.size() - kTerminatorKeep);
                continue;
            }
            break;
        }
        ++result.nBlocks;
        sink.eventBlock(text.substr(start, end + 2 - start));
        pos = end + 3;
        scanFrom = 0;
    }

    if (pending)
        tail.remove(0, static_cast<int>(keep));
    else
        tail.append(text.data() + keep, static_cast<int>(text.size() - keep));
    return result;
}

namespace CtiClient
{

namespace
{

class ApplySink : public CtiBlockSink
{
public:
    ApplySink(TCTIManagerInfo &info, CtiPanelView &view) : m_info(info), m_view(view) {}

    void eventBlock(std::string_view block) override
    {
        // The counter wraps instead of overflowing on a very long connection.
        m_info.nTotalProcessedEvents =
            static_cast<int>(static_cast<unsigned>(m_info.nTotalProcessedEvents) + 1u);
        if (CtiVerboseLogOn())
            WriteLog(QStringLiteral("TValidateCTIManager.SocketClientRead"), LOG_VALIDATE,
                     QStringLiteral("Recebendo: \r\n") + CtiBytesToText(block), LOG_VERBOSE);
        ApplyEventBlock(m_info.MyClientSocketInfo, block, m_view);
    }

private:
    TCTIManagerInfo &m_info;
    CtiPanelView &m_view;
};

}  // namespace

int ProcessEventStream(TCTIManagerInfo &info, std::string_view chunk, CtiPanelView &view)
{
    ApplySink sink(info, view);
    TCtiCutResult result;
    try {
        result =
            CutEventStream(info.sSaveLastPartOfMessage, info.bSaveLastPartOverflow, chunk, sink);
    } catch (...) {
        // The blocks after the failing one are lost, as is the pending tail.
        info.sSaveLastPartOfMessage.clear();
        info.bSaveLastPartOverflow = false;
        throw;
    }
    if (result.bOverflowStarted)
        WriteLog(QStringLiteral("TValidateCTIManager.SocketClientRead"), LOG_VALIDATE,
                 QStringLiteral("Event block longer than %1 bytes without its end: "
                                "dropped up to its end.")
                     .arg(CTI_TAIL_LIMIT),
                 LOG_WARNING);
    return result.nBlocks;
}

}  // namespace CtiClient
