// EngineAdapter: placing, answering and ending calls, the per-call toggles, key tones
// and call recording.
#include "EngineAdapter.h"

#include "AppMessage.h"
#include "AppPaths.h"
#include "Catalogue.h"
#include "LocalSounds.h"
#include "TelephonyGuard.h"
#include "TelephonyHooks.h"
#include "TelephonyRecords.h"
#include "TelephonyController.h"

#include <QDir>

namespace {

void ValidateConfiguredAudioDevices()
{
    // Called just before Dial and Answer hand the device numbers in Tel() to the engine.
    TelephonyController::ValidateAudioDevices(MyConfigInfo.sAudioDeviceIn,
                                             MyConfigInfo.sAudioDeviceOut,
                                             MyConfigInfo.sAudioDeviceRing);
}

void SetInHangupProcess(bool bValue)
{
    std::lock_guard<std::recursive_mutex> lock(crsInHangupProcess);
    Tel().bInHangupProcess = bValue;
}

// Sets the hang-up flag; False when a hang-up is already running.
bool EnterHangupProcess()
{
    // Test and set happen under one lock, so only one of two concurrent hang-ups can enter.
    std::lock_guard<std::recursive_mutex> lock(crsInHangupProcess);
    if (Tel().bInHangupProcess)
        return false;
    Tel().bInHangupProcess = true;
    return true;
}

}  // namespace

bool EngineAdapter::Dial(int nLineNumber, const QString &sNumber)
{
    return Guarded("TVax", "Dial", LOG_SIP, [&] {
        ValidateConfiguredAudioDevices();
        // The number is placed in a URI at the default proxy: "200" becomes "sip:200@" followed by
        // sSIPProxyDefault.
        const QString sURI = QStringLiteral("sip:") + sNumber + QStringLiteral("@") +
                             MyConfigInfo.sSIPProxyDefault;
        if (!m_engine->Connect(nLineNumber, sURI, Tel().nAudioDeviceIn, Tel().nAudioDeviceOut)) {
            HandleVaxError(false);
            return false;
        }
        // The start time is recorded only when the INVITE actually went out.
        Tel().tCallStartTime = TelephonyNowAsDateTime();
        return true;
    });
}

EngineAdapter::TAnswerOutcome EngineAdapter::Answer(int nLineNumber)
{
    return GuardedOperation<TAnswerOutcome>("TVax", "Answer", LOG_SIP, ANSWER_FAILED, [&] {
        // A busy line returns before anything is touched, including the device check.
        if (m_engine->IsLineBusy(nLineNumber))
            return ANSWER_LINE_BUSY;
        ValidateConfiguredAudioDevices();
        if (!m_engine->AcceptCall(nLineNumber, Tel().MyIncomingCallInfo.sCallId,
                                  Tel().nAudioDeviceIn, Tel().nAudioDeviceOut)) {
            HandleVaxError(false);
            return ANSWER_FAILED;
        }
        Tel().tCallStartTime = TelephonyNowAsDateTime();
        return ANSWER_ACCEPTED;
    });
}

bool EngineAdapter::HangUp(int nLineNumber, bool bMissedCall)
{
    // bEntered records whether this call owns the hang-up flag, so the cleanup after Guarded
    // clears only a flag this call set.
    bool bEntered = false;
    const bool bResult = Guarded("TVax", "HangUp", LOG_SIP, [&] {
        // Events that arrive while we wait in here are kept out by this flag.
        if (!EnterHangupProcess())
            return true;
        bEntered = true;
        bool bOk = true;
        bool bBeep = false;
        bool bRejected = false;
        // A ringing call is rejected rather than disconnected. A missed call is neither rejected
        // nor disconnected, but it is still released as ended.
        if (Tel().tSIPState == STATE_RINGING) {
            // A missed call has no caller left to answer.
            if (!bMissedCall) {
                if (m_engine->RejectCall(Tel().MyIncomingCallInfo.sCallId)) {
                    bRejected = true;
                } else if (m_engine->GetLastErrorCode() == SIPUA_CALL_GONE) {
                    // The caller gave up meanwhile: shown as a missed call,
                    // and the phone is free again.
                    HandleVaxError(false);
                } else {
                    HandleVaxError(false);
                    bOk = false;
                }
            }
        } else if (m_engine->Disconnect(nLineNumber)) {
            bBeep = true;
        } else {
            HandleVaxError(false);
            bOk = false;
        }
        // Still inside the guard: events of the ended call must not act on
        // the state the controller moves to.
        if (bOk)
            TelephonyController::OnLineReleased(bRejected ? TelephonyController::RELEASED_REJECTED
                                                          : TelephonyController::RELEASED_ENDED);
        // The flag is cleared before the beep, ring stop and recording stop, so those run outside
        // the guard.
        SetInHangupProcess(false);
        // Reset so the cleanup after Guarded does not clear the flag a second time.
        bEntered = false;
        if (bBeep)
            LocalSounds::PlayAudioBeep(Tel().nAudioDeviceOut);
        if (bOk)
            LocalSounds::StopAudioRing();
        // A recording failure shows MSG_1005 but does not change the hang-up's result.
        if (Tel().bInRec && m_engine->IsRecording(nLineNumber) &&
            !StopCallRecording(nLineNumber))
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1005));
        return bOk;
    });
    // Never leave the guard set behind an unexpected failure.
    if (bEntered)
        SetInHangupProcess(false);
    return bResult;
}

bool EngineAdapter::SendDigit(int nLineNumber, const QString &sDigit)
{
    return Guarded("TVax", "SendDigit", LOG_SIP, [&] {
        m_engine->DigitDTMF(nLineNumber, sDigit);
        return true;
    });
}

bool EngineAdapter::SetAutoAnswer(bool bTurnOff)
{
    return Guarded("TVax", "SetAutoAnswer", LOG_SIP, [&] {
        // With bTurnOff the switch always ends off; otherwise it flips.
        Tel().bInAutoAnswer = bTurnOff ? false : !Tel().bInAutoAnswer;
        return true;
    });
}

bool EngineAdapter::SetDoNotDisturb()
{
    return Guarded("TVax", "SetDoNotDisturb", LOG_SIP, [&] {
        // The engine is called according to the old state before the flag flips; an exception from
        // the engine skips the flip.
        if (Tel().bInDND)
            m_engine->DisableDonotDisturb();
        else
            m_engine->EnableDonotDisturb();
        Tel().bInDND = !Tel().bInDND;
        return true;
    });
}

bool EngineAdapter::SetHold(int nLineNumber)
{
    return Guarded("TVax", "SetHold", LOG_SIP, [&] {
        if (Tel().bInHold)
            m_engine->UnHoldLine(nLineNumber);
        else
            m_engine->HoldLine(nLineNumber);
        Tel().bInHold = !Tel().bInHold;
        return true;
    });
}

bool EngineAdapter::GetIsHoldByVax(int nLineNumber, bool &bResultIsHoldByVax)
{
    return Guarded("TVax", "GetIsHoldByVax", LOG_SIP, [&] {
        bResultIsHoldByVax = m_engine->IsLineHold(nLineNumber);
        return true;
    });
}

bool EngineAdapter::SetMicMute(int)
{
    return Guarded("TVax", "SetMicMute", LOG_SIP, [&] {
        // The engine gets the new mute state first; the stored flag is then flipped to match it.
        m_engine->MuteMic(!Tel().bInMicMute);
        Tel().bInMicMute = !Tel().bInMicMute;
        return true;
    });
}

bool EngineAdapter::SetSpkMute(int)
{
    return Guarded("TVax", "SetSpkMute", LOG_SIP, [&] {
        m_engine->MuteSpk(!Tel().bInSpkMute);
        Tel().bInSpkMute = !Tel().bInSpkMute;
        return true;
    });
}

bool EngineAdapter::SetDTMFMute(int)
{
    return Guarded("TVax", "SetDTMFMute", LOG_SIP, [&] {
        // Muting sets the engine's volume to 0 and leaves nDTMFVol untouched, so unmuting can
        // restore it.
        m_engine->SetDTMFVolume(Tel().bInDTMFMute ? Tel().nDTMFVol : 0);
        Tel().bInDTMFMute = !Tel().bInDTMFMute;
        return true;
    });
}

bool EngineAdapter::SetRec(int nLineNumber)
{
    return Guarded("TVax", "SetRec", LOG_SIP, [&] {
        bool bResult = true;
        // Recording is stopped only if the engine is recording; bInRec is cleared only when
        // stopping succeeded or nothing was running.
        if (Tel().bInRec) {
            if (m_engine->IsRecording(nLineNumber))
                bResult = StopCallRecording(nLineNumber);
            if (bResult)
                Tel().bInRec = false;
        } else {
            // Outside a call this only arms recording for the next call.
            if (Tel().tSIPState == STATE_INCALL || Tel().tSIPState == STATE_DIALING)
                bResult = StartCallRecording(nLineNumber);
            if (bResult)
                Tel().bInRec = true;
        }
        return bResult;
    });
}

bool EngineAdapter::StartCallRecording(int nLineNumber)
{
    return Guarded("TVax", "StartCallRecording", LOG_SIP, [&] {
        if (nLineNumber != 0)
            return true;
        const QString sFolder = WritableFolder() + QStringLiteral("Recordings");
        // QDir::mkpath also creates any missing parent folders.
        QDir().mkpath(sFolder);
        // The name is kept in Tel() because StopCallRecording later saves the recording to it.
        Tel().sRecFileName = sFolder + RecordingFileName(Tel().tCallDirection,
                                                         MyConfigInfo.sAuthLogin, Tel().sNumber,
                                                         TelephonyNow());
        // ResetRecording runs before StartRecording; if ResetRecording fails, StartRecording is
        // not tried.
        if (!m_engine->ResetRecording(0) || !m_engine->StartRecording(0, 2, false)) {
            HandleVaxError(false);
            return false;
        }
        return true;
    });
}

bool EngineAdapter::StopCallRecording(int nLineNumber)
{
    return Guarded("TVax", "StopCallRecording", LOG_SIP, [&] {
        // Another line, or nothing being recorded, counts as success.
        if (nLineNumber != 0 || !m_engine->IsRecording(0))
            return true;
        // The wave file is saved only after StopRecording succeeded.
        if (!m_engine->StopRecording(0) ||
            !m_engine->SaveRecordingToWaveFile(0, Tel().sRecFileName)) {
            HandleVaxError(false);
            return false;
        }
        return true;
    });
}
