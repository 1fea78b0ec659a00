// The real console in its window, driven end to end: a private Xvfb, a sipp
// PBX (registrar and phones, tests/telephony/scenarios/pbx.xml), an optional
// nuo-ctimanager playing a script for the panels, and nuoconsole in a
// ConsoleSandbox configured as account 2001 with the named sound cards of
// scripts/audio-env.sh. Every process ends with the session.
//
//   DesktopSession s;
//   s.options.ctiScript = "peer 20002 registered\n";
//   ASSERT_TRUE(s.Start()) << s.Report();            // window up, STATE_ONLINE
//   ASSERT_TRUE(s.WaitForLog("Peer: SIP/20002")) << s.Report();
//   const DesktopMark mark = s.Now();
//   ASSERT_TRUE(s.ClickWidget("pnlPeer20002")) << s.Report();
//   SipRequest invite;
//   ASSERT_TRUE(s.WaitForPeerRequest("INVITE", "20002", mark, &invite)) << s.Report();
//   EXPECT_TRUE(s.WaitForMessage("balloon-info", "20002", mark)) << s.Report();
//
// Widgets are found by object name through the console's widget map (see
// src/ui/window/WidgetMapFile.h): "pnlPeer20002", or a path suffix such as
// "pnlPeer20002/lblDesc" when a name repeats. Waits are bounded (timeouts in
// ms) and look only at what came after the mark. Tests carry the labels
// "ui;e2e" and run under scripts/audio-env.sh.
#pragma once

#include <QMap>
#include <QRect>
#include <QStringList>
#include <memory>

#include "ChildProcess.h"
#include "ConsoleSandbox.h"
#include "DesktopDisplay.h"

class SippPeer;

// The user of the PBX scenario that rings (180) and never answers, until the
// caller's CANCEL.
inline const QString kPbxSilentUser = QStringLiteral("20097");

struct DesktopOptions {
    QString peers = QStringLiteral("20001,20002,20003,20004");  // the extension cards
    QString queues = QStringLiteral("10001");
    // nuo-ctimanager --script lines; empty: every extension of peers registered.
    QString ctiScript;
    // False: no CTI manager (the console keeps trying port 9).
    bool ctiManager = true;
    // The sipp scenario playing the PBX, relative to tests/sip/scenarios.
    QString pbxScenario = QStringLiteral("../../telephony/scenarios/pbx.xml");
    // The PBX's [busy] user gets 486, [gone] hangs up once put on hold
    // (kPbxSilentUser, fixed in the scenario, rings until cancelled).
    QString busyUser = QStringLiteral("20099");
    QString goneUser = QStringLiteral("20098");
    // True leaves NUOCONSOLE_NONINTERACTIVE unset: boxes wait for a person.
    bool interactive = false;
    // More nuoconsole-config lines, applied after the session's own.
    QList<QStringList> settings;
    QStringList arguments;  // nuoconsole's command line
    // Start() waits for STATE_ONLINE (and the CTI handshake when there is a manager).
    bool waitOnline = true;
    // Start() waits for the main window. False: it returns once the console
    // runs, for tests of what comes before the window (the configuration
    // dialog of an incomplete account); WindowId() stays 0 then.
    bool waitMainWindow = true;
};

// Where the outputs stood at a moment; waits look only at what came after.
struct DesktopMark {
    QMap<QString, qint64> logSizes;  // by file name in Log/
    qint64 nStderr = 0;
    int nPeerRequests = 0;
    qint64 nAtUs = 0;  // wall clock, microseconds since the epoch
};

// A SIP request the PBX peer received.
struct SipRequest {
    QString sRequestLine;  // "INVITE sip:20002@127.0.0.1:5080 SIP/2.0"
    QString sText;         // the whole message
    qint64 nAtUs = 0;      // when sipp received it, wall clock microseconds
};

// A named widget of the console's windows.
struct WidgetPlace {
    QString sPath;  // "frmPrincipal/.../pnlPeer20002"
    QRect rect;     // on the screen; the part not clipped when visible
    bool bVisible = false;
};

class DesktopSession
{
public:
    // binDir: the folder of nuoconsole, nuoconsole-config and nuo-ctimanager.
    explicit DesktopSession(const QString &binDir = QStringLiteral(NUO_BIN_DIR));
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    DesktopOptions options;  // set before Start()

    // Display, PBX, CTI manager, settings, console, window; False with the
    // reason in Report().
    bool Start();
    // SIGTERM to the console and its exit code (-1 when it did not end
    // normally within 20 s and was killed).
    int StopConsole();
    bool ConsoleRunning() const;

    ConsoleSandbox &Sandbox() { return sandbox; }
    const DesktopDisplay &Display() const { return display; }
    SippPeer &Pbx() { return *pbx; }

    // --- The window -------------------------------------------------------
    quint64 WindowId() const { return nWindow; }
    // The main window on the screen (asked again each time).
    QRect WindowRect() const;
    bool Focus() const;
    // A click at a point relative to the window's top-left corner.
    bool ClickAt(QPoint inWindow, int button = 1);
    // A click in the middle of a visible widget.
    bool ClickWidget(const QString &name, int button = 1);
    // Drags from the middle of one visible widget to the middle of another.
    bool DragWidget(const QString &from, const QString &to);
    bool Drag(QPoint fromInWindow, QPoint toInWindow);
    bool Type(const QString &text);
    bool Key(const QStringList &keys);  // "Return", "Escape", "ctrl+t"
    bool Screenshot(const QString &path) const;

    // The console's current map of named widgets; empty when it did not answer.
    QList<WidgetPlace> WidgetMap();
    // The widget whose path ends with name (a visible one first); False when
    // none or several visible ones match.
    bool FindWidget(const QString &name, WidgetPlace *place);
    // Waits until the widget is in the map and, with bVisible, visible.
    bool WaitForWidget(const QString &name, int nTimeoutMs = 5000, bool bVisible = true);

    // --- What happened ----------------------------------------------------
    DesktopMark Now();
    // Wall-clock time of the last click, drag, key or typing (microseconds).
    qint64 LastInputUs() const { return nLastInputUs; }
    // A line of today's log of the channel (VALIDATE, GENERAL, APP...).
    bool WaitForLog(const QString &text, const DesktopMark &since = {}, int nTimeoutMs = 10000,
                    const QString &channel = QStringLiteral("VALIDATE"));
    // A "MSG kind text" line on the console's stderr whose text contains textPart.
    bool WaitForMessage(const QString &kind, const QString &textPart, const DesktopMark &since = {},
                        int nTimeoutMs = 10000);
    // A request received by the PBX peer whose request line is
    // "METHOD sip:USER@..." (any user when empty); the first one in *found.
    bool WaitForPeerRequest(const QString &method, const QString &user,
                            const DesktopMark &since = {}, SipRequest *found = nullptr,
                            int nTimeoutMs = 10000);
    // Every request the PBX peer received, in order.
    QList<SipRequest> PeerRequests() const;
    // Today's log of the channel, the console's stderr, the CTI manager's stderr.
    QString Log(const QString &channel = QStringLiteral("VALIDATE")) const;
    QString ConsoleStderr();
    QString CtiManagerOutput();

    // What a failure report needs: the last error, process states, the
    // tails of stderr, log and the peers, and a screenshot taken now.
    std::string Report();

private:
    bool Fail(const QString &why);
    bool StartCtiManager();
    bool Configure();
    bool FindMainWindow();
    void Pump();
    bool Input(bool ok);

    QString sBin;
    DesktopDisplay display;
    ConsoleSandbox sandbox;
    std::unique_ptr<SippPeer> pbx;
    ChildProcess ctiManager;
    ChildProcess console;
    int nCtiPort = 0;
    int nConsolePort = 0;
    quint64 nWindow = 0;
    qint64 nLastInputUs = 0;
    QByteArray stderrText;
    QByteArray ctiText;
    QString sError;
};
