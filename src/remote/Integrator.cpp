// The call integrator and its worker.
#include "Integrator.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include "AppMessage.h"
#include "Catalogue.h"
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
    const QByteArray bytes = EncodeWindows1252(sText + QStringLiteral("\r\n"));
    return file.write(bytes) == bytes.size() && file.flush();
}

// The desktop's default handler for a URL, as the window's toolkit opens it.
// Without a desktop platform (offscreen, tests) xdg-open is asked directly.
void OpenUrlWithDefaultHandler(const QString &sUrl)
{
    RunOnUiThread([sUrl] {
        const QUrl url = QUrl::fromUserInput(sUrl);
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
            QGuiApplication::platformName() != QStringLiteral("offscreen") &&
            QDesktopServices::openUrl(url))
            return;
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    });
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

bool RunIntegratorAction(int nMethod, const QString &sTarget, const QString &sText)
{
    switch (nMethod) {
        case INTEGRATOR_TXT:
            return WriteTextFile(sTarget, sText);
        case INTEGRATOR_EXE:
            // The program is started directly: the text is one argument and
            // never reaches a shell. Paths keep their "/" separators.
            QProcess::startDetached(sTarget, {sText});
            return true;
        case INTEGRATOR_URL:
            OpenUrlWithDefaultHandler(sTarget + sText);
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
        const QString text =
            ApplyIntegratorSeparators(trimmed, config.sSeparator1, config.sSeparator2);
        const int nMethod = config.nMethod;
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
