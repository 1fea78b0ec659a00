// The console core against a real Asterisk (see PbxFixture.h).
#include "PbxFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <cstdlib>

#include "CtiConnection.h"
#include "CtiTableFlags.h"
#include "CtiTestRecords.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyTestRecords.h"

namespace
{

// Started on the first call and never restarted, so every PbxClockUs value in the process shares
// one origin. SetUp calls PbxClockUs so the clock runs before a test measures anything.
QElapsedTimer &Clock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

// Asterisk and the script's children end up ours once their parents exit,
// so that they can be reaped (PID 1 here does not).
void BecomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

// Collects exited children without blocking. The loop ends as soon as waitpid returns 0 (children
// remain but none has exited) or -1 (no children left), and at most 100 are collected per call.
void ReapOrphans()
{
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0)
            return;
    }
}

// Returns the first device name that contains part, or part itself when none does, so the setting
// is never left empty.
QString DeviceNamed(const QStringList &names, const QString &part)
{
    for (const QString &name : names)
        if (name.contains(part))
            return name;
    return part;
}

}  // namespace

// Nanoseconds since the shared clock started, divided by 1000 and truncated.
qint64 PbxClockUs()
{
    return Clock().nsecsElapsed() / 1000;
}

// A function-local static, so the first Get (from the first test's SetUp) runs the constructor and
// Asterisk is started at most once per process.
PbxProcess &PbxProcess::Get()
{
    static PbxProcess pbx;
    return pbx;
}

// Each failure path returns with m_up false and a reason. A reason starting with "FAILED" makes
// SetUp fail the test; any other reason makes it skip. The subreaper is set before any child is
// spawned.
PbxProcess::PbxProcess()
{
    BecomeSubreaper();
    if (geteuid() != 0) {
        m_reason =
            QStringLiteral("the pbx tests need root (scripts/pbx.sh runs Asterisk in a chroot)");
        return;
    }
    // One test process at a time drives the machine's test PBX (two test
    // runs may share the machine): the lock is held until this process ends.
    const int lock = ::open("/run/nuoconsole-pbx.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    QString output;
    // Uses run's default timeout of 600000 ms, so slow first-time chroot setup is allowed up to
    // ten minutes.
    const int code = run(QStringLiteral("up"), &output);
    // Exit codes 2 and 3 are reported as a missing Asterisk and lead to a skip, with only the last
    // 400 characters of output. Any other nonzero code is reported as a failure with the full
    // output.
    if (code == 2 || code == 3) {
        m_reason = QStringLiteral("no Asterisk on this machine (scripts/pbx.sh up: exit %1): %2")
                       .arg(code)
                       .arg(output.trimmed().right(400));
        return;
    }
    if (code != 0) {
        m_reason = QStringLiteral("FAILED: scripts/pbx.sh up exited %1: %2").arg(code).arg(output);
        return;
    }
    // Reads key=value lines into m_values. For example, "sip_port= 5070 " stores "5070" under
    // "sip_port". Lines without '=' or starting with it are ignored, and a repeated key keeps its
    // last value.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_values.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    // toInt gives 0 for a missing or non-numeric value, so both ports must be present and
    // positive. The atexit handler is registered only on success, and stop's m_up guard makes it
    // do nothing after an explicit stop.
    m_up = sipPort() > 0 && amiPort() > 0;
    if (!m_up)
        m_reason = QStringLiteral("FAILED: scripts/pbx.sh up printed no ports: ") + output;
    else
        std::atexit([] { PbxProcess::Get().stop(); });
}

// Runs the script through bash, with stdout and stderr merged into one output. Returns -1 when the
// script does not start within 10 s or does not exit normally.
int PbxProcess::run(const QString &argument, QString *output, int timeoutMs)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(NUO_SOURCE_DIR "/scripts/pbx.sh"), argument});
    if (!script.waitForStarted(10000))
        return -1;
    script.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(script.readAll());
    // The script can leave children behind whose parents exit; as subreaper this process collects
    // them here.
    ReapOrphans();
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

bool PbxProcess::restart()
{
    QString output;
    // Only the exit code matters; the output is captured and dropped, and the script gets up to 60
    // s.
    return run(QStringLiteral("restart"), &output, 60000) == 0;
}

void PbxProcess::stop()
{
    if (!m_up)
        return;
    // Cleared before running the script, so the atexit handler and an earlier explicit stop
    // together run "down" only once.
    m_up = false;
    // Also called at exit, when Qt may be gone: a plain child process.
    const int rc = std::system("bash " NUO_SOURCE_DIR "/scripts/pbx.sh down >/dev/null 2>&1");
    (void)rc;
    ReapOrphans();
}

// Runs the chroot's Asterisk binary as a remote console (-rx) against the configuration inside the
// chroot named by the "chroot" value. Returns whatever output arrived within 10 s.
QString PbxProcess::cli(const QString &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("chroot"),
            {value(QStringLiteral("chroot")), QStringLiteral("/usr/sbin/asterisk"),
             QStringLiteral("-C"), QStringLiteral("/etc/asterisk-nuo/asterisk.conf"),
             QStringLiteral("-rx"), command});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAll());
}

// "Events: on" makes Asterisk send events on this connection. Success means a message containing
// "Authentication accepted" arrived within 5 s; both waits return false on timeout.
bool AmiWatcher::login(int port, const QString &user, const QString &secret)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!m_socket.waitForConnected(5000))
        return false;
    // Stamped as they arrive, in the same event loop as the console's socket.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { received(); });
    action("Action: Login\r\nUsername: " + user.toUtf8() + "\r\nSecret: " + secret.toUtf8() +
           "\r\nEvents: on\r\n");
    return WaitUntil([this] { return arrivedAt("Authentication accepted") >= 0; }, 5000);
}

void AmiWatcher::action(const QByteArray &lines)
{
    // An AMI message ends with an empty line; this extra CRLF supplies it, so every line the
    // caller passes must already end in CRLF.
    m_socket.write(lines + "\r\n");
    m_socket.flush();
}

// Drains the socket and stamps every message completed by this read with the same time. An
// incomplete tail waits in m_pending for the next read. For example, reading "A\r\n\r\nB" stores
// message "A" and keeps "B". Returns every byte received so far, including the banner.
QByteArray AmiWatcher::received()
{
    const QByteArray now = m_socket.readAll();
    if (!now.isEmpty()) {
        const qint64 t = PbxClockUs();
        m_all += now;
        m_pending += now;
        for (int end; (end = m_pending.indexOf("\r\n\r\n")) >= 0;) {
            m_messages.append({t, m_pending.left(end)});
            // The 4 removed past end is the "\r\n\r\n" separator itself, which is not kept in the
            // message.
            m_pending.remove(0, end + 4);
        }
    }
    return m_all;
}

qint64 AmiWatcher::arrivedAt(const QByteArray &text)
{
    // Reads first, so bytes not yet delivered through readyRead are also searched. Returns the
    // time of the earliest matching message.
    received();
    for (const auto &m : m_messages)
        if (m.second.contains(text))
            return m.first;
    return -1;
}

QList<qint64> AmiWatcher::arrivals(const QByteArray &text)
{
    // Same read-then-search as arrivedAt, but collects every match in arrival order.
    received();
    QList<qint64> out;
    for (const auto &m : m_messages)
        if (m.second.contains(text))
            out << m.first;
    return out;
}

// Checks the PBX first; after that each test starts with fresh telephony records in its own
// temporary app folder, no hooks, a recording presenter and verbose logging.
void PbxTest::SetUp()
{
    m_pbx = &PbxProcess::Get();
    if (!m_pbx->isUp()) {
        // FAIL() returns from SetUp, so the skip below is reached only for a non-failure reason.
        if (m_pbx->reason().startsWith(QStringLiteral("FAILED")))
            FAIL() << m_pbx->reason().toStdString();
        GTEST_SKIP() << m_pbx->reason().toStdString();
    }
    ASSERT_TRUE(m_appDir.isValid());
    ResetTelephonyRecordsForTest(m_appDir.path());
    SetTelephonyHooks({});
    SetMessagePresenter(&m_presenter);
    MyConfigInfo.nLogVerbose = LOG_VERBOSE;
    StartLogging();
    PbxClockUs();
}

// The CTI client is detached from its socket before the socket is aborted. The controller is
// destroyed before the user agent it was created with is released. nuo-ctimanager is killed last
// and given 3 s to exit.
void PbxTest::TearDown()
{
    if (m_ctiSocket) {
        CtiClient::AttachSocketClient(nullptr);
        m_ctiSocket->socket().abort();
        CtiClient::AttachPanelView(nullptr);
    }
    if (m_ua) {
        TelephonyController::Destroy();
        m_ua.reset();
    }
    SetMessagePresenter(nullptr);
    StopLogging();
    if (m_ctiManager) {
        m_ctiManager->kill();
        m_ctiManager->waitForFinished(3000);
    }
}

// Port 0 lets nuo-ctimanager choose its own port. It counts as ready once stdout holds a full line
// and stderr shows "AMI state:", within 10 s. Its stderr is kept in m_ctiManagerLog for report.
bool PbxTest::startCtiManager()
{
    m_ctiManager = std::make_unique<QProcess>();
    m_ctiManager->start(
        QStringLiteral(NUO_CTIMANAGER),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ami"),
         QStringLiteral("127.0.0.1:%1").arg(m_pbx->amiPort()), QStringLiteral("--ami-user"),
         m_pbx->value(QStringLiteral("ami_user")), QStringLiteral("--ami-secret"),
         m_pbx->value(QStringLiteral("ami_secret"))});
    if (!m_ctiManager->waitForStarted(5000))
        return false;
    QByteArray out;
    const bool ready = WaitUntil(
        [&] {
            out += m_ctiManager->readAllStandardOutput();
            m_ctiManagerLog += m_ctiManager->readAllStandardError();
            return out.contains('\n') && m_ctiManagerLog.contains("AMI state:");
        },
        10000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("listening on [^:]+:(\\d+)"))
            .match(QString::fromUtf8(out));
    m_ctiPort = m.hasMatch() ? m.captured(1).toInt() : 0;
    return ready && m_ctiPort > 0;
}

// Needs startCtiManager first, since it connects to m_ctiPort. Resets the stream records and
// tables, configures queues 10001-10002, peers 20001-20012 and parking extension 700, and marks
// which table entries to follow. Socket and panels are attached before StartSocketClient, then it
// waits up to 15 s for RUNNING.
bool PbxTest::startCti()
{
    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    ResetCtiStreamRecords(info);
    info.MyClientSocketInfo = TClientSocketInfo();
    MyConfigInfo.MyConfigQueueInfo.sQueues = QStringLiteral("10001,10002");
    MyConfigInfo.MyConfigPeerInfo.sPeers =
        QStringLiteral("20001,20002,20003,20004,20005,20006,20007,20008,20009,20010,20011,20012");
    MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT = 700;
    MyConfigInfo.MyConfigCTIManagerInfo.sServerIP = QStringLiteral("127.0.0.1");
    MyConfigInfo.MyConfigCTIManagerInfo.nServerPort = m_ctiPort;
    MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr = 5;
    MarkCtiTablesFromLists(info.MyClientSocketInfo, MyConfigInfo.MyConfigQueueInfo.sQueues,
                           MyConfigInfo.MyConfigPeerInfo.sPeers, 700);
    m_ctiSocket = std::make_unique<CtiManagerSocket>();
    m_panels = std::make_unique<PbxPanels>();
    CtiClient::AttachSocketClient(m_ctiSocket.get());
    CtiClient::AttachPanelView(m_panels.get());
    if (!CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), m_ctiPort))
        return false;
    return WaitUntil(
        [&] {
            return info.tMainSocketClientStateMachine == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
        },
        15000);
}

qint64 PbxTest::startConsole(const std::function<void(TConfigInfo &)> &adjust,
                             int onlineTimeoutMs)
{
    m_ua = CreateSIPUserAgent();
    if (!m_ua)
        return -1;
    TConfigInfo &cfg = MyConfigInfo;
    // The CTI settings survive the fresh telephony settings.
    const QString ctiServer = cfg.MyConfigCTIManagerInfo.sServerIP;
    const int ctiPort = cfg.MyConfigCTIManagerInfo.nServerPort;
    const int ctiReconnect = cfg.MyConfigCTIManagerInfo.nServerReconnectTmr;
    const QString queues = cfg.MyConfigQueueInfo.sQueues, peers = cfg.MyConfigPeerInfo.sPeers;
    const int parkingExt = cfg.MyConfigParkinglotInfo.nParkinglotEXT;
    // Everything apart from the saved CTI, queue, peer and parking values goes back to defaults
    // before the 2001 account is filled in.
    cfg = TConfigInfo();
    cfg.MyConfigCTIManagerInfo.sServerIP = ctiServer;
    cfg.MyConfigCTIManagerInfo.nServerPort = ctiPort;
    cfg.MyConfigCTIManagerInfo.nServerReconnectTmr = ctiReconnect;
    cfg.MyConfigQueueInfo.sQueues = queues;
    cfg.MyConfigPeerInfo.sPeers = peers;
    cfg.MyConfigParkinglotInfo.nParkinglotEXT = parkingExt;
    cfg.sUserName = QStringLiteral("2001");
    cfg.sDisplayName = QStringLiteral("Operator");
    cfg.sAuthLogin = QStringLiteral("2001");
    cfg.sAuthPassword = QStringLiteral("pw2001");
    cfg.sDomain = QStringLiteral("127.0.0.1");
    // Points the account at the SIP port the script reported, with registration to that proxy.
    cfg.sSIPProxy1 = QStringLiteral("127.0.0.1:%1").arg(m_pbx->sipPort());
    cfg.bRegisterToProxy = true;
    cfg.nRegisterToProxyTime = 300;
    cfg.nSIPPort = FreeUdpPort();
    cfg.nRTPPort = FreeUdpPort(4);
    cfg.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
    cfg.MyCodecsInfo.tCodec2 = CODEC_G711ALAW;
    QStringList in, out;
    // Lists the engine's audio devices so the names below can be matched against what is present.
    for (int i = 0; i < m_ua->GetAudioInDevTotal(); ++i) in << m_ua->GetAudioInDevName(i);
    for (int i = 0; i < m_ua->GetAudioOutDevTotal(); ++i) out << m_ua->GetAudioOutDevName(i);
    cfg.sAudioDeviceIn = DeviceNamed(in, QStringLiteral("Headset_Mic"));
    cfg.sAudioDeviceOut = DeviceNamed(out, QStringLiteral("Headset_Speaker"));
    cfg.sAudioDeviceRing = DeviceNamed(out, QStringLiteral("Ringer_Speaker"));
    cfg.sRingFileNameIn = QStringLiteral("RingIn.wav");
    cfg.sBeepFileName = QStringLiteral("Beep.wav");
    cfg.nLogVerbose = 99;
    MyAppControl.MyTelephonyInfo.nMicVol = 5;
    MyAppControl.MyTelephonyInfo.nSpkVol = 5;
    MyAppControl.MyTelephonyInfo.nDTMFVol = 5;
    MyAppControl.MyTelephonyInfo.nRingVol = 5;
    // Runs last, so adjust can override any setting made above.
    if (adjust)
        adjust(cfg);

    // Timed from before Create, so the returned milliseconds include controller startup and
    // registration up to STATE_ONLINE.
    m_consoleStart.start();
    if (!TelephonyController::Create(&m_view, m_ua.get()))
        return -1;
    if (!waitState(STATE_ONLINE, onlineTimeoutMs))
        return -1;
    return m_consoleStart.elapsed();
}

std::unique_ptr<SippPeer> PbxTest::pbxSipp(const QString &scenario)
{
    // SippPeer looks in the engine tests' folder; ours is reached from there.
    return std::make_unique<SippPeer>(
        QDir(QStringLiteral(NUO_SIP_SCENARIOS))
            .relativeFilePath(QStringLiteral(NUO_PBX_SCENARIOS "/") + scenario));
}

// Authenticates as ext with password "pw" plus the extension, e.g. 20001 uses pw20001. On a start
// failure it records a non-fatal failure with sipp's report and returns null.
std::unique_ptr<SippPeer> PbxTest::startCaller(int ext, const QString &number, int holdMs)
{
    auto caller = pbxSipp(QStringLiteral("caller.xml"));
    caller->SetKey(QStringLiteral("user"), QString::number(ext));
    caller->SetTemplate(QStringLiteral("hold"), QString::number(holdMs));
    caller->AddArgs({QStringLiteral("-au"), QString::number(ext), QStringLiteral("-ap"),
                     QStringLiteral("pw%1").arg(ext)});
    if (!caller->StartClient(QStringLiteral("127.0.0.1:%1").arg(m_pbx->sipPort()), number)) {
        ADD_FAILURE() << caller->Report().toStdString();
        return nullptr;
    }
    return caller;
}

// The ring-only phone uses this folder's phone_ring.xml. The answering phone uses the engine
// tests' uas_answer.xml with its hangup key set to "us". The sipp's own listening port then
// becomes the Contact of ext's registration.
std::unique_ptr<SippPeer> PbxTest::startPhone(int ext, bool bRingOnly)
{
    std::unique_ptr<SippPeer> phone;
    if (bRingOnly) {
        phone = pbxSipp(QStringLiteral("phone_ring.xml"));
    } else {
        phone = std::make_unique<SippPeer>(QStringLiteral("uas_answer.xml"));
        phone->SetKey(QStringLiteral("hangup"), QStringLiteral("us"));
    }
    if (!phone->StartServer()) {
        ADD_FAILURE() << phone->Report().toStdString();
        return nullptr;
    }
    return registerPhone(ext, phone->nPort) ? std::move(phone) : nullptr;
}

bool PbxTest::watchAmi(AmiWatcher &ami)
{
    return ami.login(m_pbx->amiPort(), m_pbx->value(QStringLiteral("ami_user")),
                     m_pbx->value(QStringLiteral("ami_secret")));
}

// Runs register.xml as a client of the PBX with the Contact port and expiry as keys. Success means
// sipp finished well within 10 s; on failure its report is added as a non-fatal failure.
bool PbxTest::registerPhone(int ext, int contactPort, int expires)
{
    auto reg = pbxSipp(QStringLiteral("register.xml"));
    reg->SetKey(QStringLiteral("contact_port"), QString::number(contactPort));
    reg->SetKey(QStringLiteral("expires"), QString::number(expires));
    reg->AddArgs({QStringLiteral("-au"), QString::number(ext), QStringLiteral("-ap"),
                  QStringLiteral("pw%1").arg(ext)});
    if (!reg->StartClient(QStringLiteral("127.0.0.1:%1").arg(m_pbx->sipPort()),
                          QString::number(ext)))
        return false;
    const bool ok = reg->Finish(10000);
    if (!ok)
        ADD_FAILURE() << reg->Report().toStdString();
    return ok;
}

bool PbxTest::waitState(TVaxSIPState_OPT s, int timeoutMs)
{
    return WaitUntil([&] { return state() == s; }, timeoutMs);
}

// Counts used caller slots 1 to QUEUE_CALLER_SLOTS; the table is indexed by the queue number
// itself, e.g. vQueueList[10001].
int PbxTest::queueCallers(int queue)
{
    int n = 0;
    const TClientSocketQueueInfo &q = tables().vQueueList[queue];
    for (int i = 1; i <= QUEUE_CALLER_SLOTS; ++i) n += q.bCallerUsed[i] ? 1 : 0;
    return n;
}

QString PbxTest::asteriskLog()
{
    // The path comes from the script's "log" value; an unreadable file gives an empty string.
    QFile file(m_pbx->value(QStringLiteral("log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString PbxTest::consoleLog()
{
    WaitLogIdle(3000);
    QString out;
    const QDir dir(m_appDir.path() + QStringLiteral("/Log"));
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out += QStringLiteral("== ") + name + QLatin1Char('\n') +
                   QString::fromLatin1(file.readAll().right(3000));
    }
    return out;
}

// Builds text for assertion messages. Reads nuo-ctimanager's remaining stderr first, and caps each
// part to its tail so the message stays bounded.
std::string PbxTest::report()
{
    if (m_ctiManager)
        m_ctiManagerLog += m_ctiManager->readAllStandardError();
    return "state " + std::to_string(state()) + ", cti " +
           std::to_string(MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine) +
           "\n--- nuo-ctimanager ---\n" + m_ctiManagerLog.right(3000).toStdString() +
           "\n--- boxes: " + m_presenter.vBoxes.join(QStringLiteral(" / ")).toStdString() +
           "\n--- Asterisk ---\n" + asteriskLog().right(4000).toStdString() +
           "\n--- console log ---\n" + consoleLog().toStdString();
}
