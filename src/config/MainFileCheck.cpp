// Diagnosis of a damaged Config_Main.ht and moving it aside.
#include "MainFileCheck.h"

#include <QDateTime>
#include <QFile>

#include "ConfigCipher.h"
#include "IniDocument.h"

namespace
{

// A blank line or a comment: kept by the reader, never matched.
bool isBlankOrComment(const QByteArray &text, const TIniLine &line)
{
    const QByteArray content = text.mid(line.nStart, line.nEnd - line.nStart).trimmed();
    return content.isEmpty() || content.startsWith(';') || content.startsWith('#');
}

}  // namespace

QString DiagnoseMainFileText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("it holds binary data (NUL bytes), not text");
    const TIniDocument doc = ParseIniDocument(bytes);
    bool inSection = false;
    for (int i = 0; i < doc.vLines.size(); ++i) {
        const TIniLine &line = doc.vLines[i];
        const QString where = QStringLiteral("line %1").arg(i + 1);
        switch (line.tKind) {
            case TIniLine::INI_SECTION:
                inSection = true;
                break;
            case TIniLine::INI_ENTRY:
                if (!inSection)
                    return where + QStringLiteral(" holds a key outside any section");
                break;
            case TIniLine::INI_OTHER:
                if (!isBlankOrComment(bytes, line))
                    return where + QStringLiteral(" is neither a section, a key nor a comment");
                break;
        }
    }
    if (!doc.vLines.isEmpty()) {
        const TIniLine &last = doc.vLines.last();
        QString clear;
        // An empty value counts too: the console never stores one here, so a
        // last "KEY=" without a line break is a file cut right after the '='.
        if (last.tKind == TIniLine::INI_ENTRY && last.nBreakEnd == last.nEnd &&
            !DecryptConfigText(last.sValue, &clear))
            return QStringLiteral("it ends in the middle of line %1 (the file was cut short)")
                .arg(doc.vLines.size());
    }
    return QString();
}

QString MoveDamagedMainFileAside(const QString &path, QString *error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    QFile file(path);
    if (!file.rename(aside)) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    return aside;
}
