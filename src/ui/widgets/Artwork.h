// The console's own artwork: every image list of the main window, drawn
// from the SVG glyphs under art/ and from QPainter shapes.
#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

class ImageList;
class QColor;
class QPainter;

namespace Artwork {
// Items of imlImages16x16.
enum TSmallPicture {
    PIC_SMILE = 0,
    PIC_NEUTRAL = 1,
    PIC_SAD = 2,
    PIC_USER_U = 3,
    PIC_USER_M = 4,
    PIC_USER_F = 5,
};

// Items of imlImages170x74.
enum TCardPicture {
    PIC_CARD_GREY = 0,
    PIC_CARD_GREEN = 1,
    PIC_CARD_ORANGE = 2,
    PIC_CARD_RED = 3,
};

const ImageList &imlImages44x47();    // action-bar states
const ImageList &imlImages60x60();    // toolbar tab buttons
const ImageList &imlImages17x17();    // operator panel
const ImageList &imlImages26x26();    // audio-control panel
const ImageList &imlImages16x16();    // smiles and users
const ImageList &imlImages170x74();   // extension cards
const ImageList &imlImages72x48();    // dial-pad keys, normal item n, pressed n + 1
const ImageList &imlImages73x48();
const ImageList &imlImages74x48();
const ImageList &imlImages72x47();
const ImageList &imlImages73x47();
const ImageList &imlImages74x47();
const ImageList &imlImages128x128();  // 0 application, 1 tray
const ImageList &imlDragBars();       // 6 x 20 grip of the current-call panel

// Draws a glyph of art/ (by file name without ".svg") in one colour.
// False when there is no such glyph.
bool PaintGlyph(QPainter &painter, const QString &name, const QRectF &target,
                const QColor &color);

QIcon ApplicationIcon();
QIcon TrayIcon();
}  // namespace Artwork
