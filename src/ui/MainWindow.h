// The console's main window (TfrmPrincipal).
#pragma once

#include <QMainWindow>

#include <functional>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Asked when the window is about to close: True lets it close.
    std::function<bool()> onCloseQuery;
    // Told once the window has closed.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent *event) override;
};
