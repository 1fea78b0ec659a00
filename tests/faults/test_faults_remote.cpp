// Faults of the remote-control paths found by probing them: a NOTIFY flood
// that queued unbounded work on the UI thread, refused NOTIFY commands that
// nobody saw, tel: links whose parameters and control characters were
// dialled, a caller's name that injected URL parameters into the CRM's
// address, names the integrator's file lost silently, and idle clients that
// locked second copies out of the local socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <future>
#include <memory>

#include "DialRequest.h"
#include "DialRequestBlock.h"
#include "Integrator.h"
#include "IntegratorFixture.h"
#include "Log.h"
#include "NotifyCommands.h"
#include "RecordingPresenter.h"
#include "Records.h"
#include "SingleInstance.h"

namespace
{

using namespace IntegratorTesting;

// Builds a minimal SIP NOTIFY that carries the command in NuoCmnd and the target in NuoDest. With
// Content-Length 0 and the blank line it is a complete request. dest defaults to "1".
QString NotifyRequest(const QString &command, const QString &dest = QStringLiteral("1"))
{
    return QStringLiteral("NOTIFY sip:2001@127.0.0.1:5062 SIP/2.0\r\n"
                          "From: \"Nuo\" <sip:nuo@pbx.example>;tag=1\r\n"
                          "To: <sip:2001@pbx.example>\r\n"
                          "NuoCmnd: ") +
           command + QStringLiteral("\r\nNuoDest: ") + dest +
           QStringLiteral("\r\nContent-Length: 0\r\n\r\n");
}

// --- NOTIFY commands: bounded work, refused senders named ---------------------

class NotifyFaults : public ::testing::Test
{
protected:
    // RunOnUiThread keeps each posted call instead of running it, so vQueued's size is exactly the
    // work the service has queued. Returning true reports each post as accepted.
    NotifyFaults()
    {
        // The UI thread is stalled: every queued call is only kept.
        hooks.RunOnUiThread = [this](std::function<void()> fn) {
            vQueued.push_back(std::move(fn));
            return true;
        };
        hooks.Dial = [this](const QString &n) { vDialled << n; };
        hooks.ShowNumber = [this](const QString &n) { vShown << n; };
        hooks.HangUp = [this] { ++nHangUps; };
        hooks.ShowBalloon = [this](TTrayMessages_OPT type, const QString &text, int) {
            vBalloons << QString::number(int(type)) + QLatin1Char('|') + text;
        };
        settings.sAuthLogin = QStringLiteral("2001");
        settings.bAvoidInvalidRequest = true;
        settings.vProxies = QStringList{QStringLiteral("127.0.0.1:5060"), QString()};
    }

    // The UI thread catches up.
    void RunQueued()
    {
        // Swapping first means calls that a performer posts while running go into a fresh vQueued
        // instead of the vector being iterated.
        std::vector<std::function<void()>> queued;
        queued.swap(vQueued);
        for (auto &fn : queued)
            fn();
    }

    TNotifyCommandHooks hooks;
    TNotifyCommandSettings settings;
    std::vector<std::function<void()>> vQueued;
    // The hooks record here what reached them; each balloon is stored as "type|text".
    QStringList vDialled, vShown, vBalloons;
    int nHangUps = 0;
};

// nMaxQueued is the most queued calls allowed after the 5000-request flood.
struct FloodCase {
    const char *name;
    const char *command;
    size_t nMaxQueued;
};

void PrintTo(const FloodCase &c, std::ostream *os)
{
    *os << c.name;
}

class NotifyFlood : public NotifyFaults, public ::testing::WithParamInterface<FloodCase>
{
};

// Each of the 5000 requests has its own destination (1000 to 5999), so none is a plain duplicate.
// After the queue is drained, one more request must queue exactly one call, which shows the cap
// does not stay shut.
TEST_P(NotifyFlood, QueuesBoundedWorkForTheUiThread)
{
    NotifyCommandService service(hooks);
    for (int i = 0; i < 5000; ++i)
        service.Process(NotifyRequest(QString::fromLatin1(GetParam().command),
                                      QString::number(1000 + i)),
                        QStringLiteral("127.0.0.1"), settings);
    EXPECT_LE(vQueued.size(), GetParam().nMaxQueued);
    RunQueued();
    // Once the UI thread has caught up, commands are taken again.
    service.Process(NotifyRequest(QString::fromLatin1(GetParam().command), QStringLiteral("77")),
                    QStringLiteral("127.0.0.1"), settings);
    EXPECT_EQ(vQueued.size(), 1u);
    RunQueued();
}

// Log commands merge into one pending balloon (bound 1); dial and hang-up are capped at the
// service's MAX_QUEUED_PERFORMERS.
INSTANTIATE_TEST_SUITE_P(
    Faults, NotifyFlood,
    ::testing::Values(FloodCase{"LogBalloonsMerge", "NuoConsoleLog", 1},
                      FloodCase{"DialsCapped", "NuoConsoleDial",
                                NotifyCommandService::MAX_QUEUED_PERFORMERS},
                      FloodCase{"HangUpsCapped", "NuoConsoleHangup",
                                NotifyCommandService::MAX_QUEUED_PERFORMERS}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotifyFaults, MergedLogBalloonShowsTheNewestAndTheCount)
{
    NotifyCommandService service(hooks);
    // Three log commands with destinations 1, 2 and 3 are still pending when merged. The one
    // balloon must carry the newest (NuoDest 3) and count the other 3 - 1 = 2.
    for (int i = 1; i <= 3; ++i)
        service.Process(NotifyRequest(QStringLiteral("NuoConsoleLog"), QString::number(i)),
                        QStringLiteral("127.0.0.1"), settings);
    RunQueued();
    ASSERT_EQ(vBalloons.size(), 1);
    EXPECT_TRUE(vBalloons[0].contains(QStringLiteral("NuoDest: 3\r\n")));
    EXPECT_TRUE(vBalloons[0].endsWith(QStringLiteral("(+2 more NuoConsoleLog commands)")));
}

TEST_F(NotifyFaults, RefusedSenderIsNamedOnceWithTheSetting)
{
    NotifyCommandService service(hooks);
    for (const char *source : {"10.0.0.9", "10.0.0.9", "10.0.0.8", "10.0.0.9"})
        EXPECT_EQ(service.Process(NotifyRequest(QStringLiteral("NuoConsoleDial")),
                                  QString::fromLatin1(source), settings),
                  NotifyCommandService::TOutcome::RefusedSource);
    RunQueued();
    ASSERT_EQ(vBalloons.size(), 2) << vBalloons.join('\n').toStdString();
    for (const QString &address : {QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.8")}) {
        const QString balloon = vBalloons.filter(address).value(0);
        EXPECT_TRUE(balloon.startsWith(QString::number(int(MSG_TRAYWARNING)) + "|")) << balloon.toStdString();
        EXPECT_TRUE(balloon.contains(QStringLiteral("127.0.0.1:5060")) &&
                    balloon.contains(QStringLiteral("AvoidInvalidRequest")))
            << balloon.toStdString();
    }
    EXPECT_TRUE(vDialled.isEmpty());
}

TEST_F(NotifyFaults, ATooLongDestinationNeverReachesTheNumberBox)
{
    NotifyCommandService service(hooks);
    // A 10240-character destination must not be put into the number box. It is passed to Dial
    // unchanged, so the length check happens in one place.
    const QString sLong(10240, QLatin1Char('7'));
    service.Process(NotifyRequest(QStringLiteral("NuoConsoleDial"), sLong),
                    QStringLiteral("127.0.0.1"), settings);
    RunQueued();
    // Dial itself refuses it with its message (the controller's faults test).
    EXPECT_TRUE(vShown.isEmpty());
    EXPECT_EQ(vDialled, QStringList({sLong}));
}

// --- tel:/callto: links ----------------------------------------------------------

struct LinkCase {
    // argument is what the console receives on its command line; dialled is the exact number
    // expected.
    const char *name;
    const char *argument;
    const char *dialled;  // nullptr: nothing dialled, nothing brought forward
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkFaults : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkFaults, ParametersAreDroppedAndControlCharactersRefused)
{
    // An empty prefix makes the dialled number the link's own digits. The first hook records
    // bring-forward and the second records dials.
    MyConfigInfo.bEnableTelURLRequest = true;
    MyConfigInfo.sTelURLDialPrefix.clear();
    bool bForward = false;
    QStringList dialled;
    SetDialRequestHooks({[&] { bForward = true; }, [&](const QString &n) { dialled << n; }});
    // The request counts as processed even when the link is refused; the hooks show whether
    // anything was acted on.
    EXPECT_TRUE(ProcessDialRequest(QString::fromUtf8(GetParam().argument), false));
    if (GetParam().dialled) {
        EXPECT_EQ(dialled, QStringList({QString::fromLatin1(GetParam().dialled)}));
        EXPECT_TRUE(bForward);
    } else {
        EXPECT_TRUE(dialled.isEmpty()) << dialled.join(',').toStdString();
        EXPECT_FALSE(bForward);
    }
    // Clears the hooks so later code cannot call lambdas that capture this test's locals.
    SetDialRequestHooks({});
}

// Everything after the first ';' is dropped, and '+' and '-' go too, so
// "+55-11-5550-0123;isub=9;ext=44" dials 551155500123. An escaped %23 becomes a dialable '#'. A
// line break, tab or NUL, escaped or raw, refuses the whole link.
INSTANTIATE_TEST_SUITE_P(
    Faults, LinkFaults,
    ::testing::Values(
        LinkCase{"ExtensionParameter", "dial_string=callto:12;ext=3", "12"},
        LinkCase{"PhoneContext", "dial_string=tel:5550123;phone-context=+55-11", "5550123"},
        LinkCase{"SeveralParameters", "dial_string=tel:+55-11-5550-0123;isub=9;ext=44",
                 "551155500123"},
        LinkCase{"EscapedHashIsADialCharacter", "dial_string=tel:*21%2312", "*21#12"},
        LinkCase{"EscapedLineBreaks", "dial_string=tel:5%0A6%0D7", nullptr},
        LinkCase{"RawTab", "dial_string=tel:5\t6", nullptr},
        LinkCase{"EscapedNul", "dial_string=callto:12%003", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// --- The integrator ----------------------------------------------------------------

struct UrlCase {
    // text is the caller's text; separator1 and separator2 stand in for '#' and ':' in it; url is
    // the expected result after the configured target.
    const char *name;
    const char *text;
    const char *separator1;
    const char *separator2;
    const char *url;  // what follows the target
};

void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << c.name;
}

class IntegratorUrlFaults : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(IntegratorUrlFaults, CallersTextIsEncodedAndSeparatorsStayLiteral)
{
    const UrlCase &c = GetParam();
    EXPECT_EQ(IntegratorUrlText(QString::fromUtf8(c.text), QString::fromUtf8(c.separator1),
                                QString::fromUtf8(c.separator2)),
              QString::fromUtf8(c.url));
}

// QueryInjection escapes '&', '=', '?', '/' and even '%', so "%41" stays text. With the default
// separators '#' and ':' are escaped as caller text. Other separators are written as given
// ("&name=" gives 4711&name=Ana%20Souza&order=99), and empty ones delete the character.
INSTANTIATE_TEST_SUITE_P(
    Faults, IntegratorUrlFaults,
    ::testing::Values(
        UrlCase{"QueryInjection", "x&admin=1?y=2/../z%41", "#", ":",
                "x%26admin%3D1%3Fy%3D2%2F..%2Fz%2541"},
        UrlCase{"DefaultSeparatorsAreTheCallersText", "#1:2", "#", ":", "%231%3A2"},
        UrlCase{"QuerySyntaxSeparators", "4711#Ana Souza:99", "&name=", "&order=",
                "4711&name=Ana%20Souza&order=99"},
        UrlCase{"EmptySeparatorsDelete", "1#2:3", "", "", "123"},
        UrlCase{"NonLatinName", "José 李", "#", ":", "Jos%C3%A9%20%E6%9D%8E"},
        UrlCase{"PlainNumber", "2001", "#", ":", "2001"}),
    [](const auto &info) { return std::string(info.param.name); });

class IntegratorFaults : public IntegratorTest
{
};

TEST_F(IntegratorFaults, TheDefaultHandlerGetsTheEncodedAddress)
{
    // The stub handler writes what it was given to the returned file. The file is polled until its
    // trailing newline appears, because the handler runs in a separate process.
    const QString out = UseStubBrowser();
    config.nMethod = INTEGRATOR_URL;
    config.sTarget = QStringLiteral("http://crm.example/caller?n=");
    // Only the caller's part is encoded; the target's own "?n=" reaches the handler as configured.
    ASSERT_TRUE(Integrator(QStringLiteral("x&admin=1?y=2/../z%41#1:2")));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(out).endsWith('\n'); }, 10000));
    EXPECT_EQ(ReadAll(out),
              QByteArray("1\nhttp://crm.example/caller?n=x%26admin%3D1%3Fy%3D2%2F..%2Fz%2541%231%3A2\n"));
}

TEST_F(IntegratorFaults, TxtLogsTheCharactersItCouldNotWrite)
{
    // The log goes under the temporary directory, at full verbosity, so the integrator's message
    // is written and can be read back.
    MyAppInfo.sAppFilePath = dir.path() + QLatin1Char('/');
    MyAppInfo.bIsRunning = true;
    MyConfigInfo.nLogVerbose = 99;
    ASSERT_TRUE(StartLogging());
    config.nMethod = INTEGRATOR_TXT;
    config.sTarget = dir.filePath(QStringLiteral("crm/caller.txt"));
    ASSERT_TRUE(Integrator(QStringLiteral("José 李四 😀")));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(config.sTarget).endsWith("\r\n"); }));
    // The file keeps its format: Windows-1252, "?" for what it cannot hold.
    EXPECT_TRUE(ReadAll(config.sTarget).startsWith(QByteArray("Jos\xe9 ?? ?")));
    ASSERT_TRUE(WaitLogIdle(10000));
    StopLogging();
    QString log;
    // All APP_*.log files are read, so the check holds whatever the log file is named.
    for (const QString &name : QDir(dir.path() + "/Log").entryList({"APP_*.log"}, QDir::Files))
        log += QString::fromLatin1(ReadAll(dir.path() + "/Log/" + name));
    EXPECT_EQ(log.count(QStringLiteral("The integrator wrote")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("(U+674E)")) && log.contains(QStringLiteral("(U+56DB)")) &&
                log.contains(QStringLiteral("(U+1F600)")))
        << log.toStdString();
}

// --- The local socket ---------------------------------------------------------------

TEST(SingleInstanceFaults, IdleClientsNeverLockOutAHandOver)
{
    // The socket name lies in a temporary directory, so the test cannot meet a console already
    // running.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + QStringLiteral("/VelmoraNuoConsole.App");
    SingleInstanceServer server;
    QStringList received;
    int nForward = 0;
    server.onDialRequest = [&](const QString &t) { received << t; };
    server.onBringForward = [&] { ++nForward; };
    ASSERT_TRUE(server.listen(name));

    // Sixteen clients connect and say nothing (and keep doing so).
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // Each idle client is accepted through the event loop before the next connects; all sixteen
    // stay open and silent for the rest of the test.
    for (int i = 0; i < 16; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        ASSERT_TRUE(idle.back()->waitForConnected(3000));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    // A tel: hand-off and a plain second launch still get through.
    for (const QStringList &arguments : {QStringList{"dial_string=tel:1234"}, QStringList{}}) {
        // The hand-over blocks for up to 3000 ms and the server answers on this thread, so the
        // hand-over runs on another thread while this one pumps events until it is done.
        auto future = std::async(std::launch::async, [&] {
            return HandOverToRunningConsole(name, arguments, 3000);
        });
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(future.get(), THandOverResult::Handled);
        // The next idle client arrives at once, as a flood of them would.
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        idle.back()->waitForConnected(3000);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // Only the tel: hand-off carries a dial request; the empty argument list carries none.
    EXPECT_EQ(received, QStringList({"dial_string=tel:1234"}));
    // The plain second launch brings the console to the front; the link does it itself.
    EXPECT_EQ(nForward, 1);
}

}  // namespace
