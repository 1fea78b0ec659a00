// A second launch of the console on a desktop (Xvfb, no window manager):
// it showed a box (0002) of its own and left the running console where it
// was. Now it hands over and the running window comes back to the front.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "DesktopSession.h"

namespace
{

bool WindowShown(DesktopSession &s)
{
    WidgetPlace place;
    return s.Display().FindWindows(QStringLiteral("^Nuo Console$")).contains(s.WindowId()) &&
           s.FindWidget(QStringLiteral("frmPrincipal"), &place) && place.bVisible;
}

TEST(SecondLaunchFaults, BringsTheRunningWindowBackAndShowsNothing)
{
    DesktopSession s;
    s.options.ctiManager = false;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(WindowShown(s)) << s.Report();

    // Out of sight, as a window manager leaves a minimised window or the
    // tray a hidden one: unmapped.
    ASSERT_TRUE(s.Display().XDoTool(
        {QStringLiteral("windowunmap"), QStringLiteral("--sync"), QString::number(s.WindowId())}))
        << s.Report();
    ASSERT_FALSE(s.Display().FindWindows(QStringLiteral("^Nuo Console$")).contains(s.WindowId()));

    QProcess second;
    s.Sandbox().Start(second);
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second launch did not end";
    EXPECT_EQ(second.exitCode(), 0);
    const QString secondStderr = QString::fromUtf8(second.readAllStandardError());
    EXPECT_FALSE(secondStderr.contains(QStringLiteral("MSG "))) << secondStderr.toStdString();

    QElapsedTimer timer;
    timer.start();
    while (!WindowShown(s) && timer.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_TRUE(WindowShown(s)) << s.Report();
    EXPECT_TRUE(s.ConsoleRunning());
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}

}  // namespace
