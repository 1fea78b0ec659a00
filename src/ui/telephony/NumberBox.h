// The number box of the action bar (cboTelephonyNumber): it shows the
// number the telephony controller keeps, or its hint, and turns the
// operator's edits (delete, a choice from the list, leaving it empty) into
// telephony commands. Digits reach it only through SendDigit.
#pragma once

#include <QObject>
#include <functional>

#include "TelephonyView.h"

class QComboBox;
class QKeyEvent;
class TelephonyCommands;

class NumberBox : public QObject, public INumberBoxView
{
    Q_OBJECT
public:
    // The box is made inside parent (the action bar), at its place there.
    NumberBox(QWidget *parent, const QRect &geometry);

    QComboBox *box() const { return m_box; }
    // Where the operator's edits go; not owned, may be nullptr.
    void setCommands(TelephonyCommands *commands) { m_commands = commands; }
    // Told when the box is clicked (the drop-down panels close).
    std::function<void()> onClicked;

    // --- What the controller shows (INumberBoxView) ------------------------
    void ShowNumber(const QString &number) override;
    int NumberCaret() override;
    int NumberSelectionLength() override;
    void SetNumberCaret(int position) override;
    void SetNumberItems(const QStringList &items) override;

    // --- Start-up ------------------------------------------------------------
    // The hint, the last calls in the list and the names read aloud.
    void applyCaptions();
    void applyAccessibleNames();
    // The first Tab stop of the page.
    void takeTabFocus();

    // --- What the window and the keyboard ask ----------------------------------
    QString text() const;
    QString selectedText() const;
    bool isFocused() const;
    // True while the box shows its hint rather than a number.
    bool showsHint() const;
    // Focuses the box with the caret after its last character.
    void focusAtEnd();
    // The same for the window itself (a ring, a call's end): the hint stays.
    void focusKeepingHint();
    // Deletes in the number: before the caret, or after it with bForward
    // (or the selection).
    void deleteInNumber(bool bForward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clicked();
    void entered();
    void left();
    void chosen();
    bool keyPressed(QKeyEvent *event);
    void clearHint();
    void showDigits();
    // The hint is drawn in a font small enough to show it whole.
    void fitHint();

    QComboBox *m_box = nullptr;
    TelephonyCommands *m_commands = nullptr;
    // Set while the window itself gives the box the focus.
    bool m_keepHintOnFocus = false;
};
