// A private X display for end-to-end tests of the real window: Xvfb on a
// display number of its own (1280x800, no window manager), and the real
// mouse and keyboard of that display through xdotool. Coordinates are on
// the screen; DesktopSession adds the window's origin.
#pragma once

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include "ChildProcess.h"

class DesktopDisplay
{
public:
    DesktopDisplay() = default;
    ~DesktopDisplay();
    DesktopDisplay(const DesktopDisplay &) = delete;
    DesktopDisplay &operator=(const DesktopDisplay &) = delete;

    // Starts Xvfb and waits until it takes connections; False with the
    // reason in *why.
    bool Start(QString *why);
    // Stops Xvfb (also done by the destructor).
    void Stop();
    // ":N" once started.
    QString Name() const { return sName; }
    // The environment with DISPLAY set and Qt drawing on it (xcb).
    QProcessEnvironment Environment(QProcessEnvironment base) const;

    // Runs xdotool with the arguments on this display; False when it failed
    // or took longer than nTimeoutMs (its output in *output either way).
    bool XDoTool(const QStringList &args, QString *output = nullptr, int nTimeoutMs = 10000) const;
    // The visible windows whose title matches the regular expression.
    QList<quint64> FindWindows(const QString &titlePattern) const;
    // A window's place on the screen; an empty rectangle when unknown.
    QRect WindowRect(quint64 wid) const;
    // Pointer into the window and keyboard focus on it (windowfocus --sync).
    bool Focus(quint64 wid) const;

    bool Click(QPoint at, int button = 1) const;
    // Presses at from, moves in nSteps steps of nStepMs to to, releases there.
    bool Drag(QPoint from, QPoint to, int nSteps = 10, int nStepMs = 50) const;
    // Types text into the focused widget, one key every 60 ms.
    bool Type(const QString &text) const;
    // Presses key combinations in turn: "Return", "Escape", "ctrl+t".
    bool Key(const QStringList &keys) const;
    // The whole screen as a PNG file (imagemagick's import).
    bool Screenshot(const QString &path) const;

private:
    ChildProcess xvfb;
    QString sName;
};
