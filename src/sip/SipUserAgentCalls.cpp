// SipUserAgent: lines, outgoing and incoming calls, hang-up, hold and key tones.
#include "SipUserAgent.h"
#include "SipUserAgentSupport.h"

#include "Log.h"
#include "SipAudioLine.h"
#include "SipMediaEngine.h"

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/soa_tag.h>
#include <sofia-sip/su_tag_io.h>

using namespace SipUa;

// Without a stack this fails with NOT_CONNECTED, unless bNeedStack is false. A line number outside
// vLines fails with INVALID_LINE when a stack exists, and NOT_CONNECTED otherwise.
bool SipUserAgent::CheckLine(int LineNo, bool bNeedStack)
{
    if (bNeedStack && !pNua)
        return Fail(SIPUA_NOT_CONNECTED);
    if (LineNo < 0 || LineNo >= int(vLines.size()))
        return Fail(pNua ? SIPUA_INVALID_LINE : SIPUA_NOT_CONNECTED);
    return true;
}

// Opens the line's RTP socket; only an idle line can be opened, and the port must be 1 to 65534.
// An empty IP is passed when not binding to RTPRxIP.
bool SipUserAgent::OpenLine(int LineNo, bool BindToRTPRxIP, const QString &RTPRxIP, int RTPRxPort)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (line.tState != LINE_IDLE)
        return Fail(SIPUA_LINE_BUSY);
    if (RTPRxPort <= 0 || RTPRxPort >= 65535)
        return Fail(SIPUA_INVALID_VALUE);
    const QString sIP = BindToRTPRxIP ? RTPRxIP.trimmed() : QString();
    // A failed open leaves the line marked closed, even if it was open before.
    if (!line.pAudio->Open(sIP, RTPRxPort)) {
        line.bOpen = false;
        return Fail(SIPUA_CANNOT_OPEN_PORT);
    }
    // Applies any DSCP already stored on the line to the new socket.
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
    // A busy line is hung up before its socket closes; Disconnect's result is ignored.
    if (line.tState != LINE_IDLE)
        Disconnect(LineNo);
    line.pAudio->Close();
    line.bOpen = false;
    return Ok();
}

// Linear search of the lines. A null handle is refused first, so an idle line, whose nh is null,
// is never returned.
int SipUserAgent::LineOf(nua_handle_t *nh) const
{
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

// True when the handle is one of ours: registration, keep-alive, a line, a pending incoming call
// or a ghost.
bool SipUserAgent::IsOurHandle(nua_handle_t *nh) const
{
    return nh && (nh == nhRegister || nh == nhKeepAlive || LineOf(nh) >= 0 ||
                  IncomingOf(nh) >= 0 || vGhosts.contains(nh));
}

// Without a sound device the ids are not checked. Otherwise -1 passes the lower bound, and the
// media engine decides whether each id names a card.
bool SipUserAgent::CheckDevices(int InputDeviceId, int OutputDeviceId)
{
    if (!bUseSoundDevice)
        return true;
    if (InputDeviceId < -1 || !pMedia->CaptureCard(InputDeviceId))
        return Fail(SIPUA_MIC_UNUSABLE);
    if (OutputDeviceId < -1 || !pMedia->PlaybackCard(OutputDeviceId))
        return Fail(SIPUA_SPK_UNUSABLE);
    return true;
}

// The SDP address is the RTP socket's bound address, or else the listen IP when binding to it;
// otherwise it stays empty.
QByteArray SipUserAgent::LineSdp(int LineNo) const
{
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
    // The given URI serves as both the request URL and the To header.
    nua_handle_t *nh =
        nua_handle(pNua, nullptr, NUTAG_URL(to.constData()), SIPTAG_TO_STR(to.constData()), TAG_END());
    if (!nh)
        return Fail(SIPUA_CANNOT_CREATE_CONNECT);
    // The line takes the handle before nua_invite, so every event for nh finds this line.
    line.nh = nh;
    line.tState = LINE_CALLING;
    line.bHold = false;
    line.nAuthTries = 0;
    line.nInputDevice = InputDeviceId;
    line.nOutputDevice = OutputDeviceId;
    line.localSdp.clear();
    line.remoteSdp.clear();
    // Offers the line's RTP port with the selected codecs; vCodecs was checked to be non-empty
    // above.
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
    // The call leaves the pending list, and the caller's offer becomes the line's remoteSdp so the
    // 200 OK answers it. Connection is reported later, by the ready call state.
    const TIncoming call = vIncoming.takeAt(nIndex);
    line.nh = call.nh;
    line.tState = LINE_ANSWERING;
    line.bHold = false;
    line.nAuthTries = 0;
    line.nInputDevice = InputDeviceId;
    line.nOutputDevice = OutputDeviceId;
    line.localSdp.clear();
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
    const TIncoming call = vIncoming.takeAt(nIndex);
    // Any refusal is sent as 486 Busy Here.
    nua_respond(call.nh, SIP_486_BUSY_HERE, TAG_END());
    // NUA ends the transaction; the handle is destroyed when it reports the end.
    vGhosts.insert(call.nh, TGhost{-1, 0});
    return Ok();
}

// Frees the line. With bGhost, the handle stays mapped to this line number, so a late final answer
// is reported to it and a late 200 gets a BYE. Gains are reapplied because the set of calls has
// changed.
void SipUserAgent::ReleaseLine(int LineNo, bool bGhost)
{
    TLine &line = vLines[size_t(LineNo)];
    // UpdatePump is called after Stop because the pump finishes the audio teardown.
    if (line.pAudio->IsRunning()) {
        line.pAudio->Stop();
        UpdatePump();  // the teardown is finished by the pump
    }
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
    // Line B of a join is released now, but its BYE waits for the REFER's outcome;
    // bJoinTargetDropped records that the BYE is still owed.
    if (nh == nhJoinTarget && line.tState == LINE_CONNECTED) {
        // Being replaced by a join: the BYE goes once the REFER has an outcome.
        bJoinTargetDropped = true;
        ReleaseLine(LineNo, true);
        Log(QStringLiteral("Line %1 disconnected locally, after the join").arg(LineNo));
        return Ok();
    }
    // A call without a final answer is cancelled; an answering or connected one gets a BYE.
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
    if (line.bHold == bHold)
        return Ok();
    // Re-offers the same SDP template. SOATAG_HOLD "audio" puts the offer on hold, and a null
    // value offers sendrecv again.
    const QByteArray sdp = LineSdp(LineNo);
    nua_invite(line.nh, SOATAG_USER_SDP_STR(sdp.constData()),
               SOATAG_HOLD(bHold ? "audio" : static_cast<const char *>(nullptr)), TAG_END());
    // Set at once, without waiting for the re-INVITE's answer, which OnInviteResponse ignores for
    // a connected line.
    line.bHold = bHold;
    ApplyGains();  // the held party must not hear the operator
    return Ok();
}

bool SipUserAgent::IsLineHold(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    // Clearing the error lets a caller tell "not held" (false with code 0) from a failed check
    // (false with a code).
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
    // Upper-cased after IsDtmfDigit has checked it; for example 'a' is sent as 'A'.
    const char cDigit = Digit[0].toUpper().toLatin1();
    if (line.tDtmfWay == DTMF_WAY_INFO) {
        // INFO "application/dtmf-relay": Signal=5, Duration=160
        const QByteArray body = "Signal=" + QByteArray(1, cDigit) + "\r\nDuration=160\r\n";
        // Restarts the line's challenge count for this request.
        line.nAuthTries = 0;
        nua_info(line.nh, SIPTAG_CONTENT_TYPE_STR("application/dtmf-relay"),
                 SIPTAG_PAYLOAD_STR(body.constData()), TAG_END());
    } else {
        // Every way but INFO goes through the audio line, which sends the tone in-band or as RFC
        // 2833.
        line.pAudio->SendDtmf(cDigit);
    }
    return Ok();
}
