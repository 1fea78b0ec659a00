// nuo-screen-grab: saves what the display shows as a PNG. Used by
// scripts/screenshots.sh under Xvfb, which has no screenshot tool of its own.
//   nuo-screen-grab OUT.png [X Y WIDTH HEIGHT]
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

#include "CommandLine.h"

// Everything is parsed before the QGuiApplication exists, so a bad or help-only command line never
// has to reach the display; a non-negative result from ParseCommandLine is returned as the exit
// code, and a negative one means go on.
int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Saves the screen (or the rectangle given) as a PNG picture."));
    parser.addPositionalArgument(QStringLiteral("OUT.png"), QStringLiteral("The picture to write."));
    parser.addPositionalArgument(QStringLiteral("X Y WIDTH HEIGHT"),
                                 QStringLiteral("The rectangle (default: the whole screen)."),
                                 QStringLiteral("[X Y WIDTH HEIGHT]"));
    if (const int code = ParseCommandLine(parser, CommandLineArguments(argc, argv),
                                          QStringLiteral("nuo-screen-grab"));
        code >= 0)
        return code;
    const QStringList args = parser.positionalArguments();
    QTextStream err(stderr);
    // Only two shapes are accepted: the file alone (1 argument), or the file with all four
    // rectangle numbers (5 arguments).
    if (args.size() != 1 && args.size() != 5)
        return RefuseCommandLine(QStringLiteral("nuo-screen-grab"),
                                 QStringLiteral("give OUT.png and optionally X Y WIDTH HEIGHT"));
    // The screen list is only available once the application object exists, so this must come
    // before primaryScreen().
    QGuiApplication app(argc, argv);
    // The defaults grab from the top-left corner, and a width and height of -1 run to the screen's
    // right and bottom edges, which gives the whole screen.
    int rect[4] = {0, 0, -1, -1};
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        // args[1..4] fill rect[0..3] in order, so "shot.png 10 20 300 200" grabs 300×200 pixels
        // from (10,20).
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
    // Window id 0 asks for the whole screen rather than one window, cut to the rectangle.
    const QPixmap picture = screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]);
    // A failed grab gives a null pixmap, and it is reported the same way as a failed write.
    if (picture.isNull() || !picture.save(args[0], "PNG")) {
        err << "nuo-screen-grab: cannot write " << args[0] << '\n';
        return 1;
    }
    return 0;
}
