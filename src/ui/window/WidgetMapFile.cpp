// The widget map of the real window, written on a test's request.
#include "WidgetMapFile.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace
{

// A request is answered within this time; the check is one stat() call.
constexpr int kPollMs = 50;

// Joins the non-empty object names from the widget's window down to the widget with slashes.
// Unnamed levels are skipped, so two widgets can share a path.
QString PathOf(const QWidget *widget)
{
    QStringList names;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
        if (w->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The widget's rectangle on the screen, less what its parents clip.
QRect ShownRect(const QWidget *widget)
{
    // Starts with the widget's global rectangle and intersects it with each parent's up to its
    // window. A widget scrolled entirely out of a parent ends up empty.
    QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        shown &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return shown;
}

void AppendLine(QString &text, const QWidget *widget)
{
    const bool visible = widget->isVisible();
    const QRect rect =
        visible ? ShownRect(widget) : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // The first field is 1 only when the widget is visible and some part of it is unclipped. A
    // hidden widget reports its whole unclipped rectangle.
    text += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                .arg(visible && !rect.isEmpty() ? 1 : 0)
                .arg(rect.x())
                .arg(rect.y())
                .arg(rect.width())
                .arg(rect.height())
                .arg(PathOf(widget));
}

}  // namespace

WidgetMapFile::WidgetMapFile(QObject *parent)
    : QObject(parent), m_path(qEnvironmentVariable("NUOCONSOLE_WIDGET_MAP"))
{
    // Without the variable no timer is created, so requests are never answered.
    if (m_path.isEmpty())
        return;
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &WidgetMapFile::answerRequest);
    timer->start(kPollMs);
}

QString WidgetMapFile::MapText()
{
    QString text;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->objectName().isEmpty())
            AppendLine(text, window);
        for (const QWidget *child : window->findChildren<QWidget *>()) {
            // Children that are windows of their own, or inside one, are skipped here;
            // topLevelWidgets lists such windows separately.
            if (!child->objectName().isEmpty() && child->window() == window)
                AppendLine(text, child);
        }
    }
    return text;
}

void WidgetMapFile::answerRequest()
{
    const QString request = m_path + QStringLiteral(".request");
    if (!QFile::exists(request))
        return;
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written map. The request is removed even when writing fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(MapText().toUtf8()) < 0 || !file.commit())
        std::fprintf(stderr, "widget map: cannot write %s\n", qPrintable(m_path));
    QFile::remove(request);
}
