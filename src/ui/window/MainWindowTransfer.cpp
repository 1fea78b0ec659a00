// Main window: handing the current call on by dragging its panel and by
// the park and transfer keys.
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

#include "Catalogue.h"
#include "ActionBar.h"
#include "CurrentCallDrag.h"
#include "CurrentCallPanel.h"
#include "ExtensionFind.h"
#include "MainWindow.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "TransferKeys.h"

// Builds the drag and key inputs that hand the current call on. createTransferInput must run
// before setTransferActions. The drag moves the call panel and returns it to currentCallHome, the
// transfer keys ask the drag which extensions it shows, and the find searches the extension
// column. setTransferActions then gives all three the same actions, which the window also keeps.
void MainWindow::createTransferInput()
{
    m_currentCallDrag = new CurrentCallDrag(m_currentCall->panel(), centralWidget(),
                                            pgcTelephonyPeer, [this] { return currentCallHome(); });
    m_transferKeys = new TransferKeys(*this, m_numberBox->box(), [this](int nNumber) {
        return m_currentCallDrag->IsShownExtension(nNumber);
    });
    m_extensionFind = new ExtensionFind(*this, *m_extensions, pnlTelephonyPeer, pgcTelephonyPeer);
}

void MainWindow::setTransferActions(TransferActions *actions)
{
    m_transferActions = actions;
    m_currentCallDrag->setActions(actions);
    m_transferKeys->setActions(actions);
    m_extensionFind->setActions(actions);
}

QPoint MainWindow::currentCallHome() const
{
    // The panel lives in the client area, the parking column deeper down.
    const QPoint column = pnlTelephonyParkinglot->mapTo(centralWidget(), QPoint(0, 0));
    // x is 6 pixels right of the parking column's left edge in client coordinates. y adds the
    // toolbar height, the action bar's y and the number box's y inside the bar. For example, 30 +
    // 400 + 8 puts the home at y 438.
    return QPoint(column.x() + 6,
                  tbrMain->height() + m_actionBar->panel()->y() + m_numberBox->box()->y());
}

void MainWindow::applyTransferHints()
{
    const QString hint = CatalogueText(Cat::UI_HINT_CURRENT_CALL);
    m_currentCall->applyHint(hint);
    m_numberBox->box()->setToolTip(CatalogueText(Cat::UI_HINT_TRANSFER_KEYS));
}
