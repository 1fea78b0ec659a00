// Operator-facing messages: boxes, the choice dialog and the text echo that
// automation and tests read. The window installs the presenter that really
// shows them; without one nothing is shown and the first button is returned.
#pragma once

#include <QString>
#include <QStringList>

// Dialog result codes (the values callers compare with).
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_YES = 6;
constexpr int ID_NO = 7;

// Message box kinds of ShowAppMessage.
constexpr int MSGKIND_INFO = 0;         // OK, information
constexpr int MSGKIND_ERROR = 1;        // OK, error
constexpr int MSGKIND_YESNOCANCEL = 2;  // Yes/No/Cancel, question
constexpr int MSGKIND_YESNO = 3;        // Yes/No, question
constexpr int MSGKIND_OKCANCEL = 4;     // OK/Cancel, question

class IMessagePresenter {
public:
    virtual ~IMessagePresenter() = default;
    // Shows a modal box of one of the kinds above; returns the button code.
    virtual int showMessageBox(int kind, const QString &caption, const QString &text) = 0;
    // Shows the choice dialog; the chosen index or -1 when closed without OK.
    virtual int showChoiceDialog(const QString &caption, const QString &prompt,
                                 const QStringList &items) = 0;
    // A plain modal box without icon or caption text of its own.
    virtual void showPlainBox(const QString &text) = 0;
};

// The presenter is not owned; pass nullptr to remove it.
void SetMessagePresenter(IMessagePresenter *presenter);

// Shows a message box captioned with the product name of the current
// language. Returns the button pressed; 0 for a kind above 4 or any failure.
int ShowAppMessage(int kind, const QString &text);

// Lets the operator pick one item; its index, or -1 when closed without OK.
int ShowChoiceDialog(const QString &caption, const QString &prompt, const QStringList &items);

// A plain modal box (the log's full-queue notice). Must run on the UI thread.
void ShowPlainMessage(const QString &text);

// With NUOCONSOLE_MESSAGE_ECHO=1 writes "MSG <kind> <text>" to stderr,
// CR shown as \r and LF as \n. kind is one word: info, error, yesnocancel,
// yesno, okcancel, choice, plain, balloon-info, balloon-warning, balloon-error.
void EchoOperatorMessage(const QString &kind, const QString &text);

// NUOCONSOLE_NONINTERACTIVE=1: boxes answer their first button at once.
bool IsNonInteractive();
