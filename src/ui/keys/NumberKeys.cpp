// The number box's keys.
#include "NumberKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "AppMessage.h"
#include "Catalogue.h"
#include "MainWindow.h"
#include "NuoClickable.h"
#include "Records.h"
#include "TelephonyCommands.h"
#include "TelephonyController.h"
#include "TextUtil.h"

namespace
{

const QString kDialCharacters = QStringLiteral("0123456789*#");

}  // namespace

namespace NumberKeys
{

QChar DialCharacterOfKey(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QLatin1Char(char('0' + (key - Qt::Key_0)));
    if (key == Qt::Key_Asterisk)
        return QLatin1Char('*');
    if (key == Qt::Key_NumberSign)
        return QLatin1Char('#');
    // Any other key gives a null QChar.
    return QChar();
}

bool IsDialText(const QString &text)
{
    // Only a single dial character counts; longer text or an empty string does not.
    return text.size() == 1 && kDialCharacters.contains(text.at(0));
}

bool IsKeyboardButton(const QWidget *focused)
{
    const auto *control = qobject_cast<const NuoClickable *>(focused);
    return control && control->isKeyboardButton();
}

void CopyNumber(MainWindow &window)
{
    const QString selected = window.numberSelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void PasteDigits(MainWindow &window)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // With nothing on the clipboard, or no text there, nothing happens.
    if (!data || !data->hasText())
        return;
    TelephonyCommands *commands = window.telephonyCommands();
    if (!commands)
        return;
    // Only the dial characters, in their order: "(11) 5555-1234 #" gives "1155551234#".
    QString digits;
    for (const QChar c : data->text()) {
        if (kDialCharacters.contains(c))
            digits += c;
    }
    // The number the telephone keeps (empty while the box shows its hint).
    const QString &shown = TelephonyController::ShownNumber();
    // The selected part is replaced by the paste, so it does not count: shown "1234" with 2
    // selected keeps 2, and 10 pasted digits make 12 for the limit check.
    const int kept = shown.isEmpty() ? 0 : int(shown.size()) - window.NumberSelectionLength();
    // When the result would be too long, an error message shows and no digit is sent.
    if (kept + digits.size() > MAX_DIAL_NUMBER_LENGTH) {
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1010));
        return;
    }
    // Digits are sent one at a time, in order.
    for (const QChar c : digits) commands->SendDigit(QString(c));
}

}  // namespace NumberKeys
