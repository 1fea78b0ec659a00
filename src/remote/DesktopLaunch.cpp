/*
 * Starts desktop programs and opens URLs after marking the process's descriptors close-on-exec, so
 * that only the standard three reach the child. StartProgramDetached does this on the caller's
 * thread, while OpenUrlOnTheDesktop moves all of its work to the UI thread. Both run the marking
 * step just before launching. When the descriptor list cannot be read, a warning is logged and the
 * launch goes ahead anyway.
 */
#include "DesktopLaunch.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include "Log.h"
#include "UiThreadCall.h"

#include <dirent.h>
#include <fcntl.h>

#include <cstdlib>

namespace
{

// Before the console starts a program: it must not inherit the console's sockets.
void KeepFilesFromTheProgram()
{
    if (!CloseFilesOnExec())
        WriteLog(QStringLiteral("DesktopLaunch"), LOG_APP,
                 QStringLiteral("The list of open files could not be read: the program started "
                                "may keep the console's network ports open."),
                 LOG_WARNING);
}

}  // namespace

bool CloseFilesOnExec()
{
    DIR *pDir = opendir("/proc/self/fd");
    if (!pDir)
        return false;
    const int nListFd = dirfd(pDir);
    while (const dirent *pEntry = readdir(pDir)) {
        char *pEnd = nullptr;
        const long nFd = std::strtol(pEntry->d_name, &pEnd, 10);
        if (pEnd == pEntry->d_name || *pEnd != '\0' || nFd <= 2 || nFd == nListFd)
            continue;
        const int nFlags = fcntl(int(nFd), F_GETFD);
        if (nFlags >= 0 && !(nFlags & FD_CLOEXEC))
            fcntl(int(nFd), F_SETFD, nFlags | FD_CLOEXEC);
    }
    closedir(pDir);
    return true;
}

void StartProgramDetached(const QString &sProgram, const QStringList &vArguments)
{
    KeepFilesFromTheProgram();
    QProcess::startDetached(sProgram, vArguments);
}

void OpenUrlOnTheDesktop(const QString &sUrl)
{
    RunOnUiThread([sUrl] {
        KeepFilesFromTheProgram();
        const QUrl url = QUrl::fromUserInput(sUrl);
        // The desktop service is tried only in a GUI application on a platform other than
        // offscreen; when either check fails or openUrl fails, xdg-open gets the URL fully
        // encoded.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
            QGuiApplication::platformName() != QStringLiteral("offscreen") &&
            QDesktopServices::openUrl(url))
            return;
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    });
}
