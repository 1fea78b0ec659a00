// Recognising parking, extension and queue events in one CTI event block
// and applying them to the client tables. Blocks are the raw bytes the
// server sent, for example
//   "Event: ParkedCall\r\nExten: 701\r\nCallerIDNum: 5511999990000\r\n"
// All searches are case-sensitive substring searches over the whole block.
#pragma once

#include <string_view>

#include "Records.h"

class CtiPanelView;

namespace CtiClient
{

// The value of a key's line: the text after the first occurrence of sKey up
// to the next CR LF, without blanks and control characters at either end.
// Empty when the key is absent or no CR LF follows it.
std::string_view GetEventField(std::string_view sKey, std::string_view sBlock);

// True when the block holds sEventName and, in the 3 characters right after
// sNumberKey, a configured parking space (701..801): nNumber is the space
// and sValue the value of sValueKey (sEventName when sValueKey is empty).
// Otherwise False, sValue empty and nNumber 0.
bool ProcessFeatureParkEvents(const TClientSocketInfo &tables, std::string_view sBlock,
                              std::string_view sEventName, std::string_view &sValue, int &nNumber,
                              std::string_view sValueKey, std::string_view sNumberKey);

// As above for a configured extension (20001..30001): the number is the 5
// characters starting at the last character of sNumberKey ("Channel: SIP/2"
// and "SIP/20123-0000002a" give 20123).
bool ProcessPeerEvents(const TClientSocketInfo &tables, std::string_view sBlock,
                       std::string_view sEventName, std::string_view &sValue, int &nNumber,
                       std::string_view sValueKey, std::string_view sNumberKey);

// A Join or Leave of a configured queue (the 5 characters from the "1" of
// "Queue: 1"): the caller is inserted or removed and nQueueCallerPos is its
// slot, or -1 when the queue is full or the Leave's Uniqueid is not stored.
// False for any other block.
bool ProcessQueueEvents(TClientSocketInfo &tables, std::string_view sBlock, int &nQueueNumber,
                        bool &bJoined, bool &bLeft, int &nQueueCallerPos);

// Stores a caller in the first free slot of the queue: the slot (1..1000),
// or -1 when every slot is taken (nothing changes then). A caller whose
// non-empty unique id is already listed keeps its slot (returned), its
// arrival order and its waiting time; number, name and position are renewed.
int InsertQueueCallerInfo(TClientSocketInfo &tables, int nQueueNumber, const QString &sUniqueid,
                          const QString &sCallerIDNum, const QString &sCallerIDName,
                          const QString &sPosition, TDateTime tEnterTime);

// Frees the first occupied slot holding sUniqueid: the slot, or -1.
int DeleteQueueCallerInfo(TClientSocketInfo &tables, int nQueueNumber, const QString &sUniqueid);

// "Registered", "End" and "Event: Hangup" give PEER_STATE_AVAILABLE,
// "Unregistered", "Down", "Ring", "Ringing", "Up", "Begin" their own codes,
// anything else PEER_STATE_OTHER.
TPeerState_OPT ConvertPeerInfoToState(std::string_view sValue);

// "Event: ParkedCall" gives PARKINGLOT_STATE_INUSE, anything else
// PARKINGLOT_STATE_NOTINUSE.
TParkinglotState_OPT ConvertFeatureParkInfoToState(std::string_view sEventName);

// Applies one block: the tables change and the one panel update the block
// calls for is made on the view (parking before extension before queue).
void ApplyEventBlock(TClientSocketInfo &tables, std::string_view sBlock, CtiPanelView &view);

}  // namespace CtiClient
