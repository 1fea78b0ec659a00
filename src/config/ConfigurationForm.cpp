// The configuration dialog's values: load, Save checks and the copy back.
#include "ConfigurationForm.h"

#include <QRegularExpression>

#include "Catalogue.h"
#include "ConfigValueFormat.h"
#include "SecureLineSettings.h"
#include "Windows1252.h"

namespace
{

// Maps positions 0 to 4 onto the fields tCodec1 to tCodec5 so the codec loops can index them;
// callers keep i within 0 to kCodecPositions - 1, since the array has exactly five entries.
TCodecs_OPT *CodecPosition(TCodecsInfo &codecs, int i)
{
    TCodecs_OPT *positions[] = {&codecs.tCodec1, &codecs.tCodec2, &codecs.tCodec3, &codecs.tCodec4,
                                &codecs.tCodec5};
    return positions[i];
}

constexpr int kCodecPositions = 5;

// Builds a failed check that carries the message the dialog shows and the page and field to bring
// forward. A default-constructed TConfigurationCheck is the passing result, so only refusals need
// this helper.
TConfigurationCheck Refused(const QString &message, TConfigPage_OPT page, TConfigField_OPT field)
{
    TConfigurationCheck check;
    check.bValid = false;
    check.sMessage = message;
    check.tPage = page;
    check.tField = field;
    return check;
}

// Message 2001 around a field's caption in the current language.
TSecureLineSettings SecureLineSettingsOf(const TConfigurationForm &form)
{
    // Turns the dialog's indices back into the names the secure-line checks and the settings use.
    // An index past the end of either list falls back to its first name. The CA file and
    // fingerprint are trimmed, so stray spaces typed around them neither fail the check nor get
    // stored.
    const QStringList &transports = ConfigTransportNames();
    const QStringList &media = ConfigMediaEncryptionNames();
    return {transports.value(form.nSIPTransport, transports.first()), form.sTLSCAFile.trimmed(),
            form.sTLSFingerprint.trimmed(), media.value(form.nMediaEncryption, media.first())};
}

// Used only by the integer checks below. The Windows-1252 text check builds the same opening from
// MSG_2001 and the caption, but ends with its own text.
QString FieldNotANumber(const TCatalogueEntry &caption)
{
    return CatalogueText(Cat::MSG_2001) + CatalogueText(caption) + CatalogueText(Cat::MSG_2001_END);
}

// Only whether the text parses matters here, so the parsed value is thrown away.
// CopyConfigurationFormToSettings parses the same text again with ParseConfigInteger, but only
// after these checks have passed.
bool IsInteger(const QString &text)
{
    int value = 0;
    return TryParseConfigInteger(text, &value);
}

}  // namespace

QStringList SelectedCodecNames(const TCodecsInfo &codecs)
{
    // The copy is needed because CodecPosition takes a non-const record. The caller's codecs are
    // left untouched.
    TCodecsInfo copy = codecs;
    QStringList names;
    for (int i = 0; i < kCodecPositions; ++i) {
        const TCodecs_OPT codec = *CodecPosition(copy, i);
        // Values of CODEC_NULL or above are skipped, so the result has no gaps. For example, a
        // record with only tCodec1 and tCodec3 set gives two names.
        if (codec < CODEC_NULL)
            names << ConfigCodecNames().at(codec);
    }
    return names;
}

QStringList AvailableCodecNames(const QStringList &vSelected)
{
    QStringList names;
    // Walks every codec index below CODEC_NULL, so the result is in table order whatever order
    // vSelected has. Names are compared exactly, letter case included.
    for (int codec = 0; codec < CODEC_NULL; ++codec) {
        const QString &name = ConfigCodecNames().at(codec);
        if (!vSelected.contains(name))
            names << name;
    }
    return names;
}

TCodecsInfo CodecsFromNames(const QStringList &vSelected)
{
    TCodecsInfo codecs;
    int position = 0;
    // The position only advances when a name is accepted. So ["A", "unknown", "B"] gives tCodec1 =
    // A and tCodec2 = B with no gap. A name listed twice takes two positions.
    for (const QString &name : vSelected) {
        const int codec = ConfigCodecNames().indexOf(name);
        if (codec < 0 || codec >= CODEC_NULL || position >= kCodecPositions)
            continue;
        *CodecPosition(codecs, position++) = TCodecs_OPT(codec);
    }
    return codecs;
}

namespace
{

// "<driver> Unknown: <description>" as the sound-card layer names its cards.
bool SplitDeviceName(const QString &name, QString *driver, QString *description)
{
    // A colon at index 0 or an empty description after ": " makes the name unsplittable, and the
    // caller then shows it unchanged. For "PulseAudio Unknown: Headset_Speaker" the colon is at
    // 18, the driver is "PulseAudio Unknown", and the description is "Headset_Speaker".
    const int colon = name.indexOf(QLatin1String(": "));
    if (colon <= 0 || colon + 2 >= name.size())
        return false;
    *driver = name.left(colon);
    // Only a trailing " Unknown" is removed, which turns "PulseAudio Unknown" into "PulseAudio". A
    // driver without that suffix is kept whole.
    driver->remove(QRegularExpression(QStringLiteral(" Unknown$")));
    *description = name.mid(colon + 2);
    return true;
}

}  // namespace

QString DeviceDisplayName(const QString &sEngineName, const QStringList &vAll)
{
    QString driver;
    QString description;
    if (!SplitDeviceName(sEngineName, &driver, &description))
        return sEngineName;
    // The count includes sEngineName itself when vAll holds it, which is why the test below asks
    // for more than one.
    int sameDescription = 0;
    for (const QString &other : vAll) {
        QString otherDriver;
        QString otherDescription;
        if (SplitDeviceName(other, &otherDriver, &otherDescription) &&
            otherDescription == description)
            ++sameDescription;
    }
    if (sameDescription > 1)
        return description + QStringLiteral(" (") + driver + QLatin1Char(')');
    return description;
}

// Reads the live records MyConfigInfo and MyConfigFeaturesInfo. Numbers become decimal text so the
// dialog edits them as typed, and the Save checks can then refuse malformed input before anything
// is parsed back.
TConfigurationForm ConfigurationFormFromSettings()
{
    const TConfigInfo &c = MyConfigInfo;
    const TConfigIntegratorInfo &integrator = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
    TConfigurationForm f;
    f.sUserName = c.sUserName;
    f.sDisplayName = c.sDisplayName;
    f.sAuthLogin = c.sAuthLogin;
    f.sAuthPassword = c.sAuthPassword;
    f.sDomain = c.sDomain;
    f.sSIPProxy1 = c.sSIPProxy1;
    f.sSIPProxyAlias1 = c.sSIPProxyAlias1;
    f.bAlternativeProxy = c.bAlternativeProxy;
    f.sSIPProxy2 = c.sSIPProxy2;
    f.sSIPProxyAlias2 = c.sSIPProxyAlias2;
    f.bRegisterToProxy = c.bRegisterToProxy;
    f.vSelectedCodecs = SelectedCodecNames(c.MyCodecsInfo);
    f.sAudioDeviceIn = c.sAudioDeviceIn;
    f.sAudioDeviceOut = c.sAudioDeviceOut;
    f.sAudioDeviceRing = c.sAudioDeviceRing;
    f.sRegistrationExpiry = QString::number(c.nRegisterToProxyTime);
    f.bEnableKeepAlive = c.bEnableKeepAlive;
    f.sKeepAliveTime = QString::number(c.nKeepAliveTime);
    f.bAvoidInvalidRequest = c.bAvoidInvalidRequest;
    f.bEnableEchoNoiseCancellation = c.bEnableEchoNoiseCancellation;
    f.bEnableAGC = c.bEnableAGC;
    f.bEnableMicBoost = c.bEnableMicBoost;
    f.tDTMF = c.tDTMF;
    f.sSIPPort = QString::number(c.nSIPPort);
    f.sRTPPort = QString::number(c.nRTPPort);
    f.tCallQOS = c.tCallQOS;
    f.tMediaQOS = c.tMediaQOS;
    // A negative index from the name lookup is clamped to 0, the first entry of the list, so the
    // dialog always opens with a valid transport selected. The same is done for media encryption
    // below.
    f.nSIPTransport = qMax(0, ConfigTransportIndex(c.sSIPTransport));
    f.sTLSCAFile = c.sTLSCAFile;
    f.sTLSFingerprint = c.sTLSFingerprint;
    f.nMediaEncryption = qMax(0, ConfigMediaEncryptionIndex(c.sMediaEncryption));
    f.bEnableTelURLRequest = c.bEnableTelURLRequest;
    f.sTelURLDialPrefix = c.sTelURLDialPrefix;
    f.bIntegratorEnabled = integrator.bEnabled;
    f.nIntegratorMethod = integrator.nMethod;
    f.sIntegratorTarget = integrator.sTarget;
    f.sIntegratorSeparator1 = integrator.sSeparator1;
    f.sIntegratorSeparator2 = integrator.sSeparator2;
    return f;
}

// The checks stop at the first failure, so the operator sees one message at a time. The order of
// the checks decides which page opens first.
TConfigurationCheck CheckConfigurationForm(const TConfigurationForm &form)
{
    // The files hold Windows-1252: a character outside it would be stored as "?".
    struct TTextField {
        const QString &text;
        const TCatalogueEntry &caption;
        TConfigPage_OPT page;
    };
    const TTextField texts[] = {
        {form.sUserName, Cat::UI_txtUserName_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sDisplayName, Cat::UI_txtDisplayName_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sAuthLogin, Cat::UI_txtAuthLogin_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sAuthPassword, Cat::UI_txtAuthPassword_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sDomain, Cat::UI_txtDomain_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sSIPProxy1, Cat::UI_txtSIPProxy1_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sSIPProxyAlias1, Cat::UI_txtSIPProxyAlias1_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sSIPProxy2, Cat::UI_txtSIPProxy1_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sSIPProxyAlias2, Cat::UI_txtSIPProxyAlias1_Caption, CONFIG_PAGE_ACCOUNT},
        {form.sTelURLDialPrefix, Cat::UI_txtPrefixTelURLRequest_Caption, CONFIG_PAGE_GENERAL},
        {form.sIntegratorTarget, Cat::UI_txtIntegratorTarget_Caption, CONFIG_PAGE_GENERAL},
        {form.sIntegratorSeparator1, Cat::UI_txtIntegratorSeparator1_Caption,
         CONFIG_PAGE_GENERAL},
        {form.sIntegratorSeparator2, Cat::UI_txtIntegratorSeparator2_Caption,
         CONFIG_PAGE_GENERAL},
    };
    // NameCharactersOutsideWindows1252 gives empty text when every character fits, and otherwise a
    // text naming the offending characters, which is appended to the message. Only the page is
    // given, with CONFIG_FIELD_NONE, so no particular field gets the focus.
    for (const TTextField &field : texts) {
        const QString named = NameCharactersOutsideWindows1252(field.text);
        if (!named.isEmpty())
            return Refused(CatalogueText(Cat::MSG_2001) + CatalogueText(field.caption) +
                               CatalogueText(Cat::UI_TEXT_OUTSIDE_WINDOWS_1252) + named +
                               QStringLiteral("."),
                           field.page, CONFIG_FIELD_NONE);
    }
    // Running the names through CodecsFromNames means a selection that holds only unknown names is
    // refused just like an empty one.
    if (CodecsFromNames(form.vSelectedCodecs).tCodec1 == CODEC_NULL)
        return Refused(CatalogueText(Cat::MSG_2003), CONFIG_PAGE_CODECS, CONFIG_FIELD_CODECS);
    // Device names are only tested for being empty; they are not compared with the devices
    // actually present.
    if (form.sAudioDeviceIn.isEmpty())
        return Refused(CatalogueText(Cat::MSG_2006), CONFIG_PAGE_DEVICES, CONFIG_FIELD_AUDIO_IN);
    if (form.sAudioDeviceOut.isEmpty())
        return Refused(CatalogueText(Cat::MSG_2007), CONFIG_PAGE_DEVICES, CONFIG_FIELD_AUDIO_OUT);
    if (form.sAudioDeviceRing.isEmpty())
        return Refused(CatalogueText(Cat::MSG_2008), CONFIG_PAGE_DEVICES, CONFIG_FIELD_AUDIO_RING);
    struct TNumberField {
        const QString &text;
        const TCatalogueEntry &caption;
        TConfigPage_OPT page;
        TConfigField_OPT field;
    };
    const TNumberField numbers[] = {
        {form.sRegistrationExpiry, Cat::UI_txtRegistrationExpiry_Caption, CONFIG_PAGE_ADVANCED,
         CONFIG_FIELD_REGISTRATION_EXPIRY},
        {form.sKeepAliveTime, Cat::UI_cboEnableKeepAlive_Caption, CONFIG_PAGE_ADVANCED,
         CONFIG_FIELD_KEEP_ALIVE_TIME},
        {form.sSIPPort, Cat::UI_txtSIPPort_Caption, CONFIG_PAGE_NETWORK, CONFIG_FIELD_SIP_PORT},
        {form.sRTPPort, Cat::UI_txtSIPPort_Caption, CONFIG_PAGE_NETWORK, CONFIG_FIELD_RTP_PORT},
    };
    // Each failing number points at its own page and field, so the dialog can focus the exact box
    // that holds the bad text.
    for (const TNumberField &number : numbers) {
        if (!IsInteger(number.text))
            return Refused(FieldNotANumber(number.caption), number.page, number.field);
    }
    const TSecureLineSettings secure = SecureLineSettingsOf(form);
    if (const TCatalogueEntry *problem = CheckSecureLineSettings(secure)) {
        // The problem is a catalogue entry, compared by address to choose the field to focus. Any
        // problem other than the CA file or the fingerprint points to the media-encryption field.
        const TConfigField_OPT field = problem == &Cat::SECURE_CA_FILE_MISSING ? CONFIG_FIELD_TLS_CA_FILE
                                       : problem == &Cat::SECURE_BAD_FINGERPRINT
                                           ? CONFIG_FIELD_TLS_FINGERPRINT
                                           : CONFIG_FIELD_MEDIA_ENCRYPTION;
        // The message is worded from the problem and the checked settings in the language
        // nLanguageIndex.
        return Refused(SecureLineProblemText(*problem, secure, nLanguageIndex), CONFIG_PAGE_NETWORK,
                       field);
    }
    return TConfigurationCheck();
}

bool CopyConfigurationFormToSettings(const TConfigurationForm &f)
{
    // The checks run again here, so ParseConfigInteger below only ever sees texts that
    // TryParseConfigInteger has already accepted.
    if (!CheckConfigurationForm(f).bValid)
        return false;
    TConfigInfo &c = MyConfigInfo;
    TConfigIntegratorInfo &integrator = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
    c.sUserName = f.sUserName;
    c.sDisplayName = f.sDisplayName;
    c.sAuthLogin = f.sAuthLogin;
    c.sAuthPassword = f.sAuthPassword;
    c.sDomain = f.sDomain;
    c.sSIPProxy1 = f.sSIPProxy1;
    c.sSIPProxyAlias1 = f.sSIPProxyAlias1;
    c.bAlternativeProxy = f.bAlternativeProxy;
    c.sSIPProxy2 = f.sSIPProxy2;
    c.sSIPProxyAlias2 = f.sSIPProxyAlias2;
    c.bRegisterToProxy = f.bRegisterToProxy;
    c.MyCodecsInfo = CodecsFromNames(f.vSelectedCodecs);
    c.sAudioDeviceIn = f.sAudioDeviceIn;
    c.sAudioDeviceOut = f.sAudioDeviceOut;
    c.sAudioDeviceRing = f.sAudioDeviceRing;
    c.nRegisterToProxyTime = ParseConfigInteger(f.sRegistrationExpiry);
    c.bEnableKeepAlive = f.bEnableKeepAlive;
    c.nKeepAliveTime = ParseConfigInteger(f.sKeepAliveTime);
    c.bAvoidInvalidRequest = f.bAvoidInvalidRequest;
    c.bEnableEchoNoiseCancellation = f.bEnableEchoNoiseCancellation;
    c.bEnableAGC = f.bEnableAGC;
    c.bEnableMicBoost = f.bEnableMicBoost;
    c.nSIPPort = ParseConfigInteger(f.sSIPPort);
    c.nRTPPort = ParseConfigInteger(f.sRTPPort);
    c.tCallQOS = f.tCallQOS;
    c.tMediaQOS = f.tMediaQOS;
    // Transport and encryption go through SecureLineSettingsOf, so the stored names and the
    // trimmed CA file and fingerprint are exactly the values the check approved.
    const TSecureLineSettings secure = SecureLineSettingsOf(f);
    c.sSIPTransport = secure.sTransport;
    c.sTLSCAFile = secure.sCAFile;
    c.sTLSFingerprint = secure.sFingerprint;
    c.sMediaEncryption = secure.sMediaEncryption;
    c.tDTMF = f.tDTMF;
    c.bEnableTelURLRequest = f.bEnableTelURLRequest;
    c.sTelURLDialPrefix = f.sTelURLDialPrefix;
    integrator.bEnabled = f.bIntegratorEnabled;
    integrator.nMethod = f.nIntegratorMethod;
    integrator.sTarget = f.sIntegratorTarget;
    integrator.sSeparator1 = f.sIntegratorSeparator1;
    integrator.sSeparator2 = f.sIntegratorSeparator2;
    return true;
}
