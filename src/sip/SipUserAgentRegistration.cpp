// SipUserAgent: registration with the proxy, its digest answers and the
// OPTIONS keep-alive.
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"

#include <QTimer>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>

using namespace SipUa;

QString SipUserAgent::HostOfProxy() const
{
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
    return QStringLiteral("sip:") + sUserName + QLatin1Char('@') + sDomain;
}

int SipUserAgent::PortOfProxy() const
{
    QString s = sProxy;
    if (s.startsWith(QLatin1String("sips:")))
        s = s.mid(5);
    else if (s.startsWith(QLatin1String("sip:")))
        s = s.mid(4);
    s = s.section(QLatin1Char(';'), 0, 0);
    if (s.startsWith(QLatin1Char('[')))
        s = s.section(QLatin1Char(']'), 1);
    return s.contains(QLatin1Char(':')) ? s.section(QLatin1Char(':'), -1).toInt() : 0;
}

QByteArray SipUserAgent::ProxyUri() const
{
    if (tSecurity.nTransport == SIPUA_TRANSPORT_UDP ||
        sProxy.contains(QLatin1String("transport="), Qt::CaseInsensitive))
        return (sProxy.startsWith(QLatin1String("sip")) ? QByteArray() : QByteArray("sip:")) +
               sProxy.toUtf8();
    const bool bTls = tSecurity.nTransport == SIPUA_TRANSPORT_TLS;
    const int nProxyPort = PortOfProxy();
    const int nPort = nProxyPort > 0 ? nProxyPort : (bTls ? 5061 : 5060);
    // "sip:pbx.example.com:5061;transport=tls"
    return "sip:" + HostOfProxy().toUtf8() + ':' + QByteArray::number(nPort) +
           (bTls ? ";transport=tls" : ";transport=tcp");
}

bool SipUserAgent::RegisterToProxy(int Expire)
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    if (sProxy.isEmpty())
        return Fail(SIPUA_CANNOT_CREATE_REGISTER);
    if (!IsValidSipUri(QString::fromUtf8(ProxyUri())))
        return Fail(SIPUA_INVALID_URI);
    const bool bRefresh = nhRegister && bRegistered;
    nRegisterAuthTries = 0;
    bRegisterAsked = true;
    // Over TLS the proxy's certificate is checked first; the REGISTER
    // follows when it passes (OnTlsChecked).
    if (tSecurity.nTransport == SIPUA_TRANSPORT_TLS)
        StartTlsCheck(Expire);
    else
        SendRegister(Expire);
    // The stack raises nothing when it sends a REGISTER: the attempt is told here.
    if (bRefresh)
        Raise(OnTryingToReRegister);
    else
        Raise(OnTryingToRegister);
    return Ok();
}

void SipUserAgent::SendRegister(int Expire)
{
    if (!nhRegister) {
        // One Call-ID for every registration of this start (RFC 3261, 10.2).
        const QByteArray aor = AccountUri().toUtf8();
        const QByteArray callId = sRegisterCallId.toUtf8();
        nhRegister = nua_handle(pNua, nullptr, SIPTAG_TO_STR(aor.constData()),
                                TAG_IF(!callId.isEmpty(), SIPTAG_CALL_ID_STR(callId.constData())),
                                TAG_END());
        if (!nhRegister) {
            bRegisterAsked = false;
            Raise(OnFailToRegister);
            Raise(OnFailToRegisterEx, 0, QStringLiteral("cannot create the REGISTER"));
            return;
        }
    }
    const QByteArray registrar = ProxyUri();
    const QByteArray expires = QByteArray::number(Expire > 0 ? Expire : 3600);
    nua_register(nhRegister, NUTAG_REGISTRAR(URL_STRING_MAKE(registrar.constData())),
                 SIPTAG_EXPIRES_STR(expires.constData()), TAG_END());
}

bool SipUserAgent::UnRegisterToProxy()
{
    if (!pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    // Nothing registered: nothing to undo.
    if (!nhRegister)
        return Ok();
    nRegisterAuthTries = 0;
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
    if (Seconds == 0) {
        pKeepAliveTimer->stop();
        return Ok();
    }
    pKeepAliveTimer->start(Seconds * 1000);
    return Ok();
}

void SipUserAgent::SendKeepAlive()
{
    if (!pNua || sProxy.isEmpty())
        return;
    // An OPTIONS to the proxy keeps NAT bindings and tells the proxy we live.
    const QByteArray target = ProxyUri();
    // Same Call-ID as the registration: the proxy sees one client.
    const QByteArray callId = sRegisterCallId.toUtf8();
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
    if (nh != nhRegister || nStatus < 200)
        return;
    if (sip && sip->sip_call_id && sRegisterCallId.isEmpty())
        sRegisterCallId = Str(sip->sip_call_id->i_id);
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
    if (bRegistered) {
        bRegistered = false;
        Raise(OnFailToReRegister);
        Raise(OnFailToReRegisterEx, nStatus, sPhrase);
    } else {
        Raise(OnFailToRegister);
        Raise(OnFailToRegisterEx, nStatus, sPhrase);
    }
}
