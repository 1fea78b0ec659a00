// The current-call panel (pnlTelephonyCurrentCall): who or what the call is,
// its colour, the lock while its media is encrypted and its duration; what
// it says to screen readers. Dragging it is CurrentCallDrag's.
#pragma once

#include <QObject>

#include "TelephonyView.h"

class NuoImage;
class NuoPanel;
class QLabel;
class QWidget;

class CurrentCallPanel : public QObject, public ICallPanelView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 27;

    // Built on parent (the window's client area); placed by the window.
    explicit CurrentCallPanel(QWidget *parent, int nWidth);

    NuoPanel *panel() const { return pnlTelephonyCurrentCall; }
    // What the panel shows as the call ("Disponível", the caller).
    QString callText() const;

    // --- What the controller shows (ICallPanelView) -------------------------
    void SetCallNumber(const QString &caption, const QString &hint) override;
    void SetCallPanelColour(uint32_t rgb) override;
    void SetCallEncrypted(bool bEncrypted) override;
    void SetCallDuration(const QString &text) override;

    // --- Start-up -------------------------------------------------------------
    // "Disponível" and "00:00:00".
    void applyCaptions();
    // The hint of the panel, its drag bars and its duration (how to hand the call on).
    void applyHint(const QString &hint);
    void applyAccessibleName();

    // --- Screen readers ---------------------------------------------------------
    // The description read with the panel; unchanged text is not set again.
    void describe(const QString &description);
    // Announces a text (an alert with the panel's new description).
    void announce(const QString &text);

private:
    NuoPanel *pnlTelephonyCurrentCall = nullptr;
    NuoImage *imgTelephonyCurrentCallDragBars = nullptr;
    QLabel *lblTelephonyCurrentCallNumber = nullptr;
    QLabel *lblTelephonyCurrentCallDuration = nullptr;
    QLabel *imgTelephonyCallEncrypted = nullptr;  // the lock while media is encrypted
};
