// A straight, slow rendering of the console's stream rules (copy the rest of
// the buffer after every block, search every name in the whole block), kept
// apart from the real code so that tests and the fuzzer can compare the two.
// It prints the same lines as CtiTraceView and DumpCtiTables.
#pragma once

#include <map>
#include <string>
#include <vector>

// Holds the reference tables in plain maps. Callers fill the three Used maps first, then pass each
// read to read(), which cuts complete blocks and hands each one to apply(). apply() updates the
// maps and appends at most one panel line per block, and dump() lists the table rows to compare
// with the real tables.
class CtiReference
{
public:
    // Followed entries, as the table flags mark them.
    std::map<int, bool> parkingUsed, peerUsed, queueUsed;

    // Call once per read, in arrival order; text that does not yet end a block waits in tail for
    // the next call.
    void read(const std::string &chunk);

    std::vector<std::string> lines;  // one per panel update
    std::vector<std::string> dump() const;
    // Counts every complete block handed to apply(), also blocks that change nothing and write no
    // line.
    int processed = 0;
    // Unfinished text carried to the next read. It is the whole remainder when that holds no
    // "Event:", or the remainder from its first "Event:" when the block end is still missing. A
    // remainder of only blank or control bytes is dropped and leaves tail empty.
    std::string tail;

private:
    // One queue slot: used marks it taken, and the strings are the trimmed fields copied from the
    // Join block.
    struct Caller {
        bool used = false;
        std::string uniqueid, number, name, position;
    };
    std::map<int, int> parkingState;  // 0 INUSE, 1 NOTINUSE
    std::map<int, int> peerState;
    std::map<int, bool> peerPaused;
    std::map<int, std::vector<Caller>> queues;  // slots 1..1000 at index 0..999

    void apply(const std::string &block);
};

namespace cti_reference_detail
{

inline std::string Trim(const std::string &s)
{
    // Bytes 0..32 all count as blank, so control characters are cut from both ends together with
    // spaces and CR LF.
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

inline bool Has(const std::string &s, const std::string &t)
{
    return s.find(t) != std::string::npos;
}

// Returns the text after the first occurrence of key, up to the following CR LF, trimmed. The
// result is empty when the key is missing or no CR LF follows it, so a last line without its CR LF
// reads as empty. Example: "CallerIDNum: 5511" plus CR LF, with key "CallerIDNum: ", gives "5511".
inline std::string Field(const std::string &key, const std::string &block)
{
    const size_t k = block.find(key);
    if (k == std::string::npos)
        return {};
    const size_t e = block.find("\r\n", k + key.size());
    if (e == std::string::npos)
        return {};
    std::string v = block.substr(k + key.size(), e + 2 - k - key.size());
    v = Trim(v);
    for (size_t p; (p = v.find("\r\n")) != std::string::npos;) v.erase(p, 2);
    return v;
}

// StrToInt of a cut text, decimal only; false when it is not a number.
inline bool ToInt(const std::string &s, int &out)
{
    // More than nine characters are rejected, so at most 999999999 is built and v stays inside int
    // range; an empty text or a lone sign is no number.
    if (s.empty() || s.size() > 9)
        return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i == s.size())
        return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = static_cast<int>(neg ? -v : v);
    return true;
}

// Maps the value text of a peer event to a state code. Hangup blocks arrive here as the event name
// itself, and any text not listed, including an empty one, gives 2.
inline int PeerCode(const std::string &v)
{
    if (v == "Registered" || v == "End" || v == "Event: Hangup")
        return 11;
    if (v == "Unregistered")
        return 0;
    if (v == "Down")
        return 1;
    if (v == "Ring")
        return 5;
    if (v == "Ringing")
        return 6;
    if (v == "Up")
        return 7;
    if (v == "Begin")
        return 4;
    return 2;
}

// Trims the text, upper-cases ASCII letters only, then accepts the listed words: "yes" and " sim "
// are true, while "no" and an empty text are false.
inline bool ToBool(const std::string &v)
{
    std::string t = Trim(v);
    for (char &c : t)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return t == "Y" || t == "YES" || t == "TRUE" || t == "1" || t == "S" || t == "SIM";
}

}  // namespace cti_reference_detail

inline void CtiReference::read(const std::string &chunk)
{
    using namespace cti_reference_detail;
    // The held text goes first, so a block or an "Event:" that the read boundary cut in two is
    // joined again.
    std::string buf = tail + chunk;
    std::string replaced;
    // Scanning left to right without overlap, each CR LF CR LF becomes CR LF CR, so the end of a
    // block is a single three-byte mark: "A", CR LF CR LF, "B" becomes "A", CR LF CR, "B".
    for (size_t i = 0; i < buf.size();) {
        if (buf.compare(i, 4, "\r\n\r\n") == 0) {
            replaced += "\r\n\r";
            i += 4;
        } else {
            replaced += buf[i++];
        }
    }
    buf = replaced;
    for (;;) {
        // Stops on a remainder of only blanks without touching tail; tail is always empty at this
        // point, since a held tail is never blank.
        if (Trim(buf).empty())
            return;
        // Anything before the first "Event:" is dropped once an "Event:" is seen. Without one, the
        // whole remainder is kept so that an "Event:" split by the read can still form.
        const size_t e = buf.find("Event:");
        if (e == std::string::npos) {
            tail = buf;
            return;
        }
        buf = buf.substr(e);
        const size_t t = buf.find("\r\n\r");
        if (t == std::string::npos) {
            tail = buf;
            return;
        }
        // The block keeps the CR LF of its last line, which Field needs in order to read that
        // line, and the next search resumes past the three-byte mark.
        const std::string block = buf.substr(0, t + 2);
        buf = buf.substr(t + 3);
        ++processed;
        tail.clear();
        apply(block);
    }
}

// Tries the parking events first, then the peer rows, then Join or Leave. The first kind that
// matches decides the single panel line, and a block matching none writes no line.
inline void CtiReference::apply(const std::string &block)
{
    using namespace cti_reference_detail;
    // The event name and the number key are both searched anywhere in the block. The number is cut
    // by position: three characters for a parking space, or five starting on the "2" that ends the
    // peer key. So "Channel: SIP/20002-0000" gives 20002 and "Exten: 7031" gives 703. The number
    // must also lie in range and be flagged used.
    auto match = [&](const std::string &name, const std::string &valueKey,
                     const std::string &numberKey, bool park, std::string &value, int &number) {
        value.clear();
        number = 0;
        if (!Has(block, name) || !Has(block, numberKey))
            return false;
        const size_t k = block.find(numberKey);
        const std::string cut = park ? block.substr(k + numberKey.size(), 3)
                                     : block.substr(k + numberKey.size() - 1, 5);
        int n = 0;
        if (!ToInt(cut, n))
            return false;
        if (park ? !(n >= 701 && n <= 801 && parkingUsed.count(n) && parkingUsed.at(n))
                 : !(n >= 20001 && n <= 30001 && peerUsed.count(n) && peerUsed.at(n)))
            return false;
        number = n;
        // With no value key, as for Hangup, the value is the event name, which PeerCode maps to
        // 11.
        value = Trim(valueKey).empty() ? name : Field(valueKey, block);
        return true;
    };

    std::string value;
    int number = 0;
    bool parkEvent = false;
    int space = 0;
    std::string caller;
    // "Event: ParkedCall" is also a substring of the GiveUp and TimeOut names, so it must be tried
    // last or those blocks would count as a new parking.
    for (const char *name : {"Event: ParkedCallGiveUp", "Event: ParkedCallTimeOut",
                             "Event: UnParkedCall", "Event: ParkedCall"}) {
        if (match(name, "CallerIDNum: ", "Exten: ", true, value, number)) {
            // ParkedCall marks the space 0 (INUSE); the three other events mark it 1.
            parkingState[number] = std::string(name) == "Event: ParkedCall" ? 0 : 1;
            parkEvent = true;
            space = number;
            caller = value;
            break;
        }
    }
    struct Row {
        const char *name, *valueKey, *numberKey;
    };
    // Rows are tried in order and the first row whose name and flagged number are both found wins,
    // so a block naming two of these events updates only the first row's peer.
    const Row rows[] = {
        {"Event: PeerStatus", "PeerStatus: ", "Peer: SIP/2"},
        {"Event: Newchannel", "ChannelStateDesc: ", "Channel: SIP/2"},
        {"Event: Newstate", "ChannelStateDesc: ", "Channel: SIP/2"},
        {"Event: Dial", "SubEvent: ", "Channel: SIP/2"},
        {"Event: Hangup", "", "Channel: SIP/2"},
        {"Event: QueueMemberPaused", "Paused: ", "Location: SIP/2"},
    };
    bool peerEvent = false;
    int peer = 0;
    for (const Row &row : rows) {
        if (!match(row.name, row.valueKey, row.numberKey, false, value, number))
            continue;
        const std::string name = row.name;
        if (name == "Event: QueueMemberPaused") {
            // Pausing sets only the flag. A state still at 0 or 12 becomes 11, and operator[]
            // makes an unseen peer 0 first, so a peer's first pause also gives 11.
            peerPaused[number] = ToBool(value);
            if (peerState[number] == 0 || peerState[number] == 12)
                peerState[number] = 11;
        } else {
            peerState[number] = PeerCode(value);
        }
        // A Dial whose SubEvent is not "Begin" still stores its state, but it writes no peer line
        // and goes on to the queue checks.
        peerEvent = !(name == "Event: Dial" && value != "Begin");
        peer = number;
        break;
    }
    // A space with no stored state reads as INUSE here, unlike in dump, but every parking line
    // follows a store for its own space.
    auto parkingName = [&](int s) {
        const auto it = parkingState.find(s);
        return std::string(it == parkingState.end() || it->second == 0 ? "INUSE" : "NOTINUSE");
    };
    if (parkEvent) {
        lines.push_back("parking " + std::to_string(space) + " " + caller + " " +
                        parkingName(space));
        return;
    }
    if (peerEvent) {
        // operator[] inserts a false pause flag for a peer that was never paused; dump treats a
        // missing flag the same way.
        lines.push_back("peer " + std::to_string(peer) + " " + std::to_string(peerState[peer]) +
                        " " + (peerPaused[peer] ? "1" : "0"));
        return;
    }
    const bool join = Has(block, "Event: Join");
    if (!join && !Has(block, "Event: Leave"))
        return;
    // The queue number must start with 1. It is cut as the five characters from that "1", seven
    // past the start of "Queue: ", so "Queue: 10002" gives 10002.
    const size_t q = block.find("Queue: 1");
    if (q == std::string::npos)
        return;
    int queue = 0;
    if (!ToInt(block.substr(q + 7, 5), queue) || queue < 10001 || queue > 11001 ||
        !queueUsed.count(queue) || !queueUsed.at(queue))
        return;
    // Slots are created on the first use of a flagged queue; resize changes nothing after that
    // first time.
    std::vector<Caller> &slots = queues[queue];
    slots.resize(1000);
    int pos = -1;
    if (join) {
        const std::string id = Field("Uniqueid: ", block);
        // A Join whose Uniqueid already fills a slot rewrites that slot in place and reports its
        // index again. An empty Uniqueid skips this search, so such a Join always takes a new
        // slot.
        for (int i = 0; i < 1000 && !id.empty(); ++i) {
            if (slots[i].used && slots[i].uniqueid == id) {  // already listed: renewed
                slots[i] = {true, id, Field("CallerIDNum: ", block), Field("CallerIDName: ", block),
                            Field("Position: ", block)};
                pos = i + 1;
                break;
            }
        }
        // Otherwise the lowest free slot is taken. With all 1000 slots used, pos stays -1 and no
        // line is written.
        for (int i = 0; i < 1000 && pos < 0; ++i) {
            if (slots[i].used)
                continue;
            slots[i] = {true, Field("Uniqueid: ", block), Field("CallerIDNum: ", block),
                        Field("CallerIDName: ", block), Field("Position: ", block)};
            pos = i + 1;
            break;
        }
    } else {
        const std::string id = Trim(Field("Uniqueid: ", block));
        for (int i = 0; i < 1000; ++i) {
            if (slots[i].used && Trim(slots[i].uniqueid) == id) {
                // A Leave frees the slot and puts "0" in position; a Leave whose Uniqueid is in no
                // slot writes nothing.
                slots[i] = {false, "", "", "", "0"};
                pos = i + 1;
                break;
            }
        }
    }
    // pos is the one-based slot index, not the Position field: the first Join into an empty queue
    // 10001 gives "queue join 10001 1".
    if (pos >= 0)
        lines.push_back(std::string("queue ") + (join ? "join " : "leave ") +
                        std::to_string(queue) + " " + std::to_string(pos));
}

// Rows follow the ascending key order of each map, so the listing is stable. It lists flagged
// spaces stored INUSE, then flagged peers whose code is not 0 or that are paused, then each used
// queue slot with its one-based index.
inline std::vector<std::string> CtiReference::dump() const
{
    std::vector<std::string> out;
    for (const auto &[space, used] : parkingUsed) {
        const auto it = parkingState.find(space);
        // A configured space starts NOTINUSE.
        if (used && it != parkingState.end() && it->second == 0)
            out.push_back("table parking " + std::to_string(space) + " INUSE");
    }
    for (const auto &[peer, used] : peerUsed) {
        if (!used)
            continue;
        const auto s = peerState.find(peer);
        const auto p = peerPaused.find(peer);
        // A peer never seen reads as code 0 and unpaused, which is the start state and gives no
        // row.
        const int code = s == peerState.end() ? 0 : s->second;
        const bool paused = p != peerPaused.end() && p->second;
        if (code != 0 || paused)
            out.push_back("table peer " + std::to_string(peer) + " " + std::to_string(code) + " " +
                          (paused ? "1" : "0"));
    }
    for (const auto &[queue, slots] : queues) {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].used)
                out.push_back("table queue " + std::to_string(queue) + " " + std::to_string(i + 1) +
                              " " + slots[i].uniqueid + " " + slots[i].number + " " +
                              slots[i].position);
        }
    }
    return out;
}
