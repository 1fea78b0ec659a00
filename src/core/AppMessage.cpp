// Dispatch of operator messages to the installed presenter, with echo.
#include "AppMessage.h"

#include "Catalogue.h"

#include <cstdio>

namespace {

// Null until the window installs one. Without it every show function gives its non-interactive
// answer.
IMessagePresenter *g_presenter = nullptr;

bool envFlag(const char *name)
{
    // Only the exact value "1" turns a flag on; "true" or "yes" does not.
    return qEnvironmentVariable(name) == QLatin1String("1");
}

const char *kindWord(int kind)
{
    switch (kind) {
    case MSGKIND_INFO: return "info";
    case MSGKIND_ERROR: return "error";
    case MSGKIND_YESNOCANCEL: return "yesnocancel";
    case MSGKIND_YESNO: return "yesno";
    case MSGKIND_OKCANCEL: return "okcancel";
    default: return "unknown";
    }
}

int firstButton(int kind)
{
    // ID_YES (6) for the two yes/no kinds, ID_OK (1) for the others.
    return (kind == MSGKIND_YESNOCANCEL || kind == MSGKIND_YESNO) ? ID_YES : ID_OK;
}

}  // namespace

void SetMessagePresenter(IMessagePresenter *presenter)
{
    g_presenter = presenter;
}

bool IsNonInteractive()
{
    return envFlag("NUOCONSOLE_NONINTERACTIVE");
}

void EchoOperatorMessage(const QString &kind, const QString &text)
{
    if (!envFlag("NUOCONSOLE_MESSAGE_ECHO"))
        return;
    QString shown = text;
    // Escaping keeps each message on one stderr line: "a\r\nb" is written as a\r\nb. The flush
    // makes the line visible at once to a reader.
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QByteArray line = "MSG " + kind.toUtf8() + ' ' + shown.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

int ShowAppMessage(int kind, const QString &text)
{
    // An out-of-range kind returns 0 before the echo, so nothing is written for it.
    if (kind < 0 || kind > MSGKIND_OKCANCEL)
        return 0;
    try {
        EchoOperatorMessage(QLatin1String(kindWord(kind)), text);
        // The echo happens whether or not a box is then shown.
        if (IsNonInteractive() || !g_presenter)
            return firstButton(kind);
        return g_presenter->showMessageBox(kind, CatalogueText(Cat::PRODUCT_NAME), text);
    } catch (...) {
        // Any exception, including one thrown by the presenter, becomes 0.
        return 0;
    }
}

int ShowChoiceDialog(const QString &caption, const QString &prompt, const QStringList &items)
{
    try {
        EchoOperatorMessage(QStringLiteral("choice"),
                            prompt + QStringLiteral(" [") + items.join(QStringLiteral("|")) +
                                QStringLiteral("]"));
        if (IsNonInteractive() || !g_presenter)
            return items.isEmpty() ? -1 : 0;
        return g_presenter->showChoiceDialog(caption, prompt, items);
    } catch (...) {
        return -1;
    }
}

void ShowPlainMessage(const QString &text)
{
    // Unlike the other two, this has no handler, so an exception from the presenter reaches the
    // caller.
    EchoOperatorMessage(QStringLiteral("plain"), text);
    if (IsNonInteractive() || !g_presenter)
        return;
    g_presenter->showPlainBox(text);
}
