// The main window's one keyboard path.
#include "KeyDispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <exception>

#include "DesktopLaunch.h"
#include "Log.h"
#include "MainWindow.h"
#include "Records.h"

KeyDispatcher::KeyDispatcher(MainWindow &window) : QObject(&window), m_window(window)
{
    openUrl = [](const QUrl &url) { OpenUrlOnTheDesktop(url.toString()); };
    // An application filter sees the key events of every object before they reach it; eventFilter
    // keeps only those of the main window.
    qApp->installEventFilter(this);
}

QUrl KeyDispatcher::ProductSite()
{
    return QUrl(QStringLiteral("https://www.velmora.com.br/nuoconsole"));
}

void KeyDispatcher::addRow(TKeyRow row)
{
    // Rows keep the order they were added in; rowFor relies on it inside each layer.
    m_rows.push_back(std::move(row));
}

void KeyDispatcher::addShortcut(const TShortcut &shortcut)
{
    // Inserted at the front, so within LAYER_PAGE a shortcut wins over rows from addRow, and a
    // later shortcut wins over an earlier one.
    m_rows.insert(m_rows.begin(),
                  {"shortcut", LAYER_PAGE, shortcut.tGate, Key(shortcut.nKey, shortcut.modifiers),
                   shortcut.when, [action = shortcut.action](QKeyEvent &) {
                       action();
                       return KEY_USED;
                   }});
}

Qt::KeyboardModifiers KeyDispatcher::Held(const QKeyEvent &event)
{
    // The keypad flag is dropped so keypad digits and Enter match the same rows as the main keys.
    return event.modifiers() & ~Qt::KeypadModifier;
}

bool KeyDispatcher::HasCommandModifier(const QKeyEvent &event)
{
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

std::function<bool(const QKeyEvent &)> KeyDispatcher::Key(int nKey, Qt::KeyboardModifiers modifiers)
{
    return [nKey, modifiers](const QKeyEvent &event) {
        // Modifiers must match exactly: Ctrl+Shift+T does not match a Ctrl+T row.
        return event.key() == nKey && Held(event) == modifiers;
    };
}

std::function<bool(const QKeyEvent &)> KeyDispatcher::EnterKey()
{
    return [](const QKeyEvent &event) {
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
               Held(event) == Qt::NoModifier;
    };
}

bool KeyDispatcher::gateOpen(TKeyGate tGate) const
{
    // Gates nest: each check below only narrows the one before.
    if (tGate == GATE_WINDOW)
        return true;
    if (!m_window.isTelephonyPageActive())
        return false;
    if (tGate == GATE_PAGE)
        return true;
    if (MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked)
        return false;
    if (tGate == GATE_TELEPHONY_PAGE)
        return true;
    // During a call, while dialling or ringing, the dial keys act only in the number box.
    return MyAppControl.MyTelephonyInfo.tSIPState == STATE_ONLINE || m_window.isNumberBoxFocused();
}

const KeyDispatcher::TKeyRow *KeyDispatcher::rowFor(const QKeyEvent &event) const
{
    // Layers outrank order: a row in an earlier layer wins even if it was added later. The when
    // test is made last, only for rows that match and pass their gate.
    for (int layer = LAYER_PHONE; layer <= LAYER_NUMBER; ++layer) {
        for (const TKeyRow &row : m_rows) {
            if (row.tLayer == layer && row.tEvent == event.type() && row.matches(event) &&
                gateOpen(row.tGate) && (!row.when || row.when()))
                return &row;
        }
    }
    return nullptr;
}

QString KeyDispatcher::actionFor(const QKeyEvent &event) const
{
    const TKeyRow *row = rowFor(event);
    return row ? QLatin1String(row->sAction) : QString();
}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses and releases are looked at; everything else passes untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of other windows (message boxes, the settings dialog) are theirs.
    if (!widget || widget->window() != &m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool bPress = event->type() == QEvent::KeyPress;
    try {
        const TKeyRow *row = rowFor(*key);
        // Only KEY_USED consumes the key; KEY_TO_FOCUS and no matching row both let it go on.
        return row && row->act(*key) == KEY_USED;
    } catch (const std::exception &e) {
        const QLatin1String handler(bPress ? "FormKeyPress" : "FormKeyUp");
        LogOperationError(QStringLiteral("TfrmPrincipal.") + handler, LOG_APP,
                          QString::fromLocal8Bit(e.what()), handler);
        // After a failure a press is still consumed and a release goes on.
        return bPress;
    }
}
