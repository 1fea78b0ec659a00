// The real console on a private display against sipp and nuo-ctimanager.
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <chrono>

#include "SippPeer.h"

namespace
{

// The cards of scripts/audio-env.sh as the SIP engine names them.
const QString kMic = QStringLiteral("PulseAudio Unknown: Headset_Mic");
// Configure writes kMic, kSpeaker and kRinger as the console's DeviceIn, DeviceOut and DeviceRing.
const QString kSpeaker = QStringLiteral("PulseAudio Unknown: Headset_Speaker");
const QString kRinger = QStringLiteral("PulseAudio Unknown: Ringer_Speaker");

// Bounds each start-up wait: the main window, STATE_ONLINE and the CTI handshake.
constexpr int kStartTimeoutMs = 20000;

qint64 WallClockUs()
{
    using namespace std::chrono;
    // Microseconds since the epoch, the same scale SippTimeUs gives, so nLastInputUs and a
    // SipRequest's nAtUs can be subtracted directly.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString Tail(const QString &text, int nChars = 3000)
{
    // 5000 characters become "..." plus the last 3000. Shorter text is returned whole.
    return text.size() > nChars ? QStringLiteral("...") + text.right(nChars) : text;
}

QString LogFileName(const QString &channel)
{
    // The console's log name for today's local date: channel "VALIDATE" becomes "VALIDATE_", then
    // yyyy-MM-dd, then ".log".
    return channel + QLatin1Char('_') +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

// "2026-12-13 05:45:03.819549" (sipp's local time) in wall-clock microseconds.
qint64 SippTimeUs(const QString &stamp)
{
    // The first 19 characters are parsed as local time. An unparsable stamp gives 0.
    const QDateTime seconds =
        QDateTime::fromString(stamp.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!seconds.isValid())
        return 0;
    // The digits after the dot are padded or cut to six, so a fraction of "8195" counts as 819500
    // µs and "1234567" as 123456 µs.
    const QString fraction = stamp.mid(20).leftJustified(6, QLatin1Char('0')).left(6);
    return seconds.toMSecsSinceEpoch() * 1000 + fraction.toLongLong();
}

}  // namespace

DesktopSession::DesktopSession(const QString &binDir) : sBin(binDir), sandbox(binDir) {}

DesktopSession::~DesktopSession()
{
    // The console stops first, while the display, CTI manager and PBX it uses still exist. The
    // display goes last.
    StopConsole();
    ctiManager.Stop(3000);
    pbx.reset();
    display.Stop();
}

bool DesktopSession::Fail(const QString &why)
{
    // Keeps the reason for Report and returns false, so callers can write return Fail(...).
    sError = why;
    return false;
}

bool DesktopSession::Start()
{
    if (!sandbox.IsValid())
        return Fail(QStringLiteral("no sandbox folders"));
    QString why;
    if (!display.Start(&why))
        return Fail(why);

    // The PBX starts before Configure, which passes its port pbx->nPort to the account settings.
    pbx = std::make_unique<SippPeer>(options.pbxScenario);
    pbx->bRtpEcho = false;
    pbx->SetKey(QStringLiteral("busy"), options.busyUser);
    pbx->SetKey(QStringLiteral("gone"), options.goneUser);
    // One scenario call per dialog (the registration is the first) for as
    // long as a test may last.
    pbx->AddArgs({QStringLiteral("-m"), QStringLiteral("1000"), QStringLiteral("-timeout"),
                  QStringLiteral("900s")});
    if (!pbx->StartServer())
        return Fail(QStringLiteral("the sipp PBX did not start"));
    // Without a CTI manager, nCtiPort is not set here, and Configure writes port 9 instead.
    if (options.ctiManager && !StartCtiManager())
        return false;
    // The console's own port is chosen before Configure writes the account settings that use it.
    nConsolePort = FreeUdpPort();
    if (!Configure())
        return false;

    // Display variables go on top of the sandbox environment. NUOCONSOLE_WIDGET_MAP names the file
    // that WidgetMap later reads.
    sandbox.env = display.Environment(sandbox.env);
    sandbox.env.insert(QStringLiteral("NUOCONSOLE_WIDGET_MAP"),
                       sandbox.RuntimeDir() + QStringLiteral("/widgets.map"));
    if (options.interactive)
        sandbox.env.remove(QStringLiteral("NUOCONSOLE_NONINTERACTIVE"));
    // Separate channels let Pump collect stderr on its own, where WaitForMessage looks for MSG
    // lines.
    console.setProcessChannelMode(QProcess::SeparateChannels);
    sandbox.Start(console, options.arguments);
    if (!console.waitForStarted(5000))
        return Fail(QStringLiteral("nuoconsole did not start: ") + console.errorString());
    // The window-relative inputs and WindowRect depend on nWindow, which only FindMainWindow sets.
    if (options.waitMainWindow && !FindMainWindow())
        return false;
    if (options.waitOnline) {
        // An empty DesktopMark searches the log from its start. The CTI handshake is awaited only
        // when a manager runs.
        if (!WaitForLog(QStringLiteral("State: STATE_ONLINE"), {}, kStartTimeoutMs))
            return Fail(QStringLiteral("the console did not reach STATE_ONLINE"));
        if (options.ctiManager &&
            !WaitForLog(QStringLiteral("Server is ready and up!"), {}, kStartTimeoutMs))
            return Fail(QStringLiteral("the CTI handshake did not end"));
    }
    return true;
}

bool DesktopSession::StartCtiManager()
{
    QString script = options.ctiScript;
    // Without a script, each peer gets a registered line: peers "20001, 20002" give "peer 20001
    // registered" and "peer 20002 registered", and no peers give an empty file.
    if (script.isEmpty()) {
        for (const QString &peer : options.peers.split(QLatin1Char(','), Qt::SkipEmptyParts))
            script += QStringLiteral("peer %1 registered\n").arg(peer.trimmed());
    }
    const QString path = sandbox.RuntimeDir() + QStringLiteral("/panels.cti");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return Fail(QStringLiteral("cannot write ") + path);
    file.close();
    // --port 0 lets the manager pick a free port, which it reports on its first stdout line.
    ctiManager.start(
        sBin + QStringLiteral("/nuo-ctimanager"),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--script"), path});
    if (!ctiManager.waitForStarted(5000))
        return Fail(QStringLiteral("nuo-ctimanager did not start: ") + ctiManager.errorString());
    QByteArray out;
    // Its first line on stdout: "listening on 127.0.0.1:PORT".
    WaitUntil(
        [&] {
            // Output is read on every poll and kept in out. The wait also ends if the manager
            // exits.
            out += ctiManager.readAllStandardOutput();
            return out.contains('\n') || ctiManager.state() == QProcess::NotRunning;
        },
        10000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("listening on [^\\n]*:(\\d+)"))
            .match(QString::fromUtf8(out));
    nCtiPort = m.hasMatch() ? m.captured(1).toInt() : 0;
    // The failure text carries both stdout and stderr.
    if (nCtiPort <= 0)
        return Fail(QStringLiteral("nuo-ctimanager gave no port: ") + QString::fromUtf8(out) +
                    CtiManagerOutput());
    return true;
}

bool DesktopSession::Configure()
{
    // Each entry is one nuoconsole-config command, applied in order with init first.
    // options.settings come after all the defaults.
    QList<QStringList> settings = {
        {"init"},
        {"set", "cti", "CTIMANAGER", "SERVERIP", "127.0.0.1"},
        {"set", "cti", "CTIMANAGER", "SERVERPORT", QString::number(nCtiPort > 0 ? nCtiPort : 9)},
        {"set", "queues", "QUEUE", "QUEUESLIST", options.queues},
        {"set", "peers", "PEER", "PEERSLIST", options.peers},
        {"set", "main", "LOG", "VERBOSE", "3"},
        {"set", "main", "AUDIO", "DeviceIn", kMic},
        {"set", "main", "AUDIO", "DeviceOut", kSpeaker},
        {"set", "main", "AUDIO", "DeviceRing", kRinger},
    };
    // The account settings are built from the PBX's port and the console's chosen port.
    settings += ConsoleAccountSettings(pbx->nPort, nConsolePort);
    settings << QStringList{"set", "main", "CODECS", "CODEC_2", "G711 A-LAW"};
    settings += options.settings;
    QString failed;
    if (!sandbox.ConfigureAll(settings, &failed))
        return Fail(QStringLiteral("nuoconsole-config failed: ") + failed);
    return true;
}

bool DesktopSession::FindMainWindow()
{
    // Qt also makes small helper windows with the same title: the main
    // window is the largest.
    const bool found = WaitUntil(
        [this] {
            // Pump on each poll keeps collecting console stderr while waiting.
            Pump();
            quint64 best = 0;
            int bestArea = 0;
            for (quint64 wid : display.FindWindows(QStringLiteral("^Nuo Console$"))) {
                const QRect rect = display.WindowRect(wid);
                // The largest window wins, and it must exceed 100 * 100 = 10000 pixels, so a 90x90
                // helper (8100) never counts.
                if (rect.width() * rect.height() > bestArea) {
                    bestArea = rect.width() * rect.height();
                    best = wid;
                }
            }
            nWindow = bestArea > 100 * 100 ? best : 0;
            // The wait also ends when the console exits, which leaves nWindow 0 and a failure.
            return nWindow != 0 || console.state() == QProcess::NotRunning;
        },
        kStartTimeoutMs);
    if (!found || nWindow == 0)
        return Fail(QStringLiteral("no \"Nuo Console\" window appeared"));
    return true;
}

int DesktopSession::StopConsole()
{
    // An exited console reports its exit code, or -1 after a crash.
    if (console.state() == QProcess::NotRunning)
        return console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1;
    // terminate asks the console to quit (SIGTERM on Unix). After 20 s it is stopped by force and
    // -1 is returned.
    console.terminate();
    if (!WaitUntil([this] { return console.state() == QProcess::NotRunning; }, 20000)) {
        console.Stop(0);
        return -1;
    }
    // A last Pump keeps the stderr written while the console shut down.
    Pump();
    return console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1;
}

bool DesktopSession::ConsoleRunning() const
{
    return console.state() == QProcess::Running;
}

QRect DesktopSession::WindowRect() const
{
    return display.WindowRect(nWindow);
}

bool DesktopSession::Focus() const
{
    return display.Focus(nWindow);
}

bool DesktopSession::Input(bool ok)
{
    // Turns a failed xdotool call into sError while passing its result on.
    if (!ok)
        sError = QStringLiteral("xdotool failed");
    return ok;
}

bool DesktopSession::ClickAt(QPoint inWindow, int button)
{
    // inWindow is relative to the window's top-left: a window at (100, 50) and inWindow (10, 20)
    // click screen point (110, 70).
    const QRect window = WindowRect();
    if (window.isEmpty())
        return Fail(QStringLiteral("the window is gone"));
    // Stamped just before the input, on the clock that WallClockUs shares with SipRequest::nAtUs,
    // so tests can time the reaction.
    nLastInputUs = WallClockUs();
    return Input(display.Click(window.topLeft() + inWindow, button));
}

bool DesktopSession::ClickWidget(const QString &name, int button)
{
    WidgetPlace place;
    if (!FindWidget(name, &place))
        return false;
    // place.rect is used as given, without the window origin that ClickAt adds. Hidden widgets are
    // found but refused here.
    if (!place.bVisible)
        return Fail(name + QStringLiteral(" is not visible"));
    nLastInputUs = WallClockUs();
    return Input(display.Click(place.rect.center(), button));
}

bool DesktopSession::DragWidget(const QString &from, const QString &to)
{
    WidgetPlace source, target;
    // Both widgets must resolve and be visible before the drag runs between their centers.
    if (!FindWidget(from, &source) || !FindWidget(to, &target))
        return false;
    if (!source.bVisible || !target.bVisible)
        return Fail(QStringLiteral("%1 or %2 is not visible").arg(from, to));
    nLastInputUs = WallClockUs();
    return Input(display.Drag(source.rect.center(), target.rect.center()));
}

bool DesktopSession::Drag(QPoint fromInWindow, QPoint toInWindow)
{
    const QRect window = WindowRect();
    if (window.isEmpty())
        return Fail(QStringLiteral("the window is gone"));
    nLastInputUs = WallClockUs();
    return Input(display.Drag(window.topLeft() + fromInWindow, window.topLeft() + toInWindow));
}

bool DesktopSession::Type(const QString &text)
{
    nLastInputUs = WallClockUs();
    return Input(display.Type(text));
}

bool DesktopSession::Key(const QStringList &keys)
{
    nLastInputUs = WallClockUs();
    return Input(display.Key(keys));
}

bool DesktopSession::Screenshot(const QString &path) const
{
    return display.Screenshot(path);
}

QList<WidgetPlace> DesktopSession::WidgetMap()
{
    const QString path = sandbox.RuntimeDir() + QStringLiteral("/widgets.map");
    const QString request = path + QStringLiteral(".request");
    // Asks for a fresh map by creating an empty request file next to it.
    QFile ask(request);
    if (!ask.open(QIODevice::WriteOnly))
        return {};
    ask.close();
    // The console removes the request once the map is written.
    if (!WaitUntil([&] { return !QFile::exists(request) || !ConsoleRunning(); }, 5000) ||
        !ConsoleRunning()) {
        // A leftover request is removed so it cannot be taken as a request in a later call. sError
        // is set, and the list is empty.
        QFile::remove(request);
        Fail(QStringLiteral("the console wrote no widget map"));
        return {};
    }
    QList<WidgetPlace> places;
    // "1 553 320 170 74 frmPrincipal/.../pnlPeer20001"
    static const QRegularExpression line(
        QStringLiteral("^([01]) (-?\\d+) (-?\\d+) (\\d+) (\\d+) (.*)$"),
        QRegularExpression::MultilineOption);
    // Lines that do not match the pattern are skipped. The example line gives a visible widget at
    // QRect(553, 320, 170, 74).
    QRegularExpressionMatchIterator it = line.globalMatch(ReadLatin1(path));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        places << WidgetPlace{m.captured(6),
                              QRect(m.captured(2).toInt(), m.captured(3).toInt(),
                                    m.captured(4).toInt(), m.captured(5).toInt()),
                              m.captured(1) == QLatin1String("1")};
    }
    return places;
}

bool DesktopSession::FindWidget(const QString &name, WidgetPlace *place)
{
    QList<WidgetPlace> visible, hidden;
    for (const WidgetPlace &p : WidgetMap()) {
        // A name matches the whole path or its last segments after a '/': "pnlPeer20001" matches
        // ".../pnlPeer20001" but not ".../xpnlPeer20001".
        if (p.sPath == name || p.sPath.endsWith(QLatin1Char('/') + name))
            (p.bVisible ? visible : hidden) << p;
    }
    // One visible match wins over any hidden ones, and two visible ones are refused as ambiguous.
    // With only hidden matches, the first is returned. Each call fetches a new map.
    if (visible.size() > 1)
        return Fail(QStringLiteral("%1 visible widgets match %2").arg(visible.size()).arg(name));
    if (visible.isEmpty() && hidden.isEmpty())
        return Fail(QStringLiteral("no widget named ") + name);
    *place = visible.isEmpty() ? hidden.first() : visible.first();
    return true;
}

bool DesktopSession::WaitForWidget(const QString &name, int nTimeoutMs, bool bVisible)
{
    WidgetPlace place;
    // With bVisible false, any match ends the wait. sError keeps the reason from the last failed
    // poll.
    return WaitUntil([&] { return FindWidget(name, &place) && (place.bVisible || !bVisible); },
                     nTimeoutMs);
}

void DesktopSession::Pump()
{
    // Drains the pipes into stderrText and ctiText so output piles up between waits. Every wait
    // and report calls it.
    stderrText += console.readAllStandardError();
    // A session without a CTI manager never started it.
    if (ctiManager.isOpen())
        ctiText += ctiManager.readAllStandardError();
}

DesktopMark DesktopSession::Now()
{
    // Pump runs first so nStderr counts all output so far. Later waits look only past these log
    // sizes, this stderr length and this request count.
    Pump();
    DesktopMark mark;
    const QDir logs(sandbox.AppDir() + QStringLiteral("/Log"));
    for (const QFileInfo &file : logs.entryInfoList(QDir::Files))
        mark.logSizes.insert(file.fileName(), file.size());
    mark.nStderr = stderrText.size();
    mark.nPeerRequests = int(PeerRequests().size());
    mark.nAtUs = WallClockUs();
    return mark;
}

QString DesktopSession::Log(const QString &channel) const
{
    return ReadLatin1(sandbox.AppDir() + QStringLiteral("/Log/") + LogFileName(channel));
}

bool DesktopSession::WaitForLog(const QString &text, const DesktopMark &since, int nTimeoutMs,
                                const QString &channel)
{
    // The log's size at the mark, or 0 for an empty mark or a file that did not exist. Files are
    // read as Latin-1, one character per byte, so the size works as a character offset.
    const qint64 from = since.logSizes.value(LogFileName(channel), 0);
    return WaitUntil(
        [&] {
            Pump();
            // The whole file is read again on every poll.
            return Log(channel).indexOf(text, int(from)) >= 0;
        },
        nTimeoutMs);
}

bool DesktopSession::WaitForMessage(const QString &kind, const QString &textPart,
                                    const DesktopMark &since, int nTimeoutMs)
{
    // Matches lines "MSG <kind> ..." in stderr written after the mark, with textPart searched only
    // after the prefix.
    const QString prefix = QStringLiteral("MSG ") + kind + QLatin1Char(' ');
    return WaitUntil(
        [&] {
            Pump();
            const QString after = QString::fromUtf8(stderrText.mid(since.nStderr));
            for (const QString &line : after.split(QLatin1Char('\n'))) {
                if (line.startsWith(prefix) && line.mid(prefix.size()).contains(textPart))
                    return true;
            }
            return false;
        },
        nTimeoutMs);
}

QList<SipRequest> DesktopSession::PeerRequests() const
{
    QList<SipRequest> requests;
    // Without a PBX there are no requests.
    if (!pbx)
        return requests;
    // sipp's -trace_msg blocks:
    //   ----------------------------------------------- 2026-12-13 05:45:03.819549
    //   UDP message received [747] bytes :
    //
    //   INVITE sip:20001@127.0.0.1:5977 SIP/2.0
    static const QRegularExpression head(
        QStringLiteral("^-{10,} (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d+)\\n"
                       "\\w+ message received [^\\n]*\\n\\n"),
        QRegularExpression::MultilineOption);
    // The whole trace is parsed on every call. since.nPeerRequests indexes into this list, so
    // earlier requests must keep their places as the trace grows.
    const QString text = pbx->Messages();
    QRegularExpressionMatchIterator it = head.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int start = m.capturedEnd();
        // A block runs to the next dashed header or to the end of the trace.
        int end = text.indexOf(QStringLiteral("\n-----------"), start);
        if (end < 0)
            end = int(text.size());
        SipRequest request;
        request.sText = text.mid(start, end - start);
        request.sRequestLine = request.sText.section(QLatin1Char('\n'), 0, 0).trimmed();
        request.nAtUs = SippTimeUs(m.captured(1));
        // Responses are received too; only requests count.
        if (!request.sRequestLine.startsWith(QStringLiteral("SIP/")))
            requests << request;
    }
    return requests;
}

bool DesktopSession::WaitForPeerRequest(const QString &method, const QString &user,
                                        const DesktopMark &since, SipRequest *found, int nTimeoutMs)
{
    // Method "INVITE" and user "20001" need a request line starting "INVITE sip:20001@". An empty
    // user accepts any INVITE.
    const QString start =
        method + QStringLiteral(" sip:") + (user.isEmpty() ? QString() : user + QLatin1Char('@'));
    return WaitUntil(
        [&] {
            Pump();
            const QList<SipRequest> requests = PeerRequests();
            // Only requests after the mark count, and the first match is returned through found.
            for (int i = since.nPeerRequests; i < requests.size(); ++i) {
                if (requests[i].sRequestLine.startsWith(start)) {
                    if (found)
                        *found = requests[i];
                    return true;
                }
            }
            return false;
        },
        nTimeoutMs);
}

QString DesktopSession::ConsoleStderr()
{
    Pump();
    return QString::fromUtf8(stderrText);
}

QString DesktopSession::CtiManagerOutput()
{
    Pump();
    return QString::fromUtf8(ctiText);
}

std::string DesktopSession::Report()
{
    QString report = QStringLiteral("\n=== desktop session: %1\n").arg(sError);
    report += QStringLiteral("display %1, window %2, console %3 (exit %4)\n")
                  .arg(display.Name())
                  .arg(nWindow)
                  .arg(ConsoleRunning() ? QStringLiteral("running") : QStringLiteral("ended"))
                  .arg(console.exitCode());
    // A screenshot is taken only once the display has a name. The file is named after the current
    // test, e.g. "Suite.Test.png", with any '/' of parameterized names replaced, and saved in
    // e2e-shots under the working directory.
    if (!display.Name().isEmpty()) {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        QString name = test ? QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name())
                            : QStringLiteral("session");
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        QDir().mkpath(QStringLiteral("e2e-shots"));
        const QString shot = QDir::current().absoluteFilePath(QStringLiteral("e2e-shots/") + name +
                                                              QStringLiteral(".png"));
        if (display.Screenshot(shot))
            report += QStringLiteral("screenshot: ") + shot + QLatin1Char('\n');
    }
    // Each section is cut to its tail: 3000 characters, 1500 for the CTI manager and 4000 for
    // sipp.
    report += QStringLiteral("--- console stderr ---\n") + Tail(ConsoleStderr());
    report += QStringLiteral("\n--- VALIDATE log ---\n") + Tail(Log());
    if (options.ctiManager)
        report += QStringLiteral("\n--- nuo-ctimanager ---\n") + Tail(CtiManagerOutput(), 1500);
    if (pbx)
        report += QStringLiteral("\n--- sipp PBX ---\n") + Tail(pbx->Report(), 4000);
    return report.toStdString();
}
