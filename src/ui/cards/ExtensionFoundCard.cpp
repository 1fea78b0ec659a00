// Cards of the find results, drawn from the extension cards they stand for.
#include "ExtensionFoundCard.h"

#include <QLabel>
#include <QPainter>

#include "Artwork.h"
#include "ExtensionColumn.h"
#include "ImageList.h"
#include "NuoImage.h"
#include "Records.h"
#include "UiStyle.h"
#include "ViewControl.h"

// The card has the extension card's size, so the 170×74 picture fills it exactly.
ExtensionFoundCard::ExtensionFoundCard(QWidget *parent, int index) : NuoClickable(parent)
{
    // "pnlPeer…": Enter on it in a call hands the call to its extension, as
    // on the card itself.
    setObjectName(QStringLiteral("pnlPeerFound%1").arg(index));
    resize(ExtensionColumn::kCardWidth, ExtensionColumn::kCardHeight);
    setKeyboardButton(true);
}

void ExtensionFoundCard::showExtension(int nNumber)
{
    const TTelephonyPeerSpaceInfo *entry =
        nNumber >= PEER_FIRST && nNumber <= PEER_LAST
            ? &MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[nNumber]
            : nullptr;
    QWidget *card = entry ? static_cast<QWidget *>(entry->pnlInfo) : nullptr;
    auto *picture = entry ? Control<NuoImage>(entry->imgInfo) : nullptr;
    auto *desc = entry ? Control<QLabel>(entry->lblDesc) : nullptr;
    // For an unknown number or a card with missing parts, the tag and m_number become 0 and
    // paintEvent draws nothing; the cached looks stay as they were.
    if (!card || !picture || !desc) {
        m_number = 0;
        SetTag(this, 0);
        return;
    }
    // This is computed before the fields are copied, so update() runs only when the picture, text,
    // place or colour differs.
    const bool changed = m_number != nNumber || m_picture != picture->item() ||
                         m_text != desc->text() || m_textPlace != desc->geometry() ||
                         m_textColor != LabelColor(desc);
    if (m_number != nNumber) {
        m_number = nNumber;
        // The click handlers read the extension from this tag.
        SetTag(this, nNumber);
    }
    m_picture = picture->item();
    m_text = desc->text();
    m_textPlace = desc->geometry();
    m_textColor = LabelColor(desc);
    if (font() != desc->font())
        setFont(desc->font());
    if (toolTip() != desc->toolTip())
        setToolTip(desc->toolTip());
    if (accessibleName() != card->accessibleName())
        setAccessibleName(card->accessibleName());
    if (accessibleDescription() != card->accessibleDescription())
        setAccessibleDescription(card->accessibleDescription());
    if (changed)
        update();
}

void ExtensionFoundCard::paintEvent(QPaintEvent *)
{
    if (m_number == 0)
        return;
    QPainter painter(this);
    // The pixmap is taken at the widget's device pixel ratio so it stays sharp on high-DPI
    // screens.
    painter.drawPixmap(0, 0, Artwork::imlImages170x74().pixmap(m_picture, devicePixelRatioF()));
    painter.setFont(font());
    painter.setPen(m_textColor);
    // The text goes where the label sits on the extension card: one line, left-aligned, centred
    // vertically.
    painter.drawText(m_textPlace, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    // The focus ring is drawn last, over the picture and the text.
    paintFocusRing(painter);
}
