// NOTIFY commands: the line parser, the queue with its numbering and
// duplicate check, the source-address check and what each command does on
// the UI thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "NotifyCommandParser.h"
#include "NotifyCommands.h"
#include "NotifyQueue.h"
#include "ProxySourceCheck.h"

namespace
{

// A command as a PBX sends it; {{CMD}}, {{DEST}}, {{VARS}} filled per case.
QString Request(const QString &lines, const QString &eol = QStringLiteral("\r\n"))
{
    // A request line and Via come first, then the case's headers, and Content-Length last.
    // Everything is written with LF.
    QString text = QStringLiteral("NOTIFY sip:2001@127.0.0.1:5062 SIP/2.0\n") +
                   QStringLiteral("Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK1\n") + lines +
                   QStringLiteral("Content-Length: 0\n\n");
    // Each LF becomes eol, so one case can be sent with CRLF, CR-only or LF-only line ends.
    text.replace(QStringLiteral("\n"), eol);
    return text;
}

// The cases below show the rule: a command is accepted only when the From display name is Nuo (in
// any case) and the To URI's user equals the login exactly.
const QString kFrom = QStringLiteral("From: \"Nuo\" <sip:nuo@pbx.example>;tag=1\n");
const QString kTo = QStringLiteral("To: <sip:2001@pbx.example>\n");

// bAccepted is whether the parser takes the request as meant for this console. kind, sDest and
// sVariables are checked only when it does.
struct ParseCase {
    const char *name;
    QString text;
    bool bAccepted;
    TNotifyCommandKind kind;
    const char *sDest;
    const char *sVariables;
};

// gtest prints the case's name in failure messages instead of dumping the struct's bytes.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class NotifyParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(NotifyParserTest, ReadsTheCommandLines)
{
    const ParseCase &c = GetParam();
    const TNotifyCommand command = ParseNotifyCommand(c.text, QStringLiteral("2001"));
    EXPECT_EQ(command.bAccepted, c.bAccepted);
    // A refused request has nothing else worth comparing.
    if (!c.bAccepted)
        return;
    EXPECT_EQ(NotifyCommandKind(command.sCommand), c.kind);
    EXPECT_EQ(command.sDest, QString::fromUtf8(c.sDest));
    EXPECT_EQ(command.sVariables, QString::fromUtf8(c.sVariables));
}

// Each pair is split at its first ':' with spaces trimmed, so "QUEUE : sales" gives QUEUE and
// sales. The pairs are joined as "#CLIENT#4711#QUEUE#sales".
const QString kVars = QStringLiteral("NuoVar1: CLIENT:4711\nNuoVar2: QUEUE : sales\n");

// The cases show several rules. Header order is free. A To user that only starts with the login
// (20011) is refused, as is another display name or a To carrying a display name. Header names and
// the command are case-insensitive. An unknown command is accepted as kind None. Only the first
// command and destination count.
INSTANTIATE_TEST_SUITE_P(
    Lines, NotifyParserTest,
    ::testing::Values(
        ParseCase{"Dial",
                  Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest: 555-1234\n" + kVars),
                  true, TNotifyCommandKind::Dial, "555-1234", "#CLIENT#4711#QUEUE#sales"},
        ParseCase{"HeaderOrderIsFree",
                  Request("NuoDest: 1\n" + kTo + "NuoCmnd: NuoConsoleLog\n" + kFrom), true,
                  TNotifyCommandKind::Log, "1", ""},
        ParseCase{"OtherLogin",
                  Request(kFrom + "To: <sip:2002@pbx.example>\nNuoCmnd: NuoConsoleDial\n"), false,
                  TNotifyCommandKind::None, "", ""},
        ParseCase{"LoginIsAPrefixOfAnother",
                  Request(kFrom + "To: <sip:20011@pbx.example>\nNuoCmnd: NuoConsoleDial\n"), false,
                  TNotifyCommandKind::None, "", ""},
        ParseCase{
            "OtherDisplayName",
            Request("From: \"Bob\" <sip:nuo@pbx>;tag=1\n" + kTo + "NuoCmnd: NuoConsoleDial\n"),
            false, TNotifyCommandKind::None, "", ""},
        ParseCase{"DisplayNameBeforeTheToUri",
                  Request(kFrom + "To: \"Op\" <sip:2001@pbx>\nNuoCmnd: NuoConsoleDial\n"), false,
                  TNotifyCommandKind::None, "", ""},
        ParseCase{"NoCommandLine", Request(kFrom + kTo + "NuoDest: 1\n"), false,
                  TNotifyCommandKind::None, "", ""},
        ParseCase{
            "LowerCaseHangup",
            Request("from: \"nuo\" <sip:nuo@pbx>\nto: <sip:2001@pbx>\nnuocmnd: nuoconsolehangup\n"),
            true, TNotifyCommandKind::Hangup, "", ""},
        ParseCase{"UnknownCommand", Request(kFrom + kTo + "NuoCmnd: NuoConsoleReboot\n"), true,
                  TNotifyCommandKind::None, "", ""},
        ParseCase{
            "OnlyTheFirstCommandAndDestinationCount",
            Request(kFrom + kTo +
                    "NuoCmnd: NuoConsoleHangup\nNuoCmnd: NuoConsoleDial\nNuoDest: 7\nNuoDest: 8\n"),
            true, TNotifyCommandKind::Hangup, "7", ""},
        ParseCase{"CrOnlyLines",
                  Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest: 9\n", "\r"), true,
                  TNotifyCommandKind::Dial, "9", ""},
        ParseCase{"LfOnlyLines",
                  Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest: 9\n" + kVars, "\n"),
                  true, TNotifyCommandKind::Dial, "9", "#CLIENT#4711#QUEUE#sales"},
        // The pairs are joined only when a destination came too.
        ParseCase{"VariablesWithoutDestination",
                  Request(kFrom + kTo + "NuoCmnd: NuoConsoleLog\n" + kVars), true,
                  TNotifyCommandKind::Log, "", ""},
        // A pair missing its value still counts, empty.
        ParseCase{
            "IncompleteVariableLine",
            Request(kFrom + kTo + "NuoCmnd: NuoConsoleLog\nNuoDest: 1\nNuoVar1: A\nNuoVar2: B:2\n"),
            true, TNotifyCommandKind::Log, "1", "#A##B#2"}),
    [](const auto &info) { return std::string(info.param.name); });

// 105 pairs are sent; pairs past NOTIFY_MAX_VARIABLES are dropped, and the joined text ends with
// pair 100.
TEST(NotifyParser, KeepsTheFirstHundredVariablePairs)
{
    QString lines = kFrom + kTo + "NuoCmnd: NuoConsoleLog\nNuoDest: 1\n";
    // A header named just NuoVar, with no digit, is also read as a variable line.
    for (int i = 1; i <= NOTIFY_MAX_VARIABLES + 5; ++i)
        lines += QStringLiteral("NuoVar: N%1:%1\n").arg(i);
    const TNotifyCommand command = ParseNotifyCommand(Request(lines), QStringLiteral("2001"));
    ASSERT_EQ(command.vVariables.size(), NOTIFY_MAX_VARIABLES);
    EXPECT_TRUE(command.sVariables.endsWith(QStringLiteral("#N100#100")));
}

TEST(NotifyParser, LogBalloonEndsWithTheVariables)
{
    const TNotifyCommand command = ParseNotifyCommand(
        Request(kFrom + kTo + "NuoCmnd: NuoConsoleLog\nNuoDest: 42\nNuoVar1: A:1\nNuoVar2: B:2\n"),
        QStringLiteral("2001"));
    // The fixed sentence, CRLF, the destination line, CRLF, then "NuoVar: " with the joined pairs.
    EXPECT_EQ(NotifyLogBalloonText(command),
              QStringLiteral("NuoConsoleLog Command Received with Success... (Nothing To Do With "
                             "This)\r\nNuoDest: 42\r\nNuoVar: #A#1#B#2"));
}

// --- The queue --------------------------------------------------------------

TEST(NotifyQueue, NumbersTextsAndHoldsAtMost499)
{
    TSIPMsgNotifyFifo fifo;
    TNotifyQueue queue{fifo, {}};
    ResetNotifyQueue(queue);
    // FIFO_SLOTS - 1 texts fill the queue, so with 500 slots one always stays empty and 499 can
    // wait.
    for (int i = 0; i < FIFO_SLOTS - 1; ++i)
        ASSERT_TRUE(PushNotifyQueue(queue, QString::number(i), QStringLiteral("127.0.0.1")));
    EXPECT_EQ(NotifyQueueWaiting(queue), 499);
    // A full queue refuses the text and the waiting count stays the same.
    EXPECT_FALSE(PushNotifyQueue(queue, QStringLiteral("the 500th"), QString()));
    EXPECT_EQ(NotifyQueueWaiting(queue), 499);

    TNotifyQueueItem item;
    ASSERT_TRUE(TakeNotifyQueue(queue, item));
    EXPECT_EQ(item.data.sMsg, QStringLiteral("0"));
    // Numbering starts at 1 and the source address travels with the text.
    EXPECT_EQ(item.data.nSeq, 1);
    EXPECT_EQ(item.sSourceAddress, QStringLiteral("127.0.0.1"));
    // Room again; numbering goes on across the wrap.
    ASSERT_TRUE(PushNotifyQueue(queue, QStringLiteral("next"), QString()));
    // After 499 pushes into slots 0 to 498, the next push lands in slot 499 with number 500, one
    // higher than the last push.
    EXPECT_EQ(fifo.vFifo[499].nSeq, 500);
    // The 498 earlier texts plus "next" make 499 takes, and the last one is "next". A further take
    // finds the queue empty.
    for (int i = 1; i < FIFO_SLOTS; ++i) ASSERT_TRUE(TakeNotifyQueue(queue, item));
    EXPECT_EQ(item.data.sMsg, QStringLiteral("next"));
    EXPECT_FALSE(TakeNotifyQueue(queue, item));
}

TEST(NotifyQueue, ARetransmissionIsMarkedAsDuplicate)
{
    TSIPMsgNotifyFifo fifo;
    TNotifyQueue queue{fifo, {}};
    ResetNotifyQueue(queue);
    PushNotifyQueue(queue, QStringLiteral("A"), QString());
    PushNotifyQueue(queue, QStringLiteral("B"), QString());
    // The third text equals one still in a slot, so it is taken with bDuplicate set. The first two
    // are not.
    PushNotifyQueue(queue, QStringLiteral("A"), QString());
    TNotifyQueueItem item;
    QList<bool> duplicates;
    while (TakeNotifyQueue(queue, item)) duplicates << item.bDuplicate;
    EXPECT_EQ(duplicates, QList<bool>({false, false, true}));
    // Read texts stay in their slots: a late copy is still recognised.
    PushNotifyQueue(queue, QStringLiteral("B"), QString());
    ASSERT_TRUE(TakeNotifyQueue(queue, item));
    EXPECT_TRUE(item.bDuplicate);
}

// --- Source address -----------------------------------------------------------

TEST(ProxySourceCheck, HostOfAProxySetting)
{
    // The host is trimmed and loses the sip: scheme, parameters, port and IPv6 brackets. A bare
    // IPv6 address keeps all its colons.
    EXPECT_EQ(ProxyHost(QStringLiteral(" pbx.example:5060 ")), QStringLiteral("pbx.example"));
    EXPECT_EQ(ProxyHost(QStringLiteral("sip:10.0.0.5;transport=udp")), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(ProxyHost(QStringLiteral("[2001:db8::1]:5060")), QStringLiteral("2001:db8::1"));
    EXPECT_EQ(ProxyHost(QStringLiteral("2001:db8::1")), QStringLiteral("2001:db8::1"));
    // An empty setting gives an empty host.
    EXPECT_EQ(ProxyHost(QString()), QString());
}

struct SourceCase {
    const char *name;
    bool bAvoidInvalidRequest;
    const char *proxy1;
    const char *proxy2;
    const char *source;
    bool bActs;
};

void PrintTo(const SourceCase &c, std::ostream *os)
{
    *os << c.name;
}

class NotifySourceTest : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(NotifySourceTest, OnlyTheProxyMayCommandWhileTheCheckIsOn)
{
    const SourceCase &c = GetParam();
    TNotifyCommandHooks hooks;
    // The UI-thread runner accepts without running anything, so only the outcome is checked.
    hooks.RunOnUiThread = [](std::function<void()>) { return true; };
    NotifyCommandService service(hooks);
    TNotifyCommandSettings settings;
    settings.sAuthLogin = QStringLiteral("2001");
    settings.bAvoidInvalidRequest = c.bAvoidInvalidRequest;
    // Two proxy settings are given; an empty one means none.
    settings.vProxies = QStringList{QString::fromUtf8(c.proxy1), QString::fromUtf8(c.proxy2)};
    const auto outcome = service.Process(Request(kFrom + kTo + "NuoCmnd: NuoConsoleHangup\n"),
                                         QString::fromUtf8(c.source), settings);
    EXPECT_EQ(outcome, c.bActs ? NotifyCommandService::TOutcome::HangupStarted
                               : NotifyCommandService::TOutcome::RefusedSource);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NotifySourceTest,
    ::testing::Values(
        SourceCase{"MainProxyOtherPort", true, "127.0.0.1:5060", "", "127.0.0.1", true},
        SourceCase{"AlternativeProxy", true, "192.0.2.1", "127.0.0.3:5070", "127.0.0.3", true},
        SourceCase{"ProxyByName", true, "localhost:5060", "", "127.0.0.1", true},
        SourceCase{"MappedIpv4Source", true, "127.0.0.1", "", "::ffff:127.0.0.1", true},
        SourceCase{"AnotherAddress", true, "127.0.0.1:5060", "", "127.0.0.2", false},
        SourceCase{"UnknownSource", true, "127.0.0.1", "", "", false},
        SourceCase{"NoProxyConfigured", true, "", "", "127.0.0.1", false},
        SourceCase{"CheckOffAnotherAddress", false, "127.0.0.1", "", "127.0.0.2", true},
        SourceCase{"CheckOffUnknownSource", false, "", "", "", true}),
    [](const auto &info) { return std::string(info.param.name); });

// --- The service: parser thread and performers on the UI thread ------------------

class NotifyServiceTest : public ::testing::Test
{
protected:
    NotifyServiceTest()
    {
        // Every hook only records, so the tests read the console's effects from these fields.
        hooks.BringForward = [this] { ++nForward; };
        hooks.ShowNumber = [this](const QString &n) { vShown << n; };
        hooks.Dial = [this](const QString &n) {
            // Performers must run on the application's thread, never on the parser thread.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            vDialled << n;
        };
        hooks.HangUp = [this] { ++nHangUps; };
        hooks.ShowBalloon = [this](TTrayMessages_OPT type, const QString &text, int seconds) {
            vBalloons << QStringLiteral("%1|%2|").arg(int(type)).arg(seconds) + text;
        };
        settings.sAuthLogin = QStringLiteral("2001");
        settings.bAvoidInvalidRequest = true;
        settings.vProxies = QStringList{QStringLiteral("127.0.0.1:5060"), QString()};
    }

    // Runs queued calls until done() or timeoutMs passed.
    bool WaitFor(const std::function<bool()> &done, int timeoutMs = 2000)
    {
        QElapsedTimer timer;
        timer.start();
        // Queued performers only run when events are processed, so the loop pumps the event queue.
        // The last done() reports the state at the timeout.
        while (!done() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return done();
    }

    TNotifyCommandHooks hooks;
    TNotifyCommandSettings settings;
    int nForward = 0;
    int nHangUps = 0;
    QStringList vShown, vDialled, vBalloons;
};

TEST_F(NotifyServiceTest, DialsTheFilteredNumberOnceForARetransmission)
{
    NotifyCommandService service(hooks);
    // Start is needed before Push; see the last test of this file.
    service.Start();
    const QString text =
        Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest: (11) 5550-0123\n");
    service.Push(text, QStringLiteral("127.0.0.1"), settings);
    // The second copy is marked as a duplicate and skipped, so only one dial happens.
    service.Push(text, QStringLiteral("127.0.0.1"), settings);
    // A later command proves the parser went past the copy.
    service.Push(Request(kFrom + kTo + "NuoCmnd: NuoConsoleHangup\n"), QStringLiteral("127.0.0.1"),
                 settings);
    ASSERT_TRUE(WaitFor([&] { return nHangUps == 1; }));
    // Non-digits are stripped: "(11) 5550-0123" becomes 1155500123. That number is shown, and the
    // window is brought forward once.
    EXPECT_EQ(vDialled, QStringList({"1155500123"}));
    EXPECT_EQ(vShown, QStringList({"1155500123"}));
    EXPECT_EQ(nForward, 1);
}

TEST_F(NotifyServiceTest, EmptyDestinationDialsNothing)
{
    NotifyCommandService service(hooks);
    service.Start();
    // A blank destination neither dials nor brings the window forward.
    service.Push(Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest:   \n"),
                 QStringLiteral("127.0.0.1"), settings);
    service.Push(Request(kFrom + kTo + "NuoCmnd: NuoConsoleHangup\n"), QStringLiteral("127.0.0.1"),
                 settings);
    ASSERT_TRUE(WaitFor([&] { return nHangUps == 1; }));
    EXPECT_TRUE(vDialled.isEmpty());
    EXPECT_EQ(nForward, 0);
}

TEST_F(NotifyServiceTest, LogShowsAnInformationBalloonForFiveSeconds)
{
    NotifyCommandService service(hooks);
    service.Start();
    service.Push(
        Request(kFrom + kTo + "NuoCmnd: nuoconsolelog\nNuoDest: 1\nNuoVar1: A:1\nNuoVar2: B:2\n"),
        QStringLiteral("127.0.0.1"), settings);
    ASSERT_TRUE(WaitFor([&] { return !vBalloons.isEmpty(); }));
    // The record is type|seconds|text: an information balloon for 5 seconds. The command name
    // keeps the case it was sent in.
    EXPECT_TRUE(vBalloons[0].startsWith(
        QStringLiteral("%1|5|nuoconsolelog Command Received").arg(int(MSG_TRAYINFO))));
    EXPECT_TRUE(vBalloons[0].endsWith(QStringLiteral("\r\nNuoVar: #A#1#B#2")));
}

TEST_F(NotifyServiceTest, APerformerThatCannotStartShowsAnErrorBalloon)
{
    // The first queued call (the performer) is refused, the balloon goes through.
    std::atomic<int> nPosts{0};
    // The counter lets only the first post fail; later posts are queued to the application's
    // thread.
    hooks.RunOnUiThread = [&](std::function<void()> fn) {
        if (nPosts++ == 0)
            return false;
        return QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn),
                                         Qt::QueuedConnection);
    };
    NotifyCommandService service(hooks);
    service.Start();
    service.Push(Request(kFrom + kTo + "NuoCmnd: NuoConsoleDial\nNuoDest: 1\n"),
                 QStringLiteral("127.0.0.1"), settings);
    ASSERT_TRUE(WaitFor([&] { return !vBalloons.isEmpty(); }));
    // The refused performer is reported as an error balloon lasting 5 seconds, and no dial
    // happens.
    EXPECT_EQ(vBalloons[0], QStringLiteral("%1|5|Error: the user interface is not running during "
                                           "ExecutaDiscagem Process.")
                                .arg(int(MSG_TRAYERROR)));
    EXPECT_TRUE(vDialled.isEmpty());
}

TEST_F(NotifyServiceTest, NothingIsQueuedBeforeStartOrAfterStop)
{
    NotifyCommandService service(hooks);
    const QString text = Request(kFrom + kTo + "NuoCmnd: NuoConsoleHangup\n");
    // Pushes before Start and after Stop are both dropped, so no hang-up arrives within 300 ms.
    service.Push(text, QStringLiteral("127.0.0.1"), settings);
    service.Start();
    service.Stop();
    service.Push(text, QStringLiteral("127.0.0.1"), settings);
    EXPECT_FALSE(WaitFor([&] { return nHangUps > 0; }, 300));
}

}  // namespace
