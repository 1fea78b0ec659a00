/*
 * Walks the process's open descriptors listed in /proc/self/fd and sets close-on-exec on each one
 * above 2 that does not already have it.
 */
#include "ChildProcessFiles.h"

#include <dirent.h>
#include <fcntl.h>

#include <cstdlib>

bool CloseFilesOnExec()
{
    DIR *pDir = opendir("/proc/self/fd");
    if (!pDir)
        return false;
    const int nListFd = dirfd(pDir);
    while (const dirent *pEntry = readdir(pDir)) {
        char *pEnd = nullptr;
        const long nFd = std::strtol(pEntry->d_name, &pEnd, 10);
        // Skips entries that are not whole numbers (such as "." and ".."), the standard three, and
        // the listing's own descriptor, which closedir releases.
        if (pEnd == pEntry->d_name || *pEnd != '\0' || nFd <= 2 || nFd == nListFd)
            continue;
        const int nFlags = fcntl(int(nFd), F_GETFD);
        if (nFlags >= 0 && !(nFlags & FD_CLOEXEC))
            fcntl(int(nFd), F_SETFD, nFlags | FD_CLOEXEC);
    }
    closedir(pDir);
    return true;
}
