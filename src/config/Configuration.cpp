// ReadConfig, ReadConfigValue, WriteConfigValue and the two saves.
#include "Configuration.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "ConfigCipher.h"
#include "ConfigFileStore.h"
#include "ConfigValueFormat.h"
#include "IniDocument.h"
#include "Log.h"
#include "MainFileCheck.h"
#include "TextUtil.h"

namespace
{

// Set by a failed ReadConfig or save and returned by LastConfigError; a later success does not
// clear it.
QString g_lastError;

// The main file's damage as a text naming the file, or empty when it is sound.
QString mainFileDamage(int file, const QByteArray &bytes)
{
    // Only Config_Main.ht is checked for damage; the plain files are parsed as they are.
    if (file != CONFIG_FILE_MAIN)
        return QString();
    const QString why = DiagnoseMainFileText(bytes);
    if (why.isEmpty())
        return QString();
    return ConfigFilePath(file) + QStringLiteral(" is damaged: ") + why;
}

// With bSetAside a damaged main file is renamed so that nothing reads or
// writes it again, and the error says where it went.
TIniDocument loadDocument(int file, bool bSetAside = false)
{
    QByteArray bytes;
    QString error;
    // An unreadable file aborts the load with TConfigFileError, whatever bSetAside is.
    if (!ReadConfigFileBytes(ConfigFilePath(file), &bytes, &error))
        throw TConfigFileError(error.toStdString());
    QString damage = mainFileDamage(file, bytes);
    if (!damage.isEmpty()) {
        if (bSetAside) {
            QString why;
            // The move is attempted only when ReadConfig asks for it; single-value reads report
            // damage but leave the file in place.
            const QString aside = MoveDamagedMainFileAside(ConfigFilePath(file), &why);
            damage += aside.isEmpty() ? QStringLiteral("; it could not be moved aside: ") + why
                                      : QStringLiteral("; it was moved aside to ") + aside;
        }
        // A damaged main file always throws, whether or not it was moved, so it never produces a
        // document.
        throw TConfigFileError(damage.toStdString());
    }
    return ParseIniDocument(bytes);
}

int validFile(int file)
{
    // For example, index 7 or -1 becomes CONFIG_FILE_MAIN.
    return (file >= 0 && file < CONFIG_FILE_COUNT) ? file : CONFIG_FILE_MAIN;
}

// The text a key reads as: the stored text for plain files; for the main
// file the deciphered text, or the default when it is the default itself,
// empty or not decipherable.
QString resolveValue(const TIniDocument &doc, const QString &section, const QString &key,
                     const QString &def, bool plain)
{
    // A missing key reads as def. Because text equal to def is returned without deciphering, a
    // plain default in the main file still reads correctly.
    const QString raw = IniReadValue(doc, section, key).value_or(def);
    if (plain || raw == def)
        return raw;
    QString clear;
    if (!DecryptConfigText(raw, &clear))
        return def;
    return clear;
}

template <typename Enum>
void applyName(const QStringList &names, const QString &text, Enum *field)
{
    // The comparison is exact in case after trimming; on no match the field keeps its earlier
    // value.
    const int index = names.indexOf(text.trimmed());
    if (index >= 0)
        *field = static_cast<Enum>(index);
}

// NOME_PEER_<n> for every entry n of PEERSLIST within the extension range;
// other entries are skipped without error.
void readPeerNames(const TSettingDef &def, const TIniDocument &doc,
                   TNumberTable<QString, PEER_FIRST, PEER_LAST> *names)
{
    const bool plain = def.nFile != CONFIG_FILE_MAIN;
    for (const QString &entry :
         SplitDelimited(QLatin1Char(','), MyConfigInfo.MyConfigPeerInfo.sPeers)) {
        int number = 0;
        if (!TryParseConfigInteger(entry, &number) || !names->contains(number))
            continue;
        // For example, number 201 gives key "NOME_PEER_201".
        const QString key = def.sKey + QString::number(number);
        names->writable(number) = resolveValue(doc, def.sSection, key, def.sDefault, plain).trimmed();
    }
}

QVector<TConfigValueWrite> valuesSavedBy(TSettingSave_OPT save)
{
    QVector<TConfigValueWrite> values;
    for (const TSettingDef &def : ConfigSettings()) {
        // Each matching row becomes one write holding its field's current text, so the save
        // reflects the records as they are now.
        if (def.tSave == save)
            values.append({def.sSection, def.sKey, ConfigSettingValueText(def)});
    }
    return values;
}

// Writes the keys of one save to Config_Main.ht in one replacement; a
// failure is logged under owner + "." + operation.
bool saveKeys(TSettingSave_OPT save, const QString &owner, const QString &operation)
{
    QString error;
    try {
        // All keys of the save go in one WriteConfigValues call, so a failure on any key leaves
        // the file untouched.
        if (WriteConfigValues(CONFIG_FILE_MAIN, false, valuesSavedBy(save), &error))
            return true;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    g_lastError = error;
    // The log name joins owner and operation, such as "Configuration.SaveConfig".
    LogOperationError(owner + QLatin1Char('.') + operation, LOG_VALIDATE, error, operation);
    return false;
}

}  // namespace

QString ReadConfigValue(int nFile, const QString &sSection, const QString &sKey,
                        const QString &sDefault, bool bPlain)
{
    // Damage is reported by a throw but the file is not moved aside; bPlain decides whether the
    // stored text is deciphered.
    return resolveValue(loadDocument(validFile(nFile)), sSection, sKey, sDefault, bPlain);
}

bool WriteConfigValues(int nFile, bool bPlain, const QVector<TConfigValueWrite> &values,
                       QString *error)
{
    const int file = validFile(nFile);
    const QString path = ConfigFilePath(file);
    QByteArray bytes;
    if (!ReadConfigFileBytes(path, &bytes, error))
        return false;
    // Writing into a damaged main file would bury what is left of it.
    const QString damage = mainFileDamage(file, bytes);
    if (!damage.isEmpty()) {
        if (error)
            *error = damage + QStringLiteral("; it is not written to");
        return false;
    }
    // Every value is applied to one in-memory document first; any failure returns before anything
    // is written.
    TIniDocument doc = ParseIniDocument(bytes);
    for (const TConfigValueWrite &value : values) {
        QString stored = value.sValue;
        if (!bPlain) {
            stored = EncryptConfigText(value.sValue);
            // An empty cipher text would wipe the stored value: keep the file as it is.
            if (stored.isEmpty()) {
                if (error)
                    *error = QStringLiteral("cannot encipher the value of ") + value.sKey;
                return false;
            }
        }
        QString why;
        if (!IniWriteValue(doc, value.sSection, value.sKey, stored, &why)) {
            if (error)
                *error =
                    value.sSection + QLatin1Char('/') + value.sKey + QStringLiteral(": ") + why;
            return false;
        }
    }
    // An unchanged text is not rewritten, but a file that does not exist yet is written anyway so
    // that it gets created.
    if (doc.sText == bytes && QFileInfo::exists(path))
        return true;
    return WriteConfigFileOf(file, path, doc.sText, error);
}

bool WriteConfigValue(int nFile, int nKind, bool bPlain, const QString &sValue, const QString &sKey,
                      const QString &sSection)
{
    // The kind argument plays no part in the write.
    Q_UNUSED(nKind);
    try {
        QString error;
        if (WriteConfigValues(nFile, bPlain, {{sSection, sKey, sValue}}, &error))
            return true;
        LogOperationError(QStringLiteral("Configuration.WriteConfigValue"), LOG_VALIDATE, error,
                          QStringLiteral("WriteConfigValue"));
        return false;
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("Configuration.WriteConfigValue"), LOG_VALIDATE,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("WriteConfigValue"));
        return false;
    }
}

void ApplyConfigSetting(const TSettingDef &def, const QString &stored)
{
    // Trimming happens before parsing, so an untrimmed integer row still parses " 5 " because
    // TryParseConfigInteger trims on its own.
    const QString text = def.bTrim ? stored.trimmed() : stored;
    switch (def.tType) {
        case SETTING_TEXT:
            *std::get<QString *>(def.pField) = text;
            break;
        case SETTING_INTEGER:
            *std::get<int *>(def.pField) = ParseConfigInteger(text);
            break;
        case SETTING_BOOLEAN:
            *std::get<bool *>(def.pField) = ParseConfigBoolean(text);
            break;
        case SETTING_CODEC: {
            // Only the five real codec names select one; anything else is CODEC_NULL.
            const int index = ConfigCodecNames().mid(0, CODEC_NULL).indexOf(text.trimmed());
            *std::get<TCodecs_OPT *>(def.pField) =
                index >= 0 ? static_cast<TCodecs_OPT>(index) : CODEC_NULL;
            break;
        }
        case SETTING_QOS:
            applyName(ConfigQOSNames(), text, std::get<TQOS_OPT *>(def.pField));
            break;
        case SETTING_DTMF:
            applyName(ConfigDTMFNames(), text, std::get<TDTMF_OPT *>(def.pField));
            break;
        // Peer names need the whole document and are read by readPeerNames instead.
        case SETTING_PEER_NAMES:
            break;
    }
}

QString ConfigSettingValueText(const TSettingDef &def)
{
    switch (def.tType) {
        case SETTING_TEXT:
            return *std::get<QString *>(def.pField);
        case SETTING_INTEGER:
            return QString::number(*std::get<int *>(def.pField));
        case SETTING_BOOLEAN:
            return FormatConfigBoolean(*std::get<bool *>(def.pField));
        case SETTING_CODEC:
            // QStringList::value returns an empty string for an index outside the list.
            return ConfigCodecNames().value(*std::get<TCodecs_OPT *>(def.pField));
        case SETTING_QOS:
            return ConfigQOSNames().value(*std::get<TQOS_OPT *>(def.pField));
        case SETTING_DTMF:
            return ConfigDTMFNames().value(*std::get<TDTMF_OPT *>(def.pField));
        case SETTING_PEER_NAMES:
            return QString();
    }
    return QString();
}

bool ReadConfig()
{
    try {
        std::array<TIniDocument, CONFIG_FILE_COUNT> docs;
        // All five files are loaded before any field is set, so a missing or damaged file leaves
        // every record untouched.
        for (int file = 0; file < CONFIG_FILE_COUNT; ++file) docs[file] = loadDocument(file, true);
        for (const TSettingDef &def : ConfigSettings()) {
            const TIniDocument &doc = docs[def.nFile];
            if (def.tType == SETTING_PEER_NAMES) {
                readPeerNames(def, doc,
                              std::get<TNumberTable<QString, PEER_FIRST, PEER_LAST> *>(def.pField));
                continue;
            }
            const bool plain = def.nFile != CONFIG_FILE_MAIN;
            ApplyConfigSetting(def, resolveValue(doc, def.sSection, def.sKey, def.sDefault, plain));
        }
        return true;
    } catch (const TConfigValueError &) {
        throw;  // start-up turns it into message 0006
    } catch (const std::exception &e) {
        // Other failures, such as an unreadable or damaged file, are logged and reported as false;
        // LastConfigError returns the reason.
        g_lastError = QString::fromLocal8Bit(e.what());
        LogOperationError(QStringLiteral("Configuration.ReadConfig"), LOG_VALIDATE, g_lastError,
                          QStringLiteral("ReadConfig"));
        return false;
    }
}

QString LastConfigError()
{
    return g_lastError;
}

bool SaveConfig()
{
    // Writes the SAVE_DIALOG rows to Config_Main.ht.
    return saveKeys(SAVE_DIALOG, QStringLiteral("Configuration"), QStringLiteral("SaveConfig"));
}

namespace
{

// A console without a codec cannot make an offer: every call would fail.
// When no codec position names one, provisioning writes the order every
// PBX speaks (G.711 u-law, then A-law); a configured order stays as it is.
void provisionCodecOrder(const TIniDocument &doc, QVector<TConfigValueWrite> *writes)
{
    static const char *const keys[] = {"CODEC_1", "CODEC_2", "CODEC_3", "CODEC_4", "CODEC_5"};
    const QString section = QStringLiteral("CODECS");
    // One decipherable, real codec name in any of the five positions is enough to keep the stored
    // order.
    for (const char *key : keys) {
        const std::optional<QString> stored = IniReadValue(doc, section, QLatin1String(key));
        QString clear;
        if (stored && DecryptConfigText(*stored, &clear) &&
            ConfigCodecNames().mid(0, CODEC_NULL).contains(clear.trimmed()))
            return;
    }
    const QString order[] = {ConfigCodecNames().value(CODEC_G711ULAW),
                             ConfigCodecNames().value(CODEC_G711ALAW)};
    for (int i = 0; i < 2; ++i) {
        const QString key = QLatin1String(keys[i]);
        bool replaced = false;
        // Rows for CODEC_1 or CODEC_2 already queued as missing are overwritten instead of added
        // twice. For an empty file, CODEC_1 becomes G711 U-LAW and CODEC_2 becomes G711 A-LAW.
        for (TConfigValueWrite &write : *writes) {
            if (write.sSection.compare(section, Qt::CaseInsensitive) == 0 &&
                write.sKey.compare(key, Qt::CaseInsensitive) == 0) {
                write.sValue = order[i];
                replaced = true;
            }
        }
        if (!replaced)
            writes->append({section, key, order[i]});
    }
}

}  // namespace

// Adds only keys the file lacks, using their defaults; values already present are never changed.
// *added counts the writes, including any appended codec rows.
bool ProvisionConfigDefaults(int nFile, int *added, QString *error)
{
    const int file = validFile(nFile);
    const bool plain = file != CONFIG_FILE_MAIN;
    if (added)
        *added = 0;
    if (!MakeConfigFileFolder(file, error))
        return false;
    QByteArray bytes;
    if (!ReadConfigFileBytes(ConfigFilePath(file), &bytes, error))
        return false;
    const TIniDocument doc = ParseIniDocument(bytes);
    QVector<TConfigValueWrite> missing;
    // Peer names have no fixed key and are never provisioned.
    for (const TSettingDef &def : ConfigSettings()) {
        if (def.nFile == file && def.tType != SETTING_PEER_NAMES &&
            !IniReadValue(doc, def.sSection, def.sKey).has_value())
            missing.append({def.sSection, def.sKey, def.sDefault});
    }
    if (file == CONFIG_FILE_MAIN)
        provisionCodecOrder(doc, &missing);
    // With nothing missing, no value changes and the file is written only if it does not exist
    // yet.
    if (!WriteConfigValues(file, plain, missing, error))
        return false;
    if (added)
        *added = missing.size();
    return true;
}

namespace Configuration
{

bool SaveGeneralIniCloseApp()
{
    // Writes the SAVE_CLOSE rows, logging a failure under "TValidate.SaveGeneralIniCloseApp".
    return saveKeys(SAVE_CLOSE, QStringLiteral("TValidate"),
                    QStringLiteral("SaveGeneralIniCloseApp"));
}

QString GetSkinDirectory()
{
    // The skin folder is under the program's own path, not the per-user folder.
    return MyAppInfo.sAppFilePath + QStringLiteral("Lib/");
}

QString GetSkin()
{
    return MyConfigInfo.sSkinName;
}

}  // namespace Configuration
