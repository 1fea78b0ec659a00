// An image list: pictures of one size, drawn on demand from vector artwork
// at the device pixel ratio of the screen that shows them, then kept.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

class ImageList {
public:
    // Draws item `item` into a rectangle of the list's size (in logical pixels).
    using Painter = std::function<void(QPainter &, const QRectF &, int item)>;

    ImageList(const QString &name, QSize size, Painter painter);

    QString name() const { return m_name; }
    QSize size() const { return m_size; }
    // The picture of an item at a device pixel ratio; transparent where the
    // artwork draws nothing.
    QPixmap pixmap(int item, qreal dpr = 1.0) const;

private:
    QString m_name;
    QSize m_size;
    Painter m_painter;
    mutable QHash<quint64, QPixmap> m_cache;
};
