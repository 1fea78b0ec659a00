// Main window: what the telephony controller shows and reads through its
// view, handed to its parts (the current-call panel, the action bar and the
// number box, the attention and the access), the operator name and the
// cursor; the PBX panel operations handed on to the three columns.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <exception>

#include "Catalogue.h"
#include "CurrentCallPanel.h"
#include "CtiStatus.h"
#include "DateTime.h"
#include "ExtensionColumn.h"
#include "ActionBar.h"
#include "Log.h"
#include "MainWindow.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "ParkingColumn.h"
#include "QueueColumn.h"
#include "TextUtil.h"
#include "TransferKeys.h"
#include "UiStyle.h"
#include "WindowAccess.h"
#include "WindowAttention.h"

// Each method forwards one request from the telephony controller to the window part that owns the
// widget. Those parts are the current-call panel, the action bar, the number box, the attention
// object (status bar, tray, flashing), the access object, or the parking, extension and queue
// columns. No call state is kept here; the parts hold it. A few methods add a step of their own:
// CallStateChanged tells the transfer keys before the access object follows the state,
// SetOperatorName fits the name to its panel, and RestoreCursor unwinds every override cursor. The
// parameterless CTI status and duration updates fetch the current status or time before
// forwarding.
void MainWindow::SetCallNumber(const QString &caption, const QString &hint)
{
    m_currentCall->SetCallNumber(caption, hint);
}

void MainWindow::SetCallPanelColour(uint32_t rgb)
{
    m_currentCall->SetCallPanelColour(rgb);
}

void MainWindow::CallStateChanged()
{
    // A transfer target ends with its call.
    if (m_transferKeys)
        m_transferKeys->callStateChanged();
    // Runs after the transfer keys have been told, so the access object reads the new tSIPState,
    // refreshes the call panel's description and, on a ring or an end, announces it and may move
    // the focus.
    m_access->followCallState();
}

void MainWindow::SetCallEncrypted(bool bEncrypted)
{
    m_currentCall->SetCallEncrypted(bEncrypted);
}

void MainWindow::SetCallDuration(const QString &text)
{
    m_currentCall->SetCallDuration(text);
}

// The action bar and its number box are parts of their own.
void MainWindow::EnableCallButtons() { m_actionBar->EnableCallButtons(); }
void MainWindow::EnableTransferButtons(bool bEnabled) { m_actionBar->EnableTransferButtons(bEnabled); }
void MainWindow::EnableBlindTransfer(bool bEnabled) { m_actionBar->EnableBlindTransfer(bEnabled); }
void MainWindow::EnableConferenceList(bool bEnabled) { m_actionBar->EnableConferenceList(bEnabled); }
void MainWindow::LockRouteList(bool bLocked) { m_actionBar->LockRouteList(bLocked); }
void MainWindow::EnableDialHangUp(bool bEnabled) { m_actionBar->EnableDialHangUp(bEnabled); }
void MainWindow::ShowDialOrHangUp(bool bHangUp) { m_actionBar->ShowDialOrHangUp(bHangUp); }
void MainWindow::ShowMicMute(bool bShown) { m_actionBar->ShowMicMute(bShown); }
void MainWindow::ShowRinging(bool bRinging) { m_actionBar->ShowRinging(bRinging); }
void MainWindow::EnableAudioLevels(bool bEnabled) { m_actionBar->EnableAudioLevels(bEnabled); }
void MainWindow::EnableDialPad(bool bEnabled) { m_actionBar->EnableDialPad(bEnabled); }
void MainWindow::LockNumberBox(bool bLocked) { m_actionBar->LockNumberBox(bLocked); }

void MainWindow::ShowNumber(const QString &number)
{
    m_numberBox->ShowNumber(number);
}

// Caret position and selection length come straight from the number box's editor; SetNumberCaret
// moves that same caret.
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

// ---------------------------------------------------------------- status bar, tray and attention

void MainWindow::setStatusPanelText(int panel, const QString &text)
{
    m_attention->setStatusPanelText(panel, text);
}

QString MainWindow::statusPanelText(int panel) const
{
    return m_attention->statusPanelText(panel);
}

// Same as setStatusPanelText: both names reach the attention object's status bar.
void MainWindow::SetStatusPanelText(int panel, const QString &text)
{
    setStatusPanelText(panel, text);
}

void MainWindow::UpdateCTIStatusBar(const TCtiStatus &status)
{
    m_attention->UpdateCTIStatusBar(status);
}

void MainWindow::UpdateCTIStatusBar()
{
    // Asks the CTI client for the status of MyAppControl.MyCTIManagerInfo and shows it through the
    // overload above. That overload writes panel 1 and sets the indicator colour only when the
    // status has one.
    UpdateCTIStatusBar(CtiClient::GetCTIStatus(MyAppControl.MyCTIManagerInfo));
}

void MainWindow::UpdateVersionStatusBar(const QString &sVersion)
{
    m_attention->UpdateVersionStatusBar(sVersion);
}

void MainWindow::UpdateNotifyStatusBar()
{
    m_attention->UpdateNotifyStatusBar();
}

QSystemTrayIcon *MainWindow::trayIcon() const
{
    return m_attention->trayIcon();
}

void MainWindow::ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                                     int nTimeoutInSeconds)
{
    m_attention->ShowTrayIconMessage(tType, sMessage, nTimeoutInSeconds);
}

// Enabling alerts the window and sets MyWindowComponentInfo.nFlashWindowActive to 2. Each
// disabling call raises and activates the window while the count is positive, then decrements it.
// For example: enable, then three disables go 2→1 and 1→0 with a raise, then 0→-1 without one.
// Returns false only if this throws.
bool MainWindow::SetWindowFlash(bool bEnable)
{
    return m_attention->SetWindowFlash(bEnable);
}

void MainWindow::ForceForegroundNoActivate()
{
    m_attention->ForceForegroundNoActivate();
}

// The window is hidden and shown again when the desktop unmapped it. It is then maximized or
// restored according to MyWindowComponentInfo.bIsMaximized, raised and activated.
void MainWindow::tryPrincipalClick()
{
    m_attention->tryPrincipalClick();
}

void MainWindow::ShowFromTray()
{
    // Showing from the tray is the same as clicking the tray icon.
    tryPrincipalClick();
}

void MainWindow::SetTrayCaller(const QString &caller)
{
    m_attention->SetTrayCaller(caller);
}

// ---------------------------------------------------------------- access

void MainWindow::TransferFailed()
{
    // The failure is only announced to screen readers through the call panel.
    m_access->TransferFailed();
}

bool MainWindow::cardKeyApplies() const
{
    // True only while tSIPState is STATE_INCALL, transfer actions are set, and the focus is on a
    // keyboard-button card named pnlPeer… or pnlParkinglotSpace….
    return m_access->cardKeyApplies();
}

void MainWindow::cardEnterInCall()
{
    // Parks in the slot given by the card's Tag, or transfers to the Tag as a number. Does nothing
    // without a focused card or transfer actions.
    m_access->cardEnterInCall();
}

// ---------------------------------------------------------------- the operator panel

void MainWindow::SetOperatorName(const QString &text)
{
    // The name is fitted to the user-info panel's width as it is at the time of this call.
    SetLabelText(lblUserName, FitTextToWidth(text, pnlUserInfo->width()));
}

void MainWindow::ShowTelephonyPage()
{
    // Switching to the telephony page goes through the same handler as clicking the telephonist
    // panel.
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
    // The loop above pops every stacked override cursor, because each restoreOverrideCursor
    // removes only one level; only then is the window's own cursor cleared.
    unsetCursor();
}

void MainWindow::ShowUptime(TDateTime now)
{
    try {
        // Shows the time elapsed from MyAppInfo.tStartAppTime to now. A formatting failure is
        // logged under the one-second timer's name, and the label keeps its previous text.
        SetLabelText(lblUserDurLastLogin, FormatElapsedClock(MyAppInfo.tStartAppTime, now));
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.tmrOneSecTimer"), LOG_APP,
                          QString::fromLocal8Bit(e.what()),
                          QStringLiteral("One Second Timer (MyAppInfo.tStartAppTime)"));
    }
}

// ---------------------------------------------------------------- the parts' input, for the keyboard


void MainWindow::showDialPadKeyPressed(QChar digit, bool bPressed)
{
    m_actionBar->showDialPadKeyPressed(digit, bPressed);
}

void MainWindow::deleteInNumber(int nTag)
{
    // Only nTag 1 gives the number box true; every other tag value gives false.
    m_numberBox->deleteInNumber(nTag == 1);
}

QString MainWindow::NumberText() const
{
    return m_numberBox->text();
}

bool MainWindow::isTelephonyPageActive() const
{
    // True when the main page control shows the telephony tab.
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

// ---------------------------------------------------------------- PBX panels

bool MainWindow::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
    // Each Update…Info call returns whatever its column reports.
    return m_parking->UpdateParkinglotInfo(nParkinglotSpace, sPhoneNumber);
}

bool MainWindow::UpdatePeerInfo(int nPeerNumber)
{
    return m_extensions->UpdatePeerInfo(nPeerNumber);
}

bool MainWindow::UpdateQueueInfo(bool bEnterQueue, int nQueueNumber, int nQueueCallerPos)
{
    return m_queues->UpdateQueueInfo(bEnterQueue, nQueueNumber, nQueueCallerPos);
}

void MainWindow::BeginPanelUpdates()
{
    // Only the queue column is told of the batch, and EndPanelUpdates must follow to close it.
    m_queues->beginBatch();
}

void MainWindow::EndPanelUpdates()
{
    m_queues->endBatch();
}

void MainWindow::UpdateParkinglotDuration(TDateTime now)
{
    m_parking->UpdateParkinglotDuration(now);
}

void MainWindow::UpdateQueueDuration(TDateTime now)
{
    m_queues->UpdateQueueDuration(now);
}

void MainWindow::UpdateParkinglotDuration()
{
    // Each parameterless duration update reads the clock on its own; the overloads let one time be
    // shared across both columns.
    UpdateParkinglotDuration(NowAsDateTime());
}

void MainWindow::UpdateQueueDuration()
{
    UpdateQueueDuration(NowAsDateTime());
}
