// Ring buffer of NOTIFY texts with arrival numbers and the duplicate check.
#include "NotifyQueue.h"

namespace
{

int Next(int index)
{
    // Wraps after the last slot: FIFO_SLOTS - 1 is followed by 0.
    return (index + 1) % FIFO_SLOTS;
}

}  // namespace

void ResetNotifyQueue(TNotifyQueue &queue)
{
    TSIPMsgNotifyFifo &fifo = queue.fifo;
    fifo.bRunning = false;
    for (TSIPDataInfo &slot : fifo.vFifo) slot = TSIPDataInfo();
    fifo.nWP = 0;
    fifo.nRP = 0;
    queue.vSourceAddress.fill(QString());
}

bool PushNotifyQueue(TNotifyQueue &queue, const QString &sMsg, const QString &sSourceAddress)
{
    TSIPMsgNotifyFifo &fifo = queue.fifo;
    // One slot stays unused: filling it would make nWP equal nRP, which reads as empty. At most
    // FIFO_SLOTS - 1 texts wait.
    if (Next(fifo.nWP) == fifo.nRP)
        return false;
    TSIPDataInfo &slot = fifo.vFifo[size_t(fifo.nWP)];
    slot.sMsg = sMsg;
    queue.vSourceAddress[size_t(fifo.nWP)] = sSourceAddress;
    // The first text after a reset increments its slot's own number. Each later text takes the
    // previous slot's number plus one, so numbers keep rising across the wrap.
    if (!fifo.bRunning) {
        slot.nSeq += 1;
        fifo.bRunning = true;
    } else {
        const int nPrevious = fifo.nWP == 0 ? FIFO_SLOTS - 1 : fifo.nWP - 1;
        slot.nSeq = fifo.vFifo[size_t(nPrevious)].nSeq + 1;
    }
    fifo.nWP = Next(fifo.nWP);
    return true;
}

bool TakeNotifyQueue(TNotifyQueue &queue, TNotifyQueueItem &item)
{
    TSIPMsgNotifyFifo &fifo = queue.fifo;
    if (fifo.nRP == fifo.nWP)
        return false;
    item.data = fifo.vFifo[size_t(fifo.nRP)];
    item.sSourceAddress = queue.vSourceAddress[size_t(fifo.nRP)];
    item.bDuplicate = false;
    // Empty texts are never marked. Read slots keep their text, so an earlier copy is still found:
    // with A numbered 5 and A numbered 7, taking the second marks it duplicate.
    for (int i = 0; i < FIFO_SLOTS && !item.data.sMsg.isEmpty(); ++i) {
        const TSIPDataInfo &other = fifo.vFifo[size_t(i)];
        if (i != fifo.nRP && other.nSeq <= item.data.nSeq && other.sMsg == item.data.sMsg) {
            item.bDuplicate = true;
            break;
        }
    }
    fifo.nRP = Next(fifo.nRP);
    return true;
}

int NotifyQueueWaiting(const TNotifyQueue &queue)
{
    const TSIPMsgNotifyFifo &fifo = queue.fifo;
    // Adding FIFO_SLOTS keeps the result non-negative after nWP wraps: nWP 3 and nRP 498 with 500
    // slots give 5.
    return (fifo.nWP - fifo.nRP + FIFO_SLOTS) % FIFO_SLOTS;
}
