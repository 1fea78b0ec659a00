// The main window's attention: status bar texts, the tray icon and its
// balloons, flashing and bringing the window forward.
#include "WindowAttention.h"

#include <QApplication>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWindow>

#include "AppInfoBar.h"
#include "AppMessage.h"
#include "Artwork.h"
#include "Catalogue.h"

WindowAttention::WindowAttention(QMainWindow &window, AppInfoBar *statusBar)
    : m_window(window), pnlAppInfo(statusBar)
{
    m_trayIcon = new QSystemTrayIcon(Artwork::TrayIcon(), &m_window);
    m_trayIcon->setObjectName(QStringLiteral("tryPrincipal"));
    m_trayIcon->setToolTip(m_window.windowTitle());
    QObject::connect(
        m_trayIcon, &QSystemTrayIcon::activated, &m_window,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                tryPrincipalClick();
        });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->show();
}

// ---------------------------------------------------------------- status bar

void WindowAttention::setStatusPanelText(int panel, const QString &text)
{
    pnlAppInfo->setPanelText(panel, text);
}

QString WindowAttention::statusPanelText(int panel) const
{
    return pnlAppInfo->panelText(panel);
}

void WindowAttention::UpdateCTIStatusBar(const TCtiStatus &status)
{
    try {
        pnlAppInfo->setPanelText(1, status.sText);
        if (status.bHasColour)
            pnlAppInfo->indicator()->setColor(QColor::fromRgb(status.nColour));
    } catch (...) {
        // The status bar is redrawn at the next CTI status; the CTI client must go on.
    }
}

void WindowAttention::UpdateVersionStatusBar(const QString &sVersion)
{
    pnlAppInfo->setPanelText(3, CatalogueText(Cat::STATUS_VERSION) + sVersion);
}

void WindowAttention::UpdateNotifyStatusBar()
{
    pnlAppInfo->setPanelText(
        4, QStringLiteral("SN: ") + QString::number(MyAppInfo.nCountSIPMsgNotify));
}

// ---------------------------------------------------------------- tray

void WindowAttention::ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                                          int nTimeoutInSeconds)
{
    if (QThread::currentThread() != m_window.thread()) {
        // A worker thread never touches the window: the balloon is queued.
        QMetaObject::invokeMethod(
            &m_window,
            [this, tType, sMessage, nTimeoutInSeconds] {
                showTrayIconMessageNow(tType, sMessage, nTimeoutInSeconds);
            },
            Qt::QueuedConnection);
        return;
    }
    showTrayIconMessageNow(tType, sMessage, nTimeoutInSeconds);
}

void WindowAttention::showTrayIconMessageNow(TTrayMessages_OPT tType, const QString &sMessage,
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
        m_trayIcon->showMessage(m_window.windowTitle(), sMessage, icon,
                                (nTimeoutInSeconds + 1) * 1000);
    } catch (...) {
        // A balloon that cannot be shown has been echoed above; the caller goes on.
    }
}

// ---------------------------------------------------------------- attention

bool WindowAttention::SetWindowFlash(bool bEnable)
{
    try {
        int &active = MyWindowComponentInfo.nFlashWindowActive;
        if (bEnable) {
            QApplication::alert(&m_window);
            active = 2;
            return true;
        }
        if (active > 0) {
            // Brought to the front; a desktop that refuses may only raise it.
            m_window.raise();
            m_window.activateWindow();
        }
        --active;
        return true;
    } catch (...) {
        return false;
    }
}

void WindowAttention::ForceForegroundNoActivate()
{
    try {
        if (m_window.isMinimized()) {
            const bool withoutActivating = m_window.testAttribute(Qt::WA_ShowWithoutActivating);
            m_window.setAttribute(Qt::WA_ShowWithoutActivating, true);
            m_window.showNormal();
            m_window.setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
        }
        // Raising alone leaves the keyboard focus where it is.
        m_window.raise();
    } catch (...) {
        // Bringing the window forward is a courtesy; the call it announces goes on.
    }
}

void WindowAttention::tryPrincipalClick()
{
    // A window the desktop took off the screen behind Qt's back (unmapped)
    // still counts as visible: only showing it afresh brings it back.
    if (m_window.isVisible() && m_window.windowHandle() && !m_window.windowHandle()->isExposed())
        m_window.hide();
    m_window.show();
    if (MyWindowComponentInfo.bIsMaximized)
        m_window.showMaximized();
    else
        m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void WindowAttention::SetTrayCaller(const QString &caller)
{
    // The title stays on the first line, the caller below it.
    m_trayIcon->setToolTip(caller.isEmpty() ? m_window.windowTitle()
                                            : m_window.windowTitle() + QLatin1Char('\n') + caller);
}
