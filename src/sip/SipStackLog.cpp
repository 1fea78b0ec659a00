// Sofia-SIP and bctoolbox log lines into the SIP log channel (source
// "Sofia-SIP.<log>" or "Media.<domain>") instead of the process's stderr.
#include "SipStackLog.h"

#include "Log.h"
#include "Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <bctoolbox/logging.h>
#include <sofia-sip/su_log.h>

// <syslog.h>, which bctoolbox includes, has its own LOG_WARNING and LOG_NOTICE:
// the console's log levels are meant here.
#undef LOG_WARNING
#undef LOG_NOTICE

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

// Logs the Sofia-SIP library exports without declaring them in its public headers.
extern "C" {
extern su_log_t tport_log[];
extern su_log_t nta_log[];
extern su_log_t nua_log[];
extern su_log_t soa_log[];
extern su_log_t nea_log[];
extern su_log_t iptsec_log[];
extern su_log_t sresolv_log[];
extern su_log_t stun_log[];
extern su_log_t nth_client_log[];
extern su_log_t nth_server_log[];
}

namespace {

// Sofia's levels: 0 fatal, 1 critical, 3 warnings and progress, 5 protocol
// actions, 7 media protocol, 9 memory.
constexpr unsigned kSofiaQuiet = 1;
constexpr unsigned kSofiaVerbose = 3;
constexpr unsigned kSofiaIntensive = 5;

// One Sofia log: its name and the unfinished line (Sofia writes one line in
// several calls now and then).
struct TSofiaLog {
    su_log_t *pLog;
    const char *pName;
    QByteArray pending;
};

TSofiaLog g_sofiaLogs[] = {
    {su_log_default, "su", {}},  // also every log without a redirection of its own
    {su_log_global, "su", {}},
    {tport_log, "tport", {}},
    {nta_log, "nta", {}},
    {nua_log, "nua", {}},
    {soa_log, "soa", {}},
    {nea_log, "nea", {}},
    {iptsec_log, "iptsec", {}},
    {sresolv_log, "sresolv", {}},
    {stun_log, "stun", {}},
    {nth_client_log, "nth", {}},
    {nth_server_log, "nth", {}},
};

std::mutex g_sofiaMutex;
// The level the lines Sofia lets through are written at.
std::atomic<int> g_sofiaLineLevel{LOG_WARNING};

void SofiaLogger(void *pStream, const char *pFormat, va_list ap)
{
    auto *pSofiaLog = static_cast<TSofiaLog *>(pStream);
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, pFormat, ap);
    if (n <= 0)
        return;
    QList<QByteArray> lines;
    {
        std::lock_guard<std::mutex> lock(g_sofiaMutex);
        pSofiaLog->pending.append(buffer, qMin(n, int(sizeof buffer) - 1));
        int nEnd;
        while ((nEnd = pSofiaLog->pending.indexOf('\n')) >= 0) {
            lines << pSofiaLog->pending.left(nEnd);
            pSofiaLog->pending.remove(0, nEnd + 1);
        }
        // A line that never ends is written in pieces rather than kept forever.
        if (pSofiaLog->pending.size() > 8192) {
            lines << pSofiaLog->pending;
            pSofiaLog->pending.clear();
        }
    }
    const QString sSource = QStringLiteral("Sofia-SIP.") + QLatin1String(pSofiaLog->pName);
    for (const QByteArray &line : lines) {
        const QString sText = QString::fromUtf8(line).trimmed();
        if (!sText.isEmpty())
            WriteLog(sSource, LOG_SIP, NormalizeLogText(sText), g_sofiaLineLevel.load());
    }
}

int LogLevelOfMedia(BctbxLogLevel tLevel)
{
    switch (tLevel) {
    case BCTBX_LOG_FATAL:
    case BCTBX_LOG_ERROR: return LOG_ERROR;
    case BCTBX_LOG_WARNING: return LOG_WARNING;
    case BCTBX_LOG_MESSAGE: return LOG_VERBOSE;
    default: return LOG_INTENSIVE;
    }
}

// Called on any thread (media tickers too): WriteLog is safe there.
void MediaLogger(const char *pDomain, BctbxLogLevel tLevel, const char *pFormat, va_list ap)
{
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, pFormat, ap);
    if (n <= 0)
        return;
    const QString sText = QString::fromUtf8(buffer, qMin(n, int(sizeof buffer) - 1)).trimmed();
    if (sText.isEmpty())
        return;
    WriteLog(QStringLiteral("Media.") + QLatin1String(pDomain ? pDomain : "bctbx"), LOG_SIP,
             NormalizeLogText(sText), LogLevelOfMedia(tLevel));
}

}  // namespace

namespace SipStackLog {

void Install()
{
    for (TSofiaLog &log : g_sofiaLogs)
        su_log_redirect(log.pLog, SofiaLogger, &log);
    // Replaces bctoolbox's own handler, which prints on stdout and stderr.
    bctbx_set_log_handler(MediaLogger);
}

void ApplyConfiguredLevel()
{
    unsigned nSofia = kSofiaQuiet;
    int nLine = LOG_WARNING;
    int nMediaMask = BCTBX_LOG_ERROR | BCTBX_LOG_FATAL;
    if (MyConfigInfo.bLogSIPAct && MyConfigInfo.nLogVerbose >= LOG_INTENSIVE) {
        nSofia = kSofiaIntensive;
        nLine = LOG_INTENSIVE;
        nMediaMask |= BCTBX_LOG_WARNING | BCTBX_LOG_MESSAGE;
    } else if (MyConfigInfo.bLogSIPAct && MyConfigInfo.nLogVerbose >= LOG_VERBOSE) {
        nSofia = kSofiaVerbose;
        nLine = LOG_VERBOSE;
        nMediaMask |= BCTBX_LOG_WARNING;
    }
    g_sofiaLineLevel.store(nLine);
    for (TSofiaLog &log : g_sofiaLogs)
        su_log_set_level(log.pLog, nSofia);
    bctbx_set_log_level_mask(nullptr, nMediaMask);
}

}  // namespace SipStackLog
