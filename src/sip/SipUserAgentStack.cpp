// SipUserAgent: the Sofia-SIP stack's life cycle (root, NUA, shutdown) and the
// 20 ms pump that steps the media while there is any (and Sofia, always, when
// Qt runs no GLib loop).
#include "SipStackLog.h"
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "CloseCountdown.h"
#include "IpAddressText.h"
#include "Log.h"
#include "SipAudioLine.h"
#include "SipMediaEngine.h"
#include "SipWavPlayer.h"
#include "UdpPortProbe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/soa_tag.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_glib.h>
#include <sofia-sip/tport_tag.h>

#include <glib.h>
#include <malloc.h>

using namespace SipUa;

namespace {
// How long a join may take before our BYE on the replaced line goes anyway.
constexpr int kJoinGraceMs = 5000;
constexpr int kMaxLines = 8;
constexpr int kPumpIntervalMs = 20;
// Sofia keeps a finished call's transactions for 64 x T1 (32 s): the heap
// they leave behind is handed back to the system once they are gone.
constexpr int kSettledMs = 33000;
// A NOTIFY flood is over when no request was refused for this long.
constexpr int kFloodQuietMs = 2000;
// The longest wait for the answers to the BYEs and un-REGISTER of a shutdown.
constexpr int kShutdownWaitMs = 3000;

// The C callback of NUA: everything goes to the engine, no exception escapes.
void NuaCallback(nua_event_t event, int status, char const *phrase, nua_t *nua,
                 nua_magic_t *magic, nua_handle_t *nh, nua_hmagic_t *, sip_t const *sip,
                 tagi_t tags[])
{
    auto *pAgent = reinterpret_cast<SipUserAgent *>(magic);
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

std::unique_ptr<TSIPUserAgent> CreateSIPUserAgent()
{
    return std::make_unique<SipUserAgent>();
}

SipUserAgent::SipUserAgent()
{
    static const bool bSuReady = su_init() == 0;
    Q_UNUSED(bSuReady);
    // Before the libraries say anything: their lines belong in the SIP log.
    SipStackLog::Install();
    pMedia = std::make_unique<SipMediaEngine>();
    SipStackLog::ApplyConfiguredLevel();
    pPlayer = std::make_unique<SipWavPlayer>(*pMedia);
    nCardsLoadedMs = QDateTime::currentMSecsSinceEpoch();
    for (const int nCodec : {SIPUA_CODEC_G711ULAW, SIPUA_CODEC_G711ALAW, SIPUA_CODEC_GSM610,
                             SIPUA_CODEC_G729})
        vCodecs << CodecPayload(nCodec);

    // Sofia's callbacks reach this thread through the GLib context Qt runs on;
    // without a GLib dispatcher a timer steps Sofia's own loop instead.
    QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance();
    bGlibRoot = pDispatcher && pDispatcher->inherits("QEventDispatcherGlib");
    if (bGlibRoot) {
        pRoot = su_glib_root_create(nullptr);
        if (pRoot)
            g_source_attach(su_glib_root_gsource(pRoot), nullptr);
    } else {
        pRoot = su_root_create(nullptr);
    }
    if (pRoot)
        su_root_threading(pRoot, 0);

    pPumpTimer = new QTimer();
    pPumpTimer->setInterval(kPumpIntervalMs);
    QObject::connect(pPumpTimer, &QTimer::timeout, [this] { Pump(); });
    pTrimTimer = new QTimer();
    pTrimTimer->setSingleShot(true);
    pTrimTimer->setInterval(kSettledMs);
    QObject::connect(pTrimTimer, &QTimer::timeout, [] { malloc_trim(0); });
    UpdatePump();
    pKeepAliveTimer = new QTimer();
    QObject::connect(pKeepAliveTimer, &QTimer::timeout, [this] { SendKeepAlive(); });
    pJoinGraceTimer = new QTimer();
    pJoinGraceTimer->setSingleShot(true);
    pJoinGraceTimer->setInterval(kJoinGraceMs);
    QObject::connect(pJoinGraceTimer, &QTimer::timeout, [this] { FinishJoin(); });
    pFloodQuietTimer = new QTimer();
    pFloodQuietTimer->setSingleShot(true);
    pFloodQuietTimer->setInterval(kFloodQuietMs);
    QObject::connect(pFloodQuietTimer, &QTimer::timeout, [this] { EndNotifyFlood(); });
}

SipUserAgent::~SipUserAgent()
{
    // Events raised during the tear-down would reach half-destroyed listeners.
    ShutdownStack(true);
    delete pPumpTimer;
    delete pTrimTimer;
    delete pKeepAliveTimer;
    delete pJoinGraceTimer;
    delete pFloodQuietTimer;
    pPlayer.reset();
    vLines.clear();
    if (vDyingStacks.isEmpty() && pRoot) {
        su_root_destroy(pRoot);
    }
    // A stack still shutting down keeps its root: both live until the process ends.
}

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
    if (TotalLine < 1 || TotalLine > kMaxLines || ListenPort <= 0 || ListenPort > 65535 ||
        UserName.trimmed().isEmpty())
        return Fail(SIPUA_INVALID_VALUE);
    sProxy = SIPProxy.trimmed();
    QString sBindIP = BindToListenIP ? ListenIP.trimmed() : QString();
    // A PBX on this very machine is reached over loopback: listen there, and
    // give that address in Via, Contact and SDP, or the PBX would answer to
    // an outside interface.
    if (sBindIP.isEmpty() && IsLoopbackAddress(HostOfProxy()))
        sBindIP = QStringLiteral("127.0.0.1");
    const int nTransport = tSecurity.nTransport;
    if (nTransport == SIPUA_TRANSPORT_UDP && !CanBindUdp(sBindIP, ListenPort))
        return Fail(SIPUA_CANNOT_OPEN_PORT);
    // The log settings may have changed since the engine was made.
    SipStackLog::ApplyConfiguredLevel();

    bBindListenIP = !sBindIP.isEmpty();
    sListenIP = sBindIP;
    nListenPort = ListenPort;
    sUserName = UserName.trimmed();
    sLogin = Login.trimmed().isEmpty() ? sUserName : Login.trimmed();
    sPassword = LoginPwd;
    sDisplayName = DisplayName;
    sDomain = DomainRealm.trimmed().isEmpty() ? HostOfProxy() : DomainRealm.trimmed();
    sOutboundProxy = SIPOutBoundProxy.trimmed();
    bUseSoundDevice = UseSoundDevice;

    QString sDisplay = sDisplayName;
    sDisplay.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    sDisplay.replace(QLatin1String("\""), QLatin1String("\\\""));
    const QByteArray from =
        (sDisplay.isEmpty() ? QString() : QLatin1Char('"') + sDisplay + QStringLiteral("\" "))
            .toUtf8() +
        "<" + AccountUri().toUtf8() + ">";
    // Only the transport chosen listens: nothing goes out another way.
    const QByteArray host = bBindListenIP ? sListenIP.toLatin1() : QByteArray("*");
    const QByteArray port = QByteArray::number(ListenPort);
    const QByteArray url = nTransport == SIPUA_TRANSPORT_TLS   ? "sips:" + host + ":" + port
                           : nTransport == SIPUA_TRANSPORT_TCP ? "sip:" + host + ":" + port + ";transport=tcp"
                                                               : "sip:" + host + ":" + port + ";transport=udp";
    if (nTransport == SIPUA_TRANSPORT_TLS && !PrepareCertificateFolder())
        return Fail(SIPUA_CANNOT_INIT_TASK);
    const QByteArray certDir = nTransport == SIPUA_TRANSPORT_TLS ? CertificateFolder() : QByteArray();
    const QByteArray user = sUserName.toUtf8();
    const QByteArray display = sDisplayName.toUtf8();
    const QByteArray agent = sUserAgentName.toUtf8();
    // Over TCP and TLS every request goes through the proxy on that transport.
    const QByteArray outbound =
        !sOutboundProxy.isEmpty()
            ? (sOutboundProxy.startsWith(QLatin1String("sip")) ? QByteArray() : QByteArray("sip:")) +
                  sOutboundProxy.toUtf8()
        : nTransport != SIPUA_TRANSPORT_UDP && !sProxy.isEmpty() ? ProxyUri()
                                                                : QByteArray();
    const QByteArray address = bBindListenIP ? sListenIP.toLatin1() : QByteArray();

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
        TAG_IF(nSipTos >= 0, TPTAG_TOS(nSipTos)),
        // The stack verifies the proxy's chain itself too (it gives no reason:
        // our own check before each REGISTER does).
        TAG_IF(!certDir.isEmpty(), TPTAG_CERTIFICATE(certDir.constData())),
        TAG_IF(!certDir.isEmpty(), TPTAG_TLS_VERIFY_POLICY(TPTLS_VERIFY_OUT)), TAG_NULL());
    if (!pNua) {
        Log(QStringLiteral("Error: the SIP stack could not listen on ") + QString::fromLatin1(url),
            LOG_ERROR);
        return Fail(SIPUA_CANNOT_OPEN_PORT);
    }
    vLines.clear();
    vLines.resize(size_t(TotalLine));
    for (TLine &line : vLines)
        line.pAudio = std::make_unique<SipAudioLine>(*pMedia);
    Log(QStringLiteral("SIP stack listening on ") + QString::fromLatin1(url), LOG_NOTICE);
    return Ok();
}

bool SipUserAgent::UnInitialize()
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    ShutdownStack(nCallbackDepth == 0);
    return Ok();
}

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
    if (!pNua) {
        if (bWait)
            DestroyDyingStacks();
        return;
    }
    // NUA hangs up, un-registers and closes its sockets; handles die with it.
    nua_t *pOld = pNua;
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

void SipUserAgent::DestroyDyingStacks()
{
    if (vDyingStacks.isEmpty() || nCallbackDepth > 0)
        return;
    // Wait for the un-REGISTER and BYEs to be answered: three seconds at
    // most, and never past the close countdown (a dead PBX answers nothing;
    // a stack still shutting down then lives until the process ends).
    const int nWaitMs = WithinCloseCountdown(kShutdownWaitMs);
    if (!QCoreApplication::instance()) {
        for (int i = 0; i < nWaitMs / 10 && vDeadStacks.size() < vDyingStacks.size(); ++i)
            su_root_step(pRoot, 10);
        ReapStacks();
        return;
    }
    if (vDeadStacks.size() < vDyingStacks.size() && nWaitMs > 0) {
        QEventLoop loop;
        pShutdownLoop = &loop;
        QTimer::singleShot(nWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        pShutdownLoop = nullptr;
    }
    ReapStacks();
}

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
    sUserAgentName = UserAgentName;
    if (pNua) {
        const QByteArray agent = sUserAgentName.toUtf8();
        nua_set_params(pNua, SIPTAG_USER_AGENT_STR(agent.constData()), TAG_END());
    }
    return Ok();
}

void SipUserAgent::Pump()
{
    if (!bGlibRoot && pRoot)
        su_root_step(pRoot, 0);
    pMedia->PumpEvents();
    for (size_t i = 0; i < vLines.size(); ++i) {
        if (!vLines[i].pAudio)
            continue;
        vLines[i].pAudio->Iterate();
        const QString sDigits = vLines[i].pAudio->TakeDigits();
        for (const QChar c : sDigits) {
            if (i >= vLines.size())
                break;  // a listener tore the stack down
            Raise(OnDTMFDigit, int(i), QString(c));
        }
    }
    pPlayer->Iterate();
    if (pPlayer->TakeEnded())
        Raise(OnPlayerDeactivate);
    UpdatePump();
}

bool SipUserAgent::IsPumping() const
{
    return pPumpTimer->isActive();
}

bool SipUserAgent::PumpNeeded() const
{
    if (!bGlibRoot || pPlayer->IsActive() || pMedia->Teardowns().IsBusy())
        return true;
    for (const TLine &line : vLines) {
        if (line.pAudio && line.pAudio->NeedsIterate())
            return true;
    }
    return false;
}

void SipUserAgent::UpdatePump()
{
    // An idle engine wakes nobody: the pump runs only while a call's audio,
    // a sound or a teardown needs it.
    const bool bNeeded = PumpNeeded();
    if (bNeeded && !pPumpTimer->isActive())
        pPumpTimer->start();
    else if (!bNeeded && pPumpTimer->isActive()) {
        pPumpTimer->stop();
        // A call or a sound just ended: memory is given back once it settles.
        pTrimTimer->start();
    }
}
