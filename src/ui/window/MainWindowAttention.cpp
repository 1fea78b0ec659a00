// Main window: status bar texts, the tray balloon, drawing attention, and
// the PBX panel operations handed on to the three columns.
#include "MainWindow.h"

#include "AppInfoBar.h"
#include "AppMessage.h"
#include "Catalogue.h"
#include "DateTime.h"
#include "ExtensionColumn.h"
#include "ParkingColumn.h"
#include "QueueColumn.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWindow>

// ---------------------------------------------------------------- status bar

void MainWindow::setStatusPanelText(int panel, const QString &text)
{
    pnlAppInfo->setPanelText(panel, text);
}

QString MainWindow::statusPanelText(int panel) const
{
    return pnlAppInfo->panelText(panel);
}

void MainWindow::UpdateCTIStatusBar(const TCtiStatus &status)
{
    try {
        pnlAppInfo->setPanelText(1, status.sText);
        if (status.bHasColour)
            pnlAppInfo->indicator()->setColor(QColor::fromRgb(status.nColour));
    } catch (...) {
        // The status bar is redrawn at the next CTI status; the CTI client must go on.
    }
}

void MainWindow::UpdateCTIStatusBar()
{
    UpdateCTIStatusBar(CtiClient::GetCTIStatus(MyAppControl.MyCTIManagerInfo));
}

void MainWindow::UpdateVersionStatusBar(const QString &sVersion)
{
    pnlAppInfo->setPanelText(3, CatalogueText(Cat::STATUS_VERSION) + sVersion);
}

void MainWindow::UpdateNotifyStatusBar()
{
    pnlAppInfo->setPanelText(4, QStringLiteral("SN: ") + QString::number(MyAppInfo.nCountSIPMsgNotify));
}

// ---------------------------------------------------------------- tray

void MainWindow::ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                                     int nTimeoutInSeconds)
{
    if (QThread::currentThread() != thread()) {
        // A worker thread never touches the window: the balloon is queued.
        QMetaObject::invokeMethod(
            this, [this, tType, sMessage, nTimeoutInSeconds] {
                showTrayIconMessageNow(tType, sMessage, nTimeoutInSeconds);
            },
            Qt::QueuedConnection);
        return;
    }
    showTrayIconMessageNow(tType, sMessage, nTimeoutInSeconds);
}

void MainWindow::showTrayIconMessageNow(TTrayMessages_OPT tType, const QString &sMessage,
                                        int nTimeoutInSeconds)
{
    try {
        if (sMessage.trimmed().isEmpty())
            return;
        QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::Information;
        QString kind = QStringLiteral("balloon-info");
        if (tType == MSG_TRAYWARNING) {
            icon = QSystemTrayIcon::Warning;
            kind = QStringLiteral("balloon-warning");
        } else if (tType == MSG_TRAYERROR) {
            icon = QSystemTrayIcon::Critical;
            kind = QStringLiteral("balloon-error");
        }
        EchoOperatorMessage(kind, sMessage);
        // The notification has its own title line: the message goes below it.
        m_trayIcon->showMessage(windowTitle(), sMessage, icon, (nTimeoutInSeconds + 1) * 1000);
    } catch (...) {
        // A balloon that cannot be shown has been echoed above; the caller goes on.
    }
}

// ---------------------------------------------------------------- attention

bool MainWindow::SetWindowFlash(bool bEnable)
{
    try {
        int &active = MyWindowComponentInfo.nFlashWindowActive;
        if (bEnable) {
            QApplication::alert(this);
            active = 2;
            return true;
        }
        if (active > 0) {
            // Brought to the front; a desktop that refuses may only raise it.
            raise();
            activateWindow();
        }
        --active;
        return true;
    } catch (...) {
        return false;
    }
}

void MainWindow::ForceForegroundNoActivate()
{
    try {
        if (isMinimized()) {
            const bool withoutActivating = testAttribute(Qt::WA_ShowWithoutActivating);
            setAttribute(Qt::WA_ShowWithoutActivating, true);
            showNormal();
            setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
        }
        // Raising alone leaves the keyboard focus where it is.
        raise();
    } catch (...) {
        // Bringing the window forward is a courtesy; the call it announces goes on.
    }
}

void MainWindow::tryPrincipalClick()
{
    // A window the desktop took off the screen behind Qt's back (unmapped)
    // still counts as visible: only showing it afresh brings it back.
    if (isVisible() && windowHandle() && !windowHandle()->isExposed())
        hide();
    show();
    if (MyWindowComponentInfo.bIsMaximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- PBX panels

bool MainWindow::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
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
    UpdateParkinglotDuration(NowAsDateTime());
}

void MainWindow::UpdateQueueDuration()
{
    UpdateQueueDuration(NowAsDateTime());
}
