// What the keys of the number box do beyond a row of the key table: which
// key is a dial character, whether a button keeps its own Enter, and copy
// and paste of the number.
#pragma once

#include <QChar>

class MainWindow;
class QKeyEvent;
class QWidget;

namespace NumberKeys
{

// The dial character a key stands for: from the key itself, so that the
// press and the release of one key agree ('\0' for any other key).
QChar DialCharacterOfKey(const QKeyEvent &event);
// Whether the event's text is one dial character ("0"-"9", "*", "#").
bool IsDialText(const QString &text);
// Whether the focused control is a button or card that takes Enter and
// Space itself.
bool IsKeyboardButton(const QWidget *focused);
// Ctrl+C: the selected part of the number to the clipboard.
void CopyNumber(MainWindow &window);
// Ctrl+V: only the dial characters of the clipboard, each as if typed; a
// number that would not fit the box is refused whole, with one message.
void PasteDigits(MainWindow &window);

}  // namespace NumberKeys
