// The operator's keyboard: a filter that sees every key meant for the main
// window before the focused control does, and turns dial characters, Enter,
// Escape, Backspace, Delete, copy, paste and the shortcuts of its table into
// the action bar's handlers.
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <vector>

class MainWindow;
class QKeyEvent;

class OperatorKeyboard : public QObject
{
    Q_OBJECT
public:
    // When a key acts at all.
    enum TKeyGate {
        // The telephony page is active, the dial pad is not blocked, and the
        // phone is idle or the number box has the focus (the dial keys' gate).
        GATE_DIAL_KEYS,
        // The telephony page is active and the dial pad is not blocked.
        GATE_TELEPHONY_PAGE,
    };
    // A key with modifiers and what it does. Shortcuts are looked up before
    // the dial keys; a shortcut whose gate is closed leaves the key alone.
    struct TShortcut {
        int nKey;                         // Qt::Key
        Qt::KeyboardModifiers modifiers;  // exactly these held (keypad ignored)
        TKeyGate tGate;
        std::function<void()> action;
    };

    // Installs itself on the application; it only looks at keys sent to
    // the window's own widgets. Removed when destroyed.
    explicit OperatorKeyboard(MainWindow &window);

    // Adds a shortcut (Ctrl+C and Ctrl+V are the built-in ones); a later
    // shortcut of the same key replaces an earlier one.
    void addShortcut(const TShortcut &shortcut);
    // What F1 opens; the desktop's browser unless a test replaces it.
    std::function<void(const QUrl &)> openUrl;

    // The product's web site, opened by F1.
    static QUrl ProductSite();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gateOpen(TKeyGate tGate) const;
    // FormKeyDown and FormKeyPress together: True when the key is used up.
    bool keyPressed(QKeyEvent *event);
    // FormKeyUp.
    void keyReleased(QKeyEvent *event);
    const TShortcut *findShortcut(const QKeyEvent *event) const;
    void copyNumber();
    void pasteDigits();

    MainWindow &m_window;
    std::vector<TShortcut> m_shortcuts;
};
