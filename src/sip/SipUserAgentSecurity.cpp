// SipUserAgent: the transport and media encryption settings, and the check of
// the proxy's TLS certificate that runs before every REGISTER over TLS.
#include "SipTlsCheck.h"
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "TextUtil.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sofia-sip/nua.h>

using namespace SipUa;

namespace {

// The system's trusted authorities (Debian's ca-certificates).
const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

bool WriteFile(const QString &sPath, const QByteArray &data)
{
    QSaveFile file(sPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

}  // namespace

bool SipUserAgent::SetSecurity(const TSIPUASecurity &Security)
{
    if (Security.nTransport < SIPUA_TRANSPORT_UDP || Security.nTransport > SIPUA_TRANSPORT_TLS ||
        Security.nMediaEncryption < SIPUA_MEDIA_PLAIN ||
        Security.nMediaEncryption > SIPUA_MEDIA_MANDATORY)
        return Fail(SIPUA_INVALID_VALUE);
    // Keys are never offered where the signalling can be read.
    if (Security.nMediaEncryption != SIPUA_MEDIA_PLAIN &&
        Security.nTransport != SIPUA_TRANSPORT_TLS)
        return Fail(SIPUA_INVALID_VALUE);
    const QString sPin = NormalisedFingerprint(Security.sFingerprint);
    if (sPin.isEmpty() && !Security.sFingerprint.trimmed().isEmpty())
        return Fail(SIPUA_INVALID_VALUE);
    // Checked and normalised once here: every use below relies on it.
    tSecurity = Security;
    sPinnedFingerprint = sPin;
    return Ok();
}

QByteArray SipUserAgent::CertificateFolder() const
{
    return pCertDir ? QFile::encodeName(pCertDir->path()) : QByteArray();
}

bool SipUserAgent::PrepareCertificateFolder()
{
    // A fresh folder per start: a pin checked for an earlier proxy must not
    // stay trusted.
    pCertDir = std::make_unique<QTemporaryDir>();
    if (!pCertDir->isValid()) {
        Log(QStringLiteral("Error: no folder for the TLS certificates: ") + pCertDir->errorString(),
            LOG_ERROR);
        pCertDir.reset();
        return false;
    }
    // With a pin nothing is trusted until the check has seen that certificate.
    if (!sPinnedFingerprint.isEmpty())
        return true;
    const QString sSource =
        tSecurity.sCAFile.trimmed().isEmpty() ? QString::fromLatin1(kSystemBundle) : tSecurity.sCAFile.trimmed();
    QFile source(sSource);
    QByteArray pem;
    if (source.open(QIODevice::ReadOnly))
        pem = source.readAll();
    // An unreadable file is reported by the check, with its reason.
    if (pem.isEmpty())
        return true;
    return WriteFile(pCertDir->filePath(QStringLiteral("cafile.pem")), pem);
}

void SipUserAgent::StartTlsCheck(int Expire)
{
    TTlsCheckRequest request;
    request.sHost = HostOfProxy();
    if (request.sHost.startsWith(QLatin1Char('[')))
        request.sHost = request.sHost.mid(1, request.sHost.size() - 2);
    const int nProxyPort = PortOfProxy();
    request.nPort = nProxyPort > 0 ? nProxyPort : 5061;
    request.sCAFile = tSecurity.sCAFile.trimmed();
    request.sPin = sPinnedFingerprint;
    const int nCheck = ++nTlsCheck;
    Log(QStringLiteral("Checking the TLS certificate of %1:%2").arg(request.sHost).arg(request.nPort),
        LOG_NOTICE);
    // The check blocks on the network: it runs on a thread of its own and
    // its answer comes back to this thread through the pump timer (gone
    // with the engine, and the answer with it).
    auto pResult = std::make_shared<TTlsCheckResult>();
    QThread *pThread = QThread::create([request, pResult] { *pResult = CheckTlsServer(request); });
    QObject::connect(pThread, &QThread::finished, pPumpTimer, [this, nCheck, Expire, pResult] {
        OnTlsChecked(nCheck, Expire, *pResult);
    });
    QObject::connect(pThread, &QThread::finished, pThread, &QObject::deleteLater);
    pThread->start();
}

void SipUserAgent::OnTlsChecked(int nCheck, int Expire, const TTlsCheckResult &result)
{
    if (nCheck != nTlsCheck || !pNua || !bRegisterAsked)
        return;  // a newer check, or the stack stopped meanwhile
    if (result.tRefusal == SIPUA_SECURE_OK) {
        if (!sPinnedFingerprint.isEmpty() && pCertDir) {
            // The stack verifies the chain against this folder: the pinned
            // certificate becomes its only trusted one, under the name
            // OpenSSL looks it up by.
            for (const QByteArray &pem : result.vChainPem) {
                const QString sHash = CertificateSubjectHash(pem);
                if (!sHash.isEmpty())
                    WriteFile(pCertDir->filePath(sHash + QStringLiteral(".0")), pem);
            }
        }
        Log(QStringLiteral("TLS certificate of %1 accepted (SHA-256 %2)")
                .arg(sProxy, result.sServerFingerprint),
            LOG_NOTICE);
        SendRegister(Expire);
        return;
    }
    Log(QStringLiteral("Error: TLS connection to %1 refused (reason %2): %3")
            .arg(sProxy)
            .arg(result.tRefusal)
            .arg(result.sDetail),
        LOG_ERROR);
    bRegisterAsked = false;
    Raise(OnSecureConnectionRefused, int(result.tRefusal), result.sDetail);
    if (!pNua)
        return;  // a listener stopped the stack
    if (bRegistered) {
        bRegistered = false;
        Raise(OnFailToReRegister);
        Raise(OnFailToReRegisterEx, 0, result.sDetail);
    } else {
        Raise(OnFailToRegister);
        Raise(OnFailToRegisterEx, 0, result.sDetail);
    }
}

bool SipUserAgent::IsLineEncrypted(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    return vLines[size_t(LineNo)].bSrtp;
}

TSdpCrypto SipUserAgent::LineCrypto(int LineNo, TSdpRole tRole)
{
    TLine &line = vLines[size_t(LineNo)];
    TSdpCrypto crypto;
    // SetSecurity allows media encryption over TLS only.
    if (tSecurity.nMediaEncryption == SIPUA_MEDIA_PLAIN) {
        line.sSrtpKey.clear();
        return crypto;
    }
    crypto.sSuite = kSrtpSuite;
    if (tRole == SDP_REOFFER) {
        // The same key for the rest of the call.
        if (!line.sSrtpKey.isEmpty()) {
            crypto.nTag = line.nSrtpTag;
            crypto.sKey = line.sSrtpKey;
        }
        return crypto;
    }
    if (tRole == SDP_ANSWER) {
        // Answer the caller's offer of our suite under its tag and profile.
        const TSdpAudio offer = ParseSdpAudio(line.remoteSdp);
        const TSdpCrypto *pTheirs = offer.FindCrypto(kSrtpSuite);
        if (!pTheirs) {
            line.sSrtpKey.clear();
            line.sSrtpProto = offer.sProto;
            return TSdpCrypto();
        }
        line.nSrtpTag = pTheirs->nTag;
        line.sSrtpProto = offer.sProto;
    } else {
        // Mandatory offers SRTP only; optional offers the key on a plain
        // profile, so that a far end without SRTP can still answer.
        line.nSrtpTag = 1;
        line.sSrtpProto = tSecurity.nMediaEncryption == SIPUA_MEDIA_MANDATORY
                              ? QStringLiteral("RTP/SAVP")
                              : QStringLiteral("RTP/AVP");
    }
    // 16 bytes of master key and 14 of salt, fresh for every call.
    unsigned char key[30];
    if (RAND_bytes(key, sizeof key) != 1) {
        Log(QStringLiteral("Error: no random bytes for an SRTP key"), LOG_ERROR);
        line.sSrtpKey.clear();
        return TSdpCrypto();
    }
    line.sSrtpKey = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(key), sizeof key).toBase64());
    OPENSSL_cleanse(key, sizeof key);
    crypto.nTag = line.nSrtpTag;
    crypto.sKey = line.sSrtpKey;
    return crypto;
}

bool SipUserAgent::CheckMediaEncryption(int LineNo, bool bAnswered)
{
    TLine &line = vLines[size_t(LineNo)];
    if (tSecurity.nMediaEncryption != SIPUA_MEDIA_MANDATORY)
        return true;
    if (line.remoteSdp.isEmpty())
        return true;  // nothing negotiated yet
    const TSdpAudio remote = ParseSdpAudio(line.remoteSdp);
    if (!line.sSrtpKey.isEmpty() && remote.FindCrypto(kSrtpSuite))
        return true;
    Log(QStringLiteral("Error: line %1: the far end agreed no SRTP, which is mandatory; the call "
                       "is ended")
            .arg(LineNo),
        LOG_ERROR);
    nua_handle_s *nh = line.nh;
    ReleaseLine(LineNo, true);
    // An early session (183) is cancelled, an answered one ended.
    if (bAnswered)
        nua_bye(nh, TAG_END());
    else
        nua_cancel(nh, TAG_END());
    RaiseFinalResponse(LineNo, 488, QStringLiteral("Not Acceptable Here (SRTP required)"));
    return false;
}
