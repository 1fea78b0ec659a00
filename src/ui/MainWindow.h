// The console's main window (TfrmPrincipal).
#pragma once

#include <QMainWindow>

#include <array>
#include <functional>

class QLabel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Asked when the window is about to close: True lets it close.
    std::function<bool()> onCloseQuery;
    // Told once the window has closed.
    std::function<void()> onClosed;

    static constexpr int kStatusPanels = 5;
    void setStatusPanelText(int panel, const QString &text);
    QString statusPanelText(int panel) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<QLabel *, kStatusPanels> m_statusPanels{};
    bool m_closing = false;
};
