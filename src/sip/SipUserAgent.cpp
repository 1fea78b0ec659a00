// The SIP user-agent engine over Sofia-SIP NUA and mediastreamer2.
#include "SipUserAgent.h"

#include "Log.h"
#include "SipAudioLine.h"
#include "SipBodyParser.h"
#include "SipMediaEngine.h"
#include "SipWavPlayer.h"
#include "UdpPortProbe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QThread>
#include <QTimer>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/soa_tag.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_glib.h>
#include <sofia-sip/su_tag_io.h>
#include <sofia-sip/tport_tag.h>
#include <sofia-sip/url.h>

#include <glib.h>

namespace {
// How long a join may take before our BYE on the replaced line goes anyway.
constexpr int kJoinGraceMs = 5000;

// Source tag for every log line this file writes.
const QString kSource = QStringLiteral("SipUserAgent");

// Pending incoming calls beyond this are refused at once (a flood of INVITEs
// must not pile up handles).
constexpr int kMaxIncoming = 8;
// Upper bound on the TotalLine that InitializeEx accepts.
constexpr int kMaxLines = 8;
// Period of Pump. Pump drives media events, audio iteration and key-tone delivery, and steps
// Sofia's own loop when no GLib dispatcher runs it.
constexpr int kPumpIntervalMs = 20;

// Every message goes to the SIP log channel, at verbose level unless a level is given.
void Log(const QString &sText, int nLevel = LOG_VERBOSE)
{
    WriteLog(kSource, LOG_SIP, sText, nLevel);
}

// Null-safe UTF-8 conversion: a null pointer gives an empty QString.
QString Str(const char *p) { return p ? QString::fromUtf8(p) : QString(); }

// "PriorityQos" 0..5 to a DSCP value: CS1 .. CS5, then EF.
int DscpOfPriority(int nPriority)
{
    // The priority is clamped into 0..5 before indexing, so -3 gives 8 and 9 gives 46.
    // ActivateQosSIP shifts the result left by two to form the TOS byte.
    static const int kDscp[6] = {8, 16, 24, 32, 40, 46};
    return kDscp[qBound(0, nPriority, 5)];
}

// Codec number of SelectVoiceCodec to its SDP description.
TSdpPayload CodecPayload(int nCodec)
{
    // An unknown codec number leaves the payload at its defaults; SelectVoiceCodec refuses a
    // payload whose nType is negative.
    TSdpPayload p;
    switch (nCodec) {
    case SIPUA_CODEC_GSM610: p.nType = 3; p.sName = QStringLiteral("GSM"); break;
    case SIPUA_CODEC_G711ALAW: p.nType = 8; p.sName = QStringLiteral("PCMA"); break;
    case SIPUA_CODEC_G711ULAW: p.nType = 0; p.sName = QStringLiteral("PCMU"); break;
    // G.729 is offered with "annexb=no" in its fmtp line.
    case SIPUA_CODEC_G729:
        p.nType = 18;
        p.sName = QStringLiteral("G729");
        p.sFmtp = QStringLiteral("annexb=no");
        break;
    default: break;
    }
    return p;
}

QString DisplayOf(const char *pDisplay)
{
    QString s = Str(pDisplay).trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("\\\""), QLatin1String("\""));
        s.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return s;
}

// Builds the URL text in a temporary Sofia home, which is freed before returning; the text is
// copied into the QString first.
QString UrlText(const url_t *pUrl)
{
    if (!pUrl)
        return QString();
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const QString s = Str(url_as_string(home, pUrl));
    su_home_deinit(home);
    return s;
}

// Percent-encodes a header value for a URI header part ("?Replaces=...").
QByteArray EscapeUriHeader(const QByteArray &value)
{
    // Every character outside letters, digits and -._~ is escaped, so the ';', '=' and '@' of a
    // Replaces value become %3B, %3D and %40 and cannot be read as part of the outer URI.
    return value.toPercentEncoding("", "");
}

// "sip:..." with a host, as Sofia reads it.
bool IsValidSipUri(const QString &sUri)
{
    // Uses Sofia's URL parser: a sip or sips scheme with a non-empty host passes, while a tel: URI
    // or a bare name fails.
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const QByteArray text = sUri.toUtf8();
    url_t *pUrl = url_make(home, text.constData());
    const bool bOk = pUrl && (pUrl->url_type == url_sip || pUrl->url_type == url_sips) &&
                     pUrl->url_host && *pUrl->url_host;
    su_home_deinit(home);
    return bOk;
}

bool IsDtmfDigit(const QString &s)
{
    // Exactly one character, compared case-insensitively, so "a" passes as A and "12" fails.
    return s.size() == 1 && QStringLiteral("0123456789*#ABCD").contains(s[0].toUpper());
}

// The C callback of NUA: everything goes to the engine, no exception escapes.
void NuaCallback(nua_event_t event, int status, char const *phrase, nua_t *nua,
                 nua_magic_t *magic, nua_handle_t *nh, nua_hmagic_t *, sip_t const *sip,
                 tagi_t tags[])
{
    // The magic pointer is the SipUserAgent that InitializeEx passed to nua_create.
    auto *pAgent = reinterpret_cast<SipUserAgent *>(magic);
    // An exception must not unwind through Sofia's C frames: it is logged here and the event is
    // dropped.
    try {
        pAgent->HandleEvent(event, status, phrase, nua, nh, sip, tags);
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("SipUserAgent.HandleEvent"), LOG_SIP,
                          QString::fromUtf8(e.what()), QStringLiteral("HandleEvent"));
    } catch (...) {
        LogOperationError(QStringLiteral("SipUserAgent.HandleEvent"), LOG_SIP,
                          QStringLiteral("unknown exception"), QStringLiteral("HandleEvent"));
    }
}

}  // namespace

// Factory that returns this engine behind the TSIPUserAgent interface.
std::unique_ptr<TSIPUserAgent> CreateSIPUserAgent()
{
    return std::make_unique<SipUserAgent>();
}

// ---------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------

SipUserAgent::SipUserAgent()
{
    // A function-local static, so su_init runs once per process however many agents are built.
    static const bool bSuReady = su_init() == 0;
    Q_UNUSED(bSuReady);
    // The player is built on the media engine, so pMedia must exist first.
    pMedia = std::make_unique<SipMediaEngine>();
    pPlayer = std::make_unique<SipWavPlayer>(*pMedia);
    // Starts the card-rescan clock, so ReloadCardsWhenIdle waits three seconds after construction.
    nCardsLoadedMs = QDateTime::currentMSecsSinceEpoch();
    // The default offer order is PCMU, PCMA, GSM, G.729, and the SDP lists codecs in vCodecs
    // order.
    for (const int nCodec : {SIPUA_CODEC_G711ULAW, SIPUA_CODEC_G711ALAW, SIPUA_CODEC_GSM610,
                             SIPUA_CODEC_G729})
        vCodecs << CodecPayload(nCodec);

    // Sofia's callbacks reach this thread through the GLib context Qt runs on;
    // without a GLib dispatcher a timer steps Sofia's own loop instead.
    QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance();
    // Recognises Qt's GLib event dispatcher by its class name.
    bGlibRoot = pDispatcher && pDispatcher->inherits("QEventDispatcherGlib");
    if (bGlibRoot) {
        // The root's GSource is attached to the default main context, so Sofia's timers and
        // sockets are served by Qt's own loop.
        pRoot = su_glib_root_create(nullptr);
        if (pRoot)
            g_source_attach(su_glib_root_gsource(pRoot), nullptr);
    } else {
        // A plain root is stepped by Pump every 20 ms instead.
        pRoot = su_root_create(nullptr);
    }
    if (pRoot)
        su_root_threading(pRoot, 0);

    // The timers have no parent and are deleted by the destructor. Their lambdas capture this, so
    // they must not fire after the agent is gone.
    pPumpTimer = new QTimer();
    pPumpTimer->setInterval(kPumpIntervalMs);
    QObject::connect(pPumpTimer, &QTimer::timeout, [this] { Pump(); });
    // The pump runs from construction on, even before any stack exists.
    pPumpTimer->start();
    pKeepAliveTimer = new QTimer();
    QObject::connect(pKeepAliveTimer, &QTimer::timeout, [this] { SendKeepAlive(); });
    // Started by JoinTwoLine; when it runs out, FinishJoin sends the BYE that was held back.
    pJoinGraceTimer = new QTimer();
    pJoinGraceTimer->setSingleShot(true);
    pJoinGraceTimer->setInterval(kJoinGraceMs);
    QObject::connect(pJoinGraceTimer, &QTimer::timeout, [this] { FinishJoin(); });
}

SipUserAgent::~SipUserAgent()
{
    // Events raised during the tear-down would reach half-destroyed listeners.
    ShutdownStack(true);
    // The timers are deleted only after the shutdown, because DestroyDyingStacks may spin an event
    // loop in which they still fire.
    delete pPumpTimer;
    delete pKeepAliveTimer;
    delete pJoinGraceTimer;
    // The player and the lines' audio objects are built on the media engine, so they are released
    // here, ahead of the members' own destruction.
    pPlayer.reset();
    vLines.clear();
    // The root is destroyed only when every stack has been reaped; a stack that never reported its
    // shutdown still uses it.
    if (vDyingStacks.isEmpty() && pRoot) {
        su_root_destroy(pRoot);
    }
    // A stack still shutting down keeps its root: both live until the process ends.
}

// A running stack is torn down first, so a second call rebuilds everything with the new settings.
// The settings themselves are stored only after validation and the port probe pass.
bool SipUserAgent::InitializeEx(bool BindToListenIP, const QString &ListenIP, int ListenPort,
                                const QString &UserName, const QString &Login,
                                const QString &LoginPwd, const QString &DisplayName,
                                const QString &DomainRealm, const QString &SIPProxy,
                                const QString &SIPOutBoundProxy, bool UseSoundDevice,
                                int TotalLine)
{
    if (pNua)
        UnInitialize();
    if (!pRoot)
        return Fail(SIPUA_CANNOT_INIT_TASK);
    // TotalLine must be 1..8, the port 1..65535 and the user name non-blank.
    if (TotalLine < 1 || TotalLine > kMaxLines || ListenPort <= 0 || ListenPort > 65535 ||
        UserName.trimmed().isEmpty())
        return Fail(SIPUA_INVALID_VALUE);
    sProxy = SIPProxy.trimmed();
    QString sBindIP = BindToListenIP ? ListenIP.trimmed() : QString();
    // A PBX on this very machine is reached over loopback: listen there, and
    // give that address in Via, Contact and SDP, or the PBX would answer to
    // an outside interface.
    if (sBindIP.isEmpty() && QHostAddress(HostOfProxy()).isLoopback())
        sBindIP = QStringLiteral("127.0.0.1");
    // Probes the UDP port before NUA tries it, so a taken port gives SIPUA_CANNOT_OPEN_PORT with
    // no stack half-created.
    if (!CanBindUdp(sBindIP, ListenPort))
        return Fail(SIPUA_CANNOT_OPEN_PORT);

    bBindListenIP = !sBindIP.isEmpty();
    sListenIP = sBindIP;
    nListenPort = ListenPort;
    sUserName = UserName.trimmed();
    // The login falls back to the user name, and the domain to the proxy's host.
    sLogin = Login.trimmed().isEmpty() ? sUserName : Login.trimmed();
    sPassword = LoginPwd;
    sDisplayName = DisplayName;
    sDomain = DomainRealm.trimmed().isEmpty() ? HostOfProxy() : DomainRealm.trimmed();
    sOutboundProxy = SIPOutBoundProxy.trimmed();
    bUseSoundDevice = UseSoundDevice;

    // Backslashes are escaped before quotes, so the backslash added in front of a quote is not
    // doubled. Example: Ann "A" gives "Ann \"A\"" <sip:user@domain>.
    QString sDisplay = sDisplayName;
    sDisplay.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    sDisplay.replace(QLatin1String("\""), QLatin1String("\\\""));
    const QByteArray from =
        (sDisplay.isEmpty() ? QString() : QLatin1Char('"') + sDisplay + QStringLiteral("\" "))
            .toUtf8() +
        "<" + AccountUri().toUtf8() + ">";
    // The contact URL is the bound address, or * for any interface, with UDP transport only.
    // Example: sip:*:5060;transport=udp.
    const QByteArray url = "sip:" + (bBindListenIP ? sListenIP.toLatin1() : QByteArray("*")) +
                           ":" + QByteArray::number(ListenPort) + ";transport=udp";
    const QByteArray user = sUserName.toUtf8();
    const QByteArray display = sDisplayName.toUtf8();
    const QByteArray agent = sUserAgentName.toUtf8();
    // An outbound proxy without a scheme gets "sip:" in front; one that starts with "sip" (sips:
    // included) is used as given.
    const QByteArray outbound =
        sOutboundProxy.isEmpty()
            ? QByteArray()
            : (sOutboundProxy.startsWith(QLatin1String("sip")) ? QByteArray() : QByteArray("sip:")) +
                  sOutboundProxy.toUtf8();
    const QByteArray address = bBindListenIP ? sListenIP.toLatin1() : QByteArray();

    // The byte arrays above stay alive for the whole call, since the tags carry their raw
    // pointers. Auto alert and auto answer are off, so the console decides on every call, while
    // ACK is automatic. NUA's own keepalives are off because SendKeepAlive does that job, and
    // NOTIFY is left to OnIncomingNotify. The SDP offer is IPv4 only, keeps the common codecs and
    // sorts them in local order. TOS is set only when QoS was activated before.
    pNua = nua_create(
        pRoot, NuaCallback, reinterpret_cast<nua_magic_t *>(this), NUTAG_URL(url.constData()),
        SIPTAG_FROM_STR(from.constData()), NUTAG_M_USERNAME(user.constData()),
        TAG_IF(!display.isEmpty(), NUTAG_M_DISPLAY(display.constData())),
        SIPTAG_USER_AGENT_STR(agent.constData()), NUTAG_AUTOALERT(0), NUTAG_AUTOANSWER(0),
        NUTAG_AUTOACK(1), NUTAG_OUTBOUND("no-options-keepalive no-validate"), NUTAG_KEEPALIVE(0),
        NUTAG_APPL_METHOD("NOTIFY"),
        // We never carry out a transfer a peer asks of us: REFER is refused (405).
        SIPTAG_ALLOW_STR("INVITE, ACK, BYE, CANCEL, OPTIONS, NOTIFY, INFO, UPDATE, PRACK"),
        NUTAG_ENABLEMESSAGE(0),
        SOATAG_AF(SOA_AF_IP4_ONLY), SOATAG_RTP_SELECT(SOA_RTP_SELECT_COMMON),
        SOATAG_RTP_SORT(SOA_RTP_SORT_LOCAL),
        TAG_IF(!address.isEmpty(), SOATAG_ADDRESS(address.constData())),
        TAG_IF(!outbound.isEmpty(), NUTAG_PROXY(outbound.constData())),
        TAG_IF(nSipTos >= 0, TPTAG_TOS(nSipTos)), TAG_NULL());
    if (!pNua) {
        Log(QStringLiteral("Error: the SIP stack could not listen on ") + QString::fromLatin1(url),
            LOG_ERROR);
        return Fail(SIPUA_CANNOT_OPEN_PORT);
    }
    // Lines are built only once the stack exists, each with its own audio object on the shared
    // media engine.
    vLines.clear();
    vLines.resize(size_t(TotalLine));
    for (TLine &line : vLines)
        line.pAudio = std::make_unique<SipAudioLine>(*pMedia);
    Log(QStringLiteral("SIP stack listening on ") + QString::fromLatin1(url), LOG_NOTICE);
    return Ok();
}

// Inside a NUA callback the stack cannot be destroyed, so the wait is skipped there; the old stack
// is then reaped by the ReapStacks that its nua_r_shutdown event schedules.
bool SipUserAgent::UnInitialize()
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    ShutdownStack(nCallbackDepth == 0);
    return Ok();
}

// Stops the keep-alive and closes each line's audio, deleting its temporary recording. It then
// forgets every handle of the old stack before nua_shutdown, because those handles must not be
// used again. The old stack sits in vDyingStacks until its nua_r_shutdown arrives.
void SipUserAgent::ShutdownStack(bool bWait)
{
    pKeepAliveTimer->stop();
    for (TLine &line : vLines) {
        if (line.pAudio)
            line.pAudio->Close();
        if (!line.sRecordTemp.isEmpty())
            QFile::remove(line.sRecordTemp);
    }
    vLines.clear();
    // With no stack there is nothing new to shut down, but an earlier stack may still be dying.
    if (!pNua) {
        if (bWait)
            DestroyDyingStacks();
        return;
    }
    // NUA hangs up, un-registers and closes its sockets; handles die with it.
    nua_t *pOld = pNua;
    // Cleared before nua_shutdown, so HandleEvent sends the old stack's events to its dying-stack
    // branch.
    pNua = nullptr;
    vIncoming.clear();
    vGhosts.clear();
    nhRegister = nullptr;
    nhKeepAlive = nullptr;
    nhJoinRefer = nullptr;
    nhJoinTarget = nullptr;
    bJoinTargetDropped = false;
    if (pJoinGraceTimer)
        pJoinGraceTimer->stop();
    bRegistered = false;
    sRegisterCallId.clear();
    vDyingStacks << pOld;
    nua_shutdown(pOld);
    if (bWait)
        DestroyDyingStacks();
}

// Without a QCoreApplication there is no Qt loop, so Sofia's root is stepped directly: up to 300
// steps of 10 ms, about three seconds. With one, a local event loop runs until HandleEvent quits
// it at the last shutdown, or until 3000 ms pass.
void SipUserAgent::DestroyDyingStacks()
{
    // Nothing may be destroyed while a callback runs; the deferred ReapStacks from HandleEvent
    // finishes the job later.
    if (vDyingStacks.isEmpty() || nCallbackDepth > 0)
        return;
    if (!QCoreApplication::instance()) {
        for (int i = 0; i < 300 && vDeadStacks.size() < vDyingStacks.size(); ++i)
            su_root_step(pRoot, 10);
        ReapStacks();
        return;
    }
    // Wait (at most three seconds) for the un-REGISTER and BYEs to be answered.
    if (vDeadStacks.size() < vDyingStacks.size()) {
        QEventLoop loop;
        // HandleEvent quits this loop early once every dying stack has finished.
        pShutdownLoop = &loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        pShutdownLoop = nullptr;
    }
    // Stacks that did not finish in time stay in vDyingStacks.
    ReapStacks();
}

// Destroys only stacks that reported nua_r_shutdown, and never from inside a callback.
void SipUserAgent::ReapStacks()
{
    if (nCallbackDepth > 0)
        return;
    for (nua_t *pDead : vDeadStacks) {
        vDyingStacks.removeAll(pDead);
        nua_destroy(pDead);
    }
    vDeadStacks.clear();
}

bool SipUserAgent::SetUserAgentSIP(const QString &UserAgentName)
{
    // Kept for the next InitializeEx, and pushed into a running stack at once.
    sUserAgentName = UserAgentName;
    if (pNua) {
        const QByteArray agent = sUserAgentName.toUtf8();
        nua_set_params(pNua, SIPTAG_USER_AGENT_STR(agent.constData()), TAG_END());
    }
    return Ok();
}

// Range-checks a line number. With no stack the lines are cleared, so any number fails as not
// connected. Example: with TotalLine 2, LineNo 2 gives SIPUA_INVALID_LINE.
bool SipUserAgent::CheckLine(int LineNo, bool bNeedStack)
{
    if (bNeedStack && !pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    if (LineNo < 0 || LineNo >= int(vLines.size()))
        return Fail(pNua ? SIPUA_INVALID_LINE : SIPUA_NOT_CONNECTED);
    return true;
}

bool SipUserAgent::OpenLine(int LineNo, bool BindToRTPRxIP, const QString &RTPRxIP, int RTPRxPort)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (line.tState != LINE_IDLE)
        return Fail(SIPUA_LINE_BUSY);
    // The RTP port must be 1..65534.
    if (RTPRxPort <= 0 || RTPRxPort >= 65535)
        return Fail(SIPUA_INVALID_VALUE);
    const QString sIP = BindToRTPRxIP ? RTPRxIP.trimmed() : QString();
    if (!line.pAudio->Open(sIP, RTPRxPort)) {
        line.bOpen = false;
        return Fail(SIPUA_CANNOT_OPEN_PORT);
    }
    // The line's QoS value set earlier is applied again to the newly opened socket.
    line.pAudio->SetDscp(line.nDscp);
    line.bOpen = true;
    return Ok();
}

bool SipUserAgent::CloseLine(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    // A busy line is hung up before its audio is closed.
    if (line.tState != LINE_IDLE)
        Disconnect(LineNo);
    line.pAudio->Close();
    line.bOpen = false;
    return Ok();
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

QString SipUserAgent::HostOfProxy() const
{
    // Strips "sip:", any parameters after ';' and the port; a bracketed IPv6 address keeps its
    // brackets. Examples: "sip:pbx.local:5060;transport=udp" gives pbx.local, and "[::1]:5060"
    // gives [::1].
    QString s = sProxy;
    if (s.startsWith(QLatin1String("sip:")))
        s = s.mid(4);
    s = s.section(QLatin1Char(';'), 0, 0);
    if (s.startsWith(QLatin1Char('[')))
        return s.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']');
    return s.section(QLatin1Char(':'), 0, 0);
}

QString SipUserAgent::AccountUri() const
{
    // The address of record, used in From and in the registration's To.
    return QStringLiteral("sip:") + sUserName + QLatin1Char('@') + sDomain;
}

bool SipUserAgent::RegisterToProxy(int Expire)
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    if (sProxy.isEmpty())
        return Fail(SIPUA_CANNOT_CREATE_REGISTER);
    // The registrar URI gets "sip:" in front when the configured proxy has no scheme.
    const QByteArray registrar =
        (sProxy.startsWith(QLatin1String("sip")) ? QByteArray() : QByteArray("sip:")) +
        sProxy.toUtf8();
    if (!IsValidSipUri(QString::fromUtf8(registrar)))
        return Fail(SIPUA_INVALID_URI);
    // True for a handle that is already registered; it only chooses which event is raised below.
    const bool bRefresh = nhRegister && bRegistered;
    // The handle is made once and reused for refreshes; OnRegisterResponse destroys it after a
    // refusal.
    if (!nhRegister) {
        // One Call-ID for every registration of this start (RFC 3261, 10.2).
        const QByteArray aor = AccountUri().toUtf8();
        // Empty on the first registration, so Sofia picks a Call-ID, which OnRegisterResponse then
        // stores.
        const QByteArray callId = sRegisterCallId.toUtf8();
        nhRegister = nua_handle(pNua, nullptr, SIPTAG_TO_STR(aor.constData()),
                                TAG_IF(!callId.isEmpty(), SIPTAG_CALL_ID_STR(callId.constData())),
                                TAG_END());
        if (!nhRegister)
            return Fail(SIPUA_CANNOT_CREATE_REGISTER);
    }
    // Counts the digest rounds of this request; OnRegisterResponse allows two.
    nRegisterAuthTries = 0;
    // Marks the registration as asked for by the console, so its success is reported.
    bRegisterAsked = true;
    // An Expire of 0 or less falls back to 3600 seconds.
    const QByteArray expires = QByteArray::number(Expire > 0 ? Expire : 3600);
    nua_register(nhRegister, NUTAG_REGISTRAR(URL_STRING_MAKE(registrar.constData())),
                 SIPTAG_EXPIRES_STR(expires.constData()), TAG_END());
    // The stack raises nothing when it sends a REGISTER: the attempt is told here.
    if (bRefresh)
        Raise(OnTryingToReRegister);
    else
        Raise(OnTryingToRegister);
    return Ok();
}

bool SipUserAgent::UnRegisterToProxy()
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    // Nothing registered: nothing to undo.
    if (!nhRegister)
        return Ok();
    nRegisterAuthTries = 0;
    // Cleared before the answer comes; only a failure of the un-REGISTER raises an event.
    bRegistered = false;
    nua_unregister(nhRegister, TAG_END());
    return Ok();
}

bool SipUserAgent::EnableKeepAlive(int Seconds)
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    if (Seconds < 0)
        return Fail(SIPUA_INVALID_VALUE);
    // 0 stops the OPTIONS pings; a positive value restarts the timer with the new period.
    if (Seconds == 0) {
        pKeepAliveTimer->stop();
        return Ok();
    }
    pKeepAliveTimer->start(Seconds * 1000);
    return Ok();
}

void SipUserAgent::SendKeepAlive()
{
    // No stack or no proxy: there is nothing to ping.
    if (!pNua || sProxy.isEmpty())
        return;
    // An OPTIONS to the proxy keeps NAT bindings and tells the proxy we live.
    const QByteArray target =
        (sProxy.startsWith(QLatin1String("sip")) ? QByteArray() : QByteArray("sip:")) +
        sProxy.toUtf8();
    // Same Call-ID as the registration: the proxy sees one client.
    const QByteArray callId = sRegisterCallId.toUtf8();
    // Made on the first ping and reused afterwards; ShutdownStack forgets it.
    if (!nhKeepAlive)
        nhKeepAlive = nua_handle(pNua, nullptr, NUTAG_URL(target.constData()),
                                 SIPTAG_TO_STR(target.constData()),
                                 TAG_IF(!callId.isEmpty(), SIPTAG_CALL_ID_STR(callId.constData())),
                                 TAG_END());
    if (nhKeepAlive)
        nua_options(nhKeepAlive, TAG_END());
}

void SipUserAgent::Authenticate(nua_handle_t *nh, const sip_t *sip)
{
    // Builds the credentials string "scheme:\"realm\":login:password" from the WWW- or
    // Proxy-Authenticate challenge, quoting a bare realm. A missing challenge gives Digest with an
    // empty quoted realm. Example: realm=asterisk gives Digest:"asterisk":100:secret.
    const msg_auth_t *pAuth = sip->sip_www_authenticate ? sip->sip_www_authenticate
                                                        : sip->sip_proxy_authenticate;
    const char *pRealm = pAuth ? msg_params_find(pAuth->au_params, "realm=") : nullptr;
    QByteArray realm = pRealm ? QByteArray(pRealm) : QByteArray("\"\"");
    if (!realm.startsWith('"'))
        realm = '"' + realm + '"';
    const QByteArray credentials = QByteArray(pAuth && pAuth->au_scheme ? pAuth->au_scheme : "Digest") +
                                   ":" + realm + ":" + sLogin.toUtf8() + ":" + sPassword.toUtf8();
    nua_authenticate(nh, NUTAG_AUTH(credentials.constData()), TAG_END());
}

void SipUserAgent::OnRegisterResponse(bool bUnregister, int nStatus, const char *pPhrase,
                                      nua_handle_t *nh, const sip_t *sip)
{
    // Provisional answers are ignored, and so is any handle other than the current registration.
    if (nh != nhRegister || nStatus < 200)
        return;
    // The server's Call-ID is stored only the first time, so later registration and keep-alive
    // handles reuse it.
    if (sip && sip->sip_call_id && sRegisterCallId.isEmpty())
        sRegisterCallId = Str(sip->sip_call_id->i_id);
    // Up to two digest rounds per request; a third 401 or 407 is handled as a refusal.
    if ((nStatus == 401 || nStatus == 407) && sip && nRegisterAuthTries < 2) {
        ++nRegisterAuthTries;
        Authenticate(nh, sip);
        return;
    }
    nRegisterAuthTries = 0;
    const QString sPhrase = Str(pPhrase);
    if (bUnregister) {
        if (nStatus >= 300)
            Raise(OnFailToUnRegister);
        return;
    }
    // A success counts as asked for when the console asked, or when the account was not registered
    // yet, so the first success is always told.
    const bool bAsked = bRegisterAsked || !bRegistered;
    bRegisterAsked = false;
    if (nStatus < 300) {
        bRegistered = true;
        // The stack refreshes a registration by itself before it expires; a
        // refresh that keeps the account registered is no news to the
        // console (reported as a new registration it would give up a
        // ringing call).
        if (!bAsked)
            return;
        Log(QStringLiteral("Registered with %1").arg(sProxy), LOG_NOTICE);
        Raise(OnSuccessToRegister);
        return;
    }
    Log(QStringLiteral("Registration with %1 refused: %2 %3").arg(sProxy).arg(nStatus).arg(sPhrase),
        LOG_WARNING);
    // A refused registration leaves the handle with nothing to refresh or undo
    // (the stack would ignore the next request on it): start afresh next time.
    nua_handle_destroy(nhRegister);
    nhRegister = nullptr;
    // The event depends on the earlier state: losing a registration is a re-register failure, and
    // never getting one is a register failure.
    if (bRegistered) {
        bRegistered = false;
        Raise(OnFailToReRegister);
        Raise(OnFailToReRegisterEx, nStatus, sPhrase);
    } else {
        Raise(OnFailToRegister);
        Raise(OnFailToRegisterEx, nStatus, sPhrase);
    }
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

int SipUserAgent::LineOf(nua_handle_t *nh) const
{
    // A linear search; a null handle never matches, though idle lines hold null.
    if (!nh)
        return -1;
    for (size_t i = 0; i < vLines.size(); ++i)
        if (vLines[i].nh == nh)
            return int(i);
    return -1;
}

int SipUserAgent::IncomingOf(nua_handle_t *nh) const
{
    for (int i = 0; i < vIncoming.size(); ++i)
        if (vIncoming[i].nh == nh)
            return i;
    return -1;
}

int SipUserAgent::IncomingOf(const QString &sCallId) const
{
    for (int i = 0; i < vIncoming.size(); ++i)
        if (vIncoming[i].sCallId == sCallId)
            return i;
    return -1;
}

// True for any handle the agent still tracks: registration, keep-alive, a line, a pending call or
// a ghost. Any other handle was made by NUA for an incoming request and may be destroyed.
bool SipUserAgent::IsOurHandle(nua_handle_t *nh) const
{
    return nh && (nh == nhRegister || nh == nhKeepAlive || LineOf(nh) >= 0 ||
                  IncomingOf(nh) >= 0 || vGhosts.contains(nh));
}

bool SipUserAgent::CheckDevices(int InputDeviceId, int OutputDeviceId)
{
    // Without sound devices, every device id passes.
    if (!bUseSoundDevice)
        return true;
    // -1 is allowed through to the media engine, which decides whether it names a card.
    if (InputDeviceId < -1 || !pMedia->CaptureCard(InputDeviceId))
        return Fail(SIPUA_MIC_UNUSABLE);
    if (OutputDeviceId < -1 || !pMedia->PlaybackCard(OutputDeviceId))
        return Fail(SIPUA_SPK_UNUSABLE);
    return true;
}

QByteArray SipUserAgent::LineSdp(int LineNo) const
{
    // The SDP offer for the line's RTP socket; the SIP listen address stands in when the socket
    // reports none.
    const TLine &line = vLines[size_t(LineNo)];
    QString sAddress = line.pAudio->Address();
    if (sAddress.isEmpty() && bBindListenIP)
        sAddress = sListenIP;
    return BuildAudioSdp(sAddress, line.pAudio->Port(), vCodecs);
}

bool SipUserAgent::Connect(int LineNo, const QString &ToURI, int InputDeviceId, int OutputDeviceId)
{
    if (!CheckLine(LineNo))
        return false;
    // Checks run in order and the first failure sets the error. The line enters CALLING before the
    // INVITE goes out; the outcome comes back through OnInviteResponse and OnCallState.
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState != LINE_IDLE)
        return Fail(SIPUA_LINE_BUSY);
    if (!IsValidSipUri(ToURI))
        return Fail(SIPUA_INVALID_URI);
    if (vCodecs.isEmpty())
        return Fail(SIPUA_CANNOT_CREATE_SDP);
    if (!CheckDevices(InputDeviceId, OutputDeviceId))
        return false;
    const QByteArray to = ToURI.toUtf8();
    nua_handle_t *nh =
        nua_handle(pNua, nullptr, NUTAG_URL(to.constData()), SIPTAG_TO_STR(to.constData()), TAG_END());
    if (!nh)
        return Fail(SIPUA_CANNOT_CREATE_CONNECT);
    line.nh = nh;
    line.tState = LINE_CALLING;
    line.bHold = false;
    line.nAuthTries = 0;
    line.nInputDevice = InputDeviceId;
    line.nOutputDevice = OutputDeviceId;
    // Clears the SDP of the previous call, so StartAudio waits for this call's offer and answer.
    line.localSdp.clear();
    line.remoteSdp.clear();
    const QByteArray sdp = LineSdp(LineNo);
    nua_invite(nh, SOATAG_USER_SDP_STR(sdp.constData()), TAG_END());
    Log(QStringLiteral("Line %1 calls %2").arg(LineNo).arg(ToURI));
    return Ok();
}

bool SipUserAgent::AcceptCall(int LineNo, const QString &CallId, int InputDeviceId,
                              int OutputDeviceId)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState != LINE_IDLE)
        return Fail(SIPUA_LINE_BUSY);
    const int nIndex = IncomingOf(CallId);
    if (nIndex < 0)
        return Fail(SIPUA_CALL_GONE);
    if (vCodecs.isEmpty())
        return Fail(SIPUA_CANNOT_CREATE_SDP);
    if (!CheckDevices(InputDeviceId, OutputDeviceId))
        return false;
    // The pending call is taken out first, so its handle moves from vIncoming to the line.
    const TIncoming call = vIncoming.takeAt(nIndex);
    line.nh = call.nh;
    line.tState = LINE_ANSWERING;
    line.bHold = false;
    line.nAuthTries = 0;
    line.nInputDevice = InputDeviceId;
    line.nOutputDevice = OutputDeviceId;
    line.localSdp.clear();
    // The caller's offer, which OnCallState stored while the call rang; the line's own SDP arrives
    // with the next call state.
    line.remoteSdp = call.remoteSdp;
    const QByteArray sdp = LineSdp(LineNo);
    nua_respond(call.nh, SIP_200_OK, SOATAG_USER_SDP_STR(sdp.constData()), TAG_END());
    Log(QStringLiteral("Line %1 answers %2").arg(LineNo).arg(CallId));
    return Ok();
}

bool SipUserAgent::RejectCall(const QString &CallId)
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    const int nIndex = IncomingOf(CallId);
    if (nIndex < 0)
        return Fail(SIPUA_CALL_GONE);
    // The call leaves the pending list at once, and the busy answer goes out on its handle.
    const TIncoming call = vIncoming.takeAt(nIndex);
    nua_respond(call.nh, SIP_486_BUSY_HERE, TAG_END());
    // NUA ends the transaction; the handle is destroyed when it reports the end.
    vGhosts.insert(call.nh, TGhost{-1, 0});
    return Ok();
}

void SipUserAgent::ReleaseLine(int LineNo, bool bGhost)
{
    // Frees the line for the next call. With bGhost, the dialog's handle is kept in vGhosts so
    // that its late events (the 487 after a CANCEL, the BYE's answer, the terminated state) are
    // still recognised and the handle destroyed. ApplyGains runs because the hold flag is reset.
    TLine &line = vLines[size_t(LineNo)];
    if (line.pAudio->IsRunning())
        line.pAudio->Stop();
    if (line.nh && bGhost)
        vGhosts.insert(line.nh, TGhost{LineNo, 0});
    line.nh = nullptr;
    line.tState = LINE_IDLE;
    line.bHold = false;
    line.sAudioKey.clear();
    line.localSdp.clear();
    line.remoteSdp.clear();
    ApplyGains();
}

bool SipUserAgent::Disconnect(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState == LINE_IDLE)
        return Ok();  // nothing to end
    nua_handle_t *nh = line.nh;
    // Line B of a pending join: a BYE now could end the dialog before the PBX replaces it, so the
    // BYE waits for FinishJoin.
    if (nh == nhJoinTarget && line.tState == LINE_CONNECTED) {
        // Being replaced by a join: the BYE goes once the REFER has an outcome.
        bJoinTargetDropped = true;
        ReleaseLine(LineNo, true);
        Log(QStringLiteral("Line %1 disconnected locally, after the join").arg(LineNo));
        return Ok();
    }
    // An unanswered outgoing call is cancelled; an answering or connected one gets a BYE.
    if (line.tState == LINE_CALLING)
        nua_cancel(nh, TAG_END());
    else
        nua_bye(nh, TAG_END());
    // The line is free at once; late answers of the old dialog go to its ghost.
    ReleaseLine(LineNo, true);
    Log(QStringLiteral("Line %1 disconnected locally").arg(LineNo));
    return Ok();
}

bool SipUserAgent::HoldLine(int LineNo)
{
    return SetLineHold(LineNo, true);
}

bool SipUserAgent::UnHoldLine(int LineNo)
{
    return SetLineHold(LineNo, false);
}

// A re-INVITE with a sendonly (hold) or sendrecv offer; already there is success.
bool SipUserAgent::SetLineHold(int LineNo, bool bHold)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState != LINE_CONNECTED)
        return Fail(SIPUA_NOT_IN_VOICE_CALL);
    // Already in the asked state, so no re-INVITE is sent.
    if (line.bHold == bHold)
        return Ok();
    const QByteArray sdp = LineSdp(LineNo);
    // SOATAG_HOLD "audio" makes the offer sendonly, and null takes the hold off.
    nua_invite(line.nh, SOATAG_USER_SDP_STR(sdp.constData()),
               SOATAG_HOLD(bHold ? "audio" : static_cast<const char *>(nullptr)), TAG_END());
    // Set before the answer comes; OnInviteResponse ignores a re-INVITE's outcome, since the line
    // is not CALLING.
    line.bHold = bHold;
    ApplyGains();  // the held party must not hear the operator
    return Ok();
}

bool SipUserAgent::IsLineHold(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    // A successful query clears nLastError, since the bool result cannot also carry an error.
    nLastError = 0;
    return vLines[size_t(LineNo)].bHold;
}

bool SipUserAgent::IsLineBusy(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    nLastError = 0;
    return vLines[size_t(LineNo)].tState != LINE_IDLE;
}

bool SipUserAgent::TransferCallEx(int LineNo, const QString &ToUserName)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState != LINE_CONNECTED)
        return Fail(SIPUA_NOT_IN_VOICE_CALL);
    const QString sTarget = ToUserName.trimmed();
    // A bare user name gets the account's domain, so "200" gives sip:200@domain; a full sip: URI
    // is kept as it is.
    const QString sUri = sTarget.startsWith(QLatin1String("sip:"))
                             ? sTarget
                             : QStringLiteral("sip:") + sTarget + QLatin1Char('@') + sDomain;
    // Checked on the trimmed text, so a name of spaces only fails.
    if (sTarget.isEmpty() || !IsValidSipUri(sUri))
        return Fail(SIPUA_INVALID_URI);
    const QByteArray referTo = "<" + sUri.toUtf8() + ">";
    line.nAuthTries = 0;
    // The outcome arrives as nua_r_refer, then as NOTIFYs of event refer.
    nua_refer(line.nh, SIPTAG_REFER_TO_STR(referTo.constData()), TAG_END());
    Log(QStringLiteral("Line %1 transferred to %2").arg(LineNo).arg(sUri));
    return Ok();
}

bool SipUserAgent::JoinTwoLine(int LineNoA, int LineNoB)
{
    // Attended transfer: line A's party is REFERred to line B's party, with a Replaces header that
    // names our dialog with B, so B's party swaps that dialog for one with A's party. The handles
    // are kept so that FinishJoin can BYE B once the REFER has an outcome, or after 5 s.
    if (!CheckLine(LineNoA) || !CheckLine(LineNoB))
        return false;
    if (LineNoA == LineNoB)
        return Fail(SIPUA_INVALID_LINE);
    TLine &a = vLines[size_t(LineNoA)];
    TLine &b = vLines[size_t(LineNoB)];
    if (!a.bOpen || !b.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (a.tState != LINE_CONNECTED || b.tState != LINE_CONNECTED)
        return Fail(SIPUA_NOT_IN_VOICE_CALL);
    // REFER line A's party to line B's party, replacing our dialog with B:
    //   Refer-To: <sip:b@host?Replaces=callid%3Bto-tag%3D...%3Bfrom-tag%3D...>
    su_home_t home[1] = {SU_HOME_INIT(home)};
    // The Replaces header is built from B's dialog: its Call-ID and its tags.
    sip_replaces_t *pReplaces = nua_handle_make_replaces(b.nh, home, 0);
    const sip_to_t *pRemote = nua_handle_remote(b.nh);
    if (!pReplaces || !pRemote) {
        su_home_deinit(home);
        return Fail(SIPUA_CANNOT_CREATE_CONNECT);
    }
    // Copied into a QByteArray before the home is freed.
    const QByteArray replaces =
        sip_header_as_string(home, reinterpret_cast<const sip_header_t *>(pReplaces));
    const QByteArray target = UrlText(pRemote->a_url).toUtf8();
    su_home_deinit(home);
    // Example: <sip:200@pbx?Replaces=abc%40host%3Bto-tag%3D1%3Bfrom-tag%3D2>.
    const QByteArray referTo = "<" + target + "?Replaces=" + EscapeUriHeader(replaces) + ">";
    a.nAuthTries = 0;
    nua_refer(a.nh, SIPTAG_REFER_TO_STR(referTo.constData()), TAG_END());
    nhJoinRefer = a.nh;
    nhJoinTarget = b.nh;
    bJoinTargetDropped = false;
    // If neither a final answer nor a final NOTIFY comes, the grace timer ends the join.
    pJoinGraceTimer->start();
    Log(QStringLiteral("Line %1 joined with line %2").arg(LineNoA).arg(LineNoB));
    return Ok();
}

// The join's REFER has an outcome (or the grace time ran out): a line B the
// console already let go is hung up now, unless the PBX ended it itself.
void SipUserAgent::FinishJoin()
{
    // The BYE goes only when the console already let go of B and its handle is still a ghost; if
    // the PBX ended B, OnCallState removed that ghost.
    if (nhJoinTarget && bJoinTargetDropped && vGhosts.contains(nhJoinTarget))
        nua_bye(nhJoinTarget, TAG_END());
    nhJoinRefer = nullptr;
    nhJoinTarget = nullptr;
    bJoinTargetDropped = false;
    pJoinGraceTimer->stop();
}

bool SipUserAgent::DigitDTMF(int LineNo, const QString &Digit)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    if (line.tState != LINE_CONNECTED)
        return Fail(SIPUA_NOT_IN_VOICE_CALL);
    if (!IsDtmfDigit(Digit))
        return Fail(SIPUA_INVALID_VALUE);
    // Upper-cased, so 'a' is sent as 'A'.
    const char cDigit = Digit[0].toUpper().toLatin1();
    // INFO is used only when forced; any other way goes through the audio stream, which StartAudio
    // set up for RFC 2833 or in-band tones.
    if (line.tDtmfWay == DTMF_WAY_INFO) {
        // INFO "application/dtmf-relay": Signal=5, Duration=160
        const QByteArray body = "Signal=" + QByteArray(1, cDigit) + "\r\nDuration=160\r\n";
        line.nAuthTries = 0;
        nua_info(line.nh, SIPTAG_CONTENT_TYPE_STR("application/dtmf-relay"),
                 SIPTAG_PAYLOAD_STR(body.constData()), TAG_END());
    } else {
        line.pAudio->SendDtmf(cDigit);
    }
    return Ok();
}

// ---------------------------------------------------------------------------
// Media settings
// ---------------------------------------------------------------------------

bool SipUserAgent::DeselectAllVoiceCodec()
{
    // With the list empty, Connect and AcceptCall fail with SIPUA_CANNOT_CREATE_SDP until a codec
    // is selected again.
    vCodecs.clear();
    return Ok();
}

bool SipUserAgent::SelectVoiceCodec(int CodecNo)
{
    // Accepts only codec numbers between the GSM610 and G729 enum values.
    if (CodecNo < SIPUA_CODEC_GSM610 || CodecNo > SIPUA_CODEC_G729)
        return Fail(SIPUA_INVALID_VALUE);
    const TSdpPayload codec = CodecPayload(CodecNo);
    // iLBC has no encoder in this media library: it cannot be offered honestly.
    if (codec.nType < 0 || !pMedia->IsCodecSupported(codec.sName.toLatin1().constData()))
        return Fail(SIPUA_CODEC_NOT_SUPPORTED);
    // A codec already listed is not added twice, so the order of first selection is the offer
    // order.
    for (const TSdpPayload &p : vCodecs)
        if (p.nType == codec.nType)
            return Ok();
    vCodecs << codec;
    return Ok();
}

bool SipUserAgent::EnableEchoNoiseCancellation() { return SetSetting(bEchoNoise, true); }

bool SipUserAgent::DisableEchoNoiseCancellation() { return SetSetting(bEchoNoise, false); }

bool SipUserAgent::EnableAGC(int Level)
{
    if (Level < 0)
        return Fail(SIPUA_INVALID_VALUE);
    bAGC = true;  // the media library's AGC has no target level: any level turns it on
    return Ok();
}

bool SipUserAgent::DisableAGC() { return SetSetting(bAGC, false); }

bool SipUserAgent::EnableMicBoost() { return SetSetting(bMicBoost, true); }

bool SipUserAgent::DisableMicBoost() { return SetSetting(bMicBoost, false); }

bool SipUserAgent::ActivateQosSIP(int PriorityQos)
{
    if (PriorityQos < 0 || PriorityQos > 5)
        return Fail(SIPUA_INVALID_VALUE);
    // The DSCP takes the upper six bits of TOS: priority 5 gives 46 << 2 = 184. The value is
    // stored, so a later InitializeEx applies it as well.
    nSipTos = DscpOfPriority(PriorityQos) << 2;
    if (pNua)
        nua_set_params(pNua, TPTAG_TOS(nSipTos), TAG_END());
    return Ok();
}

bool SipUserAgent::DeactivateQosSIP()
{
    // -1 means no TOS tag at the next InitializeEx; the running stack gets 0.
    nSipTos = -1;
    if (pNua)
        nua_set_params(pNua, TPTAG_TOS(0), TAG_END());
    return Ok();
}

bool SipUserAgent::ActivateQosRTP(int LineNo, int PriorityQos)
{
    if (!CheckLine(LineNo))
        return false;
    if (PriorityQos < 0 || PriorityQos > 5)
        return Fail(SIPUA_INVALID_VALUE);
    TLine &line = vLines[size_t(LineNo)];
    // Stored on the line, so OpenLine applies it again after a reopen.
    line.nDscp = DscpOfPriority(PriorityQos);
    line.pAudio->SetDscp(line.nDscp);
    return Ok();
}

bool SipUserAgent::DeactivateQosRTP(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    line.nDscp = -1;
    line.pAudio->SetDscp(-1);
    return Ok();
}

bool SipUserAgent::ForceDtmfWay(int LineNo, TDtmfWay tWay, bool bOn)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    // bOn forces tWay. Turning a way off returns to auto only when that way is the one forced, so
    // disabling in-band while RFC 2833 is forced changes nothing.
    if (bOn)
        line.tDtmfWay = tWay;
    else if (line.tDtmfWay == tWay)
        line.tDtmfWay = DTMF_WAY_AUTO;
    // StartAudio returns at once on an idle line, and restarts a running stream only when its key
    // changed.
    StartAudio(LineNo);  // the way key tones are sent is fixed when the audio starts
    return Ok();
}

bool SipUserAgent::EnableForceInbandDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INBAND, true); }
bool SipUserAgent::DisableForceInbandDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INBAND, false); }
bool SipUserAgent::EnableForceRfc2833DTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_RFC2833, true); }
bool SipUserAgent::DisableForceRfc2833DTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_RFC2833, false); }
bool SipUserAgent::EnableForceInfoDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INFO, true); }
bool SipUserAgent::DisableForceInfoDTMF(int LineNo) { return ForceDtmfWay(LineNo, DTMF_WAY_INFO, false); }

bool SipUserAgent::SetDTMFVolume(int Volume)
{
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    // 0..255 becomes an amplitude of 0..0.5 in ApplyGains: 255 gives 0.5, and 128 about 0.25.
    nDtmfVolume = Volume;
    ApplyGains();
    return Ok();
}

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------

float SipUserAgent::MicGain() const
{
    // Example: volume 130 gives 1.0, 65 gives 0.5, and 255 with the boost gives about 7.85.
    if (bMicMute)
        return 0.0f;
    // 130 (the default slider position) is unity; the boost adds 12 dB.
    return float(nMicVolume) / 130.0f * (bMicBoost ? 4.0f : 1.0f);
}

float SipUserAgent::SpeakerGain() const
{
    return bSpkMute ? 0.0f : float(nSpkVolume) / 130.0f;
}

// Shared setter for flags, always successful; gains are pushed to the lines again even for flags
// that do not touch them.
bool SipUserAgent::SetSetting(bool &bSetting, bool bValue)
{
    bSetting = bValue;
    ApplyGains();
    return Ok();
}

void SipUserAgent::ApplyGains()
{
    // A held line's microphone gain is 0. The echo and noise flag becomes a noise gate here, while
    // echo cancellation itself is fixed when the audio starts.
    for (TLine &line : vLines) {
        if (!line.pAudio)
            continue;
        line.pAudio->SetMicGain(line.bHold ? 0.0f : MicGain());
        line.pAudio->SetSpeakerGain(SpeakerGain());
        line.pAudio->SetNoiseGate(bEchoNoise);
        line.pAudio->SetDtmfAmplitude(float(nDtmfVolume) / 255.0f * 0.5f);
    }
}

bool SipUserAgent::MuteMic(bool Mute) { return SetSetting(bMicMute, Mute); }

bool SipUserAgent::MuteSpk(bool Mute) { return SetSetting(bSpkMute, Mute); }

bool SipUserAgent::SetMicVolume(int Volume)
{
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    nMicVolume = Volume;
    ApplyGains();
    return Ok();
}

bool SipUserAgent::SetSpkVolume(int Volume)
{
    if (Volume < 0 || Volume > 255)
        return Fail(SIPUA_INVALID_VALUE);
    nSpkVolume = Volume;
    ApplyGains();
    return Ok();
}

bool SipUserAgent::EnableDonotDisturb() { return SetSetting(bDoNotDisturb, true); }

bool SipUserAgent::DisableDonotDisturb() { return SetSetting(bDoNotDisturb, false); }

void SipUserAgent::ReloadCardsWhenIdle()
{
    // Cards come and go (headsets); rescan at most every three seconds and only
    // while no call or local sound holds one.
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    // Local playback also holds a card, so it blocks the rescan.
    if (nNow - nCardsLoadedMs < 3000 || pPlayer->IsActive())
        return;
    for (const TLine &line : vLines)
        if (line.pAudio && line.pAudio->IsRunning())
            return;
    // Skipped while any line streams; the counts then come from the previous scan.
    pMedia->ReloadCards();
    nCardsLoadedMs = nNow;
}

int SipUserAgent::GetAudioInDevTotal()
{
    ReloadCardsWhenIdle();
    nLastError = 0;
    return pMedia->CaptureNames().size();
}

int SipUserAgent::GetAudioOutDevTotal()
{
    ReloadCardsWhenIdle();
    nLastError = 0;
    return pMedia->PlaybackNames().size();
}

QString SipUserAgent::CardNameAt(const QStringList &names, int DeviceId, int nFailCode)
{
    // An out-of-range index gives an empty name and sets the error code.
    if (DeviceId < 0 || DeviceId >= names.size()) {
        Fail(nFailCode);
        return QString();
    }
    nLastError = 0;
    return names[DeviceId];
}

QString SipUserAgent::GetAudioInDevName(int DeviceId)
{
    return CardNameAt(pMedia->CaptureNames(), DeviceId, SIPUA_MIC_UNUSABLE);
}

QString SipUserAgent::GetAudioOutDevName(int DeviceId)
{
    return CardNameAt(pMedia->PlaybackNames(), DeviceId, SIPUA_SPK_UNUSABLE);
}

// ---------------------------------------------------------------------------
// Recording: into a private file first, copied out by SaveRecordingToWaveFile.
// ---------------------------------------------------------------------------

bool SipUserAgent::ResetRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    // Stops a running recording and deletes its temporary file, so the line can record afresh.
    TLine &line = vLines[size_t(LineNo)];
    if (line.bRecording)
        line.pAudio->StopRecording();
    if (!line.sRecordTemp.isEmpty())
        QFile::remove(line.sRecordTemp);
    line.sRecordTemp.clear();
    line.bRecording = false;
    line.bRecordReady = false;
    return Ok();
}

bool SipUserAgent::IsRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    nLastError = 0;
    return vLines[size_t(LineNo)].bRecording;
}

bool SipUserAgent::StartRecording(int LineNo, int RecordVoice, bool RecordCompress)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    // Only the mixed, uncompressed recording of both sides exists here.
    if (RecordVoice != 2 || RecordCompress)
        return Fail(SIPUA_INVALID_VALUE);
    ResetRecording(LineNo);
    // Each start records into a new temporary file named by process id, line and a running
    // counter, so neither lines nor successive recordings share a file. Example:
    // nuo-rec-4242-1-3.wav.
    line.sRecordTemp = QDir::temp().filePath(QStringLiteral("nuo-rec-%1-%2-%3.wav")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(LineNo)
                                                 .arg(++nRecordCounter));
    if (!line.pAudio->StartRecording(line.sRecordTemp))
        return Fail(SIPUA_RECORDING_INIT);
    line.bRecording = true;
    return Ok();
}

bool SipUserAgent::StopRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bRecording)
        return Ok();
    line.pAudio->StopRecording();
    line.bRecording = false;
    // The call may have ended (and closed the file) before this stop.
    line.bRecordReady = !line.sRecordTemp.isEmpty() && QFile(line.sRecordTemp).size() > 44;
    return Ok();
}

bool SipUserAgent::SaveRecordingToWaveFile(int LineNo, const QString &FileName)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    // A recording still running is stopped first. The temporary file is kept after the copy, so it
    // can be saved again until ResetRecording or the shutdown.
    if (line.bRecording)
        StopRecording(LineNo);
    if (!line.bRecordReady)
        return Fail(SIPUA_RECORDING_INIT);
    if (FileName.trimmed().isEmpty())
        return Fail(SIPUA_CANNOT_OPEN_WAV);
    // Removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(FileName);
    if (!QFile::copy(line.sRecordTemp, FileName))
        return Fail(SIPUA_WAV_WRITE);
    // Owner read-write, group and others read-only.
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    return Ok();
}

// ---------------------------------------------------------------------------
// Local player
// ---------------------------------------------------------------------------

bool SipUserAgent::PlayerIsActive()
{
    nLastError = 0;
    return pPlayer->IsActive();
}

bool SipUserAgent::PlayerSetDevice(int DeviceId)
{
    // -1 is accepted without a card check; any other id must name an existing playback card.
    if (DeviceId < -1 || (DeviceId >= 0 && !pMedia->PlaybackCard(DeviceId)))
        return Fail(SIPUA_SPK_UNUSABLE);
    nPlayerDevice = DeviceId;
    return Ok();
}

bool SipUserAgent::PlayerSetVolume(int Volume)
{
    if (Volume < 0 || Volume > 100)
        return Fail(SIPUA_INVALID_VALUE);
    nPlayerVolume = Volume;
    // 0..100 becomes a gain of 0..1.
    pPlayer->SetGain(float(Volume) / 100.0f);
    return Ok();
}

bool SipUserAgent::PlayerPlay(const QString &FileName)
{
    // Each player outcome maps to its own error; any other value fails as a read error.
    switch (pPlayer->Play(FileName, pMedia->PlaybackCard(nPlayerDevice),
                          float(nPlayerVolume) / 100.0f)) {
    case SipWavPlayer::PLAY_OK: return Ok();
    case SipWavPlayer::PLAY_NO_CARD: return Fail(SIPUA_SPK_UNUSABLE);
    case SipWavPlayer::PLAY_CANNOT_OPEN: return Fail(SIPUA_WAV_READ);
    case SipWavPlayer::PLAY_CANNOT_START: return Fail(SIPUA_SPK_NOT_OPEN);
    }
    return Fail(SIPUA_WAV_READ);
}

bool SipUserAgent::PlayerStop()
{
    pPlayer->Stop();
    return Ok();
}

// ---------------------------------------------------------------------------
// Media of a call
// ---------------------------------------------------------------------------

void SipUserAgent::StartAudio(int LineNo)
{
    TLine &line = vLines[size_t(LineNo)];
    // Needs both the local and the remote SDP. It is called on every call state and whenever the
    // key-tone way changes.
    if (line.tState == LINE_IDLE || line.localSdp.isEmpty() || line.remoteSdp.isEmpty())
        return;
    const TSdpAudio local = ParseSdpAudio(line.localSdp);
    const TSdpAudio remote = ParseSdpAudio(line.remoteSdp);
    TAudioStartParams params;
    params.codec = ChooseSendCodec(local, remote);
    params.sRemoteIP = remote.sAddress;
    params.nRemotePort = remote.nPort;
    // The telephone-event payload is used only when both sides list it; the type number comes from
    // the remote side.
    if (const TSdpPayload *pEvent = remote.Find(QStringLiteral("telephone-event")))
        if (local.Find(QStringLiteral("telephone-event")))
            params.nTelephoneEvent = pEvent->nType;
    // RFC 2833 is sent unless in-band is forced; forcing INFO leaves it on.
    params.bSendRfc2833 = line.tDtmfWay != DTMF_WAY_INBAND;
    params.bEchoCancel = bEchoNoise;
    params.bAutoGain = bAGC;
    if (bUseSoundDevice) {
        params.pCapture = pMedia->CaptureCard(line.nInputDevice);
        params.pPlayback = pMedia->PlaybackCard(line.nOutputDevice);
    }
    // Restart only when what the audio depends on changed (a re-INVITE that only
    // holds keeps the stream).
    const QString sKey = QStringLiteral("%1:%2/%3/%4/%5/%6")
                             .arg(params.sRemoteIP)
                             .arg(params.nRemotePort)
                             .arg(params.codec.nType)
                             .arg(params.nTelephoneEvent)
                             .arg(params.bSendRfc2833)
                             .arg(params.bEchoCancel);
    // Example: a hold re-INVITE keeps the address, port and codec, so the key matches and the
    // stream runs on.
    if (line.pAudio->IsRunning() && sKey == line.sAudioKey)
        return;
    if (line.pAudio->IsRunning())
        line.pAudio->Stop();
    // Cleared so that a failed start below leaves no key, and the next call state tries again.
    line.sAudioKey.clear();
    // No common codec, or a port of 0 (a refused or disabled stream).
    if (params.codec.nType < 0 || params.nRemotePort <= 0) {
        Log(QStringLiteral("Line %1: no usable audio in the negotiated session").arg(LineNo),
            LOG_WARNING);
        return;
    }
    if (!line.pAudio->Start(params)) {
        Log(QStringLiteral("Error: line %1 audio could not start (%2)")
                .arg(LineNo)
                .arg(params.codec.sName),
            LOG_ERROR);
        return;
    }
    // The key is recorded only after a successful start.
    line.sAudioKey = sKey;
    ApplyGains();
}

void SipUserAgent::Pump()
{
    if (!bGlibRoot && pRoot)
        su_root_step(pRoot, 0);
    // Media events first, then each line's audio step; the key tones the stream detected are
    // raised one digit at a time.
    pMedia->PumpEvents();
    for (size_t i = 0; i < vLines.size(); ++i) {
        if (!vLines[i].pAudio)
            continue;
        vLines[i].pAudio->Iterate();
        const QString sDigits = vLines[i].pAudio->TakeDigits();
        for (const QChar c : sDigits) {
            // A listener can shut the stack down and clear vLines inside Raise, so the size is
            // checked again before each raise.
            if (i >= vLines.size())
                break;  // a listener tore the stack down
            Raise(OnDTMFDigit, int(i), QString(c));
        }
    }
    // The player's end of playback is raised from here, on the pump's thread.
    if (pPlayer->TakeEnded())
        Raise(OnPlayerDeactivate);
}

// ---------------------------------------------------------------------------
// NUA events
// ---------------------------------------------------------------------------

void SipUserAgent::HandleEvent(int nEvent, int nStatus, const char *pPhrase, nua_t *pEventNua,
                               nua_handle_t *nh, const sip_t *sip, void *pTags)
{
    // Sofia runs on the thread whose GLib context it is attached to: ours.
    Q_ASSERT(QThread::currentThread() == pPumpTimer->thread());
    tagi_t *tags = static_cast<tagi_t *>(pTags);
    Log(QStringLiteral("%1 %2 %3").arg(QLatin1String(nua_event_name(nua_event_t(nEvent)))).arg(nStatus).arg(Str(pPhrase)),
        LOG_INTENSIVE);
    // Events of stacks being shut down land here, since pNua is already null or belongs to a new
    // stack.
    if (pEventNua != pNua) {
        // A stack being shut down: only its end matters.
        if (nEvent == nua_r_shutdown && nStatus >= 200 && vDyingStacks.contains(pEventNua) &&
            !vDeadStacks.contains(pEventNua)) {
            // Counted as dead once; ReapStacks is deferred to the next loop turn, so nua_destroy
            // runs outside this callback.
            vDeadStacks << pEventNua;
            // Destroying from inside its own callback is not allowed: defer.
            QTimer::singleShot(0, pPumpTimer, [this] { ReapStacks(); });
            // The shutdown wait ends as soon as every dying stack has finished.
            if (pShutdownLoop && vDeadStacks.size() == vDyingStacks.size())
                pShutdownLoop->quit();
        }
        return;
    }
    // While the depth is above zero, DestroyDyingStacks and ReapStacks do nothing and UnInitialize
    // does not wait. The guard lowers it on every exit, exceptions included.
    ++nCallbackDepth;
    struct TDepth {
        int &n;
        ~TDepth() { --n; }
    } depth{nCallbackDepth};

    switch (nEvent) {
    case nua_r_register:
        OnRegisterResponse(false, nStatus, pPhrase, nh, sip);
        break;
    case nua_r_unregister:
        OnRegisterResponse(true, nStatus, pPhrase, nh, sip);
        break;
    case nua_r_invite:
        OnInviteResponse(nStatus, pPhrase, nh, sip);
        break;
    case nua_i_invite:
        OnIncomingInvite(nh, sip);
        break;
    case nua_i_state:
        OnCallState(nh, tags);
        break;
    case nua_i_cancel: {
        // A CANCEL of a pending call turns its handle into a ghost until the terminated state and
        // tells the console the ringing stopped; a CANCEL of anything else changes nothing.
        const int nIndex = IncomingOf(nh);
        if (nIndex >= 0) {
            const TIncoming call = vIncoming.takeAt(nIndex);
            vGhosts.insert(nh, TGhost{-1, 0});
            Raise(OnIncomingCallRingingStop, call.sCallId);
        }
        break;
    }
    case nua_i_notify:
        OnIncomingNotify(nStatus, pEventNua, nh, sip);
        break;
    case nua_i_info:
        OnIncomingInfo(nh, sip);
        break;
    case nua_r_refer: {
        const int nLine = LineOf(nh);
        // Provisional answers are ignored, and so is a REFER of a handle no line holds any more.
        if (nLine < 0 || nStatus < 200)
            break;
        TLine &line = vLines[size_t(nLine)];
        // A post-increment, so two digest rounds are tried and a third challenge counts as a
        // failure.
        if ((nStatus == 401 || nStatus == 407) && sip && line.nAuthTries++ < 2) {
            Authenticate(nh, sip);
            break;
        }
        // A 2xx says only that the REFER was accepted; its outcome comes by NOTIFY.
        if (nStatus >= 300) {
            if (nh == nhJoinRefer)
                FinishJoin();
            Raise(OnFailToTransfer, nLine, nStatus, Str(pPhrase));
        }
        break;
    }
    case nua_r_info: {
        // A challenged INFO is retried at most twice, and other answers are ignored.
        const int nLine = LineOf(nh);
        if (nLine >= 0 && (nStatus == 401 || nStatus == 407) && sip &&
            vLines[size_t(nLine)].nAuthTries++ < 2)
            Authenticate(nh, sip);
        break;
    }
    case nua_r_options:
        break;
    case nua_r_shutdown:
        break;
    case nua_i_options:
    case nua_i_message:
    case nua_i_subscribe:
    case nua_i_publish:
    case nua_i_method:
    case nua_i_update:
    case nua_i_prack:
    case nua_i_ack:
    case nua_i_bye:
    case nua_i_chat:
    case nua_i_terminated:
    case nua_i_error:
    case nua_i_fork:
    // Frees only handles of incoming requests that nothing tracks; BYE, ACK, PRACK and UPDATE
    // belong to an existing dialog, so they are left alone.
    default:
        // Requests of handles NUA made for us and nobody keeps: free them.
        if (nh && nua_event_is_incoming_request(nua_event_t(nEvent)) && nEvent != nua_i_bye &&
            nEvent != nua_i_ack && nEvent != nua_i_prack && nEvent != nua_i_update &&
            !IsOurHandle(nh))
            nua_handle_destroy(nh);
        break;
    }
}

void SipUserAgent::RaiseFinalResponse(int LineNo, int nStatus, const QString &sPhrase)
{
    // Maps a final failure status to its class event, and below 300 nothing is raised. Example:
    // 486 raises OnRequestFailureResponse, and 603 raises OnGeneralFailureResponse.
    if (nStatus >= 600)
        Raise(OnGeneralFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 500)
        Raise(OnServerFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 400)
        Raise(OnRequestFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 300)
        Raise(OnRedirectionResponse, LineNo, nStatus, sPhrase);
}

void SipUserAgent::OnInviteResponse(int nStatus, const char *pPhrase, nua_handle_t *nh,
                                    const sip_t *sip)
{
    const QString sPhrase = Str(pPhrase);
    const int nLine = LineOf(nh);
    // A ghost's answer reports only a failure, and only for the line it came from; the ghost stays
    // until its terminated state.
    if (nLine < 0) {
        auto it = vGhosts.find(nh);
        if (it == vGhosts.end())
            return;
        // The answer to an INVITE we already gave up (our CANCEL: 487).
        if (nStatus >= 300 && it->nLine >= 0)
            RaiseFinalResponse(it->nLine, nStatus, sPhrase);
        return;
    }
    TLine &line = vLines[size_t(nLine)];
    // Initial INVITEs and re-INVITEs are both retried after a challenge, at most twice.
    if ((nStatus == 401 || nStatus == 407) && sip && line.nAuthTries < 2) {
        ++line.nAuthTries;
        Authenticate(nh, sip);
        return;
    }
    if (line.tState != LINE_CALLING)
        return;  // a re-INVITE (hold) answer: the call goes on either way
    if (nStatus >= 100 && nStatus < 200) {
        // 100 Trying is not passed on; 180 and 183 are.
        if (nStatus > 100)
            Raise(OnProvisionalResponse, nLine, nStatus, sPhrase);
        return;
    }
    if (nStatus < 300)
        return;  // connected is told by the call state
    Log(QStringLiteral("Line %1 call failed: %2 %3").arg(nLine).arg(nStatus).arg(sPhrase));
    // The line is freed before listeners hear of the failure, so they can dial on it again at
    // once; its handle becomes a ghost.
    ReleaseLine(nLine, true);
    RaiseFinalResponse(nLine, nStatus, sPhrase);
}

void SipUserAgent::OnIncomingInvite(nua_handle_t *nh, const sip_t *sip)
{
    // A re-INVITE of one of our calls, which NUA answers itself.
    if (LineOf(nh) >= 0)
        return;  // a re-INVITE of a call of ours: NUA answers it
    // The headers used below are missing: 400, and the handle becomes a ghost.
    if (!sip || !sip->sip_call_id || !sip->sip_from || !sip->sip_to) {
        nua_respond(nh, SIP_400_BAD_REQUEST, TAG_END());
        vGhosts.insert(nh, TGhost{-1, 0});
        return;
    }
    // Under do-not-disturb, or with 8 calls already pending, the call gets busy at once, so a 9th
    // pending call is refused.
    if (bDoNotDisturb || vIncoming.size() >= kMaxIncoming) {
        nua_respond(nh, SIP_486_BUSY_HERE, TAG_END());
        vGhosts.insert(nh, TGhost{-1, 0});
        return;
    }
    TIncoming call;
    call.nh = nh;
    call.sCallId = Str(sip->sip_call_id->i_id);
    const QString sDisplay = DisplayOf(sip->sip_from->a_display);
    const QString sUser = Str(sip->sip_from->a_url->url_user);
    const QString sFrom = UrlText(sip->sip_from->a_url);
    const QString sTo = UrlText(sip->sip_to->a_url);
    // Added before the raise, so AcceptCall or RejectCall inside the listener can find it.
    vIncoming << call;
    Log(QStringLiteral("Incoming call %1 from %2").arg(call.sCallId).arg(sFrom));
    Raise(OnIncomingCall, call.sCallId, sDisplay, sUser, sFrom, sTo);
    // The listener may have answered or refused it already.
    const int nIndex = IncomingOf(nh);
    // Also stops when the listener shut the stack down.
    if (nIndex < 0 || !pNua)
        return;
    nua_respond(nh, SIP_180_RINGING, TAG_END());
    // Marks that ringing started, so a later end of the call must raise the ringing-stop event.
    vIncoming[nIndex].bRinging = true;
    Raise(OnIncomingCallRingingStart, call.sCallId);
}

void SipUserAgent::OnCallState(nua_handle_t *nh, void *pTags)
{
    // Call states come for lines, pending calls and ghosts; each SDP text is taken from the tags
    // when present.
    tagi_t *tags = static_cast<tagi_t *>(pTags);
    int nState = nua_callstate_init;
    const char *pLocal = nullptr;
    const char *pRemote = nullptr;
    tl_gets(tags, NUTAG_CALLSTATE_REF(nState), SOATAG_LOCAL_SDP_STR_REF(pLocal),
            SOATAG_REMOTE_SDP_STR_REF(pRemote), TAG_END());
    const int nLine = LineOf(nh);
    if (nLine < 0) {
        const int nIncoming = IncomingOf(nh);
        // Stores the caller's offer for AcceptCall.
        if (nIncoming >= 0 && pRemote)
            vIncoming[nIncoming].remoteSdp = pRemote;
        if (nState == nua_callstate_ready && vGhosts.contains(nh)) {
            // A ghost reaching ready means the answer came after the call was given up, so it is
            // hung up.
            nua_bye(nh, TAG_END());  // answered just as we gave it up
        } else if (nState == nua_callstate_terminated) {
            const int nIndex = IncomingOf(nh);
            if (nIndex >= 0) {
                // The caller's transaction ended without a CANCEL (timeout, error).
                const TIncoming call = vIncoming.takeAt(nIndex);
                if (call.bRinging)
                    Raise(OnIncomingCallRingingStop, call.sCallId);
            }
            vGhosts.remove(nh);
            if (nh == nhJoinTarget)
                nhJoinTarget = nullptr;  // the PBX ended the replaced dialog itself
            if (nh == nhJoinRefer)
                nhJoinRefer = nullptr;
            // The registration and keep-alive handles are kept for reuse.
            if (nh != nhRegister && nh != nhKeepAlive)
                nua_handle_destroy(nh);
        }
        return;
    }
    TLine &line = vLines[size_t(nLine)];
    // Overwritten only when the tag is present, so the earlier offer or answer survives.
    if (pLocal)
        line.localSdp = pLocal;
    if (pRemote)
        line.remoteSdp = pRemote;
    switch (nState) {
    case nua_callstate_proceeding:
    case nua_callstate_early:
        // Early media (183 with SDP): the far end's ring-back or announcement.
        if (pRemote)
            StartAudio(nLine);
        break;
    case nua_callstate_ready: {
        // Runs on every ready, re-INVITEs included, so the audio restarts when needed;
        // OnSuccessToConnect is raised only on the first ready.
        StartAudio(nLine);
        if (line.tState == LINE_CONNECTED)
            break;
        line.tState = LINE_CONNECTED;
        const TSdpAudio remote = ParseSdpAudio(line.remoteSdp);
        Log(QStringLiteral("Line %1 connected, audio to %2:%3")
                .arg(nLine)
                .arg(remote.sAddress)
                .arg(remote.nPort));
        Raise(OnSuccessToConnect, nLine, remote.sAddress, remote.nPort);
        break;
    }
    case nua_callstate_terminated: {
        // A call still ringing out raises nothing here, since OnInviteResponse already told its
        // failure.
        const bool bWasAnswered = line.tState == LINE_ANSWERING || line.tState == LINE_CONNECTED;
        // Not ghosted, because the handle is destroyed just below.
        ReleaseLine(nLine, false);
        if (nh == nhJoinTarget)
            nhJoinTarget = nullptr;
        if (nh == nhJoinRefer)
            nhJoinRefer = nullptr;
        nua_handle_destroy(nh);
        if (bWasAnswered) {
            Log(QStringLiteral("Line %1 disconnected by the far end").arg(nLine));
            Raise(OnDisconnectCall, nLine);
        }
        break;
    }
    default:
        break;
    }
}

void SipUserAgent::OnIncomingNotify(int nStatus, nua_t *pEventNua, nua_handle_t *nh,
                                    const sip_t *sip)
{
    // A NOTIFY of event refer on a line reports transfer progress. Any other NOTIFY outside a
    // subscription is answered 200 and raised as voice mail or as raw text.
    const int nLine = LineOf(nh);
    const QByteArray event =
        sip && sip->sip_event && sip->sip_event->o_type ? QByteArray(sip->sip_event->o_type) : "";
    const QByteArray body =
        sip && sip->sip_payload ? QByteArray(sip->sip_payload->pl_data, int(sip->sip_payload->pl_len))
                                : QByteArray();
    if (nLine >= 0 && event.toLower() == "refer") {
        // Progress of our transfer: "SIP/2.0 200 OK" or a failure status.
        if (nStatus < 200)
            nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(pEventNua), TAG_END());
        // The answer goes out only while it is still a request (status below 200).
        const TSipFragStatus frag = ParseSipFrag(body);
        // A final sipfrag ends the join, so the held-back BYE to line B goes out.
        if (frag.bValid && frag.nStatusCode >= 200 && nh == nhJoinRefer)
            FinishJoin();
        if (frag.bValid && frag.nStatusCode >= 300)
            Raise(OnFailToTransfer, nLine, frag.nStatusCode, frag.sReasonPhrase);
        return;
    }
    if (nStatus >= 200)
        return;  // inside a subscription NUA keeps: answered already
    // Out of any subscription: we answer it, then tell its content.
    QString sRaw;
    // The raw text of the whole request, for OnMsgNOTIFY, is taken before the answer is sent.
    if (msg_t *pMsg = nua_current_request(pEventNua)) {
        su_home_t home[1] = {SU_HOME_INIT(home)};
        size_t nLen = 0;
        if (char *pText = msg_as_string(home, pMsg, nullptr, 0, &nLen))
            sRaw = QString::fromUtf8(pText, int(nLen));
        su_home_deinit(home);
    }
    nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(pEventNua), TAG_END());
    // A handle NUA made just for this NOTIFY is freed after the answer.
    if (!IsOurHandle(nh))
        nua_handle_destroy(nh);
    Log(QStringLiteral("NOTIFY received (event %1, %2 bytes)")
            .arg(QString::fromLatin1(event))
            .arg(sRaw.size()));
    // A message-summary that parses raises the voice-mail event instead of the raw one.
    if (event.toLower() == "message-summary") {
        const TMessageSummary summary = ParseMessageSummary(body);
        if (summary.bValid) {
            Raise(OnVoiceMailMsg, summary.bIsMsgWaiting, summary.nNewMsgCount,
                  summary.nOldMsgCount, summary.nNewUrgentMsgCount, summary.nOldUrgentMsgCount,
                  summary.sMsgAccount);
            return;
        }
    }
    Raise(OnMsgNOTIFY, sRaw);
}

void SipUserAgent::OnIncomingInfo(nua_handle_t *nh, const sip_t *sip)
{
    // Only INFOs on a line with a body count. The content type selects the parser, and a body that
    // holds no digit raises nothing.
    const int nLine = LineOf(nh);
    if (nLine < 0 || !sip || !sip->sip_payload)
        return;
    const QByteArray type =
        sip->sip_content_type && sip->sip_content_type->c_type ? sip->sip_content_type->c_type : "";
    const QString sDigit = ParseDtmfInfo(
        type, QByteArray(sip->sip_payload->pl_data, int(sip->sip_payload->pl_len)));
    if (!sDigit.isEmpty())
        Raise(OnDTMFDigit, nLine, sDigit);
}
