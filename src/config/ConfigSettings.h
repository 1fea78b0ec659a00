// The one table of every configuration setting: file, section, key, type,
// default and the record field it fills. Reading, writing and the
// provisioning tool all work from it; no other code spells a key.
#pragma once

#include "Records.h"

#include <QString>
#include <QVector>

#include <variant>

// File index as ReadConfigValue and WriteConfigValue take it.
enum TConfigFile_OPT : uint8_t {
    CONFIG_FILE_MAIN,        // Config_Main.ht, per user, values enciphered
    CONFIG_FILE_CTI,         // Config_CTI.ini, program folder
    CONFIG_FILE_QUEUES,      // Config_Queues.ini, per user
    CONFIG_FILE_PEERS,       // Config_Peers.ini, per user
    CONFIG_FILE_PARKINGLOT,  // Config_Parkinglot.ini, per user
};
constexpr int CONFIG_FILE_COUNT = 5;

enum TSettingType_OPT : uint8_t {
    SETTING_TEXT,
    SETTING_INTEGER,
    SETTING_BOOLEAN,     // stored "-1" / "0"
    SETTING_CODEC,       // a name of ConfigCodecNames(); no match gives CODEC_NULL
    SETTING_QOS,         // a name of ConfigQOSNames(); no match leaves the field
    SETTING_DTMF,        // a name of ConfigDTMFNames(); no match leaves the field
    SETTING_PEER_NAMES,  // NOME_PEER_<n> for each extension n of PEERSLIST
};

// Which save writes the key back to Config_Main.ht.
enum TSettingSave_OPT : uint8_t {
    SAVE_NEVER,   // provisioned by an administrator
    SAVE_DIALOG,  // SaveConfig, after the configuration dialog
    SAVE_CLOSE,   // SaveGeneralIniCloseApp, at shut-down
};

using TSettingField = std::variant<QString *, int *, bool *, TCodecs_OPT *, TQOS_OPT *,
                                   TDTMF_OPT *, TNumberTable<QString, PEER_FIRST, PEER_LAST> *>;

struct TSettingDef {
    TConfigFile_OPT nFile;
    QString sSection;
    QString sKey;  // for SETTING_PEER_NAMES the prefix "NOME_PEER_"
    TSettingType_OPT tType;
    QString sDefault;  // the text a missing key reads as (Portuguese where it is a name)
    bool bTrim;        // the value is trimmed after reading
    TSettingSave_OPT tSave;
    TSettingField pField;
};

// Every setting in reading order: Config_Main.ht, Config_CTI.ini,
// Config_Parkinglot.ini, Config_Queues.ini, Config_Peers.ini, each in the
// order of its keys.
const QVector<TSettingDef> &ConfigSettings();

// The setting of a file, section and key (letter case ignored; NOME_PEER_
// followed by a number finds the extension-name row), or nullptr.
const TSettingDef *FindConfigSetting(TConfigFile_OPT file, const QString &section,
                                     const QString &key);

// File name and full path of a file index (any other index is the main file).
QString ConfigFileName(int file);
QString ConfigFilePath(int file);
// The folder a file lives in: sUserHomePath + "Lib/" for a per-user file,
// AdminConfigFolder() for Config_CTI.ini.
QString ConfigFileFolder(int file);
// True for the files each operator has in the per-user folder (all but
// Config_CTI.ini, which the administrator keeps for every user).
bool IsUserConfigFile(int file);

// Puts the per-user files in folder instead of sUserHomePath + "Lib/" (the
// tool run by root writes the administrator's copies new users start from);
// an empty folder restores the default.
void UseUserConfigFolder(const QString &folder);
// True for the file that holds the operator's own secrets: Config_Main.ht in
// the per-user folder (an administrator's copy keeps its mode, since every
// new user's first start reads it).
bool IsPrivateConfigFile(int file);
// Writes bytes as file's new content at path (atomically), the owner's alone
// when the file is private. False with the reason in error on failure.
bool WriteConfigFileOf(int file, const QString &path, const QByteArray &bytes,
                       QString *error = nullptr);
// Creates the folder of file when missing; the per-user folder and its Lib/
// are made the owner's alone (0700).
bool MakeConfigFileFolder(int file, QString *error = nullptr);
