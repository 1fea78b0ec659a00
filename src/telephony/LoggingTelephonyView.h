// A telephony view with no window: it logs what the controller shows and
// keeps the number box's text, so the console's core runs headless.
#pragma once

#include "TelephonyView.h"

// Implements the ITelephonyView calls declared below; only CallStateChanged is defined here, and
// it does nothing.
class LoggingTelephonyView : public ITelephonyView {
public:
    void SetCallNumber(const QString &caption, const QString &hint) override;
    void SetCallPanelColour(uint32_t rgb) override;
    void CallStateChanged() override {}
    void SetCallDuration(const QString &text) override;
    void EnableCallButtons() override;
    void EnableTransferButtons(bool bEnabled) override;
    void EnableBlindTransfer(bool bEnabled) override;
    void EnableConferenceList(bool bEnabled) override;
    void LockRouteList(bool bLocked) override;
    void EnableDialHangUp(bool bEnabled) override;
    void ShowDialOrHangUp(bool bHangUp) override;
    void ShowMicMute(bool bShown) override;
    void ShowRinging(bool bRinging) override;
    void EnableAudioLevels(bool bEnabled) override;
    void EnableDialPad(bool bEnabled) override;
    void LockNumberBox(bool bLocked) override;
    void ShowNumber(const QString &number) override;
    // NumberCaret and NumberSelectionLength are what SendDigit reads to place a typed digit: the
    // caret gives the insert position and a selection longer than zero is replaced.
    int NumberCaret() override;
    int NumberSelectionLength() override;
    void SetNumberCaret(int position) override;
    void SetNumberItems(const QStringList &items) override;
    void SetStatusPanelText(int panel, const QString &text) override;
    void ShowTrayIconMessage(TTrayMessages_OPT type, const QString &message,
                             int timeoutSeconds) override;
    bool SetWindowFlash(bool enable) override;
    void ForceForegroundNoActivate() override;
    void ShowFromTray() override;
    void SetOperatorName(const QString &text) override;
    void ShowTelephonyPage() override;
    void StartVoiceMailBlink() override;
    void RestoreCursor() override;

private:
    QString m_numberText;
    // Caret position in the number box, 0 before anything is typed.
    int m_numberCaret = 0;
    // Caption of the call panel, as SetCallNumber receives it.
    QString m_callCaption;
    // Room for the texts of five status panels, one per panel number.
    QString m_statusText[5];
};
