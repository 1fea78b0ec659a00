// Recognising parking, extension and queue events in one CTI event block
// and applying them to the client tables.
#include "CtiEventBlock.h"

#include <array>

#include "CtiClock.h"
#include "CtiLog.h"
#include "CtiPanelView.h"
#include "CtiScan.h"
#include "CtiText.h"
#include "Log.h"
#include "TextUtil.h"

namespace
{

constexpr size_t npos = std::string_view::npos;

bool IsTrimmed(char c)
{
    // Every byte up to 0x20, space and control characters, counts as blank. Bytes above 0x7F stay,
    // because the char is read as unsigned.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

// The n characters at pos as a decimal number, or -1 when they are not
// exactly n digits (every number the tables accept has n digits).
int CutNumber(std::string_view block, size_t pos, size_t n)
{
    // The first test keeps pos + n inside the block without the subtraction wrapping. For example,
    // "Exten: 701\r\n" from pos 7 with n 3 gives 701, while "70" followed by CR gives -1.
    if (pos > block.size() || block.size() - pos < n)
        return -1;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = block[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool Contains(std::string_view block, std::string_view text)
{
    return FindText(block, text) != npos;
}

// The event names the client follows; every one begins with "Event: ".
enum TWatchedEvent : uint32_t {
    // There is one bit per followed event, so a block's events fit in one mask. WatchedEventsIn
    // fills it and ApplyEventBlock tests it against kParkEvents, kPeerEvents and kQueueEvents.
    EV_PARKED_CALL_GIVE_UP = 1u << 0,
    EV_PARKED_CALL_TIME_OUT = 1u << 1,
    EV_UNPARKED_CALL = 1u << 2,
    EV_PARKED_CALL = 1u << 3,
    EV_PEER_STATUS = 1u << 4,
    EV_NEWCHANNEL = 1u << 5,
    EV_NEWSTATE = 1u << 6,
    EV_DIAL = 1u << 7,
    EV_HANGUP = 1u << 8,
    EV_QUEUE_MEMBER_PAUSED = 1u << 9,
    EV_JOIN = 1u << 10,
    EV_LEAVE = 1u << 11,
};

constexpr std::string_view kEventPrefix = "Event: ";

// Which followed event names occur anywhere in the block. One pass over the
// occurrences of "Event: ", so a block of another event costs one search.
uint32_t WatchedEventsIn(std::string_view block)
{
    // The mask is only a pre-filter: the matching steps search the whole block again, so a bit
    // says that the name occurs somewhere, not where.
    uint32_t found = 0;
    for (size_t pos = FindText(block, kEventPrefix); pos != npos;
         pos = FindText(block, kEventPrefix, pos + 1)) {
        const std::string_view rest = block.substr(pos + kEventPrefix.size());
        auto has = [&rest](std::string_view name) { return TextAt(rest, 0, name); };
        // Switching on the first letter after the prefix keeps most occurrences to one comparison.
        // An empty rest, at the block's end, matches nothing.
        switch (rest.empty() ? '\0' : rest.front()) {
            case 'P':
                if (has("ParkedCall")) {
                    found |= EV_PARKED_CALL;
                    // A name starting with ParkedCall also sets EV_PARKED_CALL, so GiveUp and
                    // TimeOut blocks carry both bits, and the order of kParkRows decides between
                    // them.
                    if (has("ParkedCallGiveUp"))
                        found |= EV_PARKED_CALL_GIVE_UP;
                    if (has("ParkedCallTimeOut"))
                        found |= EV_PARKED_CALL_TIME_OUT;
                } else if (has("PeerStatus")) {
                    found |= EV_PEER_STATUS;
                }
                break;
            case 'U':
                // "UnParkedCall" starts with U, so it never reaches the ParkedCall test above.
                if (has("UnParkedCall"))
                    found |= EV_UNPARKED_CALL;
                break;
            case 'N':
                if (has("Newchannel"))
                    found |= EV_NEWCHANNEL;
                else if (has("Newstate"))
                    found |= EV_NEWSTATE;
                break;
            case 'D':
                if (has("Dial"))
                    found |= EV_DIAL;
                break;
            case 'H':
                if (has("Hangup"))
                    found |= EV_HANGUP;
                break;
            case 'Q':
                if (has("QueueMemberPaused"))
                    found |= EV_QUEUE_MEMBER_PAUSED;
                break;
            case 'J':
                if (has("Join"))
                    found |= EV_JOIN;
                break;
            case 'L':
                if (has("Leave"))
                    found |= EV_LEAVE;
                break;
            default:
                break;
        }
    }
    return found;
}

// Each row is one parking event to try: its full event line, and the bit that must be set before
// the block is searched for it.
struct TParkRow {
    std::string_view sEventName;
    uint32_t nBit;
};

// The first that matches wins: "Event: ParkedCall" is part of the two
// longer names.
constexpr std::array<TParkRow, 4> kParkRows{{
    {"Event: ParkedCallGiveUp", EV_PARKED_CALL_GIVE_UP},
    {"Event: ParkedCallTimeOut", EV_PARKED_CALL_TIME_OUT},
    {"Event: UnParkedCall", EV_UNPARKED_CALL},
    {"Event: ParkedCall", EV_PARKED_CALL},
}};

enum TPeerEffect : uint8_t {
    PEER_EFFECT_STATE,   // nPeerState := conversion of the value
    PEER_EFFECT_DIAL,    // the same; a panel update only for "Begin"
    PEER_EFFECT_PAUSED,  // bPeerPaused := the value as a Boolean
};

// sValueKey names the field that gives the new value; an empty key makes the event line itself the
// value. sNumberKey ends with the first digit of the five-digit extension.
struct TPeerRow {
    std::string_view sEventName;
    std::string_view sValueKey;
    std::string_view sNumberKey;
    TPeerEffect tEffect;
    uint32_t nBit;
};

// Within one block the first matching row wins. The Hangup row's empty value key makes its value
// "Event: Hangup", which ConvertPeerInfoToState maps to available.
constexpr std::array<TPeerRow, 6> kPeerRows{{
    {"Event: PeerStatus", "PeerStatus: ", "Peer: SIP/2", PEER_EFFECT_STATE, EV_PEER_STATUS},
    {"Event: Newchannel", "ChannelStateDesc: ", "Channel: SIP/2", PEER_EFFECT_STATE, EV_NEWCHANNEL},
    {"Event: Newstate", "ChannelStateDesc: ", "Channel: SIP/2", PEER_EFFECT_STATE, EV_NEWSTATE},
    {"Event: Dial", "SubEvent: ", "Channel: SIP/2", PEER_EFFECT_DIAL, EV_DIAL},
    {"Event: Hangup", "", "Channel: SIP/2", PEER_EFFECT_STATE, EV_HANGUP},
    {"Event: QueueMemberPaused", "Paused: ", "Location: SIP/2", PEER_EFFECT_PAUSED,
     EV_QUEUE_MEMBER_PAUSED},
}};

constexpr uint32_t kParkEvents =
    EV_PARKED_CALL_GIVE_UP | EV_PARKED_CALL_TIME_OUT | EV_UNPARKED_CALL | EV_PARKED_CALL;
constexpr uint32_t kPeerEvents =
    EV_PEER_STATUS | EV_NEWCHANNEL | EV_NEWSTATE | EV_DIAL | EV_HANGUP | EV_QUEUE_MEMBER_PAUSED;
constexpr uint32_t kQueueEvents = EV_JOIN | EV_LEAVE;

// Steps shared by the parking and extension matching: the event name and
// the number key must be present; the number is cut at the key's end
// (minus numberBack characters) and must be configured in the table.
template <typename IsConfigured>
bool MatchNumberedEvent(std::string_view sBlock, std::string_view sEventName,
                        std::string_view &sValue, int &nNumber, std::string_view sValueKey,
                        std::string_view sNumberKey, size_t numberBack, size_t digits,
                        IsConfigured isConfigured)
{
    // The outputs are reset first, so a failed match leaves an empty value and number 0 for the
    // caller.
    sValue = {};
    nNumber = 0;
    if (!Contains(sBlock, sEventName))
        return false;
    const size_t key = FindText(sBlock, sNumberKey);
    // The size test keeps key + size - numberBack from falling before the key's start.
    if (key == npos || sNumberKey.size() < numberBack)
        return false;
    // With numberBack 1 and "Channel: SIP/2", the text "Channel: SIP/20005-..." is cut from its
    // '2' and gives 20005.
    const int number = CutNumber(sBlock, key + sNumberKey.size() - numberBack, digits);
    if (number < 0 || !isConfigured(number))
        return false;
    nNumber = number;
    // An empty or blank value key yields the event name itself. In both cases the view points into
    // sBlock and is valid only while the block is.
    sValue = Trim(sValueKey).empty() ? sEventName
                                     : CtiClient::GetEventField(sValueKey, sBlock);
    return true;
}

}  // namespace

namespace CtiClient
{

std::string_view GetEventField(std::string_view sKey, std::string_view sBlock)
{
    // Only the first occurrence of the key is read. The value runs to the next CRLF and is
    // trimmed, so "Position: 3\r\n" gives "3", while a value without a closing CRLF gives empty.
    const size_t key = FindText(sBlock, sKey);
    if (key == npos)
        return {};
    const size_t start = key + sKey.size();
    const size_t end = sBlock.find("\r\n", start);
    if (end == npos)
        return {};
    return Trim(sBlock.substr(start, end - start));
}

bool ProcessFeatureParkEvents(const TClientSocketInfo &tables, std::string_view sBlock,
                              std::string_view sEventName, std::string_view &sValue, int &nNumber,
                              std::string_view sValueKey, std::string_view sNumberKey)
{
    // The space is the three digits right after "Exten: ", and it must exist in vParkinglotList
    // and be marked used.
    return MatchNumberedEvent(sBlock, sEventName, sValue, nNumber, sValueKey, sNumberKey, 0, 3,
                              [&tables](int space) {
                                  return tables.vParkinglotList.contains(space) &&
                                         tables.vParkinglotList[space].bParkinglotUsed;
                              });
}

bool ProcessPeerEvents(const TClientSocketInfo &tables, std::string_view sBlock,
                       std::string_view sEventName, std::string_view &sValue, int &nNumber,
                       std::string_view sValueKey, std::string_view sNumberKey)
{
    // The extension is five digits from the last character of the number key, and it must exist in
    // vPeerList and be marked used.
    return MatchNumberedEvent(
        sBlock, sEventName, sValue, nNumber, sValueKey, sNumberKey, 1, 5, [&tables](int peer) {
            return tables.vPeerList.contains(peer) && tables.vPeerList[peer].bPeerUsed;
        });
}

// The outputs stay at queue 0, neither flag set and position -1 unless a Join or Leave for a
// configured, used queue was applied.
bool ProcessQueueEvents(TClientSocketInfo &tables, std::string_view sBlock, int &nQueueNumber,
                        bool &bJoined, bool &bLeft, int &nQueueCallerPos)
{
    nQueueNumber = 0;
    bJoined = false;
    bLeft = false;
    nQueueCallerPos = -1;
    // A block holding both names is handled as a Join.
    const bool join = Contains(sBlock, "Event: Join");
    if (!join && !Contains(sBlock, "Event: Leave"))
        return false;
    const size_t key = FindText(sBlock, "Queue: 1");
    if (key == npos)
        return false;
    // "Queue: " is seven characters, so the five digits start at the '1' found: "Queue: 10001"
    // gives 10001.
    const int queue = CutNumber(sBlock, key + 7, 5);
    if (!tables.vQueueList.contains(queue) || !tables.vQueueList[queue].bQueueUsed)
        return false;
    nQueueNumber = queue;
    if (join) {
        const QString number = CtiBytesToText(GetEventField("CallerIDNum: ", sBlock));
        const QString name = CtiBytesToText(GetEventField("CallerIDName: ", sBlock));
        const QString position = CtiBytesToText(GetEventField("Position: ", sBlock));
        // The caller is stamped with the local time of its Join. A caller already listed keeps its
        // earlier stamp inside InsertQueueCallerInfo.
        const TDateTime now = CtiNow();
        const QString uniqueid = CtiBytesToText(GetEventField("Uniqueid: ", sBlock));
        nQueueCallerPos =
            InsertQueueCallerInfo(tables, queue, uniqueid, number, name, position, now);
        bJoined = true;
    } else {
        const QString uniqueid = CtiBytesToText(GetEventField("Uniqueid: ", sBlock));
        // A Leave for an id that is not listed returns -1, which ApplyEventBlock takes as nothing
        // to show.
        nQueueCallerPos = DeleteQueueCallerInfo(tables, queue, uniqueid);
        bLeft = true;
    }
    return true;
}

// Returns the slot used, from 1 to QUEUE_CALLER_SLOTS. It returns -1 for an unknown queue, a full
// queue or an exception, and the exception is logged.
int InsertQueueCallerInfo(TClientSocketInfo &tables, int nQueueNumber, const QString &sUniqueid,
                          const QString &sCallerIDNum, const QString &sCallerIDName,
                          const QString &sPosition, TDateTime tEnterTime)
{
    try {
        if (!tables.vQueueList.contains(nQueueNumber))
            return -1;
        TClientSocketQueueInfo &queue = tables.vQueueList.writable(nQueueNumber);
        // A caller already listed (the manager states every waiting caller
        // again after each reconnection) keeps its slot, arrival order and
        // waiting time; only what the PBX may have changed is refreshed.
        // (As for a Leave, both ids come trimmed from GetEventField.)
        if (!sUniqueid.isEmpty()) {
            // Slots run from 1 to QUEUE_CALLER_SLOTS. An empty id skips this search, so such a
            // caller always takes a new slot.
            for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
                if (!queue.bCallerUsed[slot] || queue.sUniqueid[slot] != sUniqueid)
                    continue;
                queue.sCallerIDNum[slot] = sCallerIDNum;
                queue.sCallerIDName[slot] = sCallerIDName;
                queue.sStartPosition[slot] = sPosition;
                return slot;
            }
        }
        for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
            if (queue.bCallerUsed[slot])
                continue;
            // The queue's counter rises by one per new caller and is copied into the slot. This
            // records arrival order that slot numbers cannot show once slots are reused.
            ++queue.nLastInsertCounter;
            queue.bCallerUsed[slot] = true;
            queue.sUniqueid[slot] = sUniqueid;
            queue.sCallerIDNum[slot] = sCallerIDNum;
            queue.sCallerIDName[slot] = sCallerIDName;
            queue.sStartPosition[slot] = sPosition;
            queue.tDateTimeEnterQueue[slot] = tEnterTime;
            queue.nInsertCounter[slot] = queue.nLastInsertCounter;
            return slot;
        }
        // With every slot taken, the caller is not stored and -1 goes back.
        return -1;
    } catch (...) {
        LogOperationError(QStringLiteral("TValidateCTIManager.InsertQueueCallerInfo"), LOG_VALIDATE,
                          CtiCurrentErrorText(), QStringLiteral("InsertQueueCallerInfo"));
        return -1;
    }
}

// Frees the first used slot with this id and returns its number, or -1 for an unknown queue, an
// unlisted id or a logged exception.
int DeleteQueueCallerInfo(TClientSocketInfo &tables, int nQueueNumber, const QString &sUniqueid)
{
    try {
        if (!tables.vQueueList.contains(nQueueNumber))
            return -1;
        TClientSocketQueueInfo &queue = tables.vQueueList.writable(nQueueNumber);
        // Both sides went through GetEventField, so both are already trimmed.
        for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
            if (!queue.bCallerUsed[slot] || queue.sUniqueid[slot] != sUniqueid)
                continue;
            // The freed slot keeps no caller data. Its position resets to "0" and its time is
            // restamped, while its insert counter is left as it was.
            queue.bCallerUsed[slot] = false;
            queue.sUniqueid[slot].clear();
            queue.sCallerIDNum[slot].clear();
            queue.sCallerIDName[slot].clear();
            queue.sStartPosition[slot] = QStringLiteral("0");
            queue.tDateTimeEnterQueue[slot] = CtiNow();
            return slot;
        }
        return -1;
    } catch (...) {
        LogOperationError(QStringLiteral("TValidateCTIManager.DeleteQueueCallerInfo"), LOG_VALIDATE,
                          CtiCurrentErrorText(), QStringLiteral("DeleteQueueCallerInfo"));
        return -1;
    }
}

// The comparisons are exact and case-sensitive on the trimmed value. Anything unlisted, an empty
// value included, becomes PEER_STATE_OTHER.
TPeerState_OPT ConvertPeerInfoToState(std::string_view sValue)
{
    // "End" is the SubEvent that closes a Dial, and "Event: Hangup" is the value given for a
    // Hangup; both return the extension to available.
    if (sValue == "Registered" || sValue == "End" || sValue == "Event: Hangup")
        return PEER_STATE_AVAILABLE;
    if (sValue == "Unregistered")
        return PEER_STATE_UNREGISTERED;
    if (sValue == "Down")
        return PEER_STATE_DOWN;
    if (sValue == "Ring")
        return PEER_STATE_RING;
    if (sValue == "Ringing")
        return PEER_STATE_RINGING;
    if (sValue == "Up")
        return PEER_STATE_UP;
    if (sValue == "Begin")
        return PEER_STATE_DIALING;
    return PEER_STATE_OTHER;
}

TParkinglotState_OPT ConvertFeatureParkInfoToState(std::string_view sEventName)
{
    // Only ParkedCall marks the space in use; GiveUp, TimeOut and UnParkedCall all free it.
    return sEventName == "Event: ParkedCall" ? PARKINGLOT_STATE_INUSE : PARKINGLOT_STATE_NOTINUSE;
}

void ApplyEventBlock(TClientSocketInfo &tables, std::string_view sBlock, CtiPanelView &view)
{
    // A block with none of the followed names is left at once, before any table is touched.
    const uint32_t events = WatchedEventsIn(sBlock);
    if (events == 0)
        return;
    std::string_view sValue;
    int nNumber = 0;

    bool bParkEvent = false;
    int nSpace = 0;
    std::string_view sCaller;
    if (events & kParkEvents) {
        // Only rows whose bit is set are searched, and the first matching row ends the loop, so
        // one block changes at most one parking space.
        for (const TParkRow &row : kParkRows) {
            if ((events & row.nBit) &&
                ProcessFeatureParkEvents(tables, sBlock, row.sEventName, sValue, nNumber,
                                         "CallerIDNum: ", "Exten: ")) {
                TClientSocketParkinglotInfo &space = tables.vParkinglotList.writable(nNumber);
                space.tParkinglotState = ConvertFeatureParkInfoToState(row.sEventName);
                // "CallerIDName: Transportes Rio": kept while the call is parked.
                space.sCallerIDName =
                    space.tParkinglotState == PARKINGLOT_STATE_INUSE
                        ? CtiBytesToText(GetEventField("CallerIDName: ", sBlock))
                        : QString();
                bParkEvent = true;
                nSpace = nNumber;
                // The caller number is kept here because the extension loop below reuses sValue.
                // It still points into sBlock.
                sCaller = sValue;
                break;
            }
        }
    }

    bool bPeerEvent = false;
    int nPeer = 0;
    if (events & kPeerEvents) {
        for (const TPeerRow &row : kPeerRows) {
            if (!(events & row.nBit) || !ProcessPeerEvents(tables, sBlock, row.sEventName, sValue,
                                                           nNumber, row.sValueKey, row.sNumberKey))
                continue;
            TClientSocketPeerInfo &peer = tables.vPeerList.writable(nNumber);
            if (row.tEffect == PEER_EFFECT_PAUSED) {
                // A pause or unpause also makes an unregistered or failed extension available
                // again; any other state is left as it is.
                peer.bPeerPaused = TextToBool(CtiBytesToText(sValue));
                if (peer.nPeerState == PEER_STATE_UNREGISTERED ||
                    peer.nPeerState == PEER_STATE_ERROR)
                    peer.nPeerState = PEER_STATE_AVAILABLE;
            } else {
                peer.nPeerState = ConvertPeerInfoToState(sValue);
            }
            // A Dial with SubEvent End changes the state but is not shown, so the queue step below
            // may still run for the block.
            bPeerEvent = row.tEffect != PEER_EFFECT_DIAL || sValue == "Begin";
            nPeer = nNumber;
            break;
        }
    }

    // There is one panel update per block. A parking change wins over an extension change, and
    // queue events are read only when neither was shown.
    if (bParkEvent) {
        view.UpdateParkinglotInfo(nSpace, CtiBytesToText(sCaller));
    } else if (bPeerEvent) {
        view.UpdatePeerInfo(nPeer);
    } else if (events & kQueueEvents) {
        int nQueueNumber = 0;
        bool bJoined = false;
        bool bLeft = false;
        int nQueueCallerPos = -1;
        // A caller position of -1, from a full queue or an unknown id, shows nothing.
        if (ProcessQueueEvents(tables, sBlock, nQueueNumber, bJoined, bLeft, nQueueCallerPos) &&
            nQueueCallerPos >= 0)
            view.UpdateQueueInfo(bJoined, nQueueNumber, nQueueCallerPos);
    }
}

}  // namespace CtiClient
