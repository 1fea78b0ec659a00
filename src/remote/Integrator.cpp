// The call integrator and its worker.
#include "Integrator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "AppMessage.h"
#include "Catalogue.h"
#include "DesktopLaunch.h"
#include "Log.h"
#include "Records.h"
#include "UiThreadCall.h"
#include "Windows1252.h"

namespace
{

bool WriteTextFile(const QString &sPath, const QString &sText)
{
    const QFileInfo info(sPath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file stays Windows-1252 for the programs that read it: what it
    // cannot hold becomes "?", and the log says which characters were lost.
    const QString lost = NameCharactersOutsideWindows1252(sText);
    if (!lost.isEmpty())
        WriteLog(QStringLiteral("TExecIntegratorThread.Execute"), LOG_APP,
                 QStringLiteral("The integrator wrote \"?\" for characters Windows-1252 cannot "
                                "hold: ") +
                     lost + QStringLiteral(" (file ") + sPath + QStringLiteral(")."),
                 LOG_WARNING);
    const QByteArray bytes = EncodeWindows1252(sText + QStringLiteral("\r\n"));
    return file.write(bytes) == bytes.size() && file.flush();
}

void ShowWorkerFailure()
{
    const QString text = CatalogueText(Cat::MSG_3002);
    RunOnUiThread([text] {
        try {
            ShowAppMessage(MSGKIND_ERROR, text);
        } catch (...) {
            // Nothing more can be shown.
        }
    });
}

}  // namespace

QString ApplyIntegratorSeparators(const QString &sText, const QString &sSeparator1,
                                  const QString &sSeparator2)
{
    QString text = sText;
    text.replace(QLatin1Char('#'), sSeparator1, Qt::CaseInsensitive);
    text.replace(QLatin1Char(':'), sSeparator2, Qt::CaseInsensitive);
    return text;
}

QString IntegratorUrlText(const QString &sText, const QString &sSeparator1,
                          const QString &sSeparator2)
{
    // A separator that only repeats its own character is the caller's text.
    const auto separator = [](const QString &sSeparator, char original) {
        return sSeparator == QLatin1String(&original, 1)
                   ? QString::fromLatin1(QUrl::toPercentEncoding(sSeparator))
                   : sSeparator;
    };
    QStringList parts;
    for (const QString &part : sText.split(QLatin1Char('#'))) {
        QStringList pieces;
        for (const QString &piece : part.split(QLatin1Char(':')))
            pieces << QString::fromLatin1(QUrl::toPercentEncoding(piece));
        parts << pieces.join(separator(sSeparator2, ':'));
    }
    return parts.join(separator(sSeparator1, '#'));
}

bool RunIntegratorAction(int nMethod, const QString &sTarget, const QString &sText)
{
    switch (nMethod) {
        case INTEGRATOR_TXT:
            return WriteTextFile(sTarget, sText);
        case INTEGRATOR_EXE:
            // The program is started directly: the text is one argument and
            // never reaches a shell. Paths keep their "/" separators.
            StartProgramDetached(sTarget, {sText});
            return true;
        case INTEGRATOR_URL:
            // The caller's text arrives percent-encoded: the URL is taken as written.
            OpenUrlOnTheDesktop(sTarget + sText);
            return true;
        default:
            return true;
    }
}

bool Integrator(const QString &sText)
{
    try {
        const TConfigIntegratorInfo &config = MyConfigFeaturesInfo.MyConfigIntegratorInfo;
        if (!config.bEnabled)
            return true;
        const QString trimmed = sText.trimmed();
        if (trimmed.isEmpty())
            return true;
        const int nMethod = config.nMethod;
        const QString text =
            nMethod == INTEGRATOR_URL
                ? IntegratorUrlText(trimmed, config.sSeparator1, config.sSeparator2)
                : ApplyIntegratorSeparators(trimmed, config.sSeparator1, config.sSeparator2);
        const QString sTarget = config.sTarget;
        QThread *worker = QThread::create([nMethod, sTarget, text] {
            bool ok = false;
            try {
                ok = RunIntegratorAction(nMethod, sTarget, text);
            } catch (...) {
                // Reported below as any failed action: message 3002.
            }
            if (!ok)
                ShowWorkerFailure();
        });
        if (!worker)
            return false;
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::LowestPriority);
        // A thread the system refused never runs and never finishes.
        if (!worker->isRunning() && !worker->isFinished()) {
            delete worker;
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}
