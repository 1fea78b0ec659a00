// The current-call panel: its widgets, what the controller shows on it and
// what it tells screen readers.
#include "CurrentCallPanel.h"

#include <QAccessible>
#include <QLabel>

#include "Artwork.h"
#include "Catalogue.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "OnDemandLabel.h"
#include "TextUtil.h"
#include "UiStyle.h"

// Builds the panel at the given width and kHeight, then lays it out right to left: the duration 8
// px from the right edge, the lock 18 px left of it, and the number filling the gap after the drag
// bars.
CurrentCallPanel::CurrentCallPanel(QWidget *parent, int nWidth) : QObject(parent)
{
    pnlTelephonyCurrentCall =
        new NuoPanel(parent, QStringLiteral("pnlTelephonyCurrentCall"), UiColor::CurrentCall);
    pnlTelephonyCurrentCall->setBevel(NuoPanel::TiledBevel);
    pnlTelephonyCurrentCall->resize(nWidth, kHeight);
    imgTelephonyCurrentCallDragBars =
        new NuoImage(pnlTelephonyCurrentCall, QStringLiteral("imgTelephonyCurrentCallDragBars"),
                     &Artwork::imlDragBars());
    imgTelephonyCurrentCallDragBars->move(3, 1);
    lblTelephonyCurrentCallDuration =
        MakeLabel(pnlTelephonyCurrentCall, QStringLiteral("lblTelephonyCurrentCallDuration"),
                  OpenSansFont(9), UiColor::Text, QStringLiteral("00:00:00"));
    // Positioned from the label's own width, so this must follow MakeLabel sizing it to the
    // initial text.
    lblTelephonyCurrentCallDuration->move(
        pnlTelephonyCurrentCall->width() - lblTelephonyCurrentCallDuration->width() - 8, 4);
    imgTelephonyCallEncrypted = new QLabel(pnlTelephonyCurrentCall);
    imgTelephonyCallEncrypted->setObjectName(QStringLiteral("imgTelephonyCallEncrypted"));
    imgTelephonyCallEncrypted->setPixmap(Artwork::lockPicture(14));
    // The lock's x is fixed from the duration's position at construction; later duration moves do
    // not shift it.
    imgTelephonyCallEncrypted->setGeometry(lblTelephonyCurrentCallDuration->x() - 18, 6, 14, 14);
    // Hidden until SetCallEncrypted(true).
    imgTelephonyCallEncrypted->hide();
    lblTelephonyCurrentCallNumber =
        MakeLabel(pnlTelephonyCurrentCall, QStringLiteral("lblTelephonyCurrentCallNumber"),
                  OpenSansFont(11, true), UiColor::Text);
    // Kept at its set width, which SetCallNumber uses as the room to fit text into.
    SetLabelAutoSize(lblTelephonyCurrentCallNumber, false);
    // The number starts 5 px right of the drag bars and ends 4 px before the lock; with bars at x
    // 3 and 10 wide, it starts at 18.
    const int numberLeft =
        imgTelephonyCurrentCallDragBars->x() + imgTelephonyCurrentCallDragBars->width() + 5;
    lblTelephonyCurrentCallNumber->setGeometry(
        numberLeft, 2, imgTelephonyCallEncrypted->x() - numberLeft - 4, 20);
    pnlTelephonyCurrentCall->raise();
}

QString CurrentCallPanel::callText() const
{
    return lblTelephonyCurrentCallNumber->text();
}

// ---------------------------------------------------------------- what the controller shows

void CurrentCallPanel::SetCallNumber(const QString &caption, const QString &hint)
{
    // A caller's name and number step down from 11 pt to fit the panel;
    // what still does not fit ends in "…" (the hint has it all).
    QLabel *label = lblTelephonyCurrentCallNumber;
    SetFittedLabelText(label, caption, label->width(), 11, 8, true);
    label->setToolTip(hint);
}

void CurrentCallPanel::SetCallPanelColour(uint32_t rgb)
{
    pnlTelephonyCurrentCall->setColor(QColor::fromRgb(rgb));
}

void CurrentCallPanel::SetCallEncrypted(bool bEncrypted)
{
    // When not encrypted, the empty text clears the tooltip and accessible texts, so nothing
    // describes the hidden lock.
    const QString sText = bEncrypted ? CatalogueText(Cat::UI_imgCallEncrypted_Hint) : QString();
    imgTelephonyCallEncrypted->setToolTip(sText);
    imgTelephonyCallEncrypted->setAccessibleName(sText);
    imgTelephonyCallEncrypted->setAccessibleDescription(sText);
    imgTelephonyCallEncrypted->setVisible(bEncrypted);
}

void CurrentCallPanel::SetCallDuration(const QString &text)
{
    SetLabelText(lblTelephonyCurrentCallDuration, text);
    // Re-anchored to the right after each text change, since a longer text widens the label; only
    // the x changes.
    lblTelephonyCurrentCallDuration->move(
        pnlTelephonyCurrentCall->width() - lblTelephonyCurrentCallDuration->width() - 8,
        lblTelephonyCurrentCallDuration->y());
}

// ---------------------------------------------------------------- start-up

void CurrentCallPanel::applyCaptions()
{
    // The tooltip repeats the caption, matching how SetCallNumber gives the full text as the hint.
    lblTelephonyCurrentCallNumber->setText(CatalogueText(Cat::UI_STATE_AVAILABLE));
    lblTelephonyCurrentCallNumber->setToolTip(CatalogueText(Cat::UI_STATE_AVAILABLE));
    SetLabelText(lblTelephonyCurrentCallDuration, QStringLiteral("00:00:00"));
}

void CurrentCallPanel::applyHint(const QString &hint)
{
    pnlTelephonyCurrentCall->setToolTip(hint);
    imgTelephonyCurrentCallDragBars->setToolTip(hint);
    lblTelephonyCurrentCallDuration->setToolTip(hint);
}

void CurrentCallPanel::applyAccessibleName()
{
    pnlTelephonyCurrentCall->setAccessibleName(CatalogueText(Cat::UI_A11Y_CURRENT_CALL));
    // The duration ticks every second: read on demand, never announced.
    OnDemandLabel::Install(lblTelephonyCurrentCallDuration,
                           CatalogueText(Cat::UI_A11Y_CALL_DURATION));
}

// ---------------------------------------------------------------- screen readers

void CurrentCallPanel::describe(const QString &description)
{
    // Compared first so that repeating the same description causes no update at all.
    if (pnlTelephonyCurrentCall->accessibleDescription() != description)
        pnlTelephonyCurrentCall->setAccessibleDescription(description);
}

void CurrentCallPanel::announce(const QString &text)
{
    // The bridge reports an alert with the panel's new description.
    pnlTelephonyCurrentCall->setAccessibleDescription(text);
    // Sent after setting the description so the alert carries the new text. Unlike describe(), it
    // is sent even when the text is unchanged.
    QAccessibleEvent alert(pnlTelephonyCurrentCall, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
