// The two folders the console works in, both ending in "/". Folder names
// from the environment are taken as bytes (see FileNameCodec.h).
#pragma once

#include <QString>

// Folder of the executable, or NUOCONSOLE_APP_DIR when set.
QString AppFilePath();
// $XDG_DATA_HOME (default ~/.local/share) + "/Velmora/NuoConsole/",
// or NUOCONSOLE_USER_DIR when set.
QString UserHomePath();
// Name of the local channel a second copy uses to reach the running one:
// $XDG_RUNTIME_DIR/VelmoraNuoConsole.App when that folder is set,
// otherwise the bare name (Qt puts it in the temporary folder).
QString SingleInstanceServerName();
