// The folders the console works in, all ending in "/". Folder names from
// the environment are taken as bytes (see FileNameCodec.h).
#pragma once

#include <QString>

// Where a console finds its data and may write, worked out from the folder
// of its executable.
struct TAppFolders {
    QString sProgram;      // holds Lib/ (skin, sounds)
    QString sAdminConfig;  // holds Config_CTI.ini, the administrator's settings
    QString sWritable;     // gets Log/ and Recordings/
};

// A console next to its Lib/ (a build, an unpacked copy) keeps everything
// there, writing in the user's folder userHome when its own is read-only. An
// installed one (PREFIX/bin without Lib/) reads PREFIX/share/nuoconsole/ and the
// administrator's file from /etc/nuoconsole/ (PREFIX/etc/nuoconsole/ for a prefix
// other than /usr), and writes in userHome. NUOCONSOLE_APP_DIR, when set, is the
// folder of all three.
TAppFolders AppFoldersFor(const QString &executableFolder, const QString &userHome);
TAppFolders AppFolders();

// The program folder: TAppFolders::sProgram for this executable.
QString AppFilePath();
// Makes these the folders of this process (MyAppInfo.sAppFilePath and the two below).
void UseAppFolders(const TAppFolders &folders);
// Where Log/ and Recordings/ go, and the folder of Config_CTI.ini: the
// program folder (and its Lib/) unless UseAppFolders chose others.
QString WritableFolder();
QString AdminConfigFolder();
// $XDG_DATA_HOME (default ~/.local/share) + "/Velmora/NuoConsole/",
// or NUOCONSOLE_USER_DIR when set.
QString UserHomePath();
// Name of the local channel a second copy uses to reach the running one:
// $XDG_RUNTIME_DIR/VelmoraNuoConsole.App when that folder is set,
// otherwise the bare name (Qt puts it in the temporary folder).
QString SingleInstanceServerName();
