// EngineAdapter: the SIP engine wrapper. Turns the account settings into the engine's
// set-up, opens the lines, registers, places, answers and ends calls, keeps
// the per-call toggles, maps engine failures to operator messages and
// handles every engine event. All state lives in the global records.
#pragma once

#include "Records.h"
#include "TSIPUserAgent.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class EngineAdapter {
public:
    // Hooks itself to the engine's events; the engine is not owned and must
    // outlive this object.
    explicit EngineAdapter(TSIPUserAgent *engine);
    ~EngineAdapter();
    EngineAdapter(const EngineAdapter &) = delete;
    EngineAdapter &operator=(const EngineAdapter &) = delete;

    TSIPUserAgent *Engine() const { return m_engine; }

    // --- Stack ------------------------------------------------------------
    // Starts the stack and registers; the controller stops a running stack
    // (DisableSIP) first.
    bool EnableSIP(int nTotalLine);
    bool DisableSIP();
    bool RegisterToProxy();
    bool UnRegisterToProxy();

    // --- Calls ------------------------------------------------------------
    // Each operation reports its outcome; the controller decides the state.
    // True when the INVITE went out.
    bool Dial(int nLineNumber, const QString &sNumber);
    enum TAnswerOutcome {
        ANSWER_ACCEPTED,   // the call is answered
        ANSWER_LINE_BUSY,  // the line already carries a call: nothing done
        ANSWER_FAILED,     // refused by the engine (operator told)
    };
    TAnswerOutcome Answer(int nLineNumber);
    // Rejects the ringing call (or lets a missed one go) or disconnects the
    // line; reports the released line to the controller (OnLineReleased)
    // while the hang-up guard still keeps the call's events out.
    bool HangUp(int nLineNumber, bool bMissedCall);
    bool SendDigit(int nLineNumber, const QString &sDigit);
    // The engine's own answers, for the controller's handling of events.
    bool RejectIncomingCall(const QString &sCallId) { return m_engine->RejectCall(sCallId); }
    bool IsLineBusy(int nLineNumber) { return m_engine->IsLineBusy(nLineNumber); }
    bool DisconnectLine(int nLineNumber) { return m_engine->Disconnect(nLineNumber); }

    // --- Toggles ----------------------------------------------------------
    // Flips the auto-answer switch, or turns it off (bTurnOff).
    bool SetAutoAnswer(bool bTurnOff);
    bool SetDoNotDisturb();
    bool SetHold(int nLineNumber);
    bool GetIsHoldByVax(int nLineNumber, bool &bResultIsHoldByVax);
    bool SetMicMute(int nLineNumber);
    bool SetSpkMute(int nLineNumber);
    bool SetDTMFMute(int nLineNumber);
    bool SetRec(int nLineNumber);

    // --- Audio devices and volumes ------------------------------------------
    int GetAudioInDeviceTotal();   // 0 on failure
    int GetAudioOutDeviceTotal();  // 0 on failure
    bool GetListAudioDeviceIn(QStringList &list);
    bool GetListAudioDeviceOut(QStringList &list);
    // The first device whose name equals the text exactly; -1 when none.
    int GetIDAudioDeviceIn(const QString &sDeviceParam);
    int GetIDAudioDeviceOut(const QString &sDeviceParam);
    bool SetMicVol(int nLineNumber, int nVolume);
    bool SetSpkVol(int nLineNumber, int nVolume);
    bool SetDTMFVol(int nLineNumber, int nVolume);

    // --- Transfers ----------------------------------------------------------
    bool BlindTransfer(int nLineNumber, const QString &sNumber);
    bool CancelBlindTransfer(int nLineNumber);
    // Holds A and calls the destination on the consultation line; True when
    // the INVITE went out.
    bool DialAttendedOrSwappedTransfer(int nLineNumber, const QString &sNumber);
    // Joins A to C (REFER with Replaces); False when refused. The controller
    // then closes the consultation line (CancelAttendedOrSwappedTransfer).
    bool JoinAttendedOrSwappedTransfer(int nLineNumberA, int nLineNumberC);
    bool CancelAttendedOrSwappedTransfer(int nLineNumber);
    bool SwapLinesSwappedTransfer(TSwappedTransferLineType_OPT tType, int nLineNumberA,
                                  int nLineNumberC);

    // --- Routines -----------------------------------------------------------
    // Shows the operator message of the engine's last failure (unless bSilent)
    // and returns its code; -1 for a call that has gone (reported to the
    // controller, OnCallGone) and on an unexpected failure.
    int HandleVaxError(bool bSilent);
    bool InitializeSIP();
    bool OpenLines(int nCount, int nFirstLine);
    bool SetCodecs();
    bool SetVoiceProcessing();
    bool SetQoS();
    bool SetDTMFMode();
    bool StartCallRecording(int nLineNumber);
    bool StopCallRecording(int nLineNumber);

    // --- Engine events --------------------------------------------------------
    void VaxSIPTryingToRegister();
    void VaxSIPTryingToReRegister();
    void VaxSIPSuccessToRegister();
    void VaxSIPFailToRegister();
    void VaxSIPFailToReRegister();
    void VaxSIPFailToUnRegister();
    void VaxSIPFailToRegisterEx(int StatusCode, const QString &ReasonPhrase);
    void VaxSIPFailToReRegisterEx(int StatusCode, const QString &ReasonPhrase);
    void VaxSIPProvisionalResponse(int LineNo, int StatusCode, const QString &ReasonPhrase);
    void VaxSIPRequestFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase);
    void VaxSIPGeneralFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase);
    // 3xx and 5xx answers to our INVITE (sofia's own 503 when it cannot
    // send one): the engine has given the line up, so the dial fails.
    void VaxSIPOtherFailureResponse(int LineNo, int StatusCode, const QString &ReasonPhrase);
    void VaxSIPFailToTransfer();
    void VaxSIPIncomingCall(const QString &CallId, const QString &DisplayName,
                            const QString &UserName, const QString &FromURI,
                            const QString &ToURI);
    void VaxSIPIncomingCallRingingStart(const QString &CallId);
    void VaxSIPIncomingCallRingingStop(const QString &CallId);
    void VaxSIPSuccessToConnect(int LineNo, const QString &ToRTPIP, int ToRTPPort);
    void VaxSIPDisconnectCall(int LineNo);
    void VaxSIPDTMFDigit(int LineNo, const QString &Digit);
    void VaxSIPMsgNOTIFY(const QString &Msg, const QString &SourceAddress);
    // True while the call on line 0 carries SRTP.
    bool IsCallEncrypted() const { return m_engine && m_engine->IsLineEncrypted(0); }
    // The proxy's TLS certificate was refused: one message per reason until
    // a registration succeeds, and a log line every time.
    void VaxSIPSecureConnectionRefused(int Reason, const QString &Detail);
    // A call refused with 488 while SRTP is mandatory: the operator is told
    // the media could not be encrypted.
    void TellMediaNotAcceptable(int StatusCode);
    void VaxSIPVoiceMailMsg(bool IsMsgWaiting, int NewMsgCount, int OldMsgCount,
                            int NewUrgentMsgCount, int OldUrgentMsgCount,
                            const QString &MsgAccount);

private:
    void HookEvents();
    // Checks the secure-line settings and hands them to the engine; False
    // (with the operator told why) when they cannot be used.
    bool ApplySecurity();

    TSIPUserAgent *m_engine;
    int m_nShownSecureRefusal = 0;  // the refusal last shown, 0 none
};

// The operator's text of a refused TLS certificate (TSIPUASecureRefusal).
QString SecureRefusalText(int nReason);

// The single engine wrapper, created by TelephonyController::Create; null
// before that and after TelephonyController::Destroy.
extern EngineAdapter *Vax;

// The recording file's name inside the recordings folder, starting with "/":
// "/OUT-<login>to<number>-ddmmyy-hhnnss.wav" for an outgoing call,
// "/IN-<number>to<login>-…" otherwise. Characters that could leave the folder
// (path separators, control characters) become "_".
QString RecordingFileName(TCallDirection_OPT tDirection, const QString &sLogin,
                          const QString &sNumber, const QDateTime &tWhen);

// The hang-up guard: True while a hang-up runs (read under crsInHangupProcess).
bool IsInHangupProcess();
