// The telephone state in the status bar (panel 2 of stbAppInfo).
#pragma once

#include "Records.h"

#include <QString>

// "<Telefonista>: <state text>" for a call state and consultation state,
// in the current language.
QString TelephonyStatusText(TVaxSIPState_OPT tSIPState, TTransferState_OPT tTransferState);

namespace TelephonyStatusBar {
// Writes the current state's text to panel 2; never fails.
bool UpdateTelephonyStatusBar();
}  // namespace TelephonyStatusBar
