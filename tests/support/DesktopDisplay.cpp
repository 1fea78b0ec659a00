// Xvfb and xdotool for end-to-end tests of the real window.
#include "DesktopDisplay.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

DesktopDisplay::~DesktopDisplay()
{
    // Also called from the destructor, so a DesktopDisplay that goes out of scope, for example
    // after a failed assertion, stops its Xvfb child.
    Stop();
}

bool DesktopDisplay::Start(QString *why)
{
    // -displayfd: Xvfb takes the first free display number itself and writes
    // it on stdout once it accepts connections, so parallel tests never race
    // for a number. -noreset: by default the server resets whenever its last
    // client leaves (each xdotool call) and refuses connections meanwhile.
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!xvfb.waitForStarted(5000)) {
        *why = QStringLiteral("Xvfb did not start (scripts/deps.sh installs it): ") +
               xvfb.errorString();
        return false;
    }
    // Xvfb may deliver the number in pieces, so bytes pile up in out, read in 100 ms slices until
    // a newline arrives, the server exits, or 10 seconds pass.
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (!out.contains('\n') && xvfb.state() == QProcess::Running && timer.elapsed() < 10000) {
        xvfb.waitForReadyRead(100);
        out += xvfb.readAllStandardOutput();
    }
    bool isNumber = false;
    // Only a complete line counts. With output "37\n" the number is 37 and sName becomes ":37".
    // Without the newline, a partial "3" could still parse as a number, so both checks are needed.
    const int number = out.trimmed().toInt(&isNumber);
    if (!out.contains('\n') || !isNumber) {
        *why = QStringLiteral("Xvfb gave no display number: ") +
               QString::fromLocal8Bit(out + xvfb.readAllStandardError());
        Stop();
        return false;
    }
    sName = QStringLiteral(":%1").arg(number);
    // A client's first request answered: the display is in use.
    QString geometry;
    // getdisplaygeometry prints width and height. The prefix "1280 800" matches the screen
    // requested above, which shows that xdotool reached this server.
    if (!XDoTool({QStringLiteral("getdisplaygeometry")}, &geometry) ||
        !geometry.startsWith(QStringLiteral("1280 800"))) {
        *why = QStringLiteral("display %1 does not answer: %2").arg(sName, geometry);
        Stop();
        return false;
    }
    return true;
}

void DesktopDisplay::Stop()
{
    xvfb.Stop();
}

QProcessEnvironment DesktopDisplay::Environment(QProcessEnvironment base) const
{
    // base arrives by value, so the caller's copy is unchanged. QT_QPA_PLATFORM replaces any
    // platform the base names, so Qt windows appear on this display.
    base.insert(QStringLiteral("DISPLAY"), sName);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

bool DesktopDisplay::XDoTool(const QStringList &args, QString *output, int nTimeoutMs) const
{
    ChildProcess tool;
    // Starts from the system environment with only DISPLAY replaced, so xdotool talks to this
    // server whatever DISPLAY the test runner had.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), sName);
    tool.setProcessEnvironment(env);
    // Merged channels also put xdotool's error messages into *output, which Start puts into its
    // failure text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("xdotool"), args);
    const bool finished = tool.waitForStarted(5000) && tool.waitForFinished(nTimeoutMs);
    // A hung xdotool is stopped before its output is read. Output is returned even on failure.
    if (!finished)
        tool.Stop(1000);
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    // Success needs a normal exit with code 0. A crash or any non-zero code, including the 1 of an
    // empty search, gives false.
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QList<quint64> DesktopDisplay::FindWindows(const QString &titlePattern) const
{
    QString out;
    QList<quint64> windows;
    // No match is exit code 1, not an error.
    XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             titlePattern},
            &out);
    // Each line of a search result is one decimal window id. Lines that do not parse, such as
    // merged error text, are skipped, so the list is empty when nothing matched or xdotool failed.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint64 wid = line.trimmed().toULongLong(&ok);
        if (ok)
            windows << wid;
    }
    return windows;
}

QRect DesktopDisplay::WindowRect(quint64 wid) const
{
    QString out;
    if (!XDoTool(
            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(wid)},
            &out))
        return {};
    // --shell prints KEY=VALUE lines, and the multiline anchors match each key on its own line.
    // "X=100\nY=50\nWIDTH=640\nHEIGHT=480" gives QRect(100, 50, 640, 480), and a missing key reads
    // as 0.
    auto value = [&out](const char *key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                               QRegularExpression::MultilineOption)
                .match(out);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

bool DesktopDisplay::Focus(quint64 wid) const
{
    // Without a window manager the pointer must be inside the window for
    // the keyboard focus to stay there.
    const QRect rect = WindowRect(wid);
    // An empty rectangle means the window is unknown or gone. Otherwise the pointer goes to the
    // center, e.g. (419, 289) for QRect(100, 50, 640, 480), and the same call then focuses the
    // window and waits for it.
    if (rect.isEmpty())
        return false;
    return XDoTool({QStringLiteral("mousemove"), QString::number(rect.center().x()),
                    QString::number(rect.center().y()), QStringLiteral("windowfocus"),
                    QStringLiteral("--sync"), QString::number(wid)});
}

bool DesktopDisplay::Click(QPoint at, int button) const
{
    // Moves and clicks in one xdotool call. at is in screen coordinates, and button follows X
    // numbering (1 left, 2 middle, 3 right).
    return XDoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QString::number(button)});
}

bool DesktopDisplay::Drag(QPoint from, QPoint to, int nSteps, int nStepMs) const
{
    QStringList args = {QStringLiteral("mousemove"), QString::number(from.x()),
                        QString::number(from.y()), QStringLiteral("mousedown"),
                        QStringLiteral("1")};
    // xdotool's sleep takes seconds, so the default 50 ms becomes "0.050".
    const QString pause = QString::number(nStepMs / 1000.0, 'f', 3);
    for (int i = 1; i <= nSteps; ++i) {
        // Multiplying before dividing keeps the steps even and lands the last one exactly on to.
        // From (0, 0) to (100, 50) in 10 steps passes (10, 5), (20, 10) up to (100, 50). With
        // nSteps 0 the loop never runs, and the press and release both happen at from.
        const QPoint p = from + (to - from) * i / nSteps;
        args << QStringLiteral("sleep") << pause << QStringLiteral("mousemove")
             << QString::number(p.x()) << QString::number(p.y());
    }
    args << QStringLiteral("sleep") << pause << QStringLiteral("mouseup") << QStringLiteral("1");
    // The whole drag is one xdotool call, so its timeout grows with the sleeps: the defaults give
    // 10000 + 10 * 50 = 10500 ms.
    return XDoTool(args, nullptr, 10000 + nSteps * nStepMs);
}

bool DesktopDisplay::Type(const QString &text) const
{
    // The timeout covers the 60 ms between keys: 100 characters allow 16000 ms.
    return XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text},
                   nullptr, 10000 + 60 * int(text.size()));
}

bool DesktopDisplay::Key(const QStringList &keys) const
{
    // Each entry in keys is pressed in turn with 60 ms between them, under the default 10 s
    // timeout whatever the count.
    return XDoTool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")}
        << keys);
}

bool DesktopDisplay::Screenshot(const QString &path) const
{
    // import -window root captures the whole screen of the display that Environment names. It gets
    // 20 s, is stopped if it hangs, and only exit code 0 counts as success.
    ChildProcess import;
    import.setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment()));
    import.setProcessChannelMode(QProcess::MergedChannels);
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), path});
    const bool done = import.waitForStarted(5000) && import.waitForFinished(20000);
    if (!done)
        import.Stop(1000);
    return done && import.exitCode() == 0;
}
