// Secure lines against the real Asterisk: registration over TLS checked
// against the test CA, a pinned self-signed certificate, refusals (wrong CA,
// wrong host name, wrong fingerprint) that send no REGISTER at all, calls
// both ways over TLS, and the time TLS costs against UDP.
#include <cstdio>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Catalogue.h"
#include "PbxFixture.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"

namespace
{

// UDP datagrams on loopback to and from one port, by size, read from a raw
// packet socket (root): a 20 ms PCMU packet is 172 bytes as RTP and 182 as
// SRTP (a 10-byte authentication tag).
class LoopbackUdpCapture
{
public:
    explicit LoopbackUdpCapture(int port) : m_port(port)
    {
        m_fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK, htons(ETH_P_IP));
    }
    ~LoopbackUdpCapture()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    // Reads what arrived; call it often (the socket's buffer is finite).
    void drain()
    {
        unsigned char buf[2048];
        sockaddr_ll from{};
        socklen_t len = sizeof from;
        ssize_t n;
        while ((n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len)) > 0) {
            len = sizeof from;
            if (from.sll_pkttype == PACKET_OUTGOING || n < int(sizeof(iphdr) + sizeof(udphdr)))
                continue;  // loopback shows each packet twice
            const auto *ip = reinterpret_cast<const iphdr *>(buf);
            if (ip->protocol != IPPROTO_UDP)
                continue;
            const auto *udp = reinterpret_cast<const udphdr *>(buf + ip->ihl * 4);
            const int size = ntohs(udp->len) - int(sizeof(udphdr));
            if (ntohs(udp->source) == m_port)
                m_sent[size]++;
            else if (ntohs(udp->dest) == m_port)
                m_received[size]++;
        }
    }
    QMap<int, int> sent() const { return m_sent; }          // size -> packets
    QMap<int, int> received() const { return m_received; }

private:
    int m_fd = -1;
    int m_port;
    QMap<int, int> m_sent, m_received;
};

std::string Sizes(const QMap<int, int> &sizes)
{
    QStringList v;
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        v << QStringLiteral("%1 bytes x%2").arg(it.key()).arg(it.value());
    return v.join(QStringLiteral(", ")).toStdString();
}

void Figure(const char *what, qint64 ms)
{
    std::printf("[ FIGURE   ] %s: %lld ms\n", what, static_cast<long long>(ms));
    std::fflush(stdout);
}

class PbxSecureTest : public PbxTest
{
protected:
    // The console as 2003 (plain RTP) over TLS to the PBX's TLS port.
    std::function<void(TConfigInfo &)> overTls(const QString &account = QStringLiteral("2003"))
    {
        const QString port = m_pbx->value(QStringLiteral("tls_port"));
        const QString ca = m_pbx->value(QStringLiteral("tls_ca"));
        return [account, port, ca](TConfigInfo &cfg) {
            cfg.sUserName = account;
            cfg.sAuthLogin = account;
            cfg.sAuthPassword = QStringLiteral("pw") + account;
            cfg.sSIPProxy1 = QStringLiteral("127.0.0.1:") + port;
            cfg.sSIPTransport = QStringLiteral("TLS");
            cfg.sTLSCAFile = ca;
            cfg.bLogSIPAct = true;
        };
    }
    // The body of the last INVITE to number the PBX received (its SIP logger
    // is on), as it was sent: the PBX's logger shows TLS traffic decrypted.
    QString lastInviteTo(const QString &number)
    {
        const QString log = asteriskLog();
        const int start = log.lastIndexOf(QStringLiteral("INVITE sip:") + number + QLatin1Char('@'));
        if (start < 0)
            return QString();
        const int end = log.indexOf(QStringLiteral("<--- "), start);
        return log.mid(start, end < 0 ? -1 : end - start);
    }
    // REGISTER requests the PBX has received so far (its SIP logger is on).
    int registersSeen() { return asteriskLog().count(QStringLiteral("REGISTER sip:")); }
    bool registered(const QString &account)
    {
        return m_pbx->cli(QStringLiteral("pjsip show contacts"))
            .contains(account + QStringLiteral("/sip"));
    }
    // Dials number and waits for STATE_INCALL; the milliseconds it took, -1
    // when the call failed instead.
    qint64 callAndWait(const QString &number)
    {
        QElapsedTimer timer;
        timer.start();
        if (!TelephonyController::Dial(number))
            return -1;
        WaitUntil(
            [&] {
                const TVaxSIPState_OPT s = state();
                return s == STATE_INCALL || s == STATE_DIAL_ERROR || s == STATE_DIAL_BUSY ||
                       s == STATE_DIAL_NOANSWER;
            },
            15000);
        return state() == STATE_INCALL ? timer.elapsed() : -1;
    }
};

TEST_F(PbxSecureTest, RegistersOverTlsCheckedAgainstTheTestCa)
{
    ASSERT_GE(startConsole(overTls()), 0) << report();
    EXPECT_TRUE(registered(QStringLiteral("2003")))
        << m_pbx->cli(QStringLiteral("pjsip show contacts")).toStdString();
    // The PBX holds a TLS contact: its requests come back on this connection.
    EXPECT_TRUE(m_pbx->cli(QStringLiteral("pjsip show contacts"))
                    .contains(QStringLiteral("transport=tls"), Qt::CaseInsensitive))
        << m_pbx->cli(QStringLiteral("pjsip show contacts")).toStdString();
    EXPECT_TRUE(m_presenter.vBoxes.isEmpty()) << m_presenter.vBoxes.join('\n').toStdString();
    EXPECT_TRUE(consoleLog().contains(QStringLiteral("TLS certificate of 127.0.0.1:")))
        << consoleLog().toStdString();
}

TEST_F(PbxSecureTest, RegistersWithAPinnedSelfSignedCertificate)
{
    const QString port = m_pbx->value(QStringLiteral("tls_pinned_port"));
    const QString pin = m_pbx->value(QStringLiteral("tls_pinned_fingerprint"));
    ASSERT_FALSE(pin.isEmpty());
    ASSERT_GE(startConsole([&, tls = overTls()](TConfigInfo &cfg) {
                  tls(cfg);
                  cfg.sSIPProxy1 = QStringLiteral("127.0.0.1:") + port;
                  cfg.sTLSCAFile.clear();
                  cfg.sTLSFingerprint = pin.toLower().remove(QLatin1Char(':'));
              }),
              0)
        << report();
    EXPECT_TRUE(registered(QStringLiteral("2003")));
}

// Each bad certificate is refused before anything is sent: one message
// naming the reason, a log line, no REGISTER over TLS or any other transport.
TEST_F(PbxSecureTest, BadCertificatesAreRefusedWithTheirReasonAndNoRegister)
{
    const QString zeros = QStringLiteral("00").repeated(32);
    struct TCase {
        const char *name;
        std::function<void(TConfigInfo &)> change;
        const char *reason;  // in the message (English)
    };
    const QString otherCa = m_pbx->value(QStringLiteral("tls_other_ca"));
    const QString pinnedPort = m_pbx->value(QStringLiteral("tls_pinned_port"));
    const QString tlsPort = m_pbx->value(QStringLiteral("tls_port"));
    const TCase cases[] = {
        {"wrong CA", [&](TConfigInfo &cfg) { cfg.sTLSCAFile = otherCa; }, "unknown CA"},
        {"system store only", [&](TConfigInfo &cfg) { cfg.sTLSCAFile.clear(); }, "unknown CA"},
        // The certificate names 127.0.0.1 only.
        {"wrong host name",
         [&](TConfigInfo &cfg) { cfg.sSIPProxy1 = QStringLiteral("localhost:") + tlsPort; },
         "wrong name"},
        {"wrong fingerprint",
         [&](TConfigInfo &cfg) {
             cfg.sSIPProxy1 = QStringLiteral("127.0.0.1:") + pinnedPort;
             cfg.sTLSFingerprint = zeros;
         },
         "wrong fingerprint"},
    };
    m_pbx->cli(QStringLiteral("pjsip set logger on"));
    nLanguageIndex = 1;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = registersSeen();
        m_presenter.vBoxes.clear();
        EXPECT_LT(startConsole([&, tls = overTls()](TConfigInfo &cfg) {
                      tls(cfg);
                      c.change(cfg);
                      cfg.bLogSIPAct = false;
                  },
                               3000),
                  0);
        EXPECT_TRUE(WaitUntil([&] { return !m_presenter.vBoxes.isEmpty(); }, 10000));
        ASSERT_EQ(m_presenter.vBoxes.size(), 1) << m_presenter.vBoxes.join('\n').toStdString();
        EXPECT_TRUE(m_presenter.vBoxes[0].contains(QLatin1String(c.reason)))
            << m_presenter.vBoxes[0].toStdString();
        EXPECT_NE(state(), STATE_ONLINE);
        // The general log has it whatever the SIP log switch says.
        EXPECT_TRUE(consoleLog().contains(
            QStringLiteral("The secure connection to the SIP proxy was refused: ")))
            << consoleLog().toStdString();
        // Give a stray REGISTER time to arrive before counting.
        WaitUntil([] { return false; }, 500);
        EXPECT_EQ(registersSeen(), before) << asteriskLog().toStdString();
        EXPECT_FALSE(registered(QStringLiteral("2003")));
        TelephonyController::Destroy();
        m_ua.reset();
    }
    nLanguageIndex = 0;
}

TEST_F(PbxSecureTest, IncomingCallOverTlsRingsAndIsAnswered)
{
    ASSERT_GE(startConsole(overTls()), 0) << report();
    auto caller = startCaller(20002, QStringLiteral("2003"), 20000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitState(STATE_RINGING)) << report() << caller->Report().toStdString();
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.sNumber, QStringLiteral("20002"));
    ASSERT_TRUE(TelephonyController::Answer());
    ASSERT_TRUE(waitState(STATE_INCALL)) << report();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(state(), STATE_ONLINE);
    EXPECT_TRUE(caller->Finish(10000)) << caller->Report().toStdString();
}

// The PBX's NOTIFY commands come back on the registration's TLS connection.
TEST_F(PbxSecureTest, PjsipNotifyArrivesOverTls)
{
    QStringList notifies;
    TTelephonyHooks hooks;
    hooks.PushSIPMsgNotify = [&](const QString &msg, const QString &) { notifies << msg; };
    SetTelephonyHooks(hooks);
    ASSERT_GE(startConsole(overTls()), 0) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    ami.action("Action: PJSIPNotify\r\nActionID: n1\r\nEndpoint: 2003\r\n"
               "Variable: NuoCmnd=NuoConsoleDial\r\nVariable: NuoDest=5551234\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !notifies.isEmpty(); }, 10000))
        << ami.received().toStdString() << report();
    EXPECT_TRUE(notifies[0].contains(QStringLiteral("NuoDest: 5551234"))) << notifies[0].toStdString();
    EXPECT_TRUE(notifies[0].contains(QStringLiteral("SIP/2.0/TLS"))) << notifies[0].toStdString();
}

// 2002 requires SRTP: the console with mandatory SRTP calls the echo; the
// capture of its RTP port shows only SRTP-sized packets both ways.
TEST_F(PbxSecureTest, CallWithMandatorySrtpToTheEchoCarriesEncryptedAudioBothWays)
{
    ASSERT_GE(startConsole([tls = overTls(QStringLiteral("2002"))](TConfigInfo &cfg) {
                  tls(cfg);
                  cfg.sMediaEncryption = QStringLiteral("Mandatory");
              }),
              0)
        << report();
    LoopbackUdpCapture capture(MyConfigInfo.nRTPPort);
    ASSERT_TRUE(capture.isOpen()) << "no raw socket (root needed)";
    ASSERT_GE(callAndWait(QStringLiteral("600")), 0) << report() << asteriskLog().toStdString();
    EXPECT_TRUE(m_view.bCallEncrypted);
    // Wait for the packets, not a fixed time: a loaded machine sends late.
    WaitUntil([&] {
        capture.drain();
        return capture.sent().value(182) >= 50 && capture.received().value(182) >= 50;
    }, 10000);
    capture.drain();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_FALSE(m_view.bCallEncrypted);
    EXPECT_GE(capture.sent().value(182), 50) << Sizes(capture.sent());
    EXPECT_GE(capture.received().value(182), 50) << Sizes(capture.received());
    EXPECT_EQ(capture.sent().value(172), 0) << Sizes(capture.sent());
    EXPECT_EQ(capture.received().value(172), 0) << Sizes(capture.received());
}

// The far end decides with the setting over TLS: 2002 requires SRTP, 2003
// has plain RTP only (it ignores keys), 2004 takes SRTP when offered and plain
// RTP otherwise. Optional offers its key on the plain profile.
TEST_F(PbxSecureTest, MediaSettingAgainstWhatTheFarEndAccepts)
{
    struct TRow {
        const char *name;
        const char *account;
        const char *media;
        bool connects;
        bool encrypted;
    };
    const TRow rows[] = {
        {"off to a plain end", "2003", "Off", true, false},
        {"optional to a plain end", "2003", "Optional", true, false},
        {"optional to a lenient SRTP end", "2004", "Optional", true, true},
        // Asterisk takes keys offered on the plain profile even when strict.
        {"optional to a strict SRTP end", "2002", "Optional", true, true},
        {"mandatory to a strict SRTP end", "2002", "Mandatory", true, true},
        {"mandatory to a lenient SRTP end", "2004", "Mandatory", true, true},
        {"mandatory to a plain end", "2003", "Mandatory", false, false},
        {"off to a strict SRTP end", "2002", "Off", false, false},
        {"off to a lenient SRTP end", "2004", "Off", true, false},
    };
    m_pbx->cli(QStringLiteral("pjsip set logger on"));
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GE(startConsole([&, tls = overTls(QLatin1String(row.account))](TConfigInfo &cfg) {
                      tls(cfg);
                      cfg.sMediaEncryption = QLatin1String(row.media);
                  }),
                  0)
            << report();
        m_presenter.vBoxes.clear();
        const qint64 setUp = callAndWait(QStringLiteral("600"));
        EXPECT_EQ(setUp >= 0, row.connects) << report();
        // What we offered: a key unless off, the SRTP profile only when mandatory.
        const QString invite = lastInviteTo(QStringLiteral("600"));
        const QLatin1String media(row.media);
        EXPECT_EQ(invite.contains(QStringLiteral("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:")),
                  media != QLatin1String("Off"))
            << invite.toStdString();
        EXPECT_EQ(invite.contains(QStringLiteral(" RTP/SAVP ")), media == QLatin1String("Mandatory"))
            << invite.toStdString();
        // A call SRTP could not protect is refused with a message.
        const bool bRefusedForSrtp = !row.connects && QLatin1String(row.media) == "Mandatory";
        EXPECT_EQ(m_presenter.vBoxes.join('\n').contains(CatalogueText(Cat::SECURE_CALL_NOT_ENCRYPTED)),
                  bRefusedForSrtp)
            << m_presenter.vBoxes.join('\n').toStdString();
        EXPECT_EQ(m_ua->IsLineEncrypted(0), row.encrypted);
        EXPECT_EQ(m_view.bCallEncrypted, row.encrypted);
        if (setUp >= 0) {
            EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
        }
        TelephonyController::Destroy();
        m_ua.reset();
    }
}

// Figures: registration (start to STATE_ONLINE) and call set-up to the echo
// (dial to STATE_INCALL) over UDP, then over TLS, in the same run.
TEST_F(PbxSecureTest, RegistrationAndCallSetUpTimeOverTlsAgainstUdp)
{
    const qint64 udpRegister = startConsole();
    ASSERT_GE(udpRegister, 0) << report();
    const qint64 udpCall = callAndWait(QStringLiteral("600"));
    ASSERT_GE(udpCall, 0) << report();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    TelephonyController::Destroy();
    m_ua.reset();

    const qint64 tlsRegister = startConsole(overTls());
    ASSERT_GE(tlsRegister, 0) << report();
    const qint64 tlsCall = callAndWait(QStringLiteral("600"));
    ASSERT_GE(tlsCall, 0) << report();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    Figure("registration over UDP (start to STATE_ONLINE)", udpRegister);
    Figure("registration over TLS (start to STATE_ONLINE)", tlsRegister);
    Figure("call set-up to the echo over UDP (dial to STATE_INCALL)", udpCall);
    Figure("call set-up to the echo over TLS (dial to STATE_INCALL)", tlsCall);
}

}  // namespace
