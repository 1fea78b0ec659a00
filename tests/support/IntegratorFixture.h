// The call integrator's test fixture: an enabled integrator with the
// default separators, a recording presenter, a temporary folder, and a stub
// program that records the arguments it is started with (as a CRM program
// or the desktop's web browser). Also what tests of any program the console
// starts use: a stub desktop, a socket as the libraries open theirs, and a
// program that lists the files it inherited.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RecordingPresenter.h"
#include "Records.h"

namespace IntegratorTesting
{

inline bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program that writes its argument count and each argument, one a line.
inline QString WriteRecorder(const QString &dir, const QString &out)
{
    const QString path = dir + QStringLiteral("/crm-recorder");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n").arg(out).toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A program that lists the files it was started with, then "end".
inline QString WriteFileLister(const QString &dir, const QString &out)
{
    const QString path = dir + QStringLiteral("/file-lister");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > '%1.part'\n"
                              "echo end >> '%1.part'\nmv '%1.part' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A UDP port bound on loopback the way the SIP and media libraries bind
// theirs (not close-on-exec), and how a started program would list it.
struct TLibrarySocket {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    bool bBound = false;
    TLibrarySocket()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bBound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~TLibrarySocket() { ::close(fd); }
    QByteArray AsListed() const
    {
        struct stat st {};
        fstat(fd, &st);
        return "socket:[" + QByteArray::number(qulonglong(st.st_ino)) + "]";
    }
};

// The test's own desktop: no desktop environment, and the program given as
// the web browser xdg-open starts; its settings go under dir.
inline void UseStubDesktop(const QString &dir, const QString &browser)
{
    qputenv("BROWSER", browser.toUtf8());
    qputenv("XDG_DATA_HOME", (dir + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8());
    for (const char *name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(name);
}

class IntegratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config = TConfigIntegratorInfo();
        config.bEnabled = true;
        config.sSeparator1 = QStringLiteral("#");
        config.sSeparator2 = QStringLiteral(":");
        SetMessagePresenter(&presenter);
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        config = TConfigIntegratorInfo();
    }

    // The test's own desktop: no desktop environment, a stub browser that
    // records into the file returned.
    QString UseStubBrowser()
    {
        const QString out = dir.filePath(QStringLiteral("url.txt"));
        UseStubDesktop(dir.path(), WriteRecorder(dir.path(), out));
        return out;
    }

    QTemporaryDir dir;
    RecordingPresenter presenter;
    TConfigIntegratorInfo &config = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
};

}  // namespace IntegratorTesting
