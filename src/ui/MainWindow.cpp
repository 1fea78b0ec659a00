// Main window shell: title, start-up size, status panels and the close hooks.
#include "MainWindow.h"

#include "Catalogue.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
    setMinimumSize(1024, 708);
    resize(1024, 708);
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("stbAppInfo"));
    for (int i = 0; i < kStatusPanels; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("stbAppInfoPanel%1").arg(i));
        // Panel 0 gets stretch 0 and keeps its natural width. Panels 1 to 4 share the remaining
        // width with stretch 1 each.
        bar->addWidget(m_statusPanels[i], i == 0 ? 0 : 1);
    }
}

void MainWindow::setStatusPanelText(int panel, const QString &text)
{
    // Panel numbers outside 0..kStatusPanels-1 are ignored instead of indexing past the array.
    if (panel >= 0 && panel < kStatusPanels)
        m_statusPanels[panel]->setText(text);
}

QString MainWindow::statusPanelText(int panel) const
{
    return (panel >= 0 && panel < kStatusPanels) ? m_statusPanels[panel]->text() : QString();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A second close request while the close sequence runs is not a new one.
    if (m_closing) {
        event->ignore();
        return;
    }
    // The flag is set only while onCloseQuery runs. A close request made from inside the query is
    // ignored, and after the query returns a new request is handled again.
    m_closing = true;
    // An unset onCloseQuery lets the window close.
    const bool allowed = !onCloseQuery || onCloseQuery();
    m_closing = false;
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    // onClosed runs only after the event has been accepted, and never when the query refused.
    if (onClosed)
        onClosed();
}
