// Asterisk AMI to classic CTI event blocks (see AmiTranslate.h).
#include "AmiTranslate.h"

namespace
{

// Bound on the unique ids remembered per queue in vRecentLeaves; RememberLeave drops the oldest
// once a list grows past it, and a full restate in AmiStateBlocks repeats them as Leave blocks.
constexpr int kRecentLeaves = 200;

// A classic block from key/value pairs; empty values are left out so that
// no key the console searches for appears twice.
QByteArray Block(std::initializer_list<QPair<const char *, QByteArray>> fields)
{
    // Each field becomes "Key: value\r\n". For example
    // {{"Event","Leave"},{"Queue","5"},{"Uniqueid",""}} gives "Event: Leave\r\nQueue: 5\r\n\r\n".
    QByteArray out;
    for (const auto &field : fields) {
        // The Event line is kept even when its value is empty, because AmiBlocksForConsole sorts
        // blocks by their Event value.
        if (field.second.isEmpty() && qstrcmp(field.first, "Event") != 0)
            continue;
        out += field.first;
        out += ": ";
        // A value never carries a line break into the console's stream.
        QByteArray value = field.second;
        value.replace('\r', ' ').replace('\n', ' ');
        out += value;
        out += "\r\n";
    }
    // The closing blank line is the end marker that TakeAmiMessages and AmiBlocksForConsole split
    // on.
    return out + "\r\n";
}

// Registered and Unregistered become PeerStatus blocks. Any other text (Ringing, Up, Begin)
// becomes a Newstate on the channel "SIP/<ext>-state". AmiExtensionOf cuts at the last dash, so
// 20001 with "Up" gives "SIP/20001-state", which still maps back to 20001.
QByteArray PeerStateBlock(int ext, const QByteArray &value)
{
    const QByteArray peer = "SIP/" + QByteArray::number(ext);
    if (value == "Registered" || value == "Unregistered")
        return Block({{"Event", "PeerStatus"}, {"Peer", peer}, {"PeerStatus", value}});
    return Block(
        {{"Event", "Newstate"}, {"Channel", peer + "-state"}, {"ChannelStateDesc", value}});
}

QByteArray PausedBlock(int queue, int ext, bool paused)
{
    return Block({{"Event", "QueueMemberPaused"},
                  {"Queue", QByteArray::number(queue)},
                  {"Location", "SIP/" + QByteArray::number(ext)},
                  {"Paused", paused ? "1" : "0"}});
}

// count is supplied by the caller as the queue's Count; Position is passed through as the AMI
// text.
QByteArray JoinBlock(int queue, const TAmiQueueCaller &c, int count)
{
    return Block({{"Event", "Join"},
                  {"Channel", AmiClassicChannel(c.sChannel)},
                  {"CallerIDNum", c.sCallerIDNum},
                  {"CallerIDName", c.sCallerIDName},
                  {"Queue", QByteArray::number(queue)},
                  {"Position", c.sPosition},
                  {"Count", QByteArray::number(count)},
                  {"Uniqueid", c.sUniqueid}});
}

QByteArray LeaveBlock(int queue, const QByteArray &uniqueid, int count)
{
    return Block({{"Event", "Leave"},
                  {"Queue", QByteArray::number(queue)},
                  {"Count", QByteArray::number(count)},
                  {"Uniqueid", uniqueid}});
}

// Parking blocks carry the space as their only "Exten: " text.
QByteArray ParkBlock(const QByteArray &event, int space, const TAmiParkedCall &call,
                     const QByteArray &from = {})
{
    // With the default from, AmiClassicChannel returns an empty value, so Block leaves out the
    // From line.
    return Block({{"Event", event},
                  {"Exten", QByteArray::number(space)},
                  {"Channel", AmiClassicChannel(call.sChannel)},
                  {"From", AmiClassicChannel(from)},
                  {"CallerIDNum", call.sCallerIDNum},
                  {"CallerIDName", call.sCallerIDName},
                  {"Uniqueid", call.sUniqueid}});
}

// Classic state text for a PJSIP device state.
QByteArray PeerStateOfDevice(const QByteArray &deviceState)
{
    // Lowercased so that "Not in use" and "NOT_INUSE" both match. States not listed give an empty
    // text, which ApplyAmiListEvent ignores.
    const QByteArray s = deviceState.toLower();
    if (s == "unavailable")
        return "Unregistered";
    if (s == "not in use" || s == "not_inuse")
        return "Registered";
    if (s.startsWith("ring"))
        return "Ringing";
    if (s == "in use" || s == "inuse" || s == "busy" || s == "on hold" || s == "onhold")
        return "Up";
    return {};
}

// Blank or non-numeric text gives 0, which callers treat as "no number" (the ext > 0 and queue > 0
// checks).
int ToInt(const QByteArray &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool ContainsCaller(const QList<TAmiQueueCaller> &callers, const QByteArray &uniqueid)
{
    for (const auto &c : callers)
        if (c.sUniqueid == uniqueid)
            return true;
    return false;
}

void RememberLeave(TAmiPbxState *state, int queue, const QByteArray &uniqueid)
{
    // operator[] creates the queue's list on first use. Removing before appending moves a repeated
    // id to the end instead of storing it twice, so the list stays ordered oldest first.
    QList<QByteArray> &recent = state->vRecentLeaves[queue];
    recent.removeAll(uniqueid);
    recent.append(uniqueid);
    while (recent.size() > kRecentLeaves) recent.removeFirst();
}

// The Parkee fields are listed in the member order of TAmiParkedCall: channel, number, name,
// unique id.
TAmiParkedCall ParkedFrom(const TAmiMessage &e)
{
    return TAmiParkedCall{e.value("ParkeeChannel"), e.value("ParkeeCallerIDNum"),
                          e.value("ParkeeCallerIDName"), e.value("ParkeeUniqueid")};
}

// Items that are not integers are skipped, so "701, 702,x" gives {701, 702}. An empty list gives
// an empty set, and the console is then sent nothing of that kind.
QSet<int> NumbersOf(const QString &list)
{
    QSet<int> out;
    for (const QString &item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (ok)
            out.insert(n);
    }
    return out;
}

}  // namespace

// Returns the first match. A missing key and an empty value both give an empty result; has() tells
// them apart.
QByteArray TAmiMessage::value(const QByteArray &key) const
{
    for (const auto &field : vFields)
        if (field.first == key)
            return field.second;
    return {};
}

bool TAmiMessage::has(const QByteArray &key) const
{
    for (const auto &field : vFields)
        if (field.first == key)
            return true;
    return false;
}

QList<TAmiMessage> TakeAmiMessages(QByteArray *buffer)
{
    QList<TAmiMessage> out;
    // The banner is recognised only at the very start of the buffer. If its line is still
    // incomplete, nothing is taken and the buffer is left as it is until more data arrives.
    if (buffer->startsWith("Asterisk Call Manager")) {
        const int eol = buffer->indexOf("\r\n");
        if (eol < 0)
            return out;
        buffer->remove(0, eol + 2);
    }
    // Each pass takes one message up to its blank line; anything after the last terminator stays
    // in *buffer.
    for (int end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
        const QByteArray text = buffer->left(end);
        buffer->remove(0, end + 4);
        TAmiMessage message;
        // Splitting on LF and then stripping a trailing CR also accepts lines ended by a bare LF.
        for (const QByteArray &line : text.split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.left(line.size() - 1) : line;
            const int colon = l.indexOf(':');
            // Lines with no colon, or with nothing before it, have no key and are skipped.
            if (colon <= 0)
                continue;
            // Only the first colon separates key from value, so a value that contains colons stays
            // whole.
            message.vFields.append({l.left(colon), l.mid(colon + 1).trimmed()});
        }
        // A block in which no line had a key yields no message.
        if (!message.vFields.isEmpty())
            out.append(message);
    }
    return out;
}

// "PJSIP/20001-0000002a": the text after the slash is "20001-0000002a", the last dash cuts it to
// "20001", giving 20001. Text without a slash, or a non-numeric name, gives 0.
int AmiExtensionOf(const QByteArray &channel)
{
    const int slash = channel.indexOf('/');
    if (slash < 0)
        return 0;
    QByteArray rest = channel.mid(slash + 1);
    const int dash = rest.lastIndexOf('-');
    if (dash >= 0)
        rest = rest.left(dash);
    return ToInt(rest);
}

QByteArray AmiClassicChannel(const QByteArray &channel)
{
    // mid(2) drops only "PJ", so "PJSIP/20001" becomes "SIP/20001".
    return channel.startsWith("PJSIP/") ? channel.mid(2) : channel;
}

QByteArray TranslateAmiEvent(const TAmiMessage &e, TAmiPbxState *state)
{
    const QByteArray name = e.value("Event");
    // Only PJSIP channels with a positive extension update vPeerState; other channels still
    // produce their block.
    const auto channelState = [&](const QByteArray &channel, const QByteArray &value) {
        const int ext = AmiExtensionOf(channel);
        if (ext > 0 && channel.startsWith("PJSIP/"))
            state->vPeerState[ext] = value;
    };

    if (name == "PeerStatus") {
        const QByteArray peer = e.value("Peer");
        // Peers of other technologies give no block and no state change.
        if (!peer.startsWith("PJSIP/"))
            return {};
        QByteArray status = e.value("PeerStatus");
        // Reachable and Unreachable map to the classic texts; any other status passes through
        // unchanged.
        if (status == "Reachable")
            status = "Registered";
        else if (status == "Unreachable")
            status = "Unregistered";
        channelState(peer, status);
        return Block(
            {{"Event", "PeerStatus"}, {"Peer", AmiClassicChannel(peer)}, {"PeerStatus", status}});
    }
    if (name == "Newchannel" || name == "Newstate") {
        const QByteArray channel = e.value("Channel");
        channelState(channel, e.value("ChannelStateDesc"));
        return Block({{"Event", name},
                      {"Channel", AmiClassicChannel(channel)},
                      {"ChannelState", e.value("ChannelState")},
                      {"ChannelStateDesc", e.value("ChannelStateDesc")},
                      {"CallerIDNum", e.value("CallerIDNum")},
                      {"CallerIDName", e.value("CallerIDName")},
                      {"Uniqueid", e.value("Uniqueid")}});
    }
    // DialBegin marks the calling extension "Begin", while DialEnd leaves the state alone. Both
    // are sent as a classic Dial with a SubEvent, using the UniqueID and DestUniqueID spellings.
    if (name == "DialBegin" || name == "DialEnd") {
        const bool begin = name == "DialBegin";
        const QByteArray channel = e.value("Channel");
        if (begin)
            channelState(channel, "Begin");
        return Block({{"Event", "Dial"},
                      {"SubEvent", begin ? "Begin" : "End"},
                      {"Channel", AmiClassicChannel(channel)},
                      {"Destination", AmiClassicChannel(e.value("DestChannel"))},
                      {"CallerIDNum", e.value("CallerIDNum")},
                      {"CallerIDName", e.value("CallerIDName")},
                      {"UniqueID", e.value("Uniqueid")},
                      {"DestUniqueID", e.value("DestUniqueid")},
                      {"Dialstring", e.value("DialString")},
                      {"DialStatus", e.value("DialStatus")}});
    }
    if (name == "Hangup") {
        const QByteArray channel = e.value("Channel");
        // A hangup puts the extension back to "Registered", which AmiStateBlocks later sends as a
        // PeerStatus.
        channelState(channel, "Registered");
        return Block({{"Event", "Hangup"},
                      {"Channel", AmiClassicChannel(channel)},
                      {"Uniqueid", e.value("Uniqueid")},
                      {"CallerIDNum", e.value("CallerIDNum")},
                      {"Cause", e.value("Cause")},
                      {"Cause-txt", e.value("Cause-txt")}});
    }
    if (name == "QueueMemberPause" || name == "QueueMemberPaused") {
        // Interface is preferred when present, otherwise Location.
        const QByteArray location = e.has("Interface") ? e.value("Interface") : e.value("Location");
        const int ext = AmiExtensionOf(location);
        const int queue = ToInt(e.value("Queue"));
        // A missing or non-numeric Paused counts as not paused.
        const bool paused = ToInt(e.value("Paused")) != 0;
        // State is recorded only for a valid extension and queue, but the block is sent either
        // way.
        if (ext > 0 && queue > 0)
            state->vPaused[{queue, ext}] = paused;
        return Block({{"Event", "QueueMemberPaused"},
                      {"Queue", e.value("Queue")},
                      {"Location", AmiClassicChannel(location)},
                      {"MemberName", e.value("MemberName")},
                      {"Paused", paused ? "1" : "0"}});
    }
    if (name == "QueueCallerJoin") {
        const int queue = ToInt(e.value("Queue"));
        const TAmiQueueCaller caller{e.value("Uniqueid"), e.value("Channel"),
                                     e.value("CallerIDNum"), e.value("CallerIDName"),
                                     e.value("Position")};
        QList<TAmiQueueCaller> &callers = state->vQueues[queue];
        // A caller already in the list produces no second Join.
        if (ContainsCaller(callers, caller.sUniqueid))
            return {};  // already known (it joined while the lists were read)
        callers.append(caller);
        // Count is the queue size after the append.
        return JoinBlock(queue, caller, callers.size());
    }
    if (name == "QueueCallerLeave" || name == "QueueCallerAbandon") {
        // Asterisk reports an abandoned caller twice (Abandon and Leave):
        // the console hears of it once.
        const int queue = ToInt(e.value("Queue"));
        const QByteArray uniqueid = e.value("Uniqueid");
        QList<TAmiQueueCaller> &callers = state->vQueues[queue];
        // Only a caller still in the list produces a Leave. The second event of an Abandon and
        // Leave pair finds nothing and returns empty.
        for (int i = 0; i < callers.size(); ++i) {
            if (callers[i].sUniqueid != uniqueid)
                continue;
            callers.removeAt(i);
            // Remembered so that a console connecting later is still told this caller left.
            RememberLeave(state, queue, uniqueid);
            return LeaveBlock(queue, uniqueid, callers.size());
        }
        return {};
    }
    if (name == "ParkedCall") {
        const int space = ToInt(e.value("ParkingSpace"));
        const TAmiParkedCall call = ParkedFrom(e);
        // A new park on an occupied space replaces the previous occupant.
        state->vParked[space] = call;
        return ParkBlock("ParkedCall", space, call);
    }
    if (name == "UnParkedCall" || name == "ParkedCallTimeOut" || name == "ParkedCallGiveUp") {
        const int space = ToInt(e.value("ParkingSpace"));
        state->vParked.remove(space);
        // From stays out of the block when the event has no RetrieverChannel.
        return ParkBlock(name, space, ParkedFrom(e), e.value("RetrieverChannel"));
    }
    // Any other event changes nothing and produces no block.
    return {};
}

// Rebuilds state from list answers without producing any blocks; AmiStateBlocks turns the result
// into blocks.
void ApplyAmiListEvent(const TAmiMessage &e, TAmiPbxState *state)
{
    const QByteArray name = e.value("Event");
    if (name == "EndpointList") {
        const int ext = ToInt(e.value("ObjectName"));
        const QByteArray value = PeerStateOfDevice(e.value("DeviceState"));
        if (ext > 0 && !value.isEmpty())
            state->vPeerState[ext] = value;
    } else if (name == "QueueEntry") {
        QList<TAmiQueueCaller> &callers = state->vQueues[ToInt(e.value("Queue"))];
        // A caller already present, for instance one that arrived through a live QueueCallerJoin,
        // is not added again.
        if (!ContainsCaller(callers, e.value("Uniqueid")))
            callers.append(TAmiQueueCaller{e.value("Uniqueid"), e.value("Channel"),
                                           e.value("CallerIDNum"), e.value("CallerIDName"),
                                           e.value("Position")});
    } else if (name == "QueueMember") {
        // StateInterface is preferred over Location when the answer carries it.
        const QByteArray location =
            e.has("StateInterface") ? e.value("StateInterface") : e.value("Location");
        const int ext = AmiExtensionOf(location);
        const int queue = ToInt(e.value("Queue"));
        if (ext > 0 && queue > 0)
            state->vPaused[{queue, ext}] = ToInt(e.value("Paused")) != 0;
    } else if (name == "ParkedCall") {
        state->vParked[ToInt(e.value("ParkingSpace"))] = ParkedFrom(e);
    }
}

QByteArray AmiStateBlocks(const TAmiPbxState &before, const TAmiPbxState &after, bool bFull)
{
    // Parking blocks come first, then queue callers, then pause flags, and last the extension
    // states.
    QByteArray out;
    // Parking spaces: freed, then taken (a space whose caller changed is both).
    for (auto it = before.vParked.cbegin(); it != before.vParked.cend(); ++it)
        if (!after.vParked.contains(it.key()) ||
            after.vParked[it.key()].sUniqueid != it.value().sUniqueid)
            out += ParkBlock("UnParkedCall", it.key(), it.value());
    // Spaces 701 to 801 (101 spaces) that are free are each stated free with an empty call, so
    // only Event and Exten appear.
    if (bFull) {
        // Every space a console can follow that nobody occupies.
        for (int space = 701; space <= 801; ++space)
            if (!after.vParked.contains(space))
                out += ParkBlock("UnParkedCall", space, {});
    }
    // In full mode every occupied space is restated. Otherwise only new occupants, or ones whose
    // unique id changed, are sent.
    for (auto it = after.vParked.cbegin(); it != after.vParked.cend(); ++it)
        if (bFull || !before.vParked.contains(it.key()) ||
            before.vParked[it.key()].sUniqueid != it.value().sUniqueid)
            out += ParkBlock("ParkedCall", it.key(), it.value());

    // Queue callers: who left, then who joined.
    QSet<int> queues;
    // Collects every queue known to either state; full mode also adds queues that only have recent
    // leaves.
    for (auto it = before.vQueues.cbegin(); it != before.vQueues.cend(); ++it) queues << it.key();
    for (auto it = after.vQueues.cbegin(); it != after.vQueues.cend(); ++it) queues << it.key();
    if (bFull)
        for (auto it = after.vRecentLeaves.cbegin(); it != after.vRecentLeaves.cend(); ++it)
            queues << it.key();
    QList<int> ordered = queues.values();
    // Sorted because QSet iteration order is unspecified, so blocks come out by ascending queue
    // number.
    std::sort(ordered.begin(), ordered.end());
    for (int queue : ordered) {
        const QList<TAmiQueueCaller> old = before.vQueues.value(queue);
        const QList<TAmiQueueCaller> now = after.vQueues.value(queue);
        if (bFull) {
            // Remembered leaves whose caller is not back in the queue are repeated, with the
            // current size as Count.
            for (const QByteArray &id : after.vRecentLeaves.value(queue))
                if (!ContainsCaller(now, id))
                    out += LeaveBlock(queue, id, now.size());
        }
        // Callers present before and gone now.
        for (const auto &c : old)
            if (!ContainsCaller(now, c.sUniqueid))
                out += LeaveBlock(queue, c.sUniqueid, now.size());
        // count is the caller's 1-based position in the new list. If the queue is now A, B and
        // only B is new, B's Join carries Count 2.
        int count = 0;
        for (const auto &c : now) {
            ++count;
            if (bFull || !ContainsCaller(old, c.sUniqueid))
                out += JoinBlock(queue, c, count);
        }
    }

    // Pause flags first: the console treats a pause notice of an
    // unregistered member as "available", which the state then corrects.
    for (auto it = after.vPaused.cbegin(); it != after.vPaused.cend(); ++it)
        if (before.vPaused.value(it.key(), !it.value()) != it.value() || (bFull && it.value()))
            out += PausedBlock(it.key().first, it.key().second, it.value());
    // The pause loop above treats a pair missing from before as changed, because its default is
    // the opposite of the new value; in full mode it restates only paused members. Extension
    // states are all sent in full mode, otherwise only those whose text differs.
    for (auto it = after.vPeerState.cbegin(); it != after.vPeerState.cend(); ++it)
        if (bFull || before.vPeerState.value(it.key()) != it.value())
            out += PeerStateBlock(it.key(), it.value());
    return out;
}

QByteArray AmiBlocksForConsole(const TCtiConsoleRequest &request, const QByteArray &blocks,
                               int *count)
{
    const QSet<int> queues = NumbersOf(request.sQueues);
    const QSet<int> peers = NumbersOf(request.sPeers);
    const QSet<int> spaces = NumbersOf(request.sParkinglots);
    QByteArray out;
    int n = 0;
    // A copy, because TakeAmiMessages removes what it parses from its buffer.
    QByteArray rest = blocks;
    QList<TAmiMessage> messages = TakeAmiMessages(&rest);
    int from = 0;
    for (const TAmiMessage &m : messages) {
        // The nth message's original text runs from the end of the previous block to just past the
        // nth blank line, so it is copied verbatim rather than rebuilt.
        const int end = blocks.indexOf("\r\n\r\n", from) + 4;
        const QByteArray text = blocks.mid(from, end - from);
        from = end;
        const QByteArray name = m.value("Event");
        bool wanted = false;
        // Join and Leave are filtered by queue, parking events by the space in Exten, PeerStatus
        // by Peer, and pauses by Location. Everything else (Newstate, Newchannel, Dial, Hangup) is
        // filtered by the extension of its Channel.
        if (name == "Join" || name == "Leave")
            wanted = queues.contains(ToInt(m.value("Queue")));
        else if (name.startsWith("ParkedCall") || name == "UnParkedCall")
            wanted = spaces.contains(ToInt(m.value("Exten")));
        else if (name == "PeerStatus")
            wanted = peers.contains(AmiExtensionOf(m.value("Peer")));
        else if (name == "QueueMemberPaused")
            wanted = peers.contains(AmiExtensionOf(m.value("Location")));
        else
            wanted = peers.contains(AmiExtensionOf(m.value("Channel")));
        if (wanted) {
            out += text;
            ++n;
        }
    }
    // count may be null when the caller does not need the number.
    if (count)
        *count = n;
    return out;
}
