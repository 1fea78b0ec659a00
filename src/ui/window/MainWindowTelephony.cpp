// Main window: what the telephony controller shows and reads through its
// view (call display, controls, number box, operator name, voice mail).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTimer>
#include <exception>

#include "Catalogue.h"
#include "DateTime.h"
#include "Log.h"
#include "MainWindow.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TextUtil.h"
#include "TransferKeys.h"
#include "UiStyle.h"

namespace
{

// Voice-mail pictures of the action bar.
constexpr int kVoiceMailNormal = 20;
constexpr int kVoiceMailHover = 21;

}  // namespace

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

void MainWindow::SetControlEnabled(TTelephonyControl control, bool enabled)
{
    // Controls the window leaves out (the hidden conference and route lists) are skipped.
    if (QWidget *widget = m_telephonyControls[control])
        widget->setEnabled(enabled);
}

void MainWindow::SetControlVisible(TTelephonyControl control, bool visible)
{
    if (QWidget *widget = m_telephonyControls[control])
        widget->setVisible(visible);
}

void MainWindow::SetControlReadOnly(TTelephonyControl control, bool readOnly)
{
    auto *combo = qobject_cast<QComboBox *>(m_telephonyControls[control]);
    if (combo && combo->lineEdit())
        combo->lineEdit()->setReadOnly(readOnly);
}

void MainWindow::SetDialHangupPicture(int picture)
{
    imgTelephonyDialHangup->setItem(picture);
}

QString MainWindow::NumberText()
{
    return cboTelephonyNumber->currentText();
}

void MainWindow::SetNumberText(const QString &text)
{
    cboTelephonyNumber->setEditText(text);
    // The hint is longer than the box: show its start, not its end.
    if (text == CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder))
        cboTelephonyNumber->lineEdit()->setCursorPosition(0);
}

int MainWindow::NumberCaret()
{
    const QLineEdit *edit = cboTelephonyNumber->lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int MainWindow::NumberSelectionLength()
{
    return cboTelephonyNumber->lineEdit()->selectedText().size();
}

void MainWindow::SetNumberCaret(int position)
{
    cboTelephonyNumber->lineEdit()->setCursorPosition(position);
}

void MainWindow::SetNumberItems(const QStringList &items)
{
    // Replacing the list keeps what the box shows.
    const QString text = cboTelephonyNumber->currentText();
    const int caret = NumberCaret();
    cboTelephonyNumber->clear();
    cboTelephonyNumber->addItems(items);
    cboTelephonyNumber->setEditText(text);
    SetNumberCaret(caret);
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
    if (!tmrVoicemailBlink) {
        tmrVoicemailBlink = new QTimer(this);
        tmrVoicemailBlink->setObjectName(QStringLiteral("tmrVoicemailBlink"));
        tmrVoicemailBlink->setInterval(1000);
        connect(tmrVoicemailBlink, &QTimer::timeout, this, &MainWindow::tmrVoicemailBlinkTimer);
    }
    tmrVoicemailBlink->start();
}

void MainWindow::tmrVoicemailBlinkTimer()
{
    try {
        if (MyVoiceMailInfo.bIsMsgWaiting) {
            imgTelephonyVoiceMail->setToolTip(
                CatalogueText(Cat::UI_imgTelephonyVoiceMail_HintWaiting));
            MyVoiceMailInfo.nBlinkState = MyVoiceMailInfo.nBlinkState == 0 ? 1 : 0;
            imgTelephonyVoiceMail->setItem(MyVoiceMailInfo.nBlinkState == 1 ? kVoiceMailHover
                                                                            : kVoiceMailNormal);
            return;
        }
        MyVoiceMailInfo.nBlinkState = 0;
        imgTelephonyVoiceMail->setItem(kVoiceMailNormal);
        imgTelephonyVoiceMail->setToolTip(CatalogueText(Cat::UI_imgTelephonyVoiceMail_Hint));
        tmrVoicemailBlink->stop();
    } catch (const std::exception &e) {
        imgTelephonyVoiceMail->setItem(kVoiceMailNormal);
        LogOperationError(QStringLiteral("TfrmPrincipal.tmrVoicemailBlinkTimer"), LOG_APP,
                          QString::fromLocal8Bit(e.what()),
                          QStringLiteral("tmrVoicemailBlinkTimer"));
    }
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
