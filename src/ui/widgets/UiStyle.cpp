// Colours, fonts and tags of the window's controls.
#include "UiStyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

void InstallFontFallbacks()
{
    const QStringList sans{QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")};
    QFont::insertSubstitutions(QStringLiteral("Open Sans"), sans.mid(1));
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
}

QFont OpenSansFont(double pointSize, bool bold, bool italic)
{
    QFont font(QStringLiteral("Open Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont FittingOpenSansFont(const QString &text, int width, double pointSize, double smallest,
                          bool bold)
{
    QFont font = OpenSansFont(pointSize, bold);
    while (font.pointSizeF() > smallest && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(qMax(smallest, font.pointSizeF() - 0.5));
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
    return widget ? widget->property("tag").toInt() : 0;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QFont &font, const QColor &color,
                  const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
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
    if (label->property("autoSize").toBool())
        label->resize(label->sizeHint());
}

void SetFittedLabelText(QLabel *label, const QString &text, int width, double pointSize,
                        double smallest, bool bold)
{
    if (!label)
        return;
    const QFont font = FittingOpenSansFont(text, width, pointSize, smallest, bold);
    if (label->font() != font)
        label->setFont(font);
    const QFontMetrics metrics(font);
    QString shown = text;
    if (metrics.horizontalAdvance(text) > width) {
        // A last word of digits is a number: it stays whole, the rest is cut.
        const int space = static_cast<int>(text.lastIndexOf(QLatin1Char(' ')));
        const QString last = space > 0 ? text.mid(space) : QString();
        bool isNumber = false;
        last.trimmed().toLongLong(&isNumber);
        const int lastWidth = isNumber ? metrics.horizontalAdvance(last) : 0;
        shown = isNumber && lastWidth < width
                    ? metrics.elidedText(text.left(space), Qt::ElideRight, width - lastWidth) + last
                    : metrics.elidedText(text, Qt::ElideRight, qMax(0, width));
    }
    SetLabelText(label, shown);
}

void SetLabelColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    // A palette set again repaints the label even when nothing changed.
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) == color &&
        palette.color(QPalette::Disabled, QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(palette);
}

QColor LabelColor(const QLabel *label)
{
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void SetLabelAutoSize(QLabel *label, bool autoSize)
{
    if (label)
        label->setProperty("autoSize", autoSize);
}
