// Main window: what the telephony controller shows and reads through its
// view: the call display, then what it hands to the action bar and the
// number box, the operator name and the cursor.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <exception>

#include "Catalogue.h"
#include "DateTime.h"
#include "ActionBar.h"
#include "Log.h"
#include "MainWindow.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TextUtil.h"
#include "TransferKeys.h"
#include "UiStyle.h"

void MainWindow::SetCallNumber(const QString &caption, const QString &hint)
{
    // A caller's name and number step down from 11 pt to fit the panel;
    // what still does not fit ends in "…" (the hint has it all).
    QLabel *label = lblTelephonyCurrentCallNumber;
    SetFittedLabelText(label, caption, label->width(), 11, 8, true);
    label->setToolTip(hint);
}

void MainWindow::SetCallPanelColour(uint32_t rgb)
{
    pnlTelephonyCurrentCall->setColor(QColor::fromRgb(rgb));
}

void MainWindow::CallStateChanged()
{
    // A transfer target ends with its call.
    if (m_transferKeys)
        m_transferKeys->callStateChanged();
    followCallState();
}

void MainWindow::SetCallEncrypted(bool bEncrypted)
{
    const QString sText = bEncrypted ? CatalogueText(Cat::UI_imgCallEncrypted_Hint) : QString();
    imgTelephonyCallEncrypted->setToolTip(sText);
    imgTelephonyCallEncrypted->setAccessibleName(sText);
    imgTelephonyCallEncrypted->setAccessibleDescription(sText);
    imgTelephonyCallEncrypted->setVisible(bEncrypted);
}

void MainWindow::SetCallDuration(const QString &text)
{
    SetLabelText(lblTelephonyCurrentCallDuration, text);
    lblTelephonyCurrentCallDuration->move(
        pnlTelephonyCurrentCall->width() - lblTelephonyCurrentCallDuration->width() - 8,
        lblTelephonyCurrentCallDuration->y());
}

// The action bar and its number box are parts of their own.
void MainWindow::SetControlEnabled(TTelephonyControl control, bool enabled)
{
    m_actionBar->SetControlEnabled(control, enabled);
}

void MainWindow::SetControlVisible(TTelephonyControl control, bool visible)
{
    m_actionBar->SetControlVisible(control, visible);
}

void MainWindow::SetControlReadOnly(TTelephonyControl control, bool readOnly)
{
    m_actionBar->SetControlReadOnly(control, readOnly);
}

void MainWindow::SetDialHangupPicture(int picture)
{
    m_actionBar->SetDialHangupPicture(picture);
}

void MainWindow::ShowNumber(const QString &number)
{
    m_numberBox->ShowNumber(number);
}

int MainWindow::NumberCaret()
{
    return m_numberBox->NumberCaret();
}

int MainWindow::NumberSelectionLength()
{
    return m_numberBox->NumberSelectionLength();
}

void MainWindow::SetNumberCaret(int position)
{
    m_numberBox->SetNumberCaret(position);
}

void MainWindow::SetNumberItems(const QStringList &items)
{
    m_numberBox->SetNumberItems(items);
}

void MainWindow::SetStatusPanelText(int panel, const QString &text)
{
    setStatusPanelText(panel, text);
}

void MainWindow::ShowFromTray()
{
    tryPrincipalClick();
}

void MainWindow::SetTrayCaller(const QString &caller)
{
    // The title stays on the first line, the caller below it.
    m_trayIcon->setToolTip(caller.isEmpty() ? windowTitle()
                                            : windowTitle() + QLatin1Char('\n') + caller);
}

void MainWindow::SetOperatorName(const QString &text)
{
    SetLabelText(lblUserName, FitTextToWidth(text, pnlUserInfo->width()));
}

void MainWindow::ShowTelephonyPage()
{
    pnlTelephonistClick();
}

void MainWindow::StartVoiceMailBlink()
{
    m_actionBar->StartVoiceMailBlink();
}

void MainWindow::tmrVoicemailBlinkTimer()
{
    m_actionBar->tmrVoicemailBlinkTimer();
}

void MainWindow::RestoreCursor()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    unsetCursor();
}

void MainWindow::ShowUptime(TDateTime now)
{
    try {
        SetLabelText(lblUserDurLastLogin, FormatElapsedClock(MyAppInfo.tStartAppTime, now));
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.tmrOneSecTimer"), LOG_APP,
                          QString::fromLocal8Bit(e.what()),
                          QStringLiteral("One Second Timer (MyAppInfo.tStartAppTime)"));
    }
}

// ---------------------------------------------------------------- the parts' input, for the keyboard

void MainWindow::imgTelephonyAutoAnswerClick() { m_actionBar->imgTelephonyAutoAnswerClick(); }
void MainWindow::imgTelephonyDNDClick() { m_actionBar->imgTelephonyDNDClick(); }
void MainWindow::imgTelephonyHoldClick() { m_actionBar->imgTelephonyHoldClick(); }
void MainWindow::imgTelephonyRecordClick() { m_actionBar->imgTelephonyRecordClick(); }
void MainWindow::imgTelephonyVoiceMailClick() { m_actionBar->imgTelephonyVoiceMailClick(); }
void MainWindow::imgTelephonyAudioControlClick() { m_actionBar->imgTelephonyAudioControlClick(); }
void MainWindow::imgTelephonyDialPadClick() { m_actionBar->imgTelephonyDialPadClick(); }
void MainWindow::imgTelephonyDialHangupClick() { m_actionBar->imgTelephonyDialHangupClick(); }
void MainWindow::imgTelephonyMicMuteClick() { m_actionBar->imgTelephonyMicMuteClick(); }
void MainWindow::imgTelephonyCallRingingRejectClick()
{
    m_actionBar->imgTelephonyCallRingingRejectClick();
}
void MainWindow::imgTelephonyACMuteClick(TAudioRow row) { m_actionBar->imgTelephonyACMuteClick(row); }
void MainWindow::barTelephonyACChange(TAudioRow row, int nPosition)
{
    m_actionBar->barTelephonyACChange(row, nPosition);
}

void MainWindow::showDialPadKeyPressed(QChar digit, bool bPressed)
{
    m_actionBar->showDialPadKeyPressed(digit, bPressed);
}

void MainWindow::deleteInNumber(int nTag)
{
    m_numberBox->deleteInNumber(nTag == 1);
}

QString MainWindow::NumberText() const
{
    return m_numberBox->text();
}

bool MainWindow::isTelephonyPageActive() const
{
    return pgcMain->currentWidget() == tabTelephony;
}

bool MainWindow::isNumberBoxFocused() const
{
    return m_numberBox->isFocused();
}

void MainWindow::focusNumberBoxAtEnd()
{
    m_numberBox->focusAtEnd();
}

QString MainWindow::numberSelectedText() const
{
    return m_numberBox->selectedText();
}
