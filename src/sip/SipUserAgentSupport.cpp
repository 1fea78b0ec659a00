// Small helpers shared by the SipUserAgent files: log, Sofia text, codecs.
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "TSIPUserAgent.h"

#include <sofia-sip/su_alloc.h>
#include <sofia-sip/url.h>

namespace SipUa {

namespace {
const QString kSource = QStringLiteral("SipUserAgent");
}  // namespace

void Log(const QString &sText, int nLevel)
{
    WriteLog(kSource, LOG_SIP, sText, nLevel);
}

QString Str(const char *p) { return p ? QString::fromUtf8(p) : QString(); }

int DscpOfPriority(int nPriority)
{
    // Out-of-range priorities are clamped rather than refused: 9 gives index 5 and so 46, and -2
    // gives index 0 and so 8.
    static const int kDscp[6] = {8, 16, 24, 32, 40, 46};
    return kDscp[qBound(0, nPriority, 5)];
}

TSdpPayload CodecPayload(int nCodec)
{
    TSdpPayload p;
    switch (nCodec) {
    case SIPUA_CODEC_GSM610: p.nType = 3; p.sName = QStringLiteral("GSM"); break;
    case SIPUA_CODEC_G711ALAW: p.nType = 8; p.sName = QStringLiteral("PCMA"); break;
    case SIPUA_CODEC_G711ULAW: p.nType = 0; p.sName = QStringLiteral("PCMU"); break;
    case SIPUA_CODEC_G729:
        p.nType = 18;
        p.sName = QStringLiteral("G729");
        p.sFmtp = QStringLiteral("annexb=no");
        break;
    // An unknown codec number returns the payload as default-constructed, with no name.
    default: break;
    }
    return p;
}

QString DisplayOf(const char *pDisplay)
{
    QString s = Str(pDisplay).trimmed();
    // Unquoting only happens when both quotes are present; an unquoted name comes back trimmed and
    // otherwise unchanged.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("\\\""), QLatin1String("\""));
        s.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return s;
}

QString UrlText(const url_t *pUrl)
{
    if (!pUrl)
        return QString();
    // The string url_as_string makes lives in this home, so it is copied into the QString before
    // su_home_deinit frees it.
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const QString s = Str(url_as_string(home, pUrl));
    su_home_deinit(home);
    return s;
}

QByteArray EscapeUriHeader(const QByteArray &value)
{
    // With empty exclude and include lists, every byte except letters, digits, '-', '.', '_' and
    // '~' is encoded, so the ';' and '=' of a Replaces value become %3B and %3D.
    return value.toPercentEncoding("", "");
}

bool IsValidSipUri(const QString &sUri)
{
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const QByteArray text = sUri.toUtf8();
    url_t *pUrl = url_make(home, text.constData());
    // A parse alone is not enough: "tel:..." or a bare "sip:" with no host is rejected.
    const bool bOk = pUrl && (pUrl->url_type == url_sip || pUrl->url_type == url_sips) &&
                     pUrl->url_host && *pUrl->url_host;
    su_home_deinit(home);
    return bOk;
}

bool IsDtmfDigit(const QString &s)
{
    // Lower-case "a" to "d" pass through toUpper; "12" fails on size.
    return s.size() == 1 && QStringLiteral("0123456789*#ABCD").contains(s[0].toUpper());
}

}  // namespace SipUa
