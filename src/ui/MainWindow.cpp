// Main window shell: title, start-up size and the close hooks.
#include "MainWindow.h"

#include "Catalogue.h"

#include <QCloseEvent>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
    setMinimumSize(1024, 708);
    resize(1024, 708);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (onCloseQuery && !onCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    if (onClosed)
        onClosed();
}
