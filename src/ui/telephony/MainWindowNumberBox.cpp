// Main window: the dial pad, the number box and what the keyboard asks of
// them. The number shown is always sDigits (or the placeholder): digits
// reach it only through SendDigit, and delete edits sDigits.
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>

#include "Catalogue.h"
#include "MainWindow.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TelephonyCommands.h"
#include "TelephonyGuard.h"
#include "UiStyle.h"

namespace
{

TWindowControlComponentInfo &Panel()
{
    return MyWindowComponentInfo.MyPanelTelephonyInfo;
}

QString Placeholder()
{
    return CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
}

}  // namespace

// ---------------------------------------------------------------- wiring

void MainWindow::connectDialPad()
{
    for (NuoImage *key : m_dialPadKeys) {
        connect(key, &NuoImage::clicked, this, [this, key] { dialPadKeyClick(key); });
        connect(key, &NuoImage::entered, this, [this, key] { dialPadKeyHover(key, true); });
        connect(key, &NuoImage::left, this, [this, key] { dialPadKeyHover(key, false); });
    }
    QLineEdit *edit = cboTelephonyNumber->lineEdit();
    // The focus may rest on the box or on its edit: both report it.
    edit->installEventFilter(this);
    cboTelephonyNumber->installEventFilter(this);
    // Pasting with the middle button, dropping text or the edit menu would
    // change the text behind sDigits: no drops, no menu, and any such edit
    // is taken back.
    edit->setDragEnabled(false);
    edit->setAcceptDrops(false);
    cboTelephonyNumber->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    connect(edit, &QLineEdit::textEdited, this, [this] { showDigits(); });
    connect(cboTelephonyNumber, QOverload<int>::of(&QComboBox::activated), this,
            [this] { cboNumberSelect(); });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != cboTelephonyNumber->lineEdit() && watched != cboTelephonyNumber)
        return QMainWindow::eventFilter(watched, event);
    const bool bEdit = watched == cboTelephonyNumber->lineEdit();
    switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                cboNumberEnter();
            break;
        case QEvent::FocusOut:
            // The drop-down list of the box does not take the focus away from it.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                cboNumberExit();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                cboNumberClick();
            break;
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection of other programs.
            return bEdit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        case QEvent::KeyPress:
            return bEdit && cboNumberKeyPress(static_cast<QKeyEvent *>(event));
        default:
            break;
    }
    return false;
}

// ---------------------------------------------------------------- dial pad

void MainWindow::dialPadKeyClick(NuoImage *key)
{
    const QString handler = key->objectName() + QStringLiteral("Click");
    Guarded("TfrmPrincipal", handler.toLatin1().constData(), LOG_APP, [&] {
        if (m_commands)
            m_commands->SendDigit(key->property("digit").toString());
        return true;
    });
}

void MainWindow::dialPadKeyHover(NuoImage *key, bool bEntered)
{
    const QString handler = key->objectName() + (bEntered ? QStringLiteral("MouseEnter")
                                                          : QStringLiteral("MouseLeave"));
    Guarded("TfrmPrincipal", handler.toLatin1().constData(), LOG_APP, [&] {
        if (Panel().bDialPadBlocked)
            return true;
        const int normal = key->property("normalPicture").toInt();
        key->setItem(bEntered ? normal + 1 : normal);
        return true;
    });
}

void MainWindow::showDialPadKeyPressed(QChar digit, bool bPressed)
{
    for (NuoImage *key : m_dialPadKeys) {
        if (key->property("digit").toString() == QString(digit))
            dialPadKeyHover(key, bPressed);
    }
}

void MainWindow::deleteInNumber(int nTag)
{
    SetTag(imgTelephonyDPClear, nTag);
    imgTelephonyDPClearClick();
}

void MainWindow::imgTelephonyDPClearClick()
{
    Guarded("TfrmPrincipal", "imgTelephonyDPClearClick", LOG_APP, [&] {
        const bool bForward = Tag(imgTelephonyDPClear) == 1;
        SetTag(imgTelephonyDPClear, 0);
        if (!Panel().bDialPadBlocked && !Panel().bIsFocusedcboNumber &&
            cboTelephonyNumber->isVisible())
            focusNumberBoxAtEnd();
        QLineEdit *edit = cboTelephonyNumber->lineEdit();
        if (showsPlaceholder())
            return true;
        // With a selection, the caret is where the selection starts.
        const bool bSelection = edit->hasSelectedText();
        const int nCaret = bSelection ? edit->selectionStart() : edit->cursorPosition();
        QString &sDigits = Panel().sDigits;
        bool bSingleBackward = false;
        if (bSelection) {
            sDigits.remove(nCaret, edit->selectedText().size());
        } else if (!bForward) {
            if (nCaret > 0 && nCaret <= sDigits.size()) {
                sDigits.remove(nCaret - 1, 1);
                bSingleBackward = true;
            }
        } else if (nCaret < sDigits.size()) {
            sDigits.remove(nCaret, 1);
        }
        cboTelephonyNumber->setEditText(sDigits.isEmpty() ? Placeholder() : sDigits);
        edit->setCursorPosition(bSingleBackward ? nCaret - 1 : nCaret);
        return true;
    });
}

// ---------------------------------------------------------------- number box

bool MainWindow::showsPlaceholder() const
{
    const QString sPlaceholder = Placeholder();
    return !sPlaceholder.isEmpty() && cboTelephonyNumber->currentText() == sPlaceholder;
}

void MainWindow::clearPlaceholder()
{
    if (!showsPlaceholder())
        return;
    cboTelephonyNumber->setEditText(QString());
    Panel().sDigits.clear();
}

void MainWindow::showDigits()
{
    // Whatever the edit did, the box shows the number being composed.
    const QString &sDigits = Panel().sDigits;
    const bool bFocused = isNumberBoxFocused();
    cboTelephonyNumber->setEditText(sDigits.isEmpty() && !bFocused ? Placeholder() : sDigits);
}

void MainWindow::cboNumberClick()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberClick", LOG_APP, [&] {
        CloseTelephonyDynamicPanels();
        Panel().bIsFocusedcboNumber = true;
        clearPlaceholder();
        return true;
    });
}

void MainWindow::cboNumberEnter()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberEnter", LOG_APP, [&] {
        Panel().bIsFocusedcboNumber = true;
        clearPlaceholder();
        return true;
    });
}

void MainWindow::cboNumberExit()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberExit", LOG_APP, [&] {
        Panel().bIsFocusedcboNumber = false;
        if (cboTelephonyNumber->currentText().isEmpty()) {
            cboTelephonyNumber->setEditText(Placeholder());
            Panel().sDigits.clear();
        }
        return true;
    });
}

bool MainWindow::cboNumberKeyPress(QKeyEvent *event)
{
    // Characters never reach the box by typing: the keyboard filter sends
    // them through SendDigit, delete edits sDigits. Keys without a
    // character (caret movement, selection) and Tab stay the box's.
    return GuardedOperation<bool>(
        "TfrmPrincipal", "cboTelephonyNumberKeyPress", LOG_APP, true, [&] {
            if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                return false;
            if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
                return true;
            if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
                event->matches(QKeySequence::DeleteEndOfLine) ||
                event->matches(QKeySequence::DeleteStartOfWord) ||
                event->matches(QKeySequence::DeleteEndOfWord))
                return true;
            return !event->text().isEmpty() && !event->matches(QKeySequence::Copy) &&
                   !event->matches(QKeySequence::SelectAll);
        });
}

void MainWindow::cboNumberSelect()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberSelect", LOG_APP, [&] {
        Panel().sDigits = cboTelephonyNumber->currentText();
        return true;
    });
}

// ---------------------------------------------------------------- for the keyboard

bool MainWindow::isTelephonyPageActive() const
{
    return pgcMain->currentWidget() == tabTelephony;
}

bool MainWindow::isNumberBoxFocused() const
{
    // The window's own focus child: also right while another window is active.
    const QWidget *focused = focusWidget();
    return focused && (focused == cboTelephonyNumber || focused == cboTelephonyNumber->lineEdit());
}

void MainWindow::focusNumberBoxAtEnd()
{
    if (!cboTelephonyNumber->isVisible())
        return;
    cboTelephonyNumber->lineEdit()->setFocus(Qt::OtherFocusReason);
    // An inactive window gets no focus event: the box takes the focus all the same.
    if (!Panel().bIsFocusedcboNumber)
        cboNumberEnter();
    QLineEdit *edit = cboTelephonyNumber->lineEdit();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

QString MainWindow::numberSelectedText() const
{
    return cboTelephonyNumber->lineEdit()->selectedText();
}
