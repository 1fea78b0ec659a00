// EngineAdapter: the secure-line settings handed to the engine, and what the
// operator is told when the proxy's TLS certificate is refused.
#include "EngineAdapter.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "SecureLineSettings.h"
#include "TelephonyGuard.h"
#include "TelephonyRecords.h"

QString SecureRefusalText(int nReason)
{
    const TCatalogueEntry *reason = &Cat::SECURE_REASON_OTHER;
    switch (nReason) {
    case SIPUA_SECURE_UNREACHABLE: reason = &Cat::SECURE_REASON_UNREACHABLE; break;
    case SIPUA_SECURE_HANDSHAKE: reason = &Cat::SECURE_REASON_HANDSHAKE; break;
    case SIPUA_SECURE_EXPIRED: reason = &Cat::SECURE_REASON_EXPIRED; break;
    case SIPUA_SECURE_NOT_YET_VALID: reason = &Cat::SECURE_REASON_NOT_YET_VALID; break;
    case SIPUA_SECURE_UNKNOWN_CA: reason = &Cat::SECURE_REASON_UNKNOWN_CA; break;
    case SIPUA_SECURE_WRONG_NAME: reason = &Cat::SECURE_REASON_WRONG_NAME; break;
    case SIPUA_SECURE_FINGERPRINT: reason = &Cat::SECURE_REASON_FINGERPRINT; break;
    case SIPUA_SECURE_CA_FILE: reason = &Cat::SECURE_REASON_CA_FILE; break;
    default: break;
    }
    return CatalogueText(Cat::SECURE_REFUSED) + CatalogueText(*reason) +
           CatalogueText(Cat::SECURE_REFUSED_END);
}

bool EngineAdapter::ApplySecurity()
{
    const TConfigInfo &cfg = MyConfigInfo;
    const TSecureLineSettings settings{cfg.sSIPTransport, cfg.sTLSCAFile, cfg.sTLSFingerprint,
                                       cfg.sMediaEncryption};
    // Settings edited by hand past the checks: nothing falls back to a
    // weaker transport by itself.
    if (const TCatalogueEntry *problem = CheckSecureLineSettings(settings)) {
        const QString sText = SecureLineProblemText(*problem, settings, nLanguageIndex);
        // In the general log whatever the SIP log switch says.
        WriteLog(QStringLiteral("TVax.InitializeSIP"), LOG_APP, QStringLiteral("Error: ") + sText,
                 LOG_ERROR);
        ShowAppMessage(MSGKIND_ERROR, sText);
        return false;
    }
    TSIPUASecurity security;
    security.nTransport = ConfigTransportIndex(settings.sTransport);
    security.sCAFile = settings.sCAFile.trimmed();
    security.sFingerprint = settings.sFingerprint.trimmed();
    security.nMediaEncryption = ConfigMediaEncryptionIndex(settings.sMediaEncryption);
    if (!m_engine->SetSecurity(security)) {
        HandleVaxError(false);
        return false;
    }
    return true;
}

void EngineAdapter::VaxSIPSecureConnectionRefused(int Reason, const QString &Detail)
{
    Guarded("TVax", "VaxSIPSecureConnectionRefused", LOG_SIP, [&] {
        const QString sText = SecureRefusalText(Reason);
        // In the general log whatever the SIP log switch says.
        WriteLog(QStringLiteral("TVax.VaxSIPSecureConnectionRefused"), LOG_APP,
                 QStringLiteral("Error: ") + sText + QStringLiteral(" (") + Detail +
                     QStringLiteral(")"),
                 LOG_ERROR);
        // The main timer retries the registration: the same refusal is told once.
        if (m_nShownSecureRefusal == Reason)
            return true;
        m_nShownSecureRefusal = Reason;
        ShowAppMessage(MSGKIND_ERROR, sText);
        return true;
    });
}

void EngineAdapter::TellMediaNotAcceptable(int StatusCode)
{
    if (StatusCode != 488 || ConfigMediaEncryptionIndex(MyConfigInfo.sMediaEncryption) != 2)
        return;
    WriteLog(QStringLiteral("TVax.TellMediaNotAcceptable"), LOG_APP,
             QStringLiteral("Error: ") + CatalogueText(Cat::SECURE_CALL_NOT_ENCRYPTED), LOG_ERROR);
    ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::SECURE_CALL_NOT_ENCRYPTED));
}
