// The call integrator's test fixture: an enabled integrator with the
// default separators, a recording presenter, a temporary folder, and a stub
// program that records the arguments it is started with (as a CRM program
// or the desktop's web browser).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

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
        qputenv("BROWSER", WriteRecorder(dir.path(), out).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        for (const char *name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY"})
            qunsetenv(name);
        return out;
    }

    QTemporaryDir dir;
    RecordingPresenter presenter;
    TConfigIntegratorInfo &config = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
};

}  // namespace IntegratorTesting
