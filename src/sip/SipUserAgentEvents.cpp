// SipUserAgent: the entry of every NUA event, and the requests that arrive
// outside a call's INVITE (NOTIFY, INFO).
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "SipBodyParser.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <malloc.h>

#include <sofia-sip/msg_addr.h>
#include <sofia-sip/nta_tag.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/soa_tag.h>
#include <sofia-sip/su_tag_io.h>

using namespace SipUa;

namespace
{
// How long during a NOTIFY flood: our own requests still get their first
// retransmissions (T1 = 0.5 s, then 1 s).
constexpr unsigned kFloodTransactionLifeMs = 2000;
}  // namespace

void SipUserAgent::HandleEvent(int nEvent, int nStatus, const char *pPhrase, nua_t *pEventNua,
                               nua_handle_t *nh, const sip_t *sip, void *pTags)
{
    // Sofia runs on the thread whose GLib context it is attached to: ours.
    Q_ASSERT(QThread::currentThread() == pPumpTimer->thread());
    tagi_t *tags = static_cast<tagi_t *>(pTags);
    Log(QStringLiteral("%1 %2 %3").arg(QLatin1String(nua_event_name(nua_event_t(nEvent)))).arg(nStatus).arg(Str(pPhrase)),
        LOG_INTENSIVE);
    if (pEventNua != pNua) {
        // A stack being shut down: only its end matters.
        if (nEvent == nua_r_shutdown && nStatus >= 200 && vDyingStacks.contains(pEventNua) &&
            !vDeadStacks.contains(pEventNua)) {
            vDeadStacks << pEventNua;
            // Destroying from inside its own callback is not allowed: defer.
            QTimer::singleShot(0, pPumpTimer, [this] { ReapStacks(); });
            if (pShutdownLoop && vDeadStacks.size() == vDyingStacks.size())
                pShutdownLoop->quit();
        }
        return;
    }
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
        if (nLine < 0 || nStatus < 200)
            break;
        TLine &line = vLines[size_t(nLine)];
        if ((nStatus == 401 || nStatus == 407) && sip && line.nAuthTries++ < 2) {
            Authenticate(nh, sip);
            break;
        }
        if (nStatus >= 300) {
            if (nh == nhJoinRefer)
                FinishJoin();
            Raise(OnFailToTransfer, nLine, nStatus, Str(pPhrase));
        }
        break;
    }
    case nua_r_info: {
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
    default:
        // Requests of handles NUA made for us and nobody keeps: free them.
        if (nh && nua_event_is_incoming_request(nua_event_t(nEvent)) && nEvent != nua_i_bye &&
            nEvent != nua_i_ack && nEvent != nua_i_prack && nEvent != nua_i_update &&
            !IsOurHandle(nh))
            nua_handle_destroy(nh);
        break;
    }
}

void SipUserAgent::OnIncomingNotify(int nStatus, nua_t *pEventNua, nua_handle_t *nh,
                                    const sip_t *sip)
{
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
        const TSipFragStatus frag = ParseSipFrag(body);
        if (frag.bValid && frag.nStatusCode >= 200 && nh == nhJoinRefer)
            FinishJoin();
        if (frag.bValid && frag.nStatusCode >= 300)
            Raise(OnFailToTransfer, nLine, frag.nStatusCode, frag.sReasonPhrase);
        else if (frag.bValid && frag.nStatusCode >= 200)
            EndTransferredLine(nLine);
        return;
    }
    if (nStatus >= 200)
        return;  // inside a subscription NUA keeps: answered already
    // Out of any subscription: we answer it, then tell its content.
    msg_t *pMsg = nua_current_request(pEventNua);
    QString sSource;  // the sender's IP address, for who may command the console
    if (const su_addrinfo_t *ai = pMsg ? msg_addrinfo(pMsg) : nullptr; ai && ai->ai_addr) {
        const su_sockaddr_t *pFrom = reinterpret_cast<const su_sockaddr_t *>(ai->ai_addr);
        char text[64] = "";
        if (su_inet_ntop(pFrom->su_family, SU_ADDR(pFrom), text, sizeof text))
            sSource = QString::fromLatin1(text);
    }
    if (RefuseNotifyFlood(sSource, pEventNua, nh))
        return;
    QString sRaw;
    if (pMsg) {
        su_home_t home[1] = {SU_HOME_INIT(home)};
        size_t nLen = 0;
        if (char *pText = msg_as_string(home, pMsg, nullptr, 0, &nLen))
            sRaw = QString::fromUtf8(pText, int(nLen));
        su_home_deinit(home);
    }
    nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(pEventNua), TAG_END());
    if (!IsOurHandle(nh))
        nua_handle_destroy(nh);
    Log(QStringLiteral("NOTIFY received (event %1, %2 bytes)")
            .arg(QString::fromLatin1(event))
            .arg(sRaw.size()));
    if (event.toLower() == "message-summary") {
        const TMessageSummary summary = ParseMessageSummary(body);
        if (summary.bValid) {
            Raise(OnVoiceMailMsg, summary.bIsMsgWaiting, summary.nNewMsgCount,
                  summary.nOldMsgCount, summary.nNewUrgentMsgCount, summary.nOldUrgentMsgCount,
                  summary.sMsgAccount);
            return;
        }
    }
    Raise(OnMsgNOTIFY, sRaw, sSource);
}

bool SipUserAgent::RefuseNotifyFlood(const QString &sSource, nua_t *pEventNua, nua_handle_t *nh)
{
    const qint64 nNowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const NotifyRateLimit::TVerdict verdict = notifyLimit.Admit(sSource, nNowMs);
    if (verdict == NotifyRateLimit::TVerdict::Admit)
        return false;
    nua_respond(nh, SIP_503_SERVICE_UNAVAILABLE, SIPTAG_RETRY_AFTER_STR("5"),
                NUTAG_WITH_THIS(pEventNua), TAG_END());
    if (!IsOurHandle(nh))
        nua_handle_destroy(nh);
    if (verdict == NotifyRateLimit::TVerdict::RefuseFirst) {
        Log(QStringLiteral("Warning: NOTIFY requests from %1 arrive faster than %2 a second: the "
                           "excess is answered 503 and dropped until they slow down.")
                .arg(sSource.isEmpty() ? QStringLiteral("an unknown address") : sSource)
                .arg(kNotifyPerSecond),
            LOG_WARNING);
        // Every answered request is kept for its retransmissions (64 x T1,
        // 32 s): at a flood's rate that is gigabytes. Kept briefly meanwhile.
        nua_set_params(pEventNua, NTATAG_SIP_T1X64(kFloodTransactionLifeMs), TAG_END());
    }
    pFloodQuietTimer->start();
    return true;
}

void SipUserAgent::EndNotifyFlood()
{
    if (pNua)
        nua_set_params(pNua, NTATAG_SIP_T1X64(0), TAG_END());  // the standard 32 s again
    const int nRefused = notifyLimit.TakeRefused();
    if (nRefused > 0)
        Log(QStringLiteral("NOTIFY flood over: %1 requests were answered 503 and dropped.")
                .arg(nRefused),
            LOG_WARNING);
    // The flood's messages are freed by now, and its answered transactions
    // once they expire (64 x T1 after the answer). glibc keeps freed memory
    // in the heap for later: hand it back to the system, now and once settled.
    malloc_trim(0);
    pTrimTimer->start();
}

void SipUserAgent::OnIncomingInfo(nua_handle_t *nh, const sip_t *sip)
{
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
