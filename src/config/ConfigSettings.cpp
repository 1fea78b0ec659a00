// The settings table and the configuration file locations.
#include "ConfigSettings.h"

#include "AppPaths.h"
#include "Catalogue.h"
#include "ConfigFileStore.h"
#include "ConfigValueFormat.h"
#include "Records.h"

#include <QRegularExpression>

namespace {

// Defaults that are catalogue names are always the Portuguese entry: the
// configuration is read before the language is chosen.
QString portuguese(const TCatalogueEntry &entry)
{
    return CatalogueText(entry, 0);
}

// Builds the rows in the order ReadConfig applies them, and each row keeps a pointer into a global
// record (MyConfigInfo, MyConfigFeaturesInfo, MyAppControl, MyWindowComponentInfo). Reading writes
// through those pointers, and saving formats from them, so the table is only as valid as those
// globals.
QVector<TSettingDef> buildSettings()
{
    TConfigInfo &c = MyConfigInfo;
    TConfigIntegratorInfo &integrator = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
    TTelephonyInfo &phone = MyAppControl.MyTelephonyInfo;
    auto &lastCalls = MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls;
    // Boolean defaults are kept in stored form ("-1" / "0"), so a missing key yields text that
    // ParseConfigBoolean accepts, just like a stored value.
    const QString yes = FormatConfigBoolean(true);
    const QString no = FormatConfigBoolean(false);
    // One default device name is looked up once and shared by the three audio rows.
    const QString device = portuguese(Cat::UI_DEFAULT_DEVICE);

    QVector<TSettingDef> s;
    // Rows for Config_Main.ht. Only this helper lets a row skip trimming or be saved, so only
    // main-file keys ever reach SaveConfig or SaveGeneralIniCloseApp.
    auto main = [&s](const char *section, const char *key, TSettingType_OPT type,
                     const QString &def, bool trim, TSettingSave_OPT save, TSettingField field) {
        s.append({CONFIG_FILE_MAIN, QLatin1String(section), QLatin1String(key), type, def, trim,
                  save, field});
    };
    // Rows for the plain files are always trimmed and SAVE_NEVER, so saveKeys never picks them up;
    // the key is a QString so that numbered keys can be built with arg().
    auto plain = [&s](TConfigFile_OPT file, const char *section, const QString &key,
                      TSettingType_OPT type, const QString &def, TSettingField field) {
        s.append({file, QLatin1String(section), key, type, def, true, SAVE_NEVER, field});
    };

    // Config_Main.ht
    main("LOG", "VERBOSE", SETTING_INTEGER, QStringLiteral("1"), false, SAVE_NEVER, &c.nLogVerbose);
    main("LOG", "KEEPDAYS", SETTING_INTEGER, QStringLiteral("30"), false, SAVE_NEVER, &c.nLogKeepDays);
    main("PANEL", "SKIN", SETTING_TEXT, QStringLiteral("SkinNuo"), false, SAVE_NEVER, &c.sSkinName);
    main("PANEL", "LANGUAGE", SETTING_TEXT, QStringLiteral("BR"), false, SAVE_NEVER, &c.sLanguage);
    // SAVE_DIALOG rows are the ones SaveConfig writes back after the configuration dialog.
    main("SIP", "SIPExpire", SETTING_INTEGER, QStringLiteral("3600"), false, SAVE_DIALOG, &c.nSIPExpire);
    main("SIP", "BindToListenIP", SETTING_BOOLEAN, no, false, SAVE_DIALOG, &c.bBindToListenIP);
    main("SIP", "SIPName", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sUserName);
    main("SIP", "SIPDisplayName", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sDisplayName);
    main("SIP", "SIPAuthLogin", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sAuthLogin);
    main("SIP", "SIPAuthPassword", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sAuthPassword);
    main("SIP", "SIPDomain", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sDomain);
    main("SIP", "SIPProxy", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sSIPProxy1);
    main("SIP", "SIPProxyAlias", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sSIPProxyAlias1);
    main("SIP", "SIPProxy2", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sSIPProxy2);
    main("SIP", "SIPProxyAlias2", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sSIPProxyAlias2);
    main("SIP", "AlternativeProxy", SETTING_BOOLEAN, no, false, SAVE_DIALOG, &c.bAlternativeProxy);
    main("SIP", "RegisterToProxy", SETTING_BOOLEAN, yes, false, SAVE_DIALOG, &c.bRegisterToProxy);
    // codecs and codecKeys pair up by index: codecs[0] is filled from CODEC_1, and so on.
    TCodecs_OPT *codecs[] = {&c.MyCodecsInfo.tCodec1, &c.MyCodecsInfo.tCodec2, &c.MyCodecsInfo.tCodec3,
                             &c.MyCodecsInfo.tCodec4, &c.MyCodecsInfo.tCodec5};
    static const char *codecKeys[] = {"CODEC_1", "CODEC_2", "CODEC_3", "CODEC_4", "CODEC_5"};
    // The loop bound 5 matches both arrays. An empty default means a missing key becomes
    // CODEC_NULL in ApplyConfigSetting.
    for (int i = 0; i < 5; ++i)
        main("CODECS", codecKeys[i], SETTING_CODEC, QString(), true, SAVE_DIALOG, codecs[i]);
    main("AUDIO", "DeviceIn", SETTING_TEXT, device, false, SAVE_DIALOG, &c.sAudioDeviceIn);
    main("AUDIO", "DeviceOut", SETTING_TEXT, device, false, SAVE_DIALOG, &c.sAudioDeviceOut);
    main("AUDIO", "DeviceRing", SETTING_TEXT, device, false, SAVE_DIALOG, &c.sAudioDeviceRing);
    main("OTHER_OPTIONS", "XFer_Separator", SETTING_TEXT, QStringLiteral("*"), false, SAVE_NEVER,
         &c.sXFerSeparator);
    main("ADVANCED", "RegisterToProxyTime", SETTING_INTEGER, QStringLiteral("1800"), false, SAVE_DIALOG,
         &c.nRegisterToProxyTime);
    main("ADVANCED", "EnableKeepAlive", SETTING_BOOLEAN, yes, false, SAVE_DIALOG, &c.bEnableKeepAlive);
    main("ADVANCED", "KeepAliveTime", SETTING_INTEGER, QStringLiteral("10"), false, SAVE_DIALOG,
         &c.nKeepAliveTime);
    main("ADVANCED", "AvoidInvalidRequest", SETTING_BOOLEAN, yes, false, SAVE_DIALOG,
         &c.bAvoidInvalidRequest);
    main("ADVANCED", "EnableEchoNoiseCancellation", SETTING_BOOLEAN, yes, false, SAVE_DIALOG,
         &c.bEnableEchoNoiseCancellation);
    main("ADVANCED", "EnableAGC", SETTING_BOOLEAN, no, false, SAVE_DIALOG, &c.bEnableAGC);
    main("ADVANCED", "EnableMicBoost", SETTING_BOOLEAN, no, false, SAVE_DIALOG, &c.bEnableMicBoost);
    main("NETWORK", "SIPPort", SETTING_INTEGER, QStringLiteral("5060"), false, SAVE_DIALOG, &c.nSIPPort);
    main("NETWORK", "RTPPort", SETTING_INTEGER, QStringLiteral("10000"), false, SAVE_DIALOG, &c.nRTPPort);
    // "None" is entry 0 of ConfigQOSNames. A stored text that matches no name leaves the field as
    // it was, since applyName only assigns on a match.
    main("NETWORK", "CallQOS", SETTING_QOS, QStringLiteral("None"), true, SAVE_DIALOG, &c.tCallQOS);
    main("NETWORK", "MediaQOS", SETTING_QOS, QStringLiteral("None"), true, SAVE_DIALOG, &c.tMediaQOS);
    main("NETWORK", "SIPTransport", SETTING_TEXT, QStringLiteral("UDP"), true, SAVE_DIALOG,
         &c.sSIPTransport);
    main("NETWORK", "TLSCAFile", SETTING_TEXT, QString(), true, SAVE_DIALOG, &c.sTLSCAFile);
    main("NETWORK", "TLSFingerprint", SETTING_TEXT, QString(), true, SAVE_DIALOG, &c.sTLSFingerprint);
    main("NETWORK", "MediaEncryption", SETTING_TEXT, QStringLiteral("Off"), true, SAVE_DIALOG,
         &c.sMediaEncryption);
    // The default must be spelled exactly as in ConfigDTMFNames; here it is entry 3.
    main("DTMF", "MODE", SETTING_DTMF, QStringLiteral("Force SIP Info"), true, SAVE_DIALOG, &c.tDTMF);
    main("URLREQUEST", "Enabled", SETTING_BOOLEAN, yes, false, SAVE_DIALOG, &c.bEnableTelURLRequest);
    main("URLREQUEST", "DialPrefix", SETTING_TEXT, QString(), false, SAVE_DIALOG, &c.sTelURLDialPrefix);
    // SAVE_CLOSE rows are written only by SaveGeneralIniCloseApp at shut-down.
    main("APP", "MIC_VOL", SETTING_INTEGER, QStringLiteral("5"), false, SAVE_CLOSE, &phone.nMicVol);
    main("APP", "SPK_VOL", SETTING_INTEGER, QStringLiteral("5"), false, SAVE_CLOSE, &phone.nSpkVol);
    main("APP", "DTMF_VOL", SETTING_INTEGER, QStringLiteral("5"), false, SAVE_CLOSE, &phone.nDTMFVol);
    main("APP", "RING_VOL", SETTING_INTEGER, QStringLiteral("5"), false, SAVE_CLOSE, &phone.nRingVol);
    static const char *callKeys[] = {"CALL_0", "CALL_1", "CALL_2", "CALL_3", "CALL_4", "CALL_5",
                                     "CALL_6", "CALL_7", "CALL_8", "CALL_9", "CALL_10"};
    // callKeys has 11 names, so LAST_CALLS must not exceed 11 or the loop reads past the array.
    for (int i = 0; i < LAST_CALLS; ++i)
        main("LASTCALLS", callKeys[i], SETTING_TEXT, QString(), true, SAVE_CLOSE, &lastCalls[i]);
    // SAVE_NEVER rows are read but never written back by the program; only ProvisionConfigDefaults
    // adds them when missing.
    main("OTHER_OPTIONS", "RING_IN_FILENAME", SETTING_TEXT, QStringLiteral("RingIn.wav"), true,
         SAVE_NEVER, &c.sRingFileNameIn);
    main("OTHER_OPTIONS", "RING_OUT_FILENAME", SETTING_TEXT, QStringLiteral("RingOut.wav"), true,
         SAVE_NEVER, &c.sRingFileNameOut);
    main("OTHER_OPTIONS", "DTMF_FILENAME", SETTING_TEXT, QStringLiteral("DTMF.wav"), true, SAVE_NEVER,
         &c.sDTMFFileName);
    main("OTHER_OPTIONS", "BEEP_FILENAME", SETTING_TEXT, QStringLiteral("Beep.wav"), true, SAVE_NEVER,
         &c.sBeepFileName);
    main("INTEGRATOR", "Enabled", SETTING_BOOLEAN, no, false, SAVE_DIALOG, &integrator.bEnabled);
    main("INTEGRATOR", "Method", SETTING_INTEGER, QStringLiteral("2"), false, SAVE_DIALOG,
         &integrator.nMethod);
    main("INTEGRATOR", "Target", SETTING_TEXT, QString(), true, SAVE_DIALOG, &integrator.sTarget);
    main("INTEGRATOR", "Separator1", SETTING_TEXT, QStringLiteral("#"), true, SAVE_DIALOG,
         &integrator.sSeparator1);
    main("INTEGRATOR", "Separator2", SETTING_TEXT, QStringLiteral(":"), true, SAVE_DIALOG,
         &integrator.sSeparator2);

    // Config_CTI.ini
    TConfigCTIManagerInfo &cti = c.MyConfigCTIManagerInfo;
    // Config_CTI.ini rows. ConfigFileFolder places this file in AdminConfigFolder() rather than
    // the per-user folder.
    plain(CONFIG_FILE_CTI, "CTIMANAGER", QStringLiteral("SERVERIP"), SETTING_TEXT, QString(), &cti.sServerIP);
    plain(CONFIG_FILE_CTI, "CTIMANAGER", QStringLiteral("SERVERPORT"), SETTING_INTEGER,
          QStringLiteral("50387"), &cti.nServerPort);
    plain(CONFIG_FILE_CTI, "CTIMANAGER", QStringLiteral("RECONNECTTMR"), SETTING_INTEGER,
          QStringLiteral("5"), &cti.nServerReconnectTmr);

    // Config_Parkinglot.ini
    TConfigParkinglotInfo &park = c.MyConfigParkinglotInfo;
    plain(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", QStringLiteral("PARKINGLOTEXT"), SETTING_INTEGER,
          QStringLiteral("700"), &park.nParkinglotEXT);
    plain(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", QStringLiteral("NOME"), SETTING_TEXT, QString(),
          &park.sParkinglotName);
    const QString space = portuguese(Cat::UI_DEFAULT_PARKING_SPACE);
    // Keys and default names count from 1. For example, i = 0 gives key NOME_VAGA_1 with the
    // default space name followed by " 1".
    for (int i = 0; i < PARKING_CARDS; ++i)
        plain(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", QStringLiteral("NOME_VAGA_%1").arg(i + 1),
              SETTING_TEXT, space + QLatin1Char(' ') + QString::number(i + 1),
              &park.sParkinglotSpaceName[i]);
    plain(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", QStringLiteral("ALARME_1"), SETTING_INTEGER,
          QStringLiteral("30"), &park.nFirstAlarmDuration);
    plain(CONFIG_FILE_PARKINGLOT, "PARKINGLOT", QStringLiteral("ALARME_2"), SETTING_INTEGER,
          QStringLiteral("45"), &park.nSecondAlarmDuration);

    // Config_Queues.ini
    TConfigQueueInfo &queues = c.MyConfigQueueInfo;
    plain(CONFIG_FILE_QUEUES, "QUEUE", QStringLiteral("QUEUESLIST"), SETTING_TEXT, QString(),
          &queues.sQueues);
    const QString queue = portuguese(Cat::UI_DEFAULT_QUEUE);
    for (int i = 0; i < QUEUE_CARDS; ++i)
        plain(CONFIG_FILE_QUEUES, "QUEUE", QStringLiteral("NOME_FILA_%1").arg(i + 1), SETTING_TEXT,
              queue + QLatin1Char(' ') + QString::number(i + 1), &queues.sQueueSpaceName[i]);

    // Config_Peers.ini
    TConfigPeerInfo &peers = c.MyConfigPeerInfo;
    // PEERSLIST must stay before the NOME_PEER_ row: readPeerNames reads sPeers, which this row
    // has already filled earlier in the same ReadConfig pass.
    plain(CONFIG_FILE_PEERS, "PEER", QStringLiteral("PEERSLIST"), SETTING_TEXT, QString(), &peers.sPeers);
    // One row stands for every NOME_PEER_<n> key; sKey holds only the prefix, and
    // FindConfigSetting matches the full key with a pattern.
    plain(CONFIG_FILE_PEERS, "PEER", QStringLiteral("NOME_PEER_"), SETTING_PEER_NAMES, QString(),
          &peers.sPeerSpaceName);
    return s;
}

// Section and key names compare without regard to letter case, so "sip" finds the "SIP" rows.
bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The table is built on the first call and kept for the life of the program. Pointers returned by
// FindConfigSetting into it therefore stay valid.
const QVector<TSettingDef> &ConfigSettings()
{
    static const QVector<TSettingDef> settings = buildSettings();
    return settings;
}

const TSettingDef *FindConfigSetting(TConfigFile_OPT file, const QString &section, const QString &key)
{
    // Matches keys such as "NOME_PEER_205" in any case, but not the bare prefix or a non-numeric
    // suffix.
    static const QRegularExpression peerKey(QStringLiteral("^NOME_PEER_[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A linear scan where the first matching row wins. The key is trimmed before comparing, but
    // the section is not.
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.nFile != file || !sameName(def.sSection, section))
            continue;
        // Only the peer-names row is matched by pattern; every other row needs an exact,
        // case-insensitive key.
        if (def.tType == SETTING_PEER_NAMES ? peerKey.match(key.trimmed()).hasMatch()
                                             : sameName(def.sKey, key.trimmed()))
            return &def;
    }
    return nullptr;
}

// Any index outside the four named files gives the main file name, which agrees with validFile in
// Configuration.cpp.
QString ConfigFileName(int file)
{
    switch (file) {
    case CONFIG_FILE_CTI: return QStringLiteral("Config_CTI.ini");
    case CONFIG_FILE_QUEUES: return QStringLiteral("Config_Queues.ini");
    case CONFIG_FILE_PEERS: return QStringLiteral("Config_Peers.ini");
    case CONFIG_FILE_PARKINGLOT: return QStringLiteral("Config_Parkinglot.ini");
    default: return QStringLiteral("Config_Main.ht");
    }
}

// Only Config_CTI.ini is shared from the administrator's folder; each other index, including
// out-of-range ones, counts as per-user.
bool IsUserConfigFile(int file)
{
    return file != CONFIG_FILE_CTI;
}

namespace {
// Empty means the default per-user folder, sUserHomePath + "Lib/". When set, it always ends in
// '/'.
QString g_userConfigFolder;
}  // namespace

void UseUserConfigFolder(const QString &folder)
{
    // A trailing '/' is added so ConfigFilePath can join folder and name directly. For example,
    // "/srv/cfg" becomes "/srv/cfg/", and an empty string stays empty.
    g_userConfigFolder = folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                             ? folder
                             : folder + QLatin1Char('/');
}

// The CTI file ignores any redirection; per-user files use the redirected folder when one is set,
// and the default otherwise.
QString ConfigFileFolder(int file)
{
    if (!IsUserConfigFile(file))
        return AdminConfigFolder();
    if (!g_userConfigFolder.isEmpty())
        return g_userConfigFolder;
    return MyAppInfo.sUserHomePath + QStringLiteral("Lib/");
}

bool IsPrivateConfigFile(int file)
{
    // A main file written into a redirected folder is not private, so it keeps its existing mode.
    return file == CONFIG_FILE_MAIN && g_userConfigFolder.isEmpty();
}

// Both branches replace the file atomically; the private branch is used only for the operator's
// own Config_Main.ht.
bool WriteConfigFileOf(int file, const QString &path, const QByteArray &bytes, QString *error)
{
    return IsPrivateConfigFile(file) ? WritePrivateConfigFileAtomically(path, bytes, error)
                                     : WriteConfigFileAtomically(path, bytes, error);
}

bool MakeConfigFileFolder(int file, QString *error)
{
    const QString folder = ConfigFileFolder(file);
    // Only the default per-user folder, together with the home path above it, goes to
    // MakeConfigFolder to be restricted; a redirected folder or the CTI folder gets an empty list.
    const bool own = IsUserConfigFile(file) && g_userConfigFolder.isEmpty();
    return MakeConfigFolder(folder,
                            own ? QStringList{MyAppInfo.sUserHomePath, folder} : QStringList(),
                            error);
}

QString ConfigFilePath(int file)
{
    // For example, the default main file is sUserHomePath + "Lib/Config_Main.ht".
    return ConfigFileFolder(file) + ConfigFileName(file);
}
