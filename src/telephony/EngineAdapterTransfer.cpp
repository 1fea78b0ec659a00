// EngineAdapter: blind transfer and the consultation line (line 1) of an attended
// transfer: dial, join, cancel and swap.
#include "EngineAdapter.h"

#include "LocalSounds.h"
#include "TelephonyGuard.h"
#include "TelephonyRecords.h"
#include "TelephonyController.h"

bool EngineAdapter::BlindTransfer(int nLineNumber, const QString &sNumber)
{
    return Guarded("TVax", "BlindTransfer", LOG_SIP, [&] {
        // The destination goes as a plain user name; the engine builds the URI.
        if (!m_engine->TransferCallEx(nLineNumber, sNumber)) {
            HandleVaxError(false);
            return false;
        }
        return true;
    });
}

bool EngineAdapter::CancelBlindTransfer(int nLineNumber)
{
    return Guarded("TVax", "CancelBlindTransfer", LOG_SIP, [&] {
        // Cancelling a blind transfer only takes the call's line off hold.
        m_engine->UnHoldLine(nLineNumber);
        return true;
    });
}

bool EngineAdapter::DialAttendedOrSwappedTransfer(int nLineNumber, const QString &sNumber)
{
    return Guarded("TVax", "DialAttendedOrSwappedTransfer", LOG_SIP, [&] {
        // The consultation line is the line after the call's line. It is recorded in Transfer()
        // before opening, so it stays recorded even if opening fails.
        const int nLineC = nLineNumber + 1;
        Transfer().nLineNumber = nLineC;
        if (!OpenLines(nLineC, nLineC))
            return false;
        // The original call is put on hold before the consultation call is dialled.
        m_engine->HoldLine(nLineNumber);
        TelephonyController::ValidateAudioDevices(MyConfigInfo.sAudioDeviceIn,
                                                 MyConfigInfo.sAudioDeviceOut,
                                                 MyConfigInfo.sAudioDeviceRing);
        // For example, number 201 gives "sip:201@" followed by the default proxy.
        const QString sURI = QStringLiteral("sip:") + sNumber + QStringLiteral("@") +
                             MyConfigInfo.sSIPProxyDefault;
        if (!m_engine->Connect(nLineC, sURI, Tel().nAudioDeviceIn, Tel().nAudioDeviceOut)) {
            HandleVaxError(false);
            // On a failed dial the original call is taken off hold again; the consultation line
            // stays open.
            m_engine->UnHoldLine(nLineNumber);
            return false;
        }
        return true;
    });
}

bool EngineAdapter::JoinAttendedOrSwappedTransfer(int nLineNumberA, int nLineNumberC)
{
    return Guarded("TVax", "JoinAttendedOrSwappedTransfer", LOG_SIP, [&] {
        // A refused join is reported and gives false to the caller.
        if (!m_engine->JoinTwoLine(nLineNumberA, nLineNumberC)) {
            HandleVaxError(false);
            return false;
        }
        return true;
    });
}

bool EngineAdapter::CancelAttendedOrSwappedTransfer(int nLineNumber)
{
    return Guarded("TVax", "CancelAttendedOrSwappedTransfer", LOG_SIP, [&] {
        // Only line 1 is ever a consultation line; -1 means there is none.
        const bool bHasLine = nLineNumber == 1;
        // The beep plays only when the disconnect succeeds.
        if (bHasLine && m_engine->Disconnect(nLineNumber))
            LocalSounds::PlayAudioBeep(Tel().nAudioDeviceOut);
        // Line 0 back to the operator's own hold choice.
        if (Tel().bInHold)
            m_engine->HoldLine(0);
        else
            m_engine->UnHoldLine(0);
        // The consultation line is closed and marked closed; vLinesOpen is indexed here without a
        // range check.
        if (bHasLine) {
            m_engine->CloseLine(nLineNumber);
            Tel().vLinesOpen[static_cast<size_t>(nLineNumber)] = false;
        }
        return true;
    });
}

bool EngineAdapter::SwapLinesSwappedTransfer(TSwappedTransferLineType_OPT tType, int nLineNumberA,
                                    int nLineNumberC)
{
    return Guarded("TVax", "SwapLinesSwappedTransfer", LOG_SIP, [&] {
        // SWAPPED_LINE_1 talks to A with C held, SWAPPED_LINE_2 talks to C with A held, and BOTH
        // leaves neither line on hold.
        switch (tType) {
        case SWAPPED_LINE_1:
            m_engine->UnHoldLine(nLineNumberA);
            m_engine->HoldLine(nLineNumberC);
            break;
        case SWAPPED_LINE_2:
            m_engine->HoldLine(nLineNumberA);
            m_engine->UnHoldLine(nLineNumberC);
            break;
        case SWAPPED_LINE_BOTH:
            m_engine->UnHoldLine(nLineNumberA);
            m_engine->UnHoldLine(nLineNumberC);
            break;
        }
        return true;
    });
}
