// What the configuration dialog edits, as plain values: loaded from the
// settings records, checked field by field, and copied back only when every
// check passes, so a refused Save leaves the settings as they were.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "Records.h"

// The dialog's pages, in tool-bar order.
enum TConfigPage_OPT : uint8_t {
    CONFIG_PAGE_ACCOUNT,
    CONFIG_PAGE_CODECS,
    CONFIG_PAGE_DEVICES,
    CONFIG_PAGE_ADVANCED,
    CONFIG_PAGE_NETWORK,
    CONFIG_PAGE_GENERAL,
};
constexpr int CONFIG_PAGE_COUNT = 6;

// The fields a refused Save points the operator to.
enum TConfigField_OPT : uint8_t {
    CONFIG_FIELD_NONE,
    CONFIG_FIELD_CODECS,
    CONFIG_FIELD_AUDIO_IN,
    CONFIG_FIELD_AUDIO_OUT,
    CONFIG_FIELD_AUDIO_RING,
    CONFIG_FIELD_REGISTRATION_EXPIRY,
    CONFIG_FIELD_KEEP_ALIVE_TIME,
    CONFIG_FIELD_SIP_PORT,
    CONFIG_FIELD_RTP_PORT,
    CONFIG_FIELD_SIP_TRANSPORT,
    CONFIG_FIELD_TLS_CA_FILE,
    CONFIG_FIELD_TLS_FINGERPRINT,
    CONFIG_FIELD_MEDIA_ENCRYPTION,
};

// The dialog's results as its opener reads them.
enum TConfigDialogResult : int {
    CONFIG_RESULT_OK = 1,         // treated like CONFIG_RESULT_SETTINGS
    CONFIG_RESULT_UNCHANGED = 2,  // cancelled, or saved without a change
    CONFIG_RESULT_DEVICES = 6,    // only the device choices changed
    CONFIG_RESULT_SETTINGS = 14,  // a setting other than the devices changed
};

struct TConfigurationForm {
    // Account page.
    QString sUserName;
    QString sDisplayName;
    QString sAuthLogin;
    QString sAuthPassword;
    QString sDomain;
    QString sSIPProxy1;
    QString sSIPProxyAlias1;
    bool bAlternativeProxy = false;
    QString sSIPProxy2;
    QString sSIPProxyAlias2;
    bool bRegisterToProxy = false;
    // Codecs page: display names in preference order (at most five used).
    QStringList vSelectedCodecs;
    // Devices page: the chosen names; empty when nothing is chosen.
    QString sAudioDeviceIn;
    QString sAudioDeviceOut;
    QString sAudioDeviceRing;
    // Advanced page; numbers as typed.
    QString sRegistrationExpiry;
    bool bEnableKeepAlive = false;
    QString sKeepAliveTime;
    bool bAvoidInvalidRequest = false;
    bool bEnableEchoNoiseCancellation = false;
    bool bEnableAGC = false;
    bool bEnableMicBoost = false;
    TDTMF_OPT tDTMF = DTMF_SIPINFO;
    // Network page; ports as typed.
    QString sSIPPort;
    QString sRTPPort;
    TQOS_OPT tCallQOS = QOS_NONE;
    TQOS_OPT tMediaQOS = QOS_NONE;
    int nSIPTransport = 0;     // index of ConfigTransportNames()
    QString sTLSCAFile;
    QString sTLSFingerprint;
    int nMediaEncryption = 0;  // index of ConfigMediaEncryptionNames()
    // General page.
    bool bEnableTelURLRequest = false;
    QString sTelURLDialPrefix;
    bool bIntegratorEnabled = false;
    int nIntegratorMethod = 2;  // 0 TXT, 1 EXE, 2 URL
    QString sIntegratorTarget;
    QString sIntegratorSeparator1;
    QString sIntegratorSeparator2;
};

// The form as the settings records hold it now.
TConfigurationForm ConfigurationFormFromSettings();

// Codec display names of tCodec1 .. tCodec5 in that order, CODEC_NULL skipped.
QStringList SelectedCodecNames(const TCodecsInfo &codecs);
// The codec names not in vSelected, in table order.
QStringList AvailableCodecNames(const QStringList &vSelected);
// Positions 1..5 from the selected names in order; unknown names and those
// beyond the fifth are dropped, the remaining positions are CODEC_NULL.
TCodecsInfo CodecsFromNames(const QStringList &vSelected);

// The name a device list shows for an engine device name such as
// "PulseAudio Unknown: Headset_Speaker": the card's description
// ("Headset_Speaker"), followed by its driver ("Headset_Speaker (PulseAudio)")
// when another device of vAll has the same description. A name without a
// driver part is shown as it is.
QString DeviceDisplayName(const QString &sEngineName, const QStringList &vAll);

// The outcome of the Save checks: the first refused field with the message
// the operator sees (in the current language) and the page that holds it.
struct TConfigurationCheck {
    bool bValid = true;
    QString sMessage;
    TConfigPage_OPT tPage = CONFIG_PAGE_ACCOUNT;
    TConfigField_OPT tField = CONFIG_FIELD_NONE;
};

// The Save checks, in the order the operator meets them: a codec chosen; the
// input, output and ringing device chosen (2003, 2006-2008); then the
// re-registration time, keep-alive time, SIP and RTP ports are integers
// (2001 with the field's caption). No range checks. Last the secure-line
// settings: media encryption only with TLS, a readable CA file, a SHA-256
// fingerprint.
TConfigurationCheck CheckConfigurationForm(const TConfigurationForm &form);

// Copies the whole form into MyConfigInfo and MyConfigFeaturesInfo. False,
// and nothing copied, when the form does not pass CheckConfigurationForm.
bool CopyConfigurationFormToSettings(const TConfigurationForm &form);

// The dialog's result while it is open: any setting change gives 14; a
// device choice gives 6 unless a setting already changed.
class TConfigChangeTracker
{
public:
    void reset() { m_result = CONFIG_RESULT_UNCHANGED; }
    void settingChanged() { m_result = CONFIG_RESULT_SETTINGS; }
    void deviceChanged()
    {
        if (m_result != CONFIG_RESULT_SETTINGS)
            m_result = CONFIG_RESULT_DEVICES;
    }
    int result() const { return m_result; }

private:
    int m_result = CONFIG_RESULT_UNCHANGED;
};
