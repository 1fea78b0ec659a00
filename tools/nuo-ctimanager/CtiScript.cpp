// The scenario language of nuo-ctimanager, expanded into event blocks.
#include "CtiScript.h"

#include <QHash>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <functional>

namespace
{

// A stamp block's last two lines: the tag, then the time it was sent.
constexpr char kStampTag[] = "UserEvent: NuoStamp\r\n";
// CtiScriptStepBlock writes the send time straight after this field, and CtiBlockStampUs reads it
// back from there.
constexpr char kStampField[] = "Stamp: ";

// Each line is converted to Latin-1 and ended with CR LF; the final CR LF is the empty line that
// closes the block.
QByteArray Block(std::initializer_list<QString> lines)
{
    QByteArray out;
    for (const QString &line : lines) out += line.toLatin1() + "\r\n";
    return out + "\r\n";
}

// A digits of 0 accepts any non-empty run of digits; otherwise the length must match exactly.
bool IsNumber(const QString &text, int digits = 0)
{
    if (text.isEmpty() || (digits && text.size() != digits))
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// What the expansion remembers between lines.
struct TScriptState {
    // Both counters are shared by every channel and id made, so each new one is distinct within a
    // script.
    int nChannel = 0;                         // channel suffix counter
    int nUniqueid = 0;                        // unique id counter
    QHash<QString, QString> channelOfPeer;    // extension -> its current channel
    // Lets leave reuse the channel that join gave the same unique id.
    QHash<QString, QString> channelOfCaller;  // queue caller unique id -> channel
    // Callers now in each queue, used for Position and Count.
    QHash<QString, int> callersInQueue;

    // The counter is written in hex, eight wide: owner "200" with the counter going from 0 to 1
    // gives "SIP/200-00000001".
    QString newChannel(const QString &owner)
    {
        return QStringLiteral("SIP/%1-%2").arg(owner).arg(++nChannel, 8, 16, QLatin1Char('0'));
    }
    // For example, "1700000000.1" after the counter goes from 0 to 1.
    QString newUniqueid() { return QStringLiteral("1700000000.%1").arg(++nUniqueid); }
    // The first use inserts an empty entry, which is then given a new channel; later uses return
    // that same channel until a hangup removes it.
    QString peerChannel(const QString &peer)
    {
        QString &channel = channelOfPeer[peer];
        if (channel.isEmpty())
            channel = newChannel(peer);
        return channel;
    }
};

// Words from index from onward joined by single spaces; empty when from is past the end.
QString Rest(const QStringList &words, int from)
{
    return words.mid(from).join(QLatin1Char(' '));
}

// Every call makes a new trunk channel and unique id, so an unpark shares neither with the park of
// the same space.
QByteArray ParkBlock(const QString &event, const QString &space, const QString &number,
                     const QString &name, TScriptState &state)
{
    return Block({QStringLiteral("Event: ") + event, QStringLiteral("Privilege: call,all"),
                  QStringLiteral("Exten: ") + space,
                  QStringLiteral("Channel: ") + state.newChannel(QStringLiteral("trunk")),
                  QStringLiteral("Parkinglot: default"), QStringLiteral("Timeout: 45"),
                  QStringLiteral("CallerIDNum: ") + number, QStringLiteral("CallerIDName: ") + name,
                  QStringLiteral("Uniqueid: ") + state.newUniqueid()});
}

QByteArray PeerBlock(const QString &peer, const QString &what, TScriptState &state, QString *error)
{
    // States are matched without regard to case; the error quotes what was written.
    const QString word = what.toLower();
    static const QHash<QString, QString> peerStatus{
        {QStringLiteral("registered"), QStringLiteral("Registered")},
        {QStringLiteral("unregistered"), QStringLiteral("Unregistered")},
        {QStringLiteral("unreachable"), QStringLiteral("Unreachable")},
        {QStringLiteral("reachable"), QStringLiteral("Reachable")},
    };
    static const QHash<QString, std::pair<int, QString>> channelState{
        {QStringLiteral("down"), {0, QStringLiteral("Down")}},
        {QStringLiteral("ring"), {4, QStringLiteral("Ring")}},
        {QStringLiteral("ringing"), {5, QStringLiteral("Ringing")}},
        {QStringLiteral("up"), {6, QStringLiteral("Up")}},
        {QStringLiteral("busy"), {7, QStringLiteral("Busy")}},
    };
    if (peerStatus.contains(word))
        return Block({QStringLiteral("Event: PeerStatus"), QStringLiteral("Privilege: system,all"),
                      QStringLiteral("ChannelType: SIP"), QStringLiteral("Peer: SIP/") + peer,
                      QStringLiteral("PeerStatus: ") + peerStatus.value(word),
                      QStringLiteral("Address: 127.0.0.1:5060")});
    if (channelState.contains(word)) {
        const auto &[code, desc] = channelState.value(word);
        // The peer keeps one channel across state changes, but each block gets a fresh unique id.
        return Block({QStringLiteral("Event: Newstate"), QStringLiteral("Privilege: call,all"),
                      QStringLiteral("Channel: ") + state.peerChannel(peer),
                      QStringLiteral("ChannelState: %1").arg(code),
                      QStringLiteral("ChannelStateDesc: ") + desc,
                      QStringLiteral("CallerIDNum: ") + peer, QStringLiteral("CallerIDName: "),
                      QStringLiteral("Uniqueid: ") + state.newUniqueid()});
    }
    // dial and dialend share the peer's channel, while each names a new trunk channel as its
    // destination.
    if (word == QLatin1String("dial") || word == QLatin1String("dialend")) {
        const bool begin = word == QLatin1String("dial");
        return Block(
            {QStringLiteral("Event: Dial"), QStringLiteral("Privilege: call,all"),
             QStringLiteral("SubEvent: ") +
                 (begin ? QStringLiteral("Begin") : QStringLiteral("End")),
             QStringLiteral("Channel: ") + state.peerChannel(peer),
             QStringLiteral("Destination: ") + state.newChannel(QStringLiteral("trunk")),
             QStringLiteral("CallerIDNum: ") + peer,
             QStringLiteral("UniqueID: ") + state.newUniqueid(),
             begin ? QStringLiteral("Dialstring: trunk") : QStringLiteral("DialStatus: ANSWER")});
    }
    // The channel is read first, being created if the peer had none, then forgotten, so the peer's
    // next state opens a new channel.
    if (word == QLatin1String("hangup")) {
        const QString channel = state.peerChannel(peer);
        state.channelOfPeer.remove(peer);
        return Block({QStringLiteral("Event: Hangup"), QStringLiteral("Privilege: call,all"),
                      QStringLiteral("Channel: ") + channel,
                      QStringLiteral("Uniqueid: ") + state.newUniqueid(),
                      QStringLiteral("CallerIDNum: ") + peer, QStringLiteral("Cause: 16"),
                      QStringLiteral("Cause-txt: Normal Clearing")});
    }
    if (word == QLatin1String("paused") || word == QLatin1String("unpaused"))
        return Block(
            {QStringLiteral("Event: QueueMemberPaused"), QStringLiteral("Privilege: agent,all"),
             QStringLiteral("Queue: 10001"), QStringLiteral("Location: SIP/") + peer,
             QStringLiteral("MemberName: SIP/") + peer,
             QStringLiteral("Paused: ") +
                 (word == QLatin1String("paused") ? QStringLiteral("1") : QStringLiteral("0"))});
    *error = QStringLiteral("unknown extension state '%1'").arg(what);
    // An empty block means failure; the caller tests for emptiness and reports *error.
    return {};
}

// Events the console does not follow, as a busy PBX sends them.
QByteArray NoiseBlock(int n, TScriptState &state)
{
    // Each noise block uses up a channel and a unique id, shifting the numbers of every later
    // event.
    const QString channel = state.newChannel(QStringLiteral("trunk"));
    const QString id = state.newUniqueid();
    // Odd n gives VarSet, even n gives Newexten; Value runs from 1 to 7, so n=1 gives 2 and n=3
    // gives 4.
    if (n % 2)
        return Block(
            {QStringLiteral("Event: VarSet"), QStringLiteral("Privilege: dialplan,all"),
             QStringLiteral("Channel: ") + channel, QStringLiteral("Variable: QUEUEPOSITION"),
             QStringLiteral("Value: %1").arg(n % 7 + 1), QStringLiteral("Uniqueid: ") + id});
    return Block({QStringLiteral("Event: Newexten"), QStringLiteral("Privilege: dialplan,all"),
                  QStringLiteral("Channel: ") + channel, QStringLiteral("Context: from-trunk"),
                  QStringLiteral("Extension: 10001"), QStringLiteral("Priority: 1"),
                  QStringLiteral("Application: Queue"), QStringLiteral("AppData: 10001,t"),
                  QStringLiteral("Uniqueid: ") + id});
}

}  // namespace

// nNumbering seeds both counters: with 100, the first channel ends "-00000065" and the first id
// ends ".101". On error, steps keep what was expanded before the failing line.
bool ParseCtiScript(const QString &text, QVector<TCtiScriptStep> *steps, QString *error,
                    int nNumbering)
{
    steps->clear();
    TScriptState state;
    state.nChannel = nNumbering;
    state.nUniqueid = nNumbering;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the CR of a CR LF line end.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line is non-empty after trimming, so w has a first word.
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = w[0].toLower();
        QString problem;
        // Fills problem with the usage text when the line has fewer words than count.
        auto need = [&](int count, const char *usage) {
            if (w.size() >= count)
                return true;
            problem = QStringLiteral("usage: %1").arg(QLatin1String(usage));
            return false;
        };
        // Used only after need, so w[index] exists.
        auto number = [&](int index, const char *what, int digits = 0) {
            if (IsNumber(w[index], digits))
                return true;
            problem =
                QStringLiteral("%1 must be a number: '%2'").arg(QLatin1String(what), w[index]);
            return false;
        };
        if (command == QLatin1String("wait")) {
            // A 0 is raised to 1 because a step with no wait is sent as a block; an out-of-range
            // number, which toInt turns into 0, also becomes 1.
            if (need(2, "wait MS") && number(1, "MS"))
                steps->append(TCtiScriptStep{qMax(1, w[1].toInt()), {}});
        } else if (command == QLatin1String("join")) {
            // The caller's position is the number of callers now in that queue, and Count repeats
            // it: two joins to 10001 give 1, then 2.
            if (need(4, "join QUEUE UNIQUEID NUMBER [NAME...]") && number(1, "QUEUE")) {
                const QString channel = state.newChannel(QStringLiteral("trunk"));
                state.channelOfCaller[w[2]] = channel;
                const int position = ++state.callersInQueue[w[1]];
                steps->append(TCtiScriptStep{
                    0, Block({QStringLiteral("Event: Join"), QStringLiteral("Privilege: call,all"),
                              QStringLiteral("Channel: ") + channel,
                              QStringLiteral("CallerIDNum: ") + w[3],
                              QStringLiteral("CallerIDName: ") + Rest(w, 4),
                              QStringLiteral("Queue: ") + w[1],
                              QStringLiteral("Position: %1").arg(position),
                              QStringLiteral("Count: %1").arg(position),
                              QStringLiteral("Uniqueid: ") + w[2]})});
            }
        } else if (command == QLatin1String("leave")) {
            if (need(3, "leave QUEUE UNIQUEID") && number(1, "QUEUE")) {
                // A unique id that never joined gets a fresh channel instead; the Count written is
                // never below 0.
                const QString channel = state.channelOfCaller.take(w[2]);
                const int count = qMax(0, --state.callersInQueue[w[1]]);
                steps->append(TCtiScriptStep{
                    0,
                    Block({QStringLiteral("Event: Leave"), QStringLiteral("Privilege: call,all"),
                           QStringLiteral("Channel: ") +
                               (channel.isEmpty() ? state.newChannel(QStringLiteral("trunk"))
                                                  : channel),
                           QStringLiteral("Queue: ") + w[1], QStringLiteral("Count: %1").arg(count),
                           QStringLiteral("Uniqueid: ") + w[2]})});
            }
        } else if (command == QLatin1String("park")) {
            if (need(3, "park SPACE NUMBER [NAME...]") && number(1, "SPACE"))
                steps->append(TCtiScriptStep{
                    0, ParkBlock(QStringLiteral("ParkedCall"), w[1], w[2], Rest(w, 3), state)});
        } else if (command == QLatin1String("unpark") || command == QLatin1String("giveup") ||
                   command == QLatin1String("timeout")) {
            const QString event =
                command == QLatin1String("unpark")   ? QStringLiteral("UnParkedCall")
                : command == QLatin1String("giveup") ? QStringLiteral("ParkedCallGiveUp")
                                                     : QStringLiteral("ParkedCallTimeOut");
            // NUMBER is optional: value gives an empty string when it is absent, and any words
            // after it become the name.
            if (need(2, "unpark|giveup|timeout SPACE [NUMBER]") && number(1, "SPACE"))
                steps->append(
                    TCtiScriptStep{0, ParkBlock(event, w[1], w.value(2), Rest(w, 3), state)});
        } else if (command == QLatin1String("peer")) {
            if (need(3, "peer EXTENSION STATE") && number(1, "EXTENSION")) {
                // PeerBlock writes its error into problem, which is reported below.
                const QByteArray block = PeerBlock(w[1], w[2], state, &problem);
                if (!block.isEmpty())
                    steps->append(TCtiScriptStep{0, block});
            }
        } else if (command == QLatin1String("stamp")) {
            // The block lacks its time and closing empty line; bStamp tells CtiScriptStepBlock to
            // add them when the step is sent.
            steps->append(TCtiScriptStep{
                0,
                QByteArray("Event: UserEvent\r\nPrivilege: user,all\r\n") + kStampTag + kStampField,
                true});
        } else if (command == QLatin1String("noise")) {
            if (need(2, "noise COUNT") && number(1, "COUNT")) {
                // Passing i alternates the two kinds of noise event.
                for (int i = 0; i < w[1].toInt(); ++i)
                    steps->append(TCtiScriptStep{0, NoiseBlock(i, state)});
            }
        } else {
            problem = QStringLiteral("unknown command '%1'").arg(w[0]);
        }
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(problem);
            return false;
        }
    }
    return true;
}

QString CtiScriptHelp()
{
    return QStringLiteral(
        "Script commands (one per line; '#' starts a comment):\n"
        "  join QUEUE UNIQUEID NUMBER [NAME...]  a caller enters a queue (Event: Join)\n"
        "  leave QUEUE UNIQUEID                  the caller leaves it (Event: Leave)\n"
        "  park SPACE NUMBER [NAME...]           a call is parked on a space (Event: ParkedCall)\n"
        "  unpark|giveup|timeout SPACE [NUMBER]  the space is freed (UnParkedCall, "
        "ParkedCallGiveUp,\n"
        "                                        ParkedCallTimeOut)\n"
        "  peer EXTENSION STATE                  registered|unregistered|unreachable|reachable "
        "(PeerStatus),\n"
        "                                        down|ring|ringing|up|busy (Newstate), "
        "dial|dialend (Dial\n"
        "                                        Begin/End), hangup (Hangup), paused|unpaused\n"
        "                                        (QueueMemberPaused)\n"
        "  noise COUNT                           COUNT events the console does not follow "
        "(Newexten, VarSet)\n"
        "  stamp                                 an event the console does not follow, "
        "carrying the\n"
        "                                        time it is sent (UserEvent NuoStamp, for "
        "nuo-cti-load)\n"
        "  wait MS                               pause before the next line\n");
}

QByteArray CtiScriptStepBlock(const TCtiScriptStep &step)
{
    if (!step.bStamp)
        return step.sBlock;
    // Adds the microsecond clock, the line end and the closing empty line.
    return step.sBlock + QByteArray::number(qint64(CtiStampClockUs())) + "\r\n\r\n";
}

int64_t CtiStampClockUs()
{
    // The steady clock never goes back, but its epoch is not wall time, so stamps can only be
    // compared with readings from the same clock.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The tag may appear anywhere, but the field must follow it at once: "UserEvent:
// NuoStamp\r\nStamp: 12345\r\n" gives 12345; a missing tag, missing field or absence of digits
// gives -1.
int64_t CtiBlockStampUs(std::string_view block)
{
    const size_t tag = block.find(kStampTag);
    if (tag == std::string_view::npos)
        return -1;
    std::string_view rest = block.substr(tag + std::strlen(kStampTag));
    if (rest.substr(0, std::strlen(kStampField)) != kStampField)
        return -1;
    rest.remove_prefix(std::strlen(kStampField));
    int64_t stamp = 0;
    size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
        stamp = stamp * 10 + (rest[digits] - '0');
    return digits > 0 ? stamp : -1;
}
