// The operator's keyboard, ahead of the focused control.
#include "OperatorKeyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMimeData>
#include <exception>

#include "AppMessage.h"
#include "Catalogue.h"
#include "Log.h"
#include "MainWindow.h"
#include "NuoClickable.h"
#include "Records.h"
#include "TelephonyCommands.h"
#include "TextUtil.h"

namespace
{

const QString kDialCharacters = QStringLiteral("0123456789*#");

// The dial character a key stands for: from the key itself, so that the
// press and the release of one key agree ('\0' for any other key).
QChar DialCharacterOfKey(const QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QLatin1Char(char('0' + (key - Qt::Key_0)));
    if (key == Qt::Key_Asterisk)
        return QLatin1Char('*');
    if (key == Qt::Key_NumberSign)
        return QLatin1Char('#');
    return QChar();
}

bool HasCommandModifier(const QKeyEvent *event)
{
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// Dial characters, Backspace, Delete and the clipboard keys edit the number;
// Enter dials it unless a button or card has the focus.
bool PullsFocusToNumber(const QKeyEvent *event, const QWidget *focused)
{
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        case Qt::Key_C:
        case Qt::Key_V:
            return (event->modifiers() & Qt::ControlModifier) != 0;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const auto *control = qobject_cast<const NuoClickable *>(focused);
            return !control || !control->isKeyboardButton();
        }
        default:
            return !DialCharacterOfKey(event).isNull() && !HasCommandModifier(event);
    }
}

void LogKeyFailure(const char *handler, const std::exception &e)
{
    LogOperationError(QStringLiteral("TfrmPrincipal.") + QLatin1String(handler), LOG_APP,
                      QString::fromLocal8Bit(e.what()), QLatin1String(handler));
}

}  // namespace

OperatorKeyboard::OperatorKeyboard(MainWindow &window) : QObject(&window), m_window(window)
{
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    addShortcut({Qt::Key_C, Qt::ControlModifier, GATE_DIAL_KEYS, [this] { copyNumber(); }});
    addShortcut({Qt::Key_V, Qt::ControlModifier, GATE_DIAL_KEYS, [this] { pasteDigits(); }});
    qApp->installEventFilter(this);
}

QUrl OperatorKeyboard::ProductSite()
{
    return QUrl(QStringLiteral("https://www.velmora.com.br/nuoconsole"));
}

void OperatorKeyboard::addShortcut(const TShortcut &shortcut)
{
    m_shortcuts.push_back(shortcut);
}

bool OperatorKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of other windows (message boxes, the settings dialog) are theirs.
    if (!widget || widget->window() != &m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyRelease) {
        keyReleased(key);
        return false;
    }
    return keyPressed(key);
}

bool OperatorKeyboard::gateOpen(TKeyGate tGate) const
{
    if (!m_window.isTelephonyPageActive())
        return false;
    if (MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked)
        return false;
    if (tGate == GATE_TELEPHONY_PAGE)
        return true;
    // During a call, while dialling or ringing, keys act only in the number box.
    return MyAppControl.MyTelephonyInfo.tSIPState == STATE_ONLINE || m_window.isNumberBoxFocused();
}

const OperatorKeyboard::TShortcut *OperatorKeyboard::findShortcut(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    // The latest shortcut of a key wins.
    for (auto it = m_shortcuts.rbegin(); it != m_shortcuts.rend(); ++it) {
        if (it->nKey == event->key() && it->modifiers == held && (!it->when || it->when()))
            return &*it;
    }
    return nullptr;
}

bool OperatorKeyboard::keyPressed(QKeyEvent *event)
{
    try {
        const TShortcut *shortcut = findShortcut(event);
        const TKeyGate tGate = shortcut ? shortcut->tGate : GATE_DIAL_KEYS;
        if (!gateOpen(tGate))
            return false;
        if (tGate == GATE_DIAL_KEYS && !m_window.isNumberBoxFocused()) {
            // Only what edits the number pulls the focus to the box; Tab,
            // arrows, Space and Enter act on the focused button or card.
            const bool bOwnKey = event->key() == Qt::Key_F1 || event->key() == Qt::Key_Escape;
            if (PullsFocusToNumber(event, m_window.focusWidget()))
                m_window.focusNumberBoxAtEnd();
            else if (!bOwnKey)
                return false;
        }
        if (shortcut) {
            shortcut->action();
            return true;
        }

        // Keys without a character.
        switch (event->key()) {
            case Qt::Key_Delete:
                m_window.deleteInNumber(1);
                return true;
            case Qt::Key_F1:
                openUrl(ProductSite());
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                return false;
            default:
                break;
        }
        const QChar dialKey = DialCharacterOfKey(event);
        if (!dialKey.isNull() && !HasCommandModifier(event))
            m_window.showDialPadKeyPressed(dialKey, true);

        // Characters.
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                const TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
                if (tel.tSIPState == STATE_RINGING ||
                    (tel.tSIPState == STATE_ONLINE &&
                     tel.MyTransferCallInfo.tTransferState == TRANSFER_NONE))
                    m_window.imgTelephonyDialHangupClick();
                return true;
            }
            case Qt::Key_Escape:
                if (MyAppControl.MyTelephonyInfo.tSIPState == STATE_RINGING)
                    m_window.imgTelephonyCallRingingRejectClick();
                m_window.CloseTelephonyDynamicPanels();
                return true;
            case Qt::Key_Backspace:
                m_window.deleteInNumber(0);
                return true;
            default:
                break;
        }
        const QString text = event->text();
        // Keys without a character (caret movement, selection) reach the number box.
        if (text.isEmpty())
            return false;
        if (text.size() == 1 && kDialCharacters.contains(text.at(0)) &&
            !HasCommandModifier(event)) {
            if (TelephonyCommands *commands = m_window.telephonyCommands())
                commands->SendDigit(text);
        }
        // Every other character is discarded: the number changes only through SendDigit.
        return true;
    } catch (const std::exception &e) {
        LogKeyFailure("FormKeyPress", e);
        return true;
    }
}

void OperatorKeyboard::keyReleased(QKeyEvent *event)
{
    try {
        const QChar dialKey = DialCharacterOfKey(event);
        if (dialKey.isNull() || !gateOpen(GATE_DIAL_KEYS))
            return;
        m_window.showDialPadKeyPressed(dialKey, false);
    } catch (const std::exception &e) {
        LogKeyFailure("FormKeyUp", e);
    }
}

void OperatorKeyboard::copyNumber()
{
    const QString selected = m_window.numberSelectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void OperatorKeyboard::pasteDigits()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    TelephonyCommands *commands = m_window.telephonyCommands();
    if (!commands)
        return;
    // Only the dial characters, in their order: "(11) 5555-1234 #" gives "1155551234#".
    QString digits;
    for (const QChar c : data->text()) {
        if (kDialCharacters.contains(c))
            digits += c;
    }
    // A number that would not fit the box is refused whole, with one message.
    const QString boxText = m_window.NumberText();
    const bool bBoxEmpty =
        boxText.isEmpty() || boxText == CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
    const int kept = bBoxEmpty ? 0 : int(boxText.size()) - m_window.NumberSelectionLength();
    if (kept + digits.size() > MAX_DIAL_NUMBER_LENGTH) {
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1010));
        return;
    }
    for (const QChar c : digits)
        commands->SendDigit(QString(c));
}
