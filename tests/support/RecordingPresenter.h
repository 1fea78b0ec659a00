// A message presenter for tests: it records every box and choice shown.
#pragma once

#include "AppMessage.h"

#include <QStringList>

// Every message box answers ID_OK, and every choice dialog returns nChoiceAnswer, which stays -1
// until a test sets it before the code under test asks.
class RecordingPresenter : public IMessagePresenter {
public:
    QStringList vBoxes;     // "<kind>|<text>"
    int nChoiceAnswer = -1;
    QStringList vChoices;   // "<prompt>|<item>|<item>"
    int showMessageBox(int kind, const QString &, const QString &text) override
    {
        vBoxes << QString::number(kind) + QLatin1Char('|') + text;
        return ID_OK;
    }
    int showChoiceDialog(const QString &, const QString &prompt, const QStringList &items) override
    {
        vChoices << prompt + QLatin1Char('|') + items.join(QLatin1Char('|'));
        return nChoiceAnswer;
    }
    // Plain boxes go into vBoxes too, tagged "plain" instead of a kind number.
    void showPlainBox(const QString &text) override { vBoxes << QStringLiteral("plain|") + text; }
};
