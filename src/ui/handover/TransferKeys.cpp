// Park and transfer keys.
#include "TransferKeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Catalogue.h"
#include "MainWindow.h"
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
    // Qt's digit key codes are consecutive, so Key_5 gives 5, and keypad digits carry the same
    // codes; any other key gives -1.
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
}

void TransferKeys::parkInSlot(int nSlot)
{
    if (InCall() && m_actions)
        m_actions->ParkInSlot(nSlot);
}

bool TransferKeys::canGiveUpPark() const
{
    // A transfer line number below 0 means no park is under way.
    return InCall() && MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber >= 0 && m_actions;
}

void TransferKeys::giveUpPark()
{
    if (canGiveUpPark())
        m_actions->CancelTransfer();
}

void TransferKeys::targetModeKey(const QKeyEvent &event)
{
    // A call that ended while the mode lasted ends the mode, and the key is not used here.
    if (!InCall()) {
        leaveTargetMode();
        return;
    }
    const int digit = DigitOfKey(&event);
    if (digit >= 0) {
        m_target += QChar('0' + digit);
        showTarget();
        return;
    }
    switch (event.key()) {
        case Qt::Key_Backspace:
            // Chopping an empty target leaves it empty.
            m_target.chop(1);
            showTarget();
            return;
        case Qt::Key_Escape:
            leaveTargetMode();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QString number = m_target;
            // Enter on an empty target does nothing, and the mode stays.
            if (number.isEmpty())
                return;
            // The mode ends before the transfer, so the box has its saved look back whatever the
            // transfer does.
            leaveTargetMode();
            // toInt gives 0 for a digit string too long for int.
            const bool bExtensionCard = m_isShownExtension && m_isShownExtension(number.toInt());
            if (m_actions)
                m_actions->TransferToNumber(number, bExtensionCard);
            return;
        }
        default:
            // Nothing else goes into the target or out as a key tone.
            return;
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
    // Text, stored digits, hint, tool tip and palette are all saved, so leaving can put back what
    // the box showed.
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
    // Only the base colour of a copy of the saved palette changes.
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
        // The cursor goes to the end, so the next digit shows after the last one.
        if (box->lineEdit())
            box->lineEdit()->setCursorPosition(m_target.size());
    }
}

void TransferKeys::leaveTargetMode()
{
    if (!m_targetMode)
        return;
    // The flag is cleared first, so a missing box still ends the mode.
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
