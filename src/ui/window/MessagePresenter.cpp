// Message boxes and the choice dialog on Qt Widgets.
#include "MessagePresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// The box breaks lines at CR; Qt breaks at LF.
QString forDisplay(QString text)
{
    // CRLF is replaced first, so each pair becomes one LF; any lone CR left then becomes LF. Doing
    // CR first would turn each CRLF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// Each kind picks an icon and its buttons. An unknown kind shows nothing and returns 0. The box is
// parented to the active window and blocks until closed.
int MessagePresenter::showMessageBox(int kind, const QString &caption, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(forDisplay(text));
    switch (kind) {
    case MSGKIND_INFO:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MSGKIND_ERROR:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MSGKIND_YESNOCANCEL:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MSGKIND_YESNO:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MSGKIND_OKCANCEL:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        return 0;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return ID_OK;
    case QMessageBox::Cancel: return ID_CANCEL;
    case QMessageBox::Yes: return ID_YES;
    case QMessageBox::No: return ID_NO;
    // Closing without a button (Escape or the title bar) counts as No for a yes/no box and as
    // Cancel otherwise.
    default: return (kind == MSGKIND_YESNO) ? ID_NO : ID_CANCEL;
    }
}

int MessagePresenter::showChoiceDialog(const QString &caption, const QString &prompt,
                                       const QStringList &items)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    // Dialog units: a quarter of the average letter width, an eighth of the height.
    const QFontMetrics metrics(dialog.font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The total advance of the 52 letters is divided by 52 for the average width, then by 4. For
    // example, 364 pixels gives 1.75, so left is qRound(17.5) = 18 and width is 315.
    const double unitX = metrics.horizontalAdvance(letters) / 52.0 / 4.0;
    const double unitY = metrics.height() / 8.0;
    const int left = qRound(10 * unitX);
    const int width = qRound(180 * unitX);

    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    label->setGeometry(left, qRound(10 * unitY), width, label->heightForWidth(width));
    auto *combo = new QComboBox(&dialog);
    combo->addItems(items);
    // An empty list leaves nothing selected, so accepting returns -1.
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    combo->setGeometry(left, label->geometry().bottom() + 5, width, combo->sizeHint().height());
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    // The 75 by 25 OK button is right-aligned to the label's width, 10 pixels below the combo box.
    ok->setGeometry(left + width - 75, combo->geometry().bottom() + 10, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The dialog is 200 units wide and at least 130 pixels high, or taller if the button needs it.
    dialog.setFixedSize(qRound(200 * unitX), qMax(130, ok->geometry().bottom() + 10));
    if (QScreen *screen = QApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    // There is no Cancel button: closing the dialog any other way than OK returns -1.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return combo->currentIndex();
}

// No title and only an OK button; line breaks are converted as in showMessageBox.
void MessagePresenter::showPlainBox(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(forDisplay(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
