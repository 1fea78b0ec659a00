// Drawing of every image list: flat pictures in the console's colours,
// vector-drawn so they stay crisp at any device pixel ratio.
#include "Artwork.h"

#include "ImageList.h"
#include "UiStyle.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <map>
#include <memory>

// The lambda runs only on the first call, because a function-local static is initialised once, so
// PaintGlyph can call this before every draw and only the first call registers the resources.
static void InitArtResources()
{
    // The resources live in a static library: register them once by hand.
    static const bool registered = [] {
        Q_INIT_RESOURCE(art);
        return true;
    }();
    (void)registered;
}

namespace Artwork {
namespace {

const QColor kGlyph{0x5A, 0x5B, 0x5A};
const QColor kGlyphStrong{0x2B, 0x2B, 0x2B};
const QColor kHover{0xD6, 0xD6, 0xD8};
const QColor kDial{0x2F, 0xA8, 0x4F};
const QColor kDialHover{0x23, 0x90, 0x3F};
const QColor kHangup{0xD9, 0x30, 0x25};
const QColor kHangupHover{0xB3, 0x26, 0x1E};
const QColor kMuted{0xD9, 0x30, 0x25};
const QColor kWaiting{0xE6, 0x7E, 0x00};
const QColor kWaitingBack{0xFF, 0xE2, 0xB8};

// Gives a size by size square around the centre of area. For example, a 44 x 47 area with size 22
// has its centre at (22, 23.5), so the square starts at (11, 12.5).
QRectF Centred(const QRectF &area, double size)
{
    return QRectF(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
}

// ---------------------------------------------------------------- action bar

enum TActionMode {
    ACTION_NORMAL,
    ACTION_HOVER,
    ACTION_OPEN,
};

struct TActionPicture {
    const char *glyph;
    TActionMode mode;
};

// Pictures of the action bar by item; each button has a normal, a hover and,
// for drop-down buttons, an "open" picture.
TActionPicture ActionPicture(int item)
{
    // Items 8 to 19 form four groups of three: normal, hover, open. Item 14 gives (14 - 8) / 3 =
    // 2, which is "swappedtransfer", and (14 - 8) % 3 = 0, which is normal.
    static const char *const triples[] = {"blindtransfer", "attendedtransfer", "swappedtransfer",
                                          "conference"};
    switch (item) {
    case 0: return {"autoanswer", ACTION_NORMAL};
    case 1: return {"autoanswer", ACTION_HOVER};
    case 2: return {"dnd", ACTION_NORMAL};
    case 3: return {"dnd", ACTION_HOVER};
    case 4: return {"hold", ACTION_NORMAL};
    case 5: return {"hold", ACTION_HOVER};
    case 6: return {"record", ACTION_NORMAL};
    case 7: return {"record", ACTION_HOVER};
    case 20: return {"voicemail", ACTION_NORMAL};
    case 21: return {"voicemail", ACTION_HOVER};
    case 22: return {"audiocontrol", ACTION_NORMAL};
    case 23: return {"audiocontrol", ACTION_HOVER};
    case 24: return {"audiocontrol", ACTION_OPEN};
    case 25: return {"route", ACTION_NORMAL};
    case 26: return {"route", ACTION_HOVER};
    case 27: return {"route", ACTION_OPEN};
    case 28: return {"dialpad", ACTION_NORMAL};
    case 29: return {"dialpad", ACTION_HOVER};
    case 30: return {"dialpad", ACTION_OPEN};
    case 138: return {"mic", ACTION_NORMAL};
    case 139: return {"mic", ACTION_HOVER};
    case 145: return {"handset", ACTION_NORMAL};
    case 146: return {"handset", ACTION_HOVER};
    default: break;
    }
    if (item >= 8 && item <= 19)
        return {triples[(item - 8) / 3], TActionMode((item - 8) % 3)};
    // Any item not listed above falls back to the plain handset. This includes 31 to 34, which
    // PaintActionItem draws itself and never passes here.
    return {"handset", ACTION_NORMAL};
}

// Draws a 32-pixel disc whose colour depends on both flags, with a white 18 x 18 handset glyph on
// it. save and restore keep the translation and rotation from reaching whatever the painter draws
// next.
void PaintCallButton(QPainter &painter, const QRectF &area, bool hangup, bool hover)
{
    const QColor fill = hangup ? (hover ? kHangupHover : kHangup) : (hover ? kDialHover : kDial);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(Centred(area, 32));
    painter.save();
    // The glyph box is centred on the origin, so after this translation the rotation turns the
    // receiver about the button's centre and not about the list's corner.
    painter.translate(area.center());
    // The receiver lies down when the button hangs up.
    painter.rotate(hangup ? 135 : 0);
    PaintGlyph(painter, QStringLiteral("handset"), QRectF(-9, -9, 18, 18), Qt::white);
    painter.restore();
}

void PaintActionItem(QPainter &painter, const QRectF &area, int item)
{
    // Items 31 to 34 are the call button: 31 is dial, 32 is dial with hover, 33 is hang up and 34
    // is hang up with hover.
    if (item >= 31 && item <= 34) {
        PaintCallButton(painter, area, item >= 33, item == 32 || item == 34);
        return;
    }
    const TActionPicture picture = ActionPicture(item);
    QColor glyph = kGlyph;
    painter.setPen(Qt::NoPen);
    if (picture.mode == ACTION_HOVER) {
        // The hover background is inset 4 pixels at the sides and 5 at the top and bottom. Item 21
        // (voicemail hover) gets the waiting colours, item 7 (record hover) a muted glyph, and
        // every other hover item the strong glyph colour.
        painter.setBrush(item == 21 ? kWaitingBack : kHover);
        painter.drawRoundedRect(area.adjusted(4, 5, -4, -5), 7, 7);
        glyph = item == 21 ? kWaiting : item == 7 ? kMuted : kGlyphStrong;
    } else if (picture.mode == ACTION_OPEN) {
        // Reaches the bottom edge so it joins the drop-down panel below.
        QPainterPath tab;
        // The rectangle runs 12 pixels below the item.
        tab.addRoundedRect(area.adjusted(2, 4, -2, 12), 7, 7);
        // Clipping to the item cuts off the tab's lower rounded corners, so only its top corners
        // stay rounded. Clipping is switched off right after so the clip does not stay on the
        // painter.
        painter.setClipRect(area);
        painter.fillPath(tab, UiColor::DropDown);
        painter.setClipping(false);
        glyph = kGlyphStrong;
    }
    // Every non-call picture puts its glyph in a 22 x 22 square centred in the item, whatever its
    // mode.
    PaintGlyph(painter, QString::fromLatin1(picture.glyph), Centred(area, 22), glyph);
    // Only item 139, the microphone's hover picture, gets a slash across its glyph.
    if (item == 139)
        PaintGlyph(painter, QStringLiteral("slash"), Centred(area, 22), kMuted);
}

// ---------------------------------------------------------------- toolbar

void PaintToolbarItem(QPainter &painter, const QRectF &area, int item)
{
    const QColor light = Qt::white;
    const QColor dim{0x8F, 0x90, 0x8F};
    // Items 0 and 1 are the headset, bright and dimmed. Items 2 and 3 are the gear, bright and
    // dimmed. Any other item, negative ones included, draws a bright gear inside a 52-pixel ring
    // drawn with a 2.5-pixel pen.
    switch (item) {
    case 0:
    case 1:
        PaintGlyph(painter, QStringLiteral("headset"), Centred(area, 44), item == 0 ? light : dim);
        break;
    case 2:
    case 3:
        PaintGlyph(painter, QStringLiteral("gear"), Centred(area, 40), item == 2 ? light : dim);
        break;
    default:
        painter.setPen(QPen(light, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(Centred(area, 52));
        PaintGlyph(painter, QStringLiteral("gear"), Centred(area, 32), light);
        break;
    }
}

void PaintOperatorItem(QPainter &painter, const QRectF &area, int item)
{
    // Items with no entry here, such as 7 to 11, anything above 12 or a negative item, fall back
    // to "user".
    static const std::map<int, const char *> glyphs{
        {0, "user"},  {1, "team"},      {2, "handset"},   {3, "clock"},
        {4, "pause"}, {5, "stopwatch"}, {6, "hourglass"}, {12, "stopwatch"},
    };
    auto found = glyphs.find(item);
    const char *glyph = found == glyphs.end() ? "user" : found->second;
    // The glyph fills the area less one pixel on each side, which is 15 x 15 in the 17 x 17 list.
    PaintGlyph(painter, QString::fromLatin1(glyph), area.adjusted(1, 1, -1, -1), Qt::white);
}

// ---------------------------------------------------------------- audio control

void PaintAudioItem(QPainter &painter, const QRectF &area, int item)
{
    // Indexed by item. From item 2 on, items come in pairs: the even item is the plain glyph and
    // the odd item is the same glyph with a slash.
    static const char *const glyphs[] = {"minus", "plus", "mic", "mic", "speaker",
                                         "speaker", "dialpad", "dialpad", "bell", "bell"};
    // Items outside 0 to 9 leave the picture transparent.
    if (item < 0 || item > 9)
        return;
    // The minus and plus glyphs are drawn at 16 pixels, the others at 20.
    const QRectF glyphArea = Centred(area, item <= 1 ? 16 : 20);
    PaintGlyph(painter, QString::fromLatin1(glyphs[item]), glyphArea, UiColor::Text);
    // For example, item 4 is a plain speaker and item 5 a speaker with a slash.
    if (item >= 2 && item % 2 == 1)
        PaintGlyph(painter, QStringLiteral("slash"), Centred(area, 22), kMuted);
}

// ---------------------------------------------------------------- smiles and users

void PaintSmallItem(QPainter &painter, const QRectF &area, int item)
{
    // PIC_SMILE is 0, so the face colour is indexed by the item itself. The eye and mouth
    // coordinates are fixed for the 16 x 16 list and do not follow area.
    if (item >= PIC_SMILE && item <= PIC_SAD) {
        static const QColor faces[] = {QColor(0x3F, 0xA9, 0x4E), QColor(0xF0, 0x9A, 0x1A),
                                       QColor(0xE0, 0x3A, 0x30)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(faces[item]);
        painter.drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(5.5, 6.2), 1.2, 1.3);
        painter.drawEllipse(QPointF(10.5, 6.2), 1.2, 1.3);
        painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree, measured counter-clockwise from three
        // o'clock. The smile sweeps from 200 to 340 degrees, along the bottom of its ellipse. The
        // sad mouth below sweeps from 20 to 160 degrees, along the top.
        if (item == PIC_SMILE)
            painter.drawArc(QRectF(4.5, 6.5, 7, 5), 200 * 16, 140 * 16);
        else if (item == PIC_NEUTRAL)
            painter.drawLine(QPointF(5.2, 10.8), QPointF(10.8, 10.8));
        else
            painter.drawArc(QRectF(4.5, 9.8, 7, 5), 20 * 16, 140 * 16);
        return;
    }
    static const QColor people[] = {QColor(0x6A, 0x7F, 0x92), QColor(0x1E, 0x73, 0xBE),
                                    QColor(0xC2, 0x3B, 0x7A)};
    // Items outside PIC_USER_U to PIC_USER_F use the first colour.
    const QColor color = item >= PIC_USER_U && item <= PIC_USER_F ? people[item - PIC_USER_U]
                                                                 : people[0];
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(4.6, 1.2, 6.8, 6.8));
    // Two cubic curves draw the shoulders from 1.5 across to 14.5, and closeSubpath closes the
    // figure along the flat bottom at y 15.5.
    QPainterPath body;
    body.moveTo(1.5, 15.5);
    body.cubicTo(1.5, 10.5, 5, 9, 8, 9);
    body.cubicTo(11, 9, 14.5, 10.5, 14.5, 15.5);
    body.closeSubpath();
    painter.drawPath(body);
}

// ---------------------------------------------------------------- extension cards

void PaintCardItem(QPainter &painter, const QRectF &area, int item)
{
    // back fills the card. accent colours the stripe, the border, the headset and the dot.
    struct TCardColours {
        QColor back;
        QColor accent;
    };
    static const TCardColours cards[] = {
        {QColor(0xF1, 0xF1, 0xF2), QColor(0xA3, 0xA4, 0xA6)},
        {QColor(0xE3, 0xF6, 0xE6), QColor(0x2F, 0xA8, 0x4F)},
        {QColor(0xFF, 0xEF, 0xD9), QColor(0xF0, 0x8C, 0x00)},
        {QColor(0xFD, 0xE4, 0xE2), QColor(0xD9, 0x30, 0x25)},
    };
    // qBound clamps any item into the table: -1 draws the grey card and 7 the red one.
    const TCardColours &card = cards[qBound(0, item, 3)];
    const QRectF frame = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 6, 6);
    painter.fillPath(outline, card.back);
    // The state stripe along the left edge.
    painter.save();
    // The clip makes the 6-pixel stripe follow the rounded left corners. restore removes the clip
    // again before the border is drawn.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, 6, area.height()), card.accent);
    painter.restore();
    QColor border = card.accent;
    // The border is the accent at an alpha of 110 out of 255.
    border.setAlpha(110);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // The headset sits 36 pixels in from the right edge and 34 up from the bottom, in a 26-pixel
    // square. The dot below sits at a fixed x of 21.
    PaintGlyph(painter, QStringLiteral("headset"), QRectF(area.right() - 36, area.bottom() - 34, 26, 26),
               card.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(card.accent);
    painter.drawEllipse(QPointF(21, area.bottom() - 16), 4, 4);
}

// ---------------------------------------------------------------- dial pad

QString KeyDigit(int width, int height, int item)
{
    // normal rounds an odd, pressed item down to its even partner, so items n and n + 1 show the
    // same digit. Lists 48 pixels high hold three keys (normal items 0, 2 and 4). The 47-pixel
    // lists hold one key (item 0). Other items get an empty string and draw a blank key.
    const int normal = item - item % 2;
    if (height == 48) {
        static const char *const col74[] = {"1", "7", "*"};
        static const char *const col72[] = {"0", "2", "8"};
        static const char *const col73[] = {"3", "9", "#"};
        if (normal > 4)
            return QString();
        // Width picks the column: 74 and 72 have their own tables, and any other width uses col73.
        // For example, width 72, height 48 and item 3 give normal 2, so the key shows col72[1],
        // which is "2".
        const char *const *column = width == 74 ? col74 : width == 72 ? col72 : col73;
        return QString::fromLatin1(column[normal / 2]);
    }
    if (normal != 0)
        return QString();
    return width == 74 ? QStringLiteral("4") : width == 72 ? QStringLiteral("5") : QStringLiteral("6");
}

// Digits with no entry, such as "1", "*", "#" or an empty string, get an empty string from value,
// so their key draws no letter line.
QString KeyLetters(const QString &digit)
{
    static const QHash<QString, QString> letters{
        {QStringLiteral("2"), QStringLiteral("ABC")}, {QStringLiteral("3"), QStringLiteral("DEF")},
        {QStringLiteral("4"), QStringLiteral("GHI")}, {QStringLiteral("5"), QStringLiteral("JKL")},
        {QStringLiteral("6"), QStringLiteral("MNO")}, {QStringLiteral("7"), QStringLiteral("PQRS")},
        {QStringLiteral("8"), QStringLiteral("TUV")}, {QStringLiteral("9"), QStringLiteral("WXYZ")},
        {QStringLiteral("0"), QStringLiteral("+")},
    };
    return letters.value(digit);
}

ImageList::Painter KeyPainter(int width, int height)
{
    // Captures width and height by value, so each dial-pad list's painter knows which keys it
    // holds. The list passes its area and item on each draw.
    return [width, height](QPainter &painter, const QRectF &area, int item) {
        // Odd items are the pressed pictures and get the darker key face.
        const bool pressed = item % 2 == 1;
        const QRectF key = area.adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed ? QColor(0xB4, 0xB5, 0xB8) : QColor(0xE4, 0xE4, 0xE6));
        painter.drawRoundedRect(key, 4, 4);
        const QString digit = KeyDigit(width, height, item);
        const QString letters = KeyLetters(digit);
        QFont font = OpenSansFont(15, true);
        // setPixelSize replaces the font's point size, so the digit is 20 pixels whatever size the
        // font came with.
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(UiColor::Text);
        QRectF digitArea = key;
        // With letters, the digit's box loses 11 pixels at the bottom, so the digit sits above the
        // 12-pixel letter strip that starts 16 pixels above the key's bottom edge.
        if (!letters.isEmpty())
            digitArea.setBottom(key.bottom() - 11);
        painter.drawText(digitArea, Qt::AlignHCenter | Qt::AlignVCenter, digit);
        if (!letters.isEmpty()) {
            QFont small = OpenSansFont(6);
            small.setPixelSize(9);
            small.setLetterSpacing(QFont::AbsoluteSpacing, 1);
            painter.setFont(small);
            painter.setPen(QColor(0x7A, 0x7A, 0x7C));
            painter.drawText(QRectF(key.left(), key.bottom() - 16, key.width(), 12),
                             Qt::AlignHCenter | Qt::AlignVCenter, letters);
        }
    };
}

// ---------------------------------------------------------------- icons

void PaintIconItem(QPainter &painter, const QRectF &area, int item)
{
    // Item 0 is a rounded square with a vertical gradient. Any other item is a disc in the dial
    // colour. Both carry an 80-pixel headset.
    if (item == 0) {
        QLinearGradient back(area.topLeft(), area.bottomLeft());
        back.setColorAt(0, QColor(0x5A, 0x5B, 0x5A));
        back.setColorAt(1, QColor(0x3A, 0x3B, 0x3A));
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRoundedRect(area.adjusted(4, 4, -4, -4), 26, 26);
        PaintGlyph(painter, QStringLiteral("headset"), Centred(area, 80), QColor(0x4C, 0xC7, 0x6B));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDial);
    painter.drawEllipse(area.adjusted(4, 4, -4, -4));
    PaintGlyph(painter, QStringLiteral("headset"), Centred(area, 80), Qt::white);
}

// Ignores area and item. It draws two columns of 2 x 2 dots, at x 0.5 and 3.5, in rows at y 2, 6,
// 10, 14 and 18, so the last row ends at the list's 20-pixel height.
void PaintDragBars(QPainter &painter, const QRectF &, int)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiColor::TextMuted);
    for (int y = 2; y < 20; y += 4) {
        painter.drawRect(QRectF(0.5, y, 2, 2));
        painter.drawRect(QRectF(3.5, y, 2, 2));
    }
}

}  // namespace

// Keeps two static caches. sources holds each glyph file's bytes by name. renderers holds one
// renderer per name and colour text: "mic" drawn in white is stored under "mic#ffffff", with every
// "currentColor" in its copy of the file replaced by that colour.
bool PaintGlyph(QPainter &painter, const QString &name, const QRectF &target, const QColor &color)
{
    InitArtResources();
    static QHash<QString, QByteArray> sources;
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto source = sources.find(name);
    if (source == sources.end()) {
        QFile file(QStringLiteral(":/art/") + name + QStringLiteral(".svg"));
        // A missing or unreadable file is stored as an empty array, so later calls for that name
        // return false without opening the file again.
        source = sources.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    if (source->isEmpty())
        return false;
    const QString key = name + color.name();
    auto renderer = renderers.find(key);
    if (renderer == renderers.end()) {
        QByteArray svg = *source;
        svg.replace("currentColor", color.name().toLatin1());
        renderer = renderers.insert(key, std::make_shared<QSvgRenderer>(svg));
    }
    // A renderer that failed to parse stays cached, so the same name and colour fail at once on
    // later calls.
    if (!(*renderer)->isValid())
        return false;
    (*renderer)->render(&painter, target);
    return true;
}

const ImageList &imlImages44x47()
{
    // Each list is a function-local static built on its first call and kept for the rest of the
    // program, so its pixmap cache is shared by every control that shows it.
    static const ImageList list(QStringLiteral("imlImages44x47"), QSize(44, 47), PaintActionItem);
    return list;
}

const ImageList &imlImages60x60()
{
    static const ImageList list(QStringLiteral("imlImages60x60"), QSize(60, 60), PaintToolbarItem);
    return list;
}

const ImageList &imlImages17x17()
{
    static const ImageList list(QStringLiteral("imlImages17x17"), QSize(17, 17), PaintOperatorItem);
    return list;
}

const ImageList &imlImages26x26()
{
    static const ImageList list(QStringLiteral("imlImages26x26"), QSize(26, 26), PaintAudioItem);
    return list;
}

const ImageList &imlImages16x16()
{
    static const ImageList list(QStringLiteral("imlImages16x16"), QSize(16, 16), PaintSmallItem);
    return list;
}

const ImageList &imlImages170x74()
{
    static const ImageList list(QStringLiteral("imlImages170x74"), QSize(170, 74), PaintCardItem);
    return list;
}

const ImageList &imlImages72x48()
{
    // Each dial-pad list gets its own KeyPainter, built with the same width and height as the
    // list, so KeyDigit picks the keys matching that size.
    static const ImageList list(QStringLiteral("imlImages72x48"), QSize(72, 48), KeyPainter(72, 48));
    return list;
}

const ImageList &imlImages73x48()
{
    static const ImageList list(QStringLiteral("imlImages73x48"), QSize(73, 48), KeyPainter(73, 48));
    return list;
}

const ImageList &imlImages74x48()
{
    static const ImageList list(QStringLiteral("imlImages74x48"), QSize(74, 48), KeyPainter(74, 48));
    return list;
}

const ImageList &imlImages72x47()
{
    static const ImageList list(QStringLiteral("imlImages72x47"), QSize(72, 47), KeyPainter(72, 47));
    return list;
}

const ImageList &imlImages73x47()
{
    static const ImageList list(QStringLiteral("imlImages73x47"), QSize(73, 47), KeyPainter(73, 47));
    return list;
}

const ImageList &imlImages74x47()
{
    static const ImageList list(QStringLiteral("imlImages74x47"), QSize(74, 47), KeyPainter(74, 47));
    return list;
}


const ImageList &imlImages128x128()
{
    static const ImageList list(QStringLiteral("imlImages128x128"), QSize(128, 128), PaintIconItem);
    return list;
}

const ImageList &imlDragBars()
{
    // A 6 x 20 list, matching the dot columns and rows that PaintDragBars draws.
    static const ImageList list(QStringLiteral("imlDragBars"), QSize(6, 20), PaintDragBars);
    return list;
}

static QIcon IconOf(int item)
{
    QIcon icon;
    // Adds the picture at ratios 1 and 2 (128 and 256 device pixels), so QIcon can pick the
    // sharper one on dense screens.
    for (qreal dpr : {1.0, 2.0})
        icon.addPixmap(imlImages128x128().pixmap(item, dpr));
    return icon;
}

QIcon ApplicationIcon()
{
    return IconOf(0);
}

QIcon TrayIcon()
{
    return IconOf(1);
}

}  // namespace Artwork
