// Title and separator of the queue and parking cards.
#include "CardHeader.h"

#include "NuoImage.h"
#include "TextUtil.h"
#include "UiStyle.h"

#include <QLabel>

TCardHeader CreateCardHeader(QWidget *card, const QString &description, int fitWidth)
{
    TCardHeader header;
    header.lblDesc = MakeLabel(card, QStringLiteral("lblDesc"), OpenSansFont(8, true),
                               UiColor::TextMuted, FitTextToWidth(description, fitWidth));
    header.lblDesc->move(5, 5);
    header.lblDesc->setToolTip(description);
    header.imgSeparator = new NuoImage(card, QStringLiteral("imgSeparator"));
    header.imgSeparator->setDashed(true);
    // Not enabled, so a click on it reaches the card.
    header.imgSeparator->setEnabled(false);
    header.imgSeparator->setGeometry(5, header.lblDesc->y() + header.lblDesc->height() + 3,
                                     card->width() - 2 * 5, 1);
    return header;
}
