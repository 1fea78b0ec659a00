// Shows operator messages with Qt dialogs.
#pragma once

#include "AppMessage.h"

class QWidget;

// Qt Widgets implementation of IMessagePresenter; every method blocks in a modal dialog until it
// closes.
class MessagePresenter : public IMessagePresenter {
public:
    int showMessageBox(int kind, const QString &caption, const QString &text) override;
    int showChoiceDialog(const QString &caption, const QString &prompt,
                         const QStringList &items) override;
    void showPlainBox(const QString &text) override;
};
