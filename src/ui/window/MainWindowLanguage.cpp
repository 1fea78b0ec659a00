// SetWindowLanguage: the captions and hints of the current language, the
// skin, the start-up geometry, the cards, then the first layout pass.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <exception>
#include <stdexcept>

#include "ActionBar.h"
#include "AppInfoBar.h"
#include "CallerText.h"
#include "Catalogue.h"
#include "Configuration.h"
#include "CurrentCallPanel.h"
#include "DateTime.h"
#include "ExtensionColumn.h"
#include "ExtensionFind.h"
#include "Log.h"
#include "MainWindow.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "ParkingColumn.h"
#include "QueueColumn.h"
#include "TextUtil.h"
#include "UiStyle.h"

namespace
{

// Gives every listed control the same tooltip, looked up once from the catalogue, so an icon and
// the label beside it show one hint.
void SetHint(std::initializer_list<QWidget *> controls, const TCatalogueEntry &entry)
{
    const QString text = CatalogueText(entry);
    for (QWidget *control : controls) control->setToolTip(text);
}

}  // namespace

// The path is the configured skin directory, then the skin name, then ".asz". If the file cannot
// be opened, the application style sheet already in place stays and only a warning is logged.
void MainWindow::applySkin()
{
    // The skin file is a style sheet; the window's own colours and fonts are
    // set on its controls and stay as they are.
    QFile skin(Configuration::GetSkinDirectory() + Configuration::GetSkin() +
               QStringLiteral(".asz"));
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    else
        WriteLog(QStringLiteral("TfrmPrincipal.SetWindowLanguage"), LOG_APP,
                 QStringLiteral("Skin not found: ") + skin.fileName(), LOG_WARNING);
}

// The body runs only once. The flag is set before any work, so a later call returns true at once,
// even after a run that threw. A card column that reports failure is turned into
// std::runtime_error so that it reaches the single catch. The catch logs the error and returns
// false, which skips the first layout pass and the page selection. Only std::exception is caught
// here.
bool MainWindow::SetWindowLanguage()
{
    try {
        if (m_languageApplied)
            return true;
        m_languageApplied = true;
        // Caption and skin.
        setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
        // The tray tooltip repeats the caption that was just set.
        m_trayIcon->setToolTip(windowTitle());
        applySkin();

        // Toolbar and its two tab buttons.
        tbrMain->setColor(UiColor::Toolbar);
        SetLabelText(lblTelephonist, CatalogueText(Cat::UI_lblTelephonist_Caption));
        SetLabelText(lblTelephonyConfig, CatalogueText(Cat::UI_lblTelephonyConfig_Caption));
        // Both tab buttons are sized and centred only after their captions are set, because the
        // label widths decide the button widths.
        layoutToolbarTabButton(pnlTelephonist, imgTelephonist, lblTelephonist);
        layoutToolbarTabButton(pnlTelephonyConfig, imgTelephonyConfig, lblTelephonyConfig);

        // Operator panel.
        const QString operatorName =
            OperatorText(MyConfigInfo.sAuthLogin, MyConfigInfo.sDisplayName);
        // The operator name is cut to the width of the operator panel before it is shown.
        SetLabelText(lblUserName, FitTextToWidth(operatorName, pnlUserInfo->width()));
        SetHint({imgUserName, lblUserName}, Cat::UI_imgUserName_Hint);
        SetLabelText(lblUserLoginTime,
                     FromDateTime(MyAppInfo.tStartAppTime).toString(QStringLiteral("hh'h'mm")));
        SetHint({imgUserLoginTime, lblUserLoginTime}, Cat::UI_imgUserLoginTime_Hint);
        SetLabelText(lblUserDurLastLogin, QStringLiteral("00:00:00"));
        SetHint({imgUserDurLastLogin, lblUserDurLastLogin}, Cat::UI_imgUserDurLastLogin_Hint);

        // Action bar: the number box shows its hint as its text.
        m_actionBar->applyCaptions();
        // Nothing reacts before SIP is registered.
        if (m_commands)
            m_commands->BlockDialPadPanel(true);

        // Parking column with its title, value and cards.
        pnlTelephony->setColor(m_actionBar->panel()->color());
        SetLabelText(lblTelephonyParkinglotTitle,
                     CatalogueText(Cat::UI_lblTelephonyParkinglotTitle_Caption));
        // The value sits 5 pixels to the right of the title, on the same row. For example, a title
        // at x 8 that is 70 wide puts the value at x 83.
        lblTelephonyParkinglotValue->move(
            lblTelephonyParkinglotTitle->x() + lblTelephonyParkinglotTitle->width() + 5,
            lblTelephonyParkinglotTitle->y());
        // The text is fitted to the panel width minus x minus 29. With a 256-wide parking panel
        // and x at 83 that gives 144. The clip set below allows 161 (256 − 83 − 12) and never goes
        // below 0.
        SetLabelText(lblTelephonyParkinglotValue,
                     FitTextToWidth(
                         MyConfigInfo.MyConfigParkinglotInfo.sParkinglotName,
                         pnlTelephonyParkinglot->width() - lblTelephonyParkinglotValue->x() - 29));
        // Wide letters can still outgrow the count of characters: clip at the cards' edge.
        lblTelephonyParkinglotValue->setMaximumWidth(
            qMax(0, pnlTelephonyParkinglot->width() - lblTelephonyParkinglotValue->x() - 12));
        // Shrinks the label to its new maximum only if it is already wider, and keeps its height.
        lblTelephonyParkinglotValue->resize(
            qMin(lblTelephonyParkinglotValue->width(), lblTelephonyParkinglotValue->maximumWidth()),
            lblTelephonyParkinglotValue->height());
        // The full, uncut parking lot name stays reachable as the tooltip.
        lblTelephonyParkinglotValue->setToolTip(
            MyConfigInfo.MyConfigParkinglotInfo.sParkinglotName);
        if (!m_parking->createParkingCards())
            throw std::runtime_error("parking cards");

        // Left column with its page control, headers and queue cards.
        pnlTelephonyLeftInfo->resize(pnlTelephonyParkinglot->width(),
                                     pnlTelephonyLeftInfo->height());
        pgcTelephonyLeftInfo->setGeometry(0, 0, pnlTelephonyLeftInfo->width(),
                                          pnlTelephonyLeftInfo->height());
        pgcTelephonyLeftInfo->setCurrentWidget(tabTelephonyQueue);
        pnlTelephonyQueue->setGeometry(0, 45, pgcTelephonyLeftInfo->width(),
                                       qMax(0, pgcTelephonyLeftInfo->height() - 45));
        // Each of the two headers takes half of the left column. For a 256-wide column that is 128
        // each, with the queue header at x 1 and the conference header at x 129.
        const int headerWidth = RoundHalfEven(pnlTelephonyLeftInfo->width() / 2.0);
        pnlTelephonyLeftInfoTabQueue->setGeometry(1, -2, headerWidth, 45);
        pnlTelephonyLeftInfoTabQueue->setCaption(
            CatalogueText(Cat::UI_pnlTelephonyLeftInfoTabQueue_Caption));
        pnlTelephonyLeftInfoTabQueue->setColor(UiColor::White);
        pnlTelephonyLeftInfoTabQueue->setFontColor(UiColor::Text);
        pnlTelephonyLeftInfoTabConference->setGeometry(
            pnlTelephonyLeftInfoTabQueue->x() + pnlTelephonyLeftInfoTabQueue->width(), -2,
            headerWidth, 45);
        pnlTelephonyLeftInfoTabConference->setCaption(
            CatalogueText(Cat::UI_pnlTelephonyLeftInfoTabConference_Caption));
        // The conference header starts disabled and greyed, so its click handler returns at once.
        pnlTelephonyLeftInfoTabConference->setEnabled(false);
        pnlTelephonyLeftInfoTabConference->setColor(UiColor::TabIdle);
        pnlTelephonyLeftInfoTabConference->setFontColor(UiColor::TextMuted);
        pnlTelephonyLeftInfoTabConference->setBevel(NuoPanel::TiledBevel);
        // Both headers are raised above the page control that shares their area, so they stay
        // visible.
        pnlTelephonyLeftInfoTabQueue->raise();
        pnlTelephonyLeftInfoTabConference->raise();
        if (!m_queues->createQueueCards())
            throw std::runtime_error("queue cards");

        // Separators and the centre column with its pages and cards.
        const int formWidth = width() + 16;
        // The separator starts one pixel inside the left column's right edge, is 6 wide and is as
        // tall as the window. With a 256-wide left column at x 0 it sits at 255, and the centre
        // column starts at 259 (255 + 6 − 2). With a 1264-wide window the centre column is 1280 −
        // 512 − 23 = 745 wide.
        pnlTelephonySeparator1->setGeometry(
            pnlTelephonyLeftInfo->x() + pnlTelephonyLeftInfo->width() - 1, 0, 6, height());
        pnlTelephonySeparator1->raise();
        pnlTelephonyPeer->setGeometry(
            pnlTelephonySeparator1->x() + pnlTelephonySeparator1->width() - 2,
            pnlTelephonyLeftInfo->y(), formWidth - 2 * pnlTelephonyLeftInfo->width() - 23,
            pnlTelephony->height());
        // The second separator is put at x 0 for now. The per-size layout pass later moves it next
        // to the parking column.
        pnlTelephonySeparator2->setGeometry(0, pnlTelephonySeparator1->y(),
                                            pnlTelephonySeparator1->width(),
                                            pnlTelephonySeparator1->height());
        pnlTelephonySeparator2->raise();
        pgcTelephonyPeer->setGeometry(0, 0, pnlTelephonyPeer->width(), pnlTelephonyPeer->height());
        // The extension pages must exist before cards are placed on them. Either step failing ends
        // the whole run.
        if (!m_extensions->createExtensionPages() || !m_extensions->placeExtensionCards(true))
            throw std::runtime_error("extension cards");
        m_extensionFind->applyCaptions();
        // The search index is rebuilt only after the extension cards exist.
        m_extensionFind->rebuildIndex();
        m_extensionFind->layout();

        // Current call.
        m_currentCall->applyCaptions();
        // The current-call panel lies inside the parking column's width, with 6 pixels on each
        // side. It is level with the number box, measured from the top of the window through the
        // toolbar and the action bar.
        m_currentCall->panel()->setGeometry(
            pnlTelephony->width() - pnlTelephonyParkinglot->width() + 6,
            tbrMain->height() + m_actionBar->panel()->y() + m_numberBox->box()->y(),
            pnlTelephonyParkinglot->width() - 12, CurrentCallPanel::kHeight);
        m_currentCall->panel()->raise();
        applyTransferHints();
        applyAccessibleNames();
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.SetWindowLanguage"), LOG_APP,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("SetWindowLanguage"));
        return false;
    }
    // A failure in the first layout pass is logged there and does not count.
    ResizeWindow(true);
    // The pass is forced because the window may not be shown yet. Selecting the telephony page
    // then runs one more forced pass for that page.
    pnlTelephonistClick();
    return true;
}
