// The number box: shows the number the telephony controller keeps (or the
// hint), reports its caret and selection, and hands the operator's edits to
// the telephony commands. Typed characters never reach it directly: the
// keyboard sends them through SendDigit, delete goes through DeleteInNumber.
#include "NumberBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "Catalogue.h"
#include "TelephonyCommands.h"
#include "TelephonyController.h"
#include "TelephonyGuard.h"
#include "UiStyle.h"

namespace
{

TWindowControlComponentInfo &Panel()
{
    return MyWindowComponentInfo.MyPanelTelephonyInfo;
}

QString Hint()
{
    return CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
}

}  // namespace

NumberBox::NumberBox(QWidget *parent, const QRect &geometry) : QObject(parent)
{
    m_box = new QComboBox(parent);
    m_box->setObjectName(QStringLiteral("cboTelephonyNumber"));
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setFont(OpenSansFont(10));
    m_box->setMaxVisibleItems(10);
    m_box->lineEdit()->setMaxLength(50);
    // Not focused when the window opens, so that it shows its hint: a click
    // or the first dial key gives it the focus.
    m_box->setFocusPolicy(Qt::ClickFocus);
    m_box->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    m_box->setGeometry(geometry);

    QLineEdit *edit = m_box->lineEdit();
    // The focus may rest on the box or on its edit: both report it.
    edit->installEventFilter(this);
    m_box->installEventFilter(this);
    // Pasting with the middle button, dropping text or the edit menu would
    // change the text behind the number: no drops, no menu, and any such
    // edit is taken back.
    edit->setDragEnabled(false);
    edit->setAcceptDrops(false);
    m_box->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    connect(edit, &QLineEdit::textEdited, this, [this] { showDigits(); });
    connect(edit, &QLineEdit::textChanged, this, [this] { fitHint(); });
    connect(m_box, QOverload<int>::of(&QComboBox::activated), this, [this] { chosen(); });
}

// ---------------------------------------------------------------- what the controller shows

void NumberBox::ShowNumber(const QString &number)
{
    m_box->setEditText(number.isEmpty() ? Hint() : number);
    // The hint is longer than the box: show its start, not its end.
    if (number.isEmpty())
        m_box->lineEdit()->setCursorPosition(0);
}

int NumberBox::NumberCaret()
{
    const QLineEdit *edit = m_box->lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int NumberBox::NumberSelectionLength()
{
    return m_box->lineEdit()->selectedText().size();
}

void NumberBox::SetNumberCaret(int position)
{
    m_box->lineEdit()->setCursorPosition(position);
}

void NumberBox::SetNumberItems(const QStringList &items)
{
    // Replacing the list keeps what the box shows.
    const QString text = m_box->currentText();
    const int caret = NumberCaret();
    m_box->clear();
    m_box->addItems(items);
    m_box->setEditText(text);
    SetNumberCaret(caret);
}

// ---------------------------------------------------------------- start-up

void NumberBox::applyCaptions()
{
    // The box shows its hint as its text, the last calls in its list.
    m_box->setEditText(Hint());
    m_box->clear();
    for (const QString &number : Panel().vLastCalls) {
        if (!number.isEmpty())
            m_box->addItem(number);
    }
    ShowNumber(QString());
}

void NumberBox::applyAccessibleNames()
{
    m_box->setAccessibleName(CatalogueText(Cat::UI_A11Y_NUMBER_BOX));
    m_box->lineEdit()->setAccessibleName(CatalogueText(Cat::UI_A11Y_NUMBER_BOX));
}

void NumberBox::takeTabFocus()
{
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->lineEdit()->setFocusPolicy(Qt::StrongFocus);
}

// ---------------------------------------------------------------- what the window and the keyboard ask

QString NumberBox::text() const
{
    return m_box->currentText();
}

QString NumberBox::selectedText() const
{
    return m_box->lineEdit()->selectedText();
}

bool NumberBox::isFocused() const
{
    // The window's own focus child: also right while another window is active.
    const QWidget *focused = m_box->window()->focusWidget();
    return focused && (focused == m_box || focused == m_box->lineEdit());
}

bool NumberBox::showsHint() const
{
    // The box's own display: the transfer keys put the text they saved
    // back into the edit, so the text itself tells whether the hint shows.
    const QString hint = Hint();
    return !hint.isEmpty() && m_box->currentText() == hint;
}

void NumberBox::focusAtEnd()
{
    if (!m_box->isVisible())
        return;
    m_box->lineEdit()->setFocus(Qt::OtherFocusReason);
    // An inactive window gets no focus event: the box takes the focus all the same.
    if (!Panel().bIsFocusedcboNumber)
        entered();
    QLineEdit *edit = m_box->lineEdit();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void NumberBox::focusKeepingHint()
{
    {
        const QScopedValueRollback<bool> keep(m_keepHintOnFocus, true);
        focusAtEnd();
    }
    // The hint is longer than the box: show its start.
    if (showsHint())
        m_box->lineEdit()->setCursorPosition(0);
}

void NumberBox::deleteInNumber(bool bForward)
{
    Guarded("TfrmPrincipal", "imgTelephonyDPClearClick", LOG_APP, [&] {
        if (!Panel().bDialPadBlocked && !Panel().bIsFocusedcboNumber && m_box->isVisible())
            focusAtEnd();
        if (m_commands)
            m_commands->DeleteInNumber(bForward);
        return true;
    });
}

// ---------------------------------------------------------------- the operator in the box

bool NumberBox::eventFilter(QObject *watched, QEvent *event)
{
    const bool bEdit = watched == m_box->lineEdit();
    if (!bEdit && watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The box focused by the window (opening, activation, a ring, a
            // call's end) keeps showing its hint until the operator types.
            const QScopedValueRollback<bool> keep(
                m_keepHintOnFocus, m_keepHintOnFocus || reason == Qt::ActiveWindowFocusReason);
            if (reason != Qt::PopupFocusReason)
                entered();
            break;
        }
        case QEvent::FocusOut:
            // The drop-down list of the box does not take the focus away from it.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                left();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                clicked();
            break;
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection of other programs.
            return bEdit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        case QEvent::KeyPress:
            return bEdit && keyPressed(static_cast<QKeyEvent *>(event));
        default:
            break;
    }
    return false;
}

void NumberBox::clicked()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberClick", LOG_APP, [&] {
        if (onClicked)
            onClicked();
        Panel().bIsFocusedcboNumber = true;
        clearHint();
        return true;
    });
}

void NumberBox::entered()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberEnter", LOG_APP, [&] {
        Panel().bIsFocusedcboNumber = true;
        if (!m_keepHintOnFocus)
            clearHint();
        return true;
    });
}

void NumberBox::left()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberExit", LOG_APP, [&] {
        Panel().bIsFocusedcboNumber = false;
        // Left empty: no number, the hint again.
        if (m_box->currentText().isEmpty()) {
            ShowNumber(QString());
            if (m_commands)
                m_commands->ClearNumber(false);
        }
        return true;
    });
}

bool NumberBox::keyPressed(QKeyEvent *event)
{
    // Characters never reach the box by typing: the keyboard filter sends
    // them through SendDigit, delete goes through DeleteInNumber. Keys
    // without a character (caret movement, selection) and Tab stay the box's.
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

void NumberBox::chosen()
{
    Guarded("TfrmPrincipal", "cboTelephonyNumberSelect", LOG_APP, [&] {
        if (m_commands)
            m_commands->ChooseNumber(m_box->currentText());
        return true;
    });
}

void NumberBox::clearHint()
{
    if (!showsHint())
        return;
    // The operator starts a new number.
    m_box->setEditText(QString());
    if (m_commands)
        m_commands->ClearNumber(false);
}

void NumberBox::showDigits()
{
    // Whatever the edit did, the box shows the number the telephone keeps.
    const QString &number = TelephonyController::ShownNumber();
    m_box->setEditText(number.isEmpty() && !isFocused() ? Hint() : number);
}

void NumberBox::fitHint()
{
    // Numbers keep the box's 10 pt; the long hint ("Digite o número de
    // destino") steps down until it fits the edit, never below 7 pt.
    QLineEdit *edit = m_box->lineEdit();
    QFont font = OpenSansFont(10);
    if (showsHint()) {
        // The edit field of the box (also before the box was first shown),
        // less the edit's own 2-pixel margins on each side.
        QStyleOptionComboBox option;
        option.initFrom(m_box);
        option.editable = true;
        const int room =
            m_box->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_box)
                .width() -
            4;
        font = FittingOpenSansFont(edit->text(), room, 10, 7);
    }
    if (edit->font() != font)
        edit->setFont(font);
}
