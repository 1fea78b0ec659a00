// Reading the five configuration files into the settings records, and
// writing Config_Main.ht back after the dialog and at shut-down.
#pragma once

#include "ConfigSettings.h"

#include <QString>
#include <QVector>

#include <stdexcept>

// A configuration file that exists but cannot be read (permissions, a
// folder in its place, an I/O error).
class TConfigFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of [sSection] sKey of a file (index as TConfigFile_OPT; any
// other index is the main file). A missing file or key gives sDefault. With
// bPlain False the stored text is deciphered; a stored text equal to
// sDefault, or one that cannot be deciphered, gives sDefault. Throws
// TConfigFileError when the file exists but cannot be read.
QString ReadConfigValue(int nFile, const QString &sSection, const QString &sKey,
                        const QString &sDefault, bool bPlain);

// Stores sValue (already formatted; nKind 1 text, 2 integer, 3 Boolean all
// store the same way) under [sSection] sKey, enciphered unless bPlain. The
// file is replaced atomically. False when the value cannot be enciphered
// (nothing is written then), the file cannot be read or written, or a name
// or the value would break the file's line layout.
bool WriteConfigValue(int nFile, int nKind, bool bPlain, const QString &sValue,
                      const QString &sKey, const QString &sSection);

// One key of a batch write.
struct TConfigValueWrite {
    QString sSection;
    QString sKey;
    QString sValue;  // clear text
};

// Stores several keys of one file in one atomic replacement: either all of
// them land or none. False, with the reason in *error, as WriteConfigValue.
bool WriteConfigValues(int nFile, bool bPlain, const QVector<TConfigValueWrite> &values,
                       QString *error = nullptr);

// Reads every setting of ConfigSettings() into its field, files and keys in
// table order. True when done; False (logged) when a file cannot be read.
// Throws TConfigValueError when an integer or Boolean is malformed.
bool ReadConfig();

// Why the last ReadConfig, SaveConfig or SaveGeneralIniCloseApp that failed
// did so (a file too large, damaged or not writable), naming the file.
QString LastConfigError();

// Reads one setting into its field (the rules of ReadConfig for that key).
// Throws TConfigValueError on a malformed integer or Boolean.
void ApplyConfigSetting(const TSettingDef &def, const QString &stored);

// The current value of a setting's field in its stored format ("-1"/"0",
// decimal, the display name). Empty for the extension-name row.
QString ConfigSettingValueText(const TSettingDef &def);

// Writes every key the configuration dialog changes to Config_Main.ht.
// False on failure (nothing shown).
bool SaveConfig();

// Adds every setting of a file that is missing from it, at its default
// (enciphered for the main file); existing values are left alone. The
// folder is created when missing. *added counts the keys written.
bool ProvisionConfigDefaults(int nFile, int *added = nullptr, QString *error = nullptr);

namespace Configuration {
// Writes the volumes and the last-calls list to Config_Main.ht; False on failure.
bool SaveGeneralIniCloseApp();
// sAppFilePath + "Lib/".
QString GetSkinDirectory();
// sSkinName.
QString GetSkin();
}  // namespace Configuration
