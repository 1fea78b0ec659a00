// Asterisk AMI to the classic CTI event blocks the console reads: message
// parsing, the PBX state the manager keeps (parked calls, queue callers,
// extension states), the translation of live events, the blocks that bring
// a console from nothing (or an old state) to the current one, and which
// blocks concern which console. Pure functions over plain data.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include "CtiEventSource.h"

// One AMI message: its "Key: value" lines in order.
struct TAmiMessage {
    QList<QPair<QByteArray, QByteArray>> vFields;
    QByteArray value(const QByteArray &key) const;
    bool has(const QByteArray &key) const;
};

// Splits complete messages (ended by an empty line) off the front of
// *buffer; an unfinished tail stays in it. The login banner line
// ("Asterisk Call Manager/...") is dropped.
QList<TAmiMessage> TakeAmiMessages(QByteArray *buffer);

struct TAmiQueueCaller {
    QByteArray sUniqueid, sChannel, sCallerIDNum, sCallerIDName, sPosition;
};

struct TAmiParkedCall {
    QByteArray sChannel, sCallerIDNum, sCallerIDName, sUniqueid;
};

struct TAmiPbxState {
    QMap<int, TAmiParkedCall> vParked;           // by parking space
    QMap<int, QList<TAmiQueueCaller>> vQueues;   // callers by queue, in arrival order
    QMap<int, QByteArray> vPeerState;            // classic state text by extension
    QMap<QPair<int, int>, bool> vPaused;         // (queue, extension) -> paused
    QMap<int, QList<QByteArray>> vRecentLeaves;  // unique ids that left, per queue
};

// Number of an extension in "PJSIP/20001", "PJSIP/20001-0000002a" or
// "SIP/20001-..."; 0 when there is none.
int AmiExtensionOf(const QByteArray &channel);
// "PJSIP/x" -> "SIP/x"; other technologies unchanged.
QByteArray AmiClassicChannel(const QByteArray &channel);

// Applies one live event to *state and returns the classic blocks it
// gives (none for events the console does not read).
QByteArray TranslateAmiEvent(const TAmiMessage &event, TAmiPbxState *state);

// Applies one answer of the list actions (EndpointList, QueueEntry,
// QueueMember, ParkedCall) to a state being rebuilt.
void ApplyAmiListEvent(const TAmiMessage &event, TAmiPbxState *state);

// Blocks that bring a console that holds 'before' to 'after'. With
// bFull every known space, extension and recent leave is stated, for a
// console whose tables are unknown (it just connected).
QByteArray AmiStateBlocks(const TAmiPbxState &before, const TAmiPbxState &after, bool bFull);

// The blocks of a concatenation that concern a console (its queues,
// extensions and parking spaces); count receives how many.
QByteArray AmiBlocksForConsole(const TCtiConsoleRequest &request, const QByteArray &blocks,
                               int *count = nullptr);
