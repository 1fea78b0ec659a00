// The operator account the controller and window tests sign in with: user
// 2001 ("Operator") at pbx.test, password "secret", registering, with the
// fake engine's sound cards. Fixtures add what they test on top.
#pragma once

#include "Records.h"

inline void WriteTestAccount(TConfigInfo &cfg)
{
    cfg.sUserName = QStringLiteral("2001");
    cfg.sDisplayName = QStringLiteral("Operator");
    cfg.sAuthLogin = QStringLiteral("2001");
    cfg.sAuthPassword = QStringLiteral("secret");
    cfg.sDomain = QStringLiteral("pbx.test");
    cfg.sSIPProxy1 = QStringLiteral("pbx.test");
    cfg.bRegisterToProxy = true;
    cfg.sAudioDeviceIn = QStringLiteral("Headset_Mic");
    cfg.sAudioDeviceOut = QStringLiteral("Headset_Speaker");
    cfg.sAudioDeviceRing = QStringLiteral("Ringer_Speaker");
}
