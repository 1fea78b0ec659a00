// The main window's attention: the status bar's texts, the tray icon with
// its balloons and tooltip, flashing the window and bringing it forward.
// The window forwards the attention share of ITelephonyView here.
#pragma once

#include <QString>

#include "CtiStatus.h"
#include "Records.h"

class AppInfoBar;
class QMainWindow;
class QSystemTrayIcon;

class WindowAttention
{
public:
    // Creates the tray icon (tryPrincipal) on window; statusBar is the
    // window's, already built.
    WindowAttention(QMainWindow &window, AppInfoBar *statusBar);

    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    // --- Status bar -----------------------------------------------------------
    void setStatusPanelText(int panel, const QString &text);
    QString statusPanelText(int panel) const;
    // Panel 1 and the indicator colour.
    void UpdateCTIStatusBar(const TCtiStatus &status);
    // Panel 3: the version label followed by sVersion; panel 4: "SN: " and
    // the count of received NOTIFY requests.
    void UpdateVersionStatusBar(const QString &sVersion);
    void UpdateNotifyStatusBar();

    // --- Tray and attention -----------------------------------------------------
    // A tray balloon; callable from any thread (queued to the window's thread).
    void ShowTrayIconMessage(TTrayMessages_OPT tType, const QString &sMessage,
                             int nTimeoutInSeconds);
    bool SetWindowFlash(bool bEnable);
    void ForceForegroundNoActivate();
    void tryPrincipalClick();
    // The tray tooltip: the window's title, and the caller below it.
    void SetTrayCaller(const QString &caller);

private:
    void showTrayIconMessageNow(TTrayMessages_OPT tType, const QString &sMessage,
                                int nTimeoutInSeconds);

    QMainWindow &m_window;
    AppInfoBar *pnlAppInfo = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
};
