// Image lists drawn from vector artwork.
#include "ImageList.h"

#include <QPainter>

#include <cmath>

// Keeps the painter function and calls it only from pixmap, once for each item and ratio.
ImageList::ImageList(const QString &name, QSize size, Painter painter)
    : m_name(name), m_size(size), m_painter(std::move(painter))
{
}

QPixmap ImageList::pixmap(int item, qreal dpr) const
{
    if (dpr <= 0)
        dpr = 1.0;
    // The item goes in the high 32 bits and the ratio times 100 in the low bits. Item 3 at ratio
    // 1.5 gives (3 << 32) | 150, so ratios that round to the same hundredth share one picture.
    const quint64 key = (quint64(quint32(item)) << 32) | quint32(std::lround(dpr * 100));
    auto found = m_cache.constFind(key);
    if (found != m_cache.constEnd())
        return *found;
    // Rounds up so the artwork is never cut off: 17 logical pixels at ratio 1.25 give 21.25, so 22
    // device pixels.
    QPixmap picture(QSize(std::ceil(m_size.width() * dpr), std::ceil(m_size.height() * dpr)));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the QPainter before the picture is cached and returned, so all
        // drawing on it is finished by then.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter(painter, QRectF(QPointF(0, 0), QSizeF(m_size)), item);
    }
    m_cache.insert(key, picture);
    return picture;
}
