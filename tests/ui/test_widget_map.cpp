// The widget map end-to-end tests read to find the console's widgets: the
// lines of named widgets, and the file written on request.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "WidgetMapFile.h"

namespace
{

// Creates a widget owned by parent, so it is deleted with the window; the rectangle is in the
// parent's coordinates.
QWidget *Child(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

// Builds one window with a child for each case the map test checks: a named child, a named
// grandchild under an unnamed panel, a child reaching past the window's edge and a hidden child.
struct MapWindow {
    QWidget window;
    MapWindow()
    {
        window.setObjectName(QStringLiteral("frmMapTest"));
        window.setGeometry(100, 50, 200, 100);
        Child(&window, QStringLiteral("pnlShown"), QRect(10, 20, 30, 40));
        // This unnamed panel sits at (50, 0), so lblInner at (5, 5) inside it is at (55, 5) in the
        // window, and its path skips the unnamed parent.
        QWidget *unnamed = Child(&window, QString(), QRect(50, 0, 100, 100));
        Child(unnamed, QStringLiteral("lblInner"), QRect(5, 5, 20, 10));
        // The window is 200x100, so this 50x50 panel at (180, 90) keeps only 20x10 inside it; that
        // clipped size is the expected one.
        Child(&window, QStringLiteral("pnlClipped"), QRect(180, 90, 50, 50));
        // Hidden before the window is shown, so it stays hidden; its line starts with 0 and gives
        // its whole size.
        Child(&window, QStringLiteral("pnlHidden"), QRect(0, 0, 10, 10))->hide();
        window.show();
        // Screen positions from mapToGlobal only hold once the window is on screen, so every test
        // asserts this first.
        bExposed = QTest::qWaitForWindowExposed(&window);
    }
    bool bExposed = false;
    // "x y w h" of a rectangle at (x, y) in the window, on the screen.
    QString At(int x, int y, int w, int h) const
    {
        const QPoint p = window.mapToGlobal(QPoint(x, y));
        return QStringLiteral("%1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(w).arg(h);
    }
};

}  // namespace

TEST(WidgetMap, ListsNamedWidgetsWithTheirPlaceOnTheScreen)
{
    MapWindow w;
    ASSERT_TRUE(w.bExposed);
    // Each case looks for one whole line anywhere in the text, so the order of lines is not
    // checked.
    const QStringList lines = WidgetMapFile::MapText().split(QLatin1Char('\n'));
    struct Case {
        const char *name;
        QString line;
    } cases[] = {
        {"the window itself", QStringLiteral("1 ") + w.At(0, 0, 200, 100) + " frmMapTest"},
        {"a named child", QStringLiteral("1 ") + w.At(10, 20, 30, 40) + " frmMapTest/pnlShown"},
        {"unnamed parents left out",
         QStringLiteral("1 ") + w.At(55, 5, 20, 10) + " frmMapTest/lblInner"},
        {"the part the window clips",
         QStringLiteral("1 ") + w.At(180, 90, 20, 10) + " frmMapTest/pnlClipped"},
        {"hidden, whole", QStringLiteral("0 ") + w.At(0, 0, 10, 10) + " frmMapTest/pnlHidden"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(lines.contains(c.line)) << c.name << ": " << c.line.toStdString() << "\n"
                                            << lines.join('\n').toStdString();
}

TEST(WidgetMap, WritesTheFileWhenAskedAndRemovesTheRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("widgets.map"));
    // The variable is set only while the writer is constructed, and is cleared afterwards so it
    // does not reach later tests.
    qputenv("NUOCONSOLE_WIDGET_MAP", path.toUtf8());
    WidgetMapFile writer;
    qunsetenv("NUOCONSOLE_WIDGET_MAP");
    MapWindow w;
    ASSERT_TRUE(w.bExposed);

    // The request is an empty file named after the map path with ".request" added.
    QFile request(path + QStringLiteral(".request"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.close();
    QElapsedTimer timer;
    timer.start();
    while (request.exists() && timer.elapsed() < 5000) QTest::qWait(10);
    EXPECT_FALSE(request.exists());
    QFile map(path);
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // The written file must match MapText exactly when read as UTF-8.
    EXPECT_EQ(QString::fromUtf8(map.readAll()), WidgetMapFile::MapText());
}
