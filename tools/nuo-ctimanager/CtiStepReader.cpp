// Steps of a paced source held in memory.
#include "CtiStepReader.h"

#include <QFile>

// The whole file is read as UTF-8 and parsed with numbering 0; a script made only of waits is
// refused.
std::unique_ptr<CtiStepReader> OpenCtiScriptFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    QVector<TCtiScriptStep> script;
    if (!ParseCtiScript(QString::fromUtf8(file.readAll()), &script, error)) {
        *error = path + QStringLiteral(": ") + *error;
        return nullptr;
    }
    bool anyBlock = false;
    for (const TCtiScriptStep &step : script) anyBlock = anyBlock || !step.sBlock.isEmpty();
    if (!anyBlock) {
        *error = path + QStringLiteral(": no event blocks in it");
        return nullptr;
    }
    return std::make_unique<CtiStepList>(std::move(script));
}
