// A telephony view with no window: it logs what the controller shows and
// keeps the number box's text, so the console's core runs headless.
#pragma once

#include "TelephonyView.h"

class LoggingTelephonyView : public ITelephonyView {
public:
    void SetCallNumber(const QString &caption, const QString &hint) override;
    void SetCallPanelColour(uint32_t rgb) override;
    void CallStateChanged() override {}
    void SetCallDuration(const QString &text) override;
    void SetControlEnabled(TTelephonyControl control, bool enabled) override;
    void SetControlVisible(TTelephonyControl control, bool visible) override;
    void SetControlReadOnly(TTelephonyControl control, bool readOnly) override;
    void SetDialHangupPicture(int picture) override;
    void ShowNumber(const QString &number) override;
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
    int m_numberCaret = 0;
    QString m_callCaption;
    QString m_statusText[5];
};
