// The ring buffer of received NOTIFY texts (MySIPMsgNotifyFifo's shape):
// 500 slots, at most 499 waiting, every text numbered in arrival order.
// Read slots keep their text, so a retransmission still finds the copy it
// repeats. These functions do not lock: the caller holds the queue's lock.
#pragma once

#include <array>

#include "Records.h"

// The record's ring buffer and, per slot, the IP address its text came from.
struct TNotifyQueue {
    TSIPMsgNotifyFifo &fifo;
    std::array<QString, FIFO_SLOTS> vSourceAddress;
};

// Empties every slot and both indexes; numbering starts again.
void ResetNotifyQueue(TNotifyQueue &queue);

// Appends a text and the address it came from; False (text dropped) when
// 499 texts already wait.
bool PushNotifyQueue(TNotifyQueue &queue, const QString &sMsg, const QString &sSourceAddress);

struct TNotifyQueueItem {
    TSIPDataInfo data;
    QString sSourceAddress;
    // Another slot holds the same text with a number not greater than its own.
    bool bDuplicate = false;
};

// Takes the oldest unread text; False when none waits.
bool TakeNotifyQueue(TNotifyQueue &queue, TNotifyQueueItem &item);

// Texts waiting to be read.
int NotifyQueueWaiting(const TNotifyQueue &queue);
