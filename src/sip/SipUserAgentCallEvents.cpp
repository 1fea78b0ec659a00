// SipUserAgent: answers to our INVITEs, incoming INVITEs and the call states
// NUA reports (media start, connect, far-end hang-up).
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "SipAudioLine.h"

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/soa_tag.h>
#include <sofia-sip/su_tag_io.h>

using namespace SipUa;

namespace {
// Pending incoming calls beyond this are refused at once (a flood of INVITEs
// must not pile up handles).
constexpr int kMaxIncoming = 8;
}  // namespace

// Sorts a final failure status into its class of event: 600 and up general, 5xx server, 4xx
// request, 3xx redirection. Anything below 300 raises nothing; for example 486 goes to
// OnRequestFailureResponse and 200 is dropped.
void SipUserAgent::RaiseFinalResponse(int LineNo, int nStatus, const QString &sPhrase)
{
    if (nStatus >= 600)
        Raise(OnGeneralFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 500)
        Raise(OnServerFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 400)
        Raise(OnRequestFailureResponse, LineNo, nStatus, sPhrase);
    else if (nStatus >= 300)
        Raise(OnRedirectionResponse, LineNo, nStatus, sPhrase);
}

// Handles answers to our INVITEs, both the first call and later re-INVITEs for hold. Digest
// challenges are answered through Authenticate, and only a line still LINE_CALLING reacts to
// provisional or failure statuses.
void SipUserAgent::OnInviteResponse(int nStatus, const char *pPhrase, nua_handle_t *nh,
                                    const sip_t *sip)
{
    const QString sPhrase = Str(pPhrase);
    const int nLine = LineOf(nh);
    // The handle is not on a line. Only a ghost gets its final answer reported, and only when it
    // once belonged to a line; a line of -1 marks an incoming call we refused ourselves.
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
    // nAuthTries is reset in Connect, so a call is challenged at most twice. A third 401 or 407
    // falls through and, while calling, ends the line as a failure.
    if ((nStatus == 401 || nStatus == 407) && sip && line.nAuthTries < 2) {
        ++line.nAuthTries;
        Authenticate(nh, sip);
        return;
    }
    if (line.tState != LINE_CALLING)
        return;  // a re-INVITE (hold) answer: the call goes on either way
    // 100 Trying is swallowed; 180, 183 and other provisional answers are passed on.
    if (nStatus >= 100 && nStatus < 200) {
        if (nStatus > 100)
            Raise(OnProvisionalResponse, nLine, nStatus, sPhrase);
        return;
    }
    if (nStatus < 300)
        return;  // connected is told by the call state
    Log(QStringLiteral("Line %1 call failed: %2 %3").arg(nLine).arg(nStatus).arg(sPhrase));
    // The line is freed before the event, so a listener that calls again finds it idle. The handle
    // stays as a ghost so that late NUA events still map to this line number.
    ReleaseLine(nLine, true);
    RaiseFinalResponse(nLine, nStatus, sPhrase);
}

// Refuses at once a malformed INVITE, any call under do-not-disturb or beyond kMaxIncoming
// pending, and, when SRTP is mandatory, an offer without it. A refused handle becomes a ghost with
// line -1, so its terminated state destroys it. An accepted call is queued, announced and rung.
void SipUserAgent::OnIncomingInvite(nua_handle_t *nh, const sip_t *sip)
{
    if (LineOf(nh) >= 0)
        return;  // a re-INVITE of a call of ours: NUA answers it
    if (!sip || !sip->sip_call_id || !sip->sip_from || !sip->sip_to) {
        nua_respond(nh, SIP_400_BAD_REQUEST, TAG_END());
        vGhosts.insert(nh, TGhost{-1, 0});
        return;
    }
    if (bDoNotDisturb || vIncoming.size() >= kMaxIncoming) {
        nua_respond(nh, SIP_486_BUSY_HERE, TAG_END());
        vGhosts.insert(nh, TGhost{-1, 0});
        return;
    }
    if (tSecurity.nMediaEncryption == SIPUA_MEDIA_MANDATORY) {
        // An INVITE without a body gives an empty offer, which carries no crypto and is refused.
        const QByteArray offer = sip->sip_payload
                                     ? QByteArray(sip->sip_payload->pl_data,
                                                  int(sip->sip_payload->pl_len))
                                     : QByteArray();
        if (!ParseSdpAudio(offer).FindCrypto(kSrtpSuite)) {
            Log(QStringLiteral("Incoming call %1 refused: it offers no SRTP, which is mandatory")
                    .arg(Str(sip->sip_call_id->i_id)),
                LOG_WARNING);
            nua_respond(nh, SIP_488_NOT_ACCEPTABLE, TAG_END());
            vGhosts.insert(nh, TGhost{-1, 0});
            return;
        }
    }
    TIncoming call;
    call.nh = nh;
    call.sCallId = Str(sip->sip_call_id->i_id);
    const QString sDisplay = DisplayOf(sip->sip_from->a_display);
    const QString sUser = Str(sip->sip_from->a_url->url_user);
    const QString sFrom = UrlText(sip->sip_from->a_url);
    const QString sTo = UrlText(sip->sip_to->a_url);
    // Queued before Raise so that AcceptCall or RejectCall, called from inside the listener, finds
    // it by Call-ID.
    vIncoming << call;
    Log(QStringLiteral("Incoming call %1 from %2").arg(call.sCallId).arg(sFrom));
    Raise(OnIncomingCall, call.sCallId, sDisplay, sUser, sFrom, sTo);
    // The listener may have answered or refused it already.
    const int nIndex = IncomingOf(nh);
    // Looked up again by handle because the listener may already have taken the call out of
    // vIncoming. A null pNua means the stack went down inside the listener.
    if (nIndex < 0 || !pNua)
        return;
    nua_respond(nh, SIP_180_RINGING, TAG_END());
    vIncoming[nIndex].bRinging = true;
    Raise(OnIncomingCallRingingStart, call.sCallId);
}

// Reads the call state and any local or remote SDP text that NUA attached. Handles not on a line
// only update their pending offer or end their ghost; a line's state drives early media,
// connection and far-end hang-up.
void SipUserAgent::OnCallState(nua_handle_t *nh, void *pTags)
{
    tagi_t *tags = static_cast<tagi_t *>(pTags);
    int nState = nua_callstate_init;
    const char *pLocal = nullptr;
    const char *pRemote = nullptr;
    tl_gets(tags, NUTAG_CALLSTATE_REF(nState), SOATAG_LOCAL_SDP_STR_REF(pLocal),
            SOATAG_REMOTE_SDP_STR_REF(pRemote), TAG_END());
    const int nLine = LineOf(nh);
    if (nLine < 0) {
        const int nIncoming = IncomingOf(nh);
        // Kept so that AcceptCall can hand the caller's offer to the line as its remoteSdp.
        if (nIncoming >= 0 && pRemote)
            vIncoming[nIncoming].remoteSdp = pRemote;
        // A ghost reaching ready means the far end's 200 crossed our CANCEL. The dialog is ended
        // with BYE, and the handle is freed when it terminates.
        if (nState == nua_callstate_ready && vGhosts.contains(nh)) {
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
            // The registration and keep-alive handles are kept across their transactions.
            if (nh != nhRegister && nh != nhKeepAlive)
                nua_handle_destroy(nh);
        }
        return;
    }
    TLine &line = vLines[size_t(nLine)];
    // SDP is replaced only when the event carries it, so a state without SDP keeps the last one
    // negotiated.
    if (pLocal)
        line.localSdp = pLocal;
    if (pRemote)
        line.remoteSdp = pRemote;
    switch (nState) {
    case nua_callstate_proceeding:
    case nua_callstate_early:
        // Early media (183 with SDP): the far end's ring-back or announcement.
        if (pRemote && CheckMediaEncryption(nLine, false))
            StartAudio(nLine);
        break;
    case nua_callstate_ready: {
        // When the check fails, CheckMediaEncryption itself ends the call, so nothing more is done
        // here.
        if (!CheckMediaEncryption(nLine, true))
            break;
        // Runs on every ready state, including after a hold re-INVITE, so the audio can follow
        // changed SDP. The state guard below raises OnSuccessToConnect only once.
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
        // Read before ReleaseLine resets the state. A call still LINE_CALLING ends without
        // OnDisconnectCall.
        const bool bWasAnswered = line.tState == LINE_ANSWERING || line.tState == LINE_CONNECTED;
        // No ghost is kept because the handle is destroyed right after, along with any join
        // references to it.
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
