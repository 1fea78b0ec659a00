// Colours, fonts and tags of the window's controls.
#include "UiStyle.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

void InstallFontFallbacks()
{
    const QStringList sans{QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")};
    // Open Sans falls back to DejaVu Sans, then Liberation Sans, then Sans Serif. Tahoma gets the
    // full list, so it tries Open Sans first and then the same chain.
    QFont::insertSubstitutions(QStringLiteral("Open Sans"), sans.mid(1));
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
}

QFont OpenSansFont(double pointSize, bool bold, bool italic)
{
    QFont font(QStringLiteral("Open Sans"));
    // The style hint lets font matching still pick a sans-serif face when no listed family is
    // installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont DefaultFormFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return font;
}

void SetTag(QWidget *widget, int tag)
{
    if (widget)
        widget->setProperty("tag", tag);
}

void SetTags(std::initializer_list<QWidget *> widgets, int tag)
{
    for (QWidget *widget : widgets)
        SetTag(widget, tag);
}

int Tag(const QWidget *widget)
{
    // A null widget and a widget that never got a tag both read as 0, so tag 0 cannot tell them
    // apart.
    return widget ? widget->property("tag").toInt() : 0;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QFont &font, const QColor &color,
                  const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    // The flag is set before the first SetLabelText, so the initial text already sizes the label.
    label->setProperty("autoSize", true);
    SetLabelColor(label, color);
    SetLabelText(label, text);
    return label;
}

void SetLabelText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    // Labels with the flag off keep their geometry; only their text changes.
    if (label->property("autoSize").toBool())
        label->resize(label->sizeHint());
}

void SetLabelColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    // A palette set again repaints the label even when nothing changed.
    QPalette palette = label->palette();
    // Both the active and the disabled WindowText are compared and set, so a disabled label keeps
    // the same colour as an enabled one.
    if (palette.color(QPalette::WindowText) == color &&
        palette.color(QPalette::Disabled, QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(palette);
}

QColor LabelColor(const QLabel *label)
{
    // A null label gives an invalid QColor.
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void SetLabelAutoSize(QLabel *label, bool autoSize)
{
    if (label)
        label->setProperty("autoSize", autoSize);
}
