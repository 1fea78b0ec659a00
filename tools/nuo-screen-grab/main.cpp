// nuo-screen-grab: saves what the display shows as a PNG. Used by
// scripts/screenshots.sh under Xvfb, which has no screenshot tool of its own.
//   nuo-screen-grab OUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 1 && args.size() != 5) {
        err << "usage: nuo-screen-grab OUT.png [X Y WIDTH HEIGHT]\n";
        return 2;
    }
    int rect[4] = {0, 0, -1, -1};
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        rect[i - 1] = args[i].toInt(&ok);
        if (!ok) {
            err << "nuo-screen-grab: not a number: " << args[i] << '\n';
            return 2;
        }
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "nuo-screen-grab: no screen\n";
        return 1;
    }
    const QPixmap picture = screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]);
    if (picture.isNull() || !picture.save(args[0], "PNG")) {
        err << "nuo-screen-grab: cannot write " << args[0] << '\n';
        return 1;
    }
    return 0;
}
