// The proxy's certificate, checked with OpenSSL on a plain blocking socket.
#include "SipTlsCheck.h"

#include "IpAddressText.h"

#include <memory>

#include <netdb.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <fcntl.h>

namespace {

// Owns a file descriptor and closes it when the scope ends; setting n back to -1 hands the
// descriptor on without closing it, as ConnectTcp does on success.
struct TFd {
    int n = -1;
    ~TFd()
    {
        if (n >= 0)
            ::close(n);
    }
};

// Deleter that lets std::unique_ptr release an OpenSSL object through that library's own free
// function; each alias below pairs one OpenSSL type with its matching free function.
template <typename T, void (*Free)(T *)>
struct TOsslFree {
    void operator()(T *p) const { Free(p); }
};
using TCtx = std::unique_ptr<SSL_CTX, TOsslFree<SSL_CTX, SSL_CTX_free>>;
using TSsl = std::unique_ptr<SSL, TOsslFree<SSL, SSL_free>>;
using TX509 = std::unique_ptr<X509, TOsslFree<X509, X509_free>>;
using TBio = std::unique_ptr<BIO, TOsslFree<BIO, BIO_free_all>>;

// Drains OpenSSL's error queue for this thread, oldest entry first, into one line separated by ";
// ". The queue is emptied as a side effect, and an empty queue gives an empty string.
QString OpenSslErrors()
{
    QString s;
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        s += (s.isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromLatin1(buf);
    }
    return s;
}

// A TCP connection within nTimeoutMs, left blocking with send/receive timeouts.
int ConnectTcp(const QString &sHost, int nPort, int nTimeoutMs, QString *pError)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *pList = nullptr;
    const QByteArray host = sHost.toUtf8();
    const QByteArray port = QByteArray::number(nPort);
    // A failed resolution reports gai_strerror's text; no list was allocated, so there is nothing
    // to free.
    if (const int rc = getaddrinfo(host.constData(), port.constData(), &hints, &pList); rc != 0) {
        *pError = QString::fromLocal8Bit(gai_strerror(rc));
        return -1;
    }
    // Frees the whole address list on every return path below.
    std::unique_ptr<addrinfo, void (*)(addrinfo *)> list(pList, freeaddrinfo);
    // Tries each resolved address in turn, IPv4 or IPv6 (AF_UNSPEC), and the first one that
    // connects wins. When every address fails, pError keeps the text of the last failure.
    for (addrinfo *p = pList; p; p = p->ai_next) {
        TFd fd;
        fd.n = ::socket(p->ai_family, p->ai_socktype | SOCK_CLOEXEC, p->ai_protocol);
        if (fd.n < 0)
            continue;
        const int flags = fcntl(fd.n, F_GETFL);
        // Non-blocking only for the connect, so that poll can bound the wait by nTimeoutMs.
        fcntl(fd.n, F_SETFL, flags | O_NONBLOCK);
        int rc = ::connect(fd.n, p->ai_addr, p->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            pollfd pfd{fd.n, POLLOUT, 0};
            // poll returns 1 when the socket becomes writable, which happens on success and on
            // failure alike; 0 (timeout) and -1 both end up as ETIMEDOUT.
            rc = ::poll(&pfd, 1, nTimeoutMs) == 1 ? 0 : -1;
            int err = rc == 0 ? 0 : ETIMEDOUT;
            socklen_t len = sizeof err;
            // SO_ERROR tells the two apart: 0 means connected, anything else is the connect's
            // errno.
            if (rc == 0)
                getsockopt(fd.n, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                errno = err;
                rc = -1;
            }
        }
        if (rc < 0) {
            *pError = QString::fromLocal8Bit(strerror(errno));
            continue;
        }
        // The original blocking flags come back; from here the timeouts below bound each send and
        // receive, and so each read of the handshake. Example: nTimeoutMs 5000 gives tv {5, 0},
        // and 1500 gives {1, 500000}.
        fcntl(fd.n, F_SETFL, flags);
        timeval tv{nTimeoutMs / 1000, (nTimeoutMs % 1000) * 1000};
        setsockopt(fd.n, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd.n, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        // Ownership passes to the caller, so TFd's destructor does not close the returned socket.
        const int n = fd.n;
        fd.n = -1;
        return n;
    }
    // Reached when no address connected, or when the list held no address.
    return -1;
}

// SHA-256 of the certificate as upper-case hex pairs joined by colons ("AB:CD:..."). This is the
// form compared with the pin. An empty string means the digest failed.
QString FingerprintOf(X509 *pCert)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!X509_digest(pCert, EVP_sha256(), md, &n))
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md), int(n)).toHex(':').toUpper());
}

// PEM text of one certificate, written through a memory BIO; the bytes are copied into the
// QByteArray before the BIO is freed.
QByteArray PemOf(X509 *pCert)
{
    TBio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_X509(bio.get(), pCert))
        return QByteArray();
    char *p = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &p);
    return QByteArray(p, int(n));
}

// Maps OpenSSL's verify code to a refusal reason; any code not listed here counts as
// SIPUA_SECURE_OTHER.
TSIPUASecureRefusal RefusalOfVerifyError(long nError)
{
    switch (nError) {
    case X509_V_OK:
        return SIPUA_SECURE_OK;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return SIPUA_SECURE_EXPIRED;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return SIPUA_SECURE_NOT_YET_VALID;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return SIPUA_SECURE_WRONG_NAME;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return SIPUA_SECURE_UNKNOWN_CA;
    default:
        return SIPUA_SECURE_OTHER;
    }
}

// Dates of a pinned certificate still count: the stack's own check sees them.
TSIPUASecureRefusal DatesOf(X509 *pCert)
{
    // X509_cmp_current_time returns >= 0 when the start time is now or later, and <= 0 when the
    // end time is now or past. Its error value 0 also lands in these refusals.
    if (X509_cmp_current_time(X509_get0_notBefore(pCert)) >= 0)
        return SIPUA_SECURE_NOT_YET_VALID;
    if (X509_cmp_current_time(X509_get0_notAfter(pCert)) <= 0)
        return SIPUA_SECURE_EXPIRED;
    return SIPUA_SECURE_OK;
}

}  // namespace

// Reads the first certificate from the PEM text and formats its subject hash as 8 lower-case hex
// digits, zero-padded. Example: 0x1a2b3c gives "001a2b3c".
QString CertificateSubjectHash(const QByteArray &pem)
{
    TBio bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    TX509 cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!cert)
        return QString();
    return QStringLiteral("%1").arg(X509_subject_name_hash(cert.get()), 8, 16, QLatin1Char('0'));
}

// Builds a client context and loads trust, which is skipped when a pin is set. It then connects
// and runs the handshake with verification deferred, and judges either the pin or OpenSSL's verify
// result. Once the handshake brings a certificate, the fingerprint and the presented chain are
// filled in, even when the verdict is a refusal.
TTlsCheckResult CheckTlsServer(const TTlsCheckRequest &request)
{
    TTlsCheckResult result;
    // Errors left over from earlier calls on this thread would otherwise end up in sDetail.
    ERR_clear_error();
    const QString &sPin = request.sPin;
    TCtx ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) {
        result.tRefusal = SIPUA_SECURE_HANDSHAKE;
        result.sDetail = OpenSslErrors();
        return result;
    }
    // A pin replaces chain trust entirely, so no CA store is loaded then.
    if (sPin.isEmpty()) {
        const QByteArray caFile = request.sCAFile.toLocal8Bit();
        const bool bLoaded = caFile.isEmpty()
                                 ? SSL_CTX_set_default_verify_paths(ctx.get()) == 1
                                 : SSL_CTX_load_verify_locations(ctx.get(), caFile.constData(),
                                                                 nullptr) == 1;
        if (!bLoaded) {
            result.tRefusal = SIPUA_SECURE_CA_FILE;
            result.sDetail = request.sCAFile + QStringLiteral(": ") + OpenSslErrors();
            return result;
        }
    }
    // The verdict is read after the handshake, so that it can be told.
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_NONE, nullptr);

    TFd fd;
    // ConnectTcp writes its failure text straight into sDetail.
    fd.n = ConnectTcp(request.sHost, request.nPort, request.nTimeoutMs, &result.sDetail);
    if (fd.n < 0) {
        result.tRefusal = SIPUA_SECURE_UNREACHABLE;
        return result;
    }
    TSsl ssl(SSL_new(ctx.get()));
    if (!ssl || SSL_set_fd(ssl.get(), fd.n) != 1) {
        result.tRefusal = SIPUA_SECURE_HANDSHAKE;
        result.sDetail = OpenSslErrors();
        return result;
    }
    const QByteArray host = request.sHost.toUtf8();
    const bool bAddress = IsIpAddress(request.sHost);
    // SNI carries host names only, so an IP literal is not sent as the server name.
    if (!bAddress)
        SSL_set_tlsext_host_name(ssl.get(), host.constData());
    // The host or IP match is armed only for chain verification; with a pin, the fingerprint alone
    // identifies the server.
    if (sPin.isEmpty()) {
        X509_VERIFY_PARAM *pParam = SSL_get0_param(ssl.get());
        if (bAddress)
            X509_VERIFY_PARAM_set1_ip_asc(pParam, host.constData());
        else
            X509_VERIFY_PARAM_set1_host(pParam, host.constData(), 0);
    }
    // With SSL_VERIFY_NONE a bad certificate does not stop the handshake, so a failure here comes
    // from the protocol, a timeout or a closed connection.
    if (SSL_connect(ssl.get()) != 1) {
        result.tRefusal = SIPUA_SECURE_HANDSHAKE;
        result.sDetail = OpenSslErrors();
        if (result.sDetail.isEmpty())
            result.sDetail = QStringLiteral("the server closed the connection");
        return result;
    }
    // A get0 pointer: the certificate stays owned by ssl and must not be freed here.
    X509 *pLeaf = SSL_get0_peer_certificate(ssl.get());
    if (!pLeaf) {
        result.tRefusal = SIPUA_SECURE_HANDSHAKE;
        result.sDetail = QStringLiteral("the server sent no certificate");
        return result;
    }
    result.sServerFingerprint = FingerprintOf(pLeaf);
    // On the client side the peer chain lists the leaf first, which gives vChainPem its order.
    if (STACK_OF(X509) *pChain = SSL_get_peer_cert_chain(ssl.get())) {
        for (int i = 0; i < sk_X509_num(pChain); ++i)
            result.vChainPem << PemOf(sk_X509_value(pChain, i));
    }
    if (!sPin.isEmpty()) {
        // A plain string comparison, so the pin must be in exactly the form FingerprintOf
        // produces.
        if (result.sServerFingerprint != sPin) {
            result.tRefusal = SIPUA_SECURE_FINGERPRINT;
            result.sDetail = QStringLiteral("server certificate SHA-256 %1, pinned %2")
                                 .arg(result.sServerFingerprint, sPin);
        } else {
            result.tRefusal = DatesOf(pLeaf);
        }
    } else {
        // The verify result recorded during the handshake, host or IP check included.
        const long nVerify = SSL_get_verify_result(ssl.get());
        result.tRefusal = RefusalOfVerifyError(nVerify);
        if (result.tRefusal != SIPUA_SECURE_OK)
            result.sDetail = QString::fromLatin1(X509_verify_cert_error_string(nVerify));
    }
    // Sends a close notify without waiting for the reply; the socket closes when fd leaves scope.
    SSL_shutdown(ssl.get());
    return result;
}
