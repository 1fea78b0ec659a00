// Park and transfer keys.
#include "TransferKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <exception>

#include "Catalogue.h"
#include "Log.h"
#include "MainWindow.h"
#include "OperatorKeyboard.h"
#include "Records.h"
#include "TransferActions.h"

namespace
{

// The transfer-target box is tinted so the mode cannot be missed.
const QColor kTargetModeBase(0xFF, 0xF4, 0xCC);

bool InCall()
{
    return MyAppControl.MyTelephonyInfo.tSIPState == STATE_INCALL;
}

int DigitOfKey(const QKeyEvent *event)
{
    const int key = event->key();
    return key >= Qt::Key_0 && key <= Qt::Key_9 ? key - Qt::Key_0 : -1;
}

}  // namespace

TransferKeys::TransferKeys(MainWindow &window, QComboBox *numberBox,
                           std::function<bool(int)> isShownExtension)
    : QObject(&window),
      m_window(window),
      m_numberBox(numberBox),
      m_isShownExtension(std::move(isShownExtension))
{
    // Ctrl+1 is slot 1 (card 0) ... Ctrl+9 slot 9, Ctrl+0 slot 10 (card 9).
    for (int digit = 0; digit <= 9; ++digit) {
        const int slot = digit == 0 ? 9 : digit - 1;
        window.keyboard()->addShortcut({Qt::Key_0 + digit, Qt::ControlModifier,
                                        OperatorKeyboard::GATE_TELEPHONY_PAGE,
                                        [this, slot] { parkInSlot(slot); }});
    }
    window.keyboard()->addShortcut({Qt::Key_T, Qt::ControlModifier,
                                    OperatorKeyboard::GATE_TELEPHONY_PAGE,
                                    [this] { enterTargetMode(); }});
    // Installed after the operator's keyboard, so the target mode sees its
    // keys first.
    qApp->installEventFilter(this);
}

void TransferKeys::parkInSlot(int nSlot)
{
    if (InCall() && m_actions)
        m_actions->ParkInSlot(nSlot);
}

bool TransferKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    try {
        if (event->type() == QEvent::KeyRelease)
            // A digit typed as a target is not a dial-pad key.
            return m_targetMode && DigitOfKey(key) >= 0;
        return keyPressed(key);
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.TransferKeys"), LOG_APP,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("TransferKeys"));
        return true;
    }
}

bool TransferKeys::keyPressed(QKeyEvent *event)
{
    if (m_targetMode && !InCall())
        leaveTargetMode();
    if (!m_window.isTelephonyPageActive())
        return false;
    if (m_targetMode)
        return targetModeKey(event);
    // Escape gives up a park that is still being set up (the caller is on
    // hold meanwhile and the dial/hang-up button is disabled).
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier && event->key() == Qt::Key_Escape && InCall() &&
        MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber >= 0 && m_actions) {
        m_actions->CancelTransfer();
        m_window.CloseTelephonyDynamicPanels();
        return true;
    }
    return false;
}

bool TransferKeys::targetModeKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int digit = DigitOfKey(event);
    if (digit >= 0) {
        m_target += QChar('0' + digit);
        showTarget();
        return true;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            m_target.chop(1);
            showTarget();
            return true;
        case Qt::Key_Escape:
            leaveTargetMode();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QString number = m_target;
            if (number.isEmpty())
                return true;
            leaveTargetMode();
            const bool bExtensionCard = m_isShownExtension && m_isShownExtension(number.toInt());
            if (m_actions)
                m_actions->TransferToNumber(number, bExtensionCard);
            return true;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            // Nothing else goes into the target or out as a key tone.
            return true;
    }
}

void TransferKeys::enterTargetMode()
{
    if (m_targetMode || !InCall() || !m_actions)
        return;
    QComboBox *box = numberBox();
    if (!box || !box->lineEdit())
        return;
    QLineEdit *edit = box->lineEdit();
    m_savedText = box->currentText();
    m_savedDigits = MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits;
    m_savedPlaceholder = edit->placeholderText();
    m_savedToolTip = box->toolTip();
    m_savedPalette = edit->palette();
    m_target.clear();
    m_targetMode = true;
    const QString hint = CatalogueText(Cat::UI_HINT_TRANSFER_TO);
    edit->setPlaceholderText(hint);
    box->setToolTip(hint);
    QPalette palette = m_savedPalette;
    palette.setColor(QPalette::Base, kTargetModeBase);
    edit->setPalette(palette);
    showTarget();
    box->setFocus(Qt::ShortcutFocusReason);
}

void TransferKeys::showTarget()
{
    if (QComboBox *box = numberBox()) {
        box->setEditText(m_target);
        if (box->lineEdit())
            box->lineEdit()->setCursorPosition(m_target.size());
    }
}

void TransferKeys::leaveTargetMode()
{
    if (!m_targetMode)
        return;
    m_targetMode = false;
    const QString target = m_target;
    m_target.clear();
    QComboBox *box = numberBox();
    if (!box || !box->lineEdit())
        return;
    box->lineEdit()->setPlaceholderText(m_savedPlaceholder);
    box->lineEdit()->setPalette(m_savedPalette);
    box->setToolTip(m_savedToolTip);
    // When the call ended, the telephone may have written the box already.
    if (box->currentText() == target) {
        box->setEditText(m_savedText);
        MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = m_savedDigits;
    }
}

void TransferKeys::callStateChanged()
{
    if (m_targetMode && !InCall())
        leaveTargetMode();
}
