// Colours, fonts and small geometry helpers shared by the window's controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>

class QWidget;

namespace UiColor {
inline const QColor Toolbar{0x5A, 0x5B, 0x5A};        // toolbar and unselected tab buttons
inline const QColor ToolbarSelected{0x44, 0x44, 0x44};
inline const QColor ActionBar{0xE9, 0xE9, 0xEA};      // action bar, body and separators
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Text{0x41, 0x41, 0x41};           // dark text on light panels
inline const QColor TextMuted{0xB3, 0xB3, 0xB3};      // idle card texts, unselected tabs
inline const QColor TabIdle{0xF1, 0xF1, 0xF1};
inline const QColor DropDown{0xC9, 0xC9, 0xC9};       // drop-down panels of the action bar
inline const QColor CardIdle{0xF9, 0xF9, 0xF9};
inline const QColor CardInfo{0xCC, 0xF5, 0xFF};       // parked caller and queue caller rows
inline const QColor AlarmNone{0xCC, 0xFF, 0xCC};      // also a queue with callers
inline const QColor AlarmFirst{0xFF, 0xEA, 0xCC};
inline const QColor AlarmSecond{0xFF, 0xCC, 0xCC};
inline const QColor Separator{0xC6, 0xC6, 0xC6};
inline const QColor CurrentCall{0xF6, 0xF6, 0xF6};
inline const QColor CtiRed{0xFF, 0x00, 0x00};
inline const QColor CtiYellow{0xFF, 0xFF, 0x00};
inline const QColor CtiGreen{0x00, 0x80, 0x00};
}  // namespace UiColor

// Registers fall-backs for the families the window asks for, so a missing
// Open Sans size or style (or a missing Tahoma) still gives a sans font.
void InstallFontFallbacks();

// Open Sans at a point size, regular unless told.
QFont OpenSansFont(double pointSize, bool bold = false, bool italic = false);

// The form's default font for controls not restyled at start-up.
QFont DefaultFormFont();

// The "tag" of a window control: the index, number or page it stands for.
void SetTag(QWidget *widget, int tag);
int Tag(const QWidget *widget);
// The same tag on every control of a card.
void SetTags(std::initializer_list<QWidget *> widgets, int tag);

class QLabel;

// A label that sizes itself to its text, in its own font (not the parent's)
// and colour, with a transparent background.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QFont &font, const QColor &color,
                  const QString &text = QString());
// Sets the text and, while the label sizes itself, its size.
void SetLabelText(QLabel *label, const QString &text);
void SetLabelColor(QLabel *label, const QColor &color);
QColor LabelColor(const QLabel *label);
// Switches a label's own sizing off (it keeps its width from now on).
void SetLabelAutoSize(QLabel *label, bool autoSize);

// Casts a record's control field to its control type; nullptr when it is
// missing or of another type.
template <typename T>
T *Control(QWidget *widget)
{
    return qobject_cast<T *>(widget);
}
