// SipUserAgent: blind transfer (REFER) and joining two lines (REFER with
// Replaces), whose BYE on the replaced line waits for the REFER's outcome.
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"

#include <QTimer>

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>

using namespace SipUa;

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
    const QString sUri = sTarget.startsWith(QLatin1String("sip:"))
                             ? sTarget
                             : QStringLiteral("sip:") + sTarget + QLatin1Char('@') + sDomain;
    if (sTarget.isEmpty() || !IsValidSipUri(sUri))
        return Fail(SIPUA_INVALID_URI);
    const QByteArray referTo = "<" + sUri.toUtf8() + ">";
    line.nAuthTries = 0;
    nua_refer(line.nh, SIPTAG_REFER_TO_STR(referTo.constData()), TAG_END());
    Log(QStringLiteral("Line %1 transferred to %2").arg(LineNo).arg(sUri));
    return Ok();
}

bool SipUserAgent::JoinTwoLine(int LineNoA, int LineNoB)
{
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
    sip_replaces_t *pReplaces = nua_handle_make_replaces(b.nh, home, 0);
    const sip_to_t *pRemote = nua_handle_remote(b.nh);
    if (!pReplaces || !pRemote) {
        su_home_deinit(home);
        return Fail(SIPUA_CANNOT_CREATE_CONNECT);
    }
    const QByteArray replaces =
        sip_header_as_string(home, reinterpret_cast<const sip_header_t *>(pReplaces));
    const QByteArray target = UrlText(pRemote->a_url).toUtf8();
    su_home_deinit(home);
    const QByteArray referTo = "<" + target + "?Replaces=" + EscapeUriHeader(replaces) + ">";
    a.nAuthTries = 0;
    nua_refer(a.nh, SIPTAG_REFER_TO_STR(referTo.constData()), TAG_END());
    nhJoinRefer = a.nh;
    nhJoinTarget = b.nh;
    bJoinTargetDropped = false;
    pJoinGraceTimer->start();
    Log(QStringLiteral("Line %1 joined with line %2").arg(LineNoA).arg(LineNoB));
    return Ok();
}

// The join's REFER has an outcome (or the grace time ran out): a line B the
// console already let go is hung up now, unless the PBX ended it itself.
void SipUserAgent::FinishJoin()
{
    if (nhJoinTarget && bJoinTargetDropped && vGhosts.contains(nhJoinTarget))
        nua_bye(nhJoinTarget, TAG_END());
    nhJoinRefer = nullptr;
    nhJoinTarget = nullptr;
    bJoinTargetDropped = false;
    pJoinGraceTimer->stop();
}

// The far end reports the transfer done: the dialog that carried it is ours
// to end (a PBX leaves it up, as the REFER rules expect), and its end is
// told like any other, so that the console is free again at once.
void SipUserAgent::EndTransferredLine(int LineNo)
{
    TLine &line = vLines[size_t(LineNo)];
    if (line.tState != LINE_CONNECTED)
        return;
    nua_bye(line.nh, TAG_END());
    ReleaseLine(LineNo, true);
    Log(QStringLiteral("Line %1 transferred: disconnected").arg(LineNo));
    Raise(OnDisconnectCall, LineNo);
}
