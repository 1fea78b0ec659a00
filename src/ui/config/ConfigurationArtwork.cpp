// Drawing of the configuration dialog's pictures from the glyphs under art/.
#include "ConfigurationArtwork.h"

#include <QPainter>

#include "Artwork.h"
#include "ImageList.h"

namespace ConfigurationArtwork
{
namespace
{

// Tick colour of the Save icon; kCancel below is the cross colour of the Cancel icon.
const QColor kSave{0x2F, 0xA8, 0x4F};
const QColor kCancel{0xD9, 0x30, 0x25};

// Paints tool-bar picture number item from the glyph at that index, inset 2 pixels on every side.
// Any item outside 0 to 5 paints nothing, so the glyph order has to match the page order of the
// tool bar.
void PaintToolbarItem(QPainter &painter, const QRectF &area, int item)
{
    static const char *const glyphs[] = {"user",    "waveform", "headset",
                                         "sliders", "network",  "general"};
    if (item < 0 || item > 5)
        return;
    Artwork::PaintGlyph(painter, QString::fromLatin1(glyphs[item]), area.adjusted(2, 2, -2, -2),
                        Qt::white);
}

// Every index draws the same logo: a 2-pixel white ring inset 1 pixel, with the gear glyph inset 8
// pixels inside it.
void PaintLogo(QPainter &painter, const QRectF &area, int)
{
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    Artwork::PaintGlyph(painter, QStringLiteral("gear"), area.adjusted(8, 8, -8, -8), Qt::white);
}

// Gives the icon a 20 and a 40 pixel square pixmap, each painted antialiased on a transparent
// fill. The painter is ended before the pixmap is handed to the icon, so the painting is complete.
QIcon GlyphIcon(const char *glyph, const QColor &color)
{
    QIcon icon;
    for (int size : {20, 40}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Artwork::PaintGlyph(painter, QString::fromLatin1(glyph), QRectF(0, 0, size, size), color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

const ImageList &imlConfigToolbar()
{
    // Function-local static: the list is built on the first call and the same one is returned
    // after that.
    static const ImageList list(QStringLiteral("imlConfigToolbar"), QSize(32, 32),
                                PaintToolbarItem);
    return list;
}

const ImageList &imlConfigLogo()
{
    static const ImageList list(QStringLiteral("imlConfigLogo"), QSize(40, 40), PaintLogo);
    return list;
}

QIcon SaveIcon()
{
    return GlyphIcon("check", kSave);
}

QIcon CancelIcon()
{
    return GlyphIcon("cross", kCancel);
}

}  // namespace ConfigurationArtwork
