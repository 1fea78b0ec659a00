// The main window's one keyboard path: a filter on the application that
// sees every key meant for the main window before the focused control does,
// checks the key's gate and hands it to the first row of its table that
// takes it. Keys of other windows (message boxes, the settings dialog) are
// left to them. Rows are looked at layer by layer, so what comes first is
// written in the table and not left to the order filters were installed:
//
//   LAYER_PHONE   Enter and Escape while the phone rings (wherever the focus is)
//   LAYER_FIND    Ctrl+F, the find field's own keys, Up/Down among matches
//   LAYER_TARGET  typing a transfer target (Ctrl+T mode)
//   LAYER_PAGE    page-wide keys: F2-F9, Ctrl+digit parks, Ctrl+T, Escape
//                 giving up a park, Enter on a card during a call
//   LAYER_NUMBER  the number box: dial characters, Enter, Escape, Backspace,
//                 Delete, copy and paste, F1
//
// A key no row takes goes on to the focused control.
#pragma once

#include <QEvent>
#include <QObject>
#include <QUrl>
#include <functional>
#include <vector>

class MainWindow;
class QKeyEvent;

class KeyDispatcher : public QObject
{
    Q_OBJECT
public:
    // When a row may act at all.
    enum TKeyGate {
        GATE_WINDOW,          // any key of the main window
        GATE_PAGE,            // the telephony page is shown
        GATE_TELEPHONY_PAGE,  // ... and the dial pad is not blocked
        // ... and the phone is idle or the number box has the focus (the
        // dial keys' gate).
        GATE_DIAL_KEYS,
    };
    enum TKeyLayer {
        LAYER_PHONE,
        LAYER_FIND,
        LAYER_TARGET,
        LAYER_PAGE,
        LAYER_NUMBER,
    };
    enum TKeyResult {
        KEY_USED,      // the key stops here
        KEY_TO_FOCUS,  // the focused control gets the key, as if no row took it
    };
    struct TKeyRow {
        const char *sAction;  // what the row does ("answer", "park"), for tests and logs
        TKeyLayer tLayer;
        TKeyGate tGate;
        std::function<bool(const QKeyEvent &)> matches;  // which keys
        std::function<bool()> when;                      // nullptr: always
        std::function<TKeyResult(QKeyEvent &)> act;
        QEvent::Type tEvent = QEvent::KeyPress;  // or QEvent::KeyRelease
    };
    // A page-wide key with exactly these modifiers (the keypad's aside).
    struct TShortcut {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        TKeyGate tGate;
        std::function<void()> action;
        std::function<bool()> when = nullptr;
    };

    // Installs itself on the application; removed when destroyed.
    explicit KeyDispatcher(MainWindow &window);

    // Inside a layer the first row added that takes a key wins.
    void addRow(TKeyRow row);
    // A page-wide row looked at before the table's own page rows: it
    // replaces a row of the same key (LAYER_PAGE).
    void addShortcut(const TShortcut &shortcut);

    // The row that would take this key now (nullptr: the focused control
    // gets it). Nothing is done.
    const TKeyRow *rowFor(const QKeyEvent &event) const;
    // Its sAction, empty when no row takes the key.
    QString actionFor(const QKeyEvent &event) const;
    bool gateOpen(TKeyGate tGate) const;

    // What F1 opens; the desktop's browser unless a test replaces it.
    std::function<void(const QUrl &)> openUrl;
    // The product's web site, opened by F1.
    static QUrl ProductSite();

    // Matchers for rows: one key with exactly these modifiers, keypad aside.
    static std::function<bool(const QKeyEvent &)> Key(int nKey,
                                                      Qt::KeyboardModifiers modifiers = {});
    // Return or Enter, without modifiers.
    static std::function<bool(const QKeyEvent &)> EnterKey();
    static Qt::KeyboardModifiers Held(const QKeyEvent &event);
    static bool HasCommandModifier(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
    std::vector<TKeyRow> m_rows;
};
