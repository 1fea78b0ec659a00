// Main window layout: SetWindowLanguage (the captions and hints of the
// current language, the skin, the start-up geometry, the cards, then the
// first layout pass), the pass that runs once per size change, the page
// control's place, the toolbar tab buttons and the drop-down panels.
#include "MainWindow.h"

#include "ActionBar.h"
#include "AppInfoBar.h"
#include "NumberBox.h"
#include "CurrentCallDrag.h"
#include "CallerText.h"
#include "Catalogue.h"
#include "Configuration.h"
#include "CurrentCallPanel.h"
#include "DateTime.h"
#include "ExtensionColumn.h"
#include "ExtensionFind.h"
#include "Log.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "ParkingColumn.h"
#include "QueueColumn.h"
#include "TextUtil.h"
#include "UiStyle.h"
#include "WindowAccess.h"
#include "WindowAttention.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedWidget>

#include <exception>
#include <stdexcept>

namespace {

// Gives every listed control the same catalogue tooltip, so an icon and its label share one hint.
void SetHint(std::initializer_list<QWidget *> controls, const TCatalogueEntry &entry)
{
    const QString text = CatalogueText(entry);
    for (QWidget *control : controls) control->setToolTip(text);
}

// The column formulas were measured on a window whose outer frame is 16
// pixels wider than its client area; the centre column keeps those
// proportions against the client width.
constexpr int kFrameWidth = 16;

// Pages of a stacked page control take its whole area at once, also while
// the window is hidden (the toolkit would wait for the window to show).
void FitPages(QStackedWidget *pages)
{
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setGeometry(0, 0, pages->width(), pages->height());
}

// Writes a layout exception to the application log under the given source and operation names.
void LogLayoutFailure(const QString &source, const QString &operation, const std::exception &e)
{
    LogOperationError(source, LOG_APP, QString::fromLocal8Bit(e.what()), operation);
}

}  // namespace

// Accepts only sizes of at least 1024 by 708. For example, 1024×707 is refused and 1280×720 is
// accepted.
bool MainWindow::FormCanResize(int nWidth, int nHeight)
{
    return nWidth >= 1024 && nHeight >= 708;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // Clearing both flags before the pass lets ResizeWindow run the general layout and the
    // telephony layout again, once for this size.
    QMainWindow::resizeEvent(event);
    // FormResize: every size change lays the window out once more.
    MyWindowComponentInfo.MyMainPageControlResizeInfo.bGeneralResized = false;
    MyWindowComponentInfo.MyMainPageControlResizeInfo.bTelephonyResized = false;
    ResizeWindow(false);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The size may have changed while the window was hidden.
    ResizeWindow(false);
    // The operator starts typing a number without looking for the box.
    if (!m_shownOnce && isTelephonyPageActive())
        m_numberBox->focusKeepingHint();
    m_shownOnce = true;
}

void MainWindow::layoutToolbarTabButton(NuoPanel *panel, NuoImage *image, QLabel *label)
{
    // The button is 8 pixels wider than the wider of its image and label; when they are equal, the
    // image width is used. For example, a 32-wide image and a 60-wide label give 68. The image is
    // then centred at x 18, y 6, and the label at x 4, 20 pixels above the bottom.
    const int width = image->width() < label->width() ? label->width() + 8 : image->width() + 8;
    panel->resize(width, panel->height());
    image->move(RoundHalfEven(width / 2.0) - RoundHalfEven(image->width() / 2.0), 6);
    SetLabelColor(label, UiColor::White);
    label->move(RoundHalfEven(width / 2.0) - RoundHalfEven(label->width() / 2.0),
                panel->height() - 20);
}

void MainWindow::layoutGeneral()
{
    // The outer-frame width is used so the toolbar arithmetic matches the measured proportions
    // described at kFrameWidth.
    const int formWidth = width() + kFrameWidth;
    tbrMain->setGeometry(0, 0, width(), tbrMain->height());
    // The status bar is pinned to the bottom of the client area at its fixed height, and its
    // panels are spread again across the new width.
    pnlAppInfo->setGeometry(0, height() - AppInfoBar::kHeight, width(), AppInfoBar::kHeight);
    pnlAppInfo->setPanelWidths();
    pnlUserInfo->resize(256, pnlUserInfo->height());
    // The separator pushes the two tab buttons to the right edge.
    cmdSeparator->resize(
        formWidth - pnlUserInfo->width() - pnlTelephonist->width() - pnlTelephonyConfig->width() - 18,
        cmdSeparator->height());
    cmdSeparator->move(pnlUserInfo->x() + pnlUserInfo->width(), 0);
    pnlTelephonist->move(cmdSeparator->x() + cmdSeparator->width(), 0);
    pnlTelephonyConfig->move(pnlTelephonist->x() + pnlTelephonist->width(), 0);
    // Auto-size is switched off so that the fixed widths set here hold whatever text the labels
    // carry.
    SetLabelAutoSize(lblUserName, false);
    lblUserName->resize(pnlUserInfo->width() - lblUserName->x() - 5, lblUserName->height());
    SetLabelAutoSize(lblUserLoginTime, false);
    lblUserLoginTime->resize(50, lblUserLoginTime->height());
}

void MainWindow::ChangePgcMainPosition(QWidget *)
{
    try {
        // The main page control fills the band between the toolbar and the status bar. Its height
        // is never negative, even in a window shorter than both bars together.
        pgcMain->setGeometry(0, tbrMain->y() + tbrMain->height(), width(),
                             qMax(0, height() - tbrMain->height() - AppInfoBar::kHeight));
        FitPages(pgcMain);
        // The telephony page's children are aligned on every call, whichever page is current, so
        // they are already right when that page is shown.
        alignTelephonyPage();
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TfrmPrincipal.ChangePgcMainPosition"),
                         QStringLiteral("ChangePgcMainPosition"), e);
    }
}

void MainWindow::alignTelephonyPage()
{
    // Controls aligned to an edge follow their parent's size.
    const int pageWidth = tabTelephony->width();
    NuoPanel *bar = m_actionBar->panel();
    // The action bar spans the top of the page, and the telephony panel fills the rest below it.
    // The left column then runs the full height at x 0, and the parking column sits flush against
    // the right edge; each keeps its own width.
    bar->setGeometry(0, 0, pageWidth, bar->height());
    pnlTelephony->setGeometry(0, bar->height(), pageWidth,
                              qMax(0, tabTelephony->height() - bar->height()));
    pnlTelephonyLeftInfo->setGeometry(0, 0, pnlTelephonyLeftInfo->width(), pnlTelephony->height());
    pnlTelephonyParkinglot->setGeometry(pnlTelephony->width() - pnlTelephonyParkinglot->width(), 0,
                                        pnlTelephonyParkinglot->width(), pnlTelephony->height());
}

void MainWindow::layoutTelephonyPage()
{
    const int formWidth = width() + kFrameWidth;
    // The page control is placed first because every width below is read from controls that it
    // sizes.
    ChangePgcMainPosition(tabTelephony);

    pgcTelephonyLeftInfo->setGeometry(0, 0, pnlTelephonyLeftInfo->width(),
                                      pnlTelephonyLeftInfo->height());
    FitPages(pgcTelephonyLeftInfo);
    // The queue cards area starts 45 pixels down, below the two headers, which are 45 high.
    pnlTelephonyQueue->setGeometry(0, 45, pgcTelephonyLeftInfo->width(),
                                   qMax(0, pgcTelephonyLeftInfo->height() - 45));
    if (!m_queues->layoutQueueCards())
        throw std::runtime_error("queue cards");

    // Twice the left column's width is subtracted because SetWindowLanguage gives the left column
    // the parking column's width. For example, a 1264-wide window with 256-wide side columns gives
    // 1280 − 512 − 23 = 745.
    pnlTelephonyPeer->resize(formWidth - 2 * pnlTelephonyLeftInfo->width() - 23,
                             pnlTelephony->height());
    pgcTelephonyPeer->setGeometry(0, 0, pnlTelephonyPeer->width(), pnlTelephonyPeer->height());
    FitPages(pgcTelephonyPeer);
    if (!m_extensions->layoutExtensionPages(true))
        throw std::runtime_error("extension pages");

    pnlTelephonySeparator1->resize(pnlTelephonySeparator1->width(), height());
    // The second separator is placed just left of the parking column. For example, with a 1280
    // frame width, a 256-wide parking column and a 6-wide separator it lands at 1002.
    pnlTelephonySeparator2->setGeometry(
        formWidth - pnlTelephonyParkinglot->width() - pnlTelephonySeparator2->width() - 16,
        pnlTelephonySeparator2->y(), pnlTelephonySeparator2->width(),
        pnlTelephonySeparator1->height());

    // The centre column is hidden while its cards are re-placed, and afterwards gets back the
    // visibility it had. A column that was hidden before stays hidden.
    const bool peerVisible = !pnlTelephonyPeer->isHidden();
    pnlTelephonyPeer->hide();
    if (m_extensions->pageCount() > 0) {
        // With both layout flags set this only re-places the page control.
        ResizeWindow(true);
        m_extensions->placeExtensionCards(false);
    }
    pnlTelephonyPeer->setVisible(peerVisible);
    m_extensions->layoutExtensionPages(false);
    m_extensionFind->layout();

    // The parking cards are laid out last, against the column widths set above. A failure is
    // thrown to ResizeWindow, which logs it.
    if (!m_parking->layoutParkingCards())
        throw std::runtime_error("parking cards");

    // The dragged current-call panel is returned to its place once the new geometry is final.
    m_currentCallDrag->SnapBack();
}

bool MainWindow::ResizeWindow(bool bForced)
{
    try {
        // A hidden window is laid out only when forced, so a resize before the first show costs
        // nothing.
        if (!isVisible() && !bForced)
            return false;
        // The maximized state is not recorded while the window is minimized. tryPrincipalClick
        // later restores from this value.
        if (!isMinimized())
            MyWindowComponentInfo.bIsMaximized = isMaximized();
        TMainPageControlResizeInfo &flags = MyWindowComponentInfo.MyMainPageControlResizeInfo;
        // Each flag is set before its pass runs. A pass that throws is therefore not repeated
        // until the next resizeEvent clears the flags.
        if (!flags.bGeneralResized) {
            flags.bGeneralResized = true;
            layoutGeneral();
        }
        // The telephony layout runs only while its page is current. Its flag stays clear
        // otherwise, so it runs when that page is next shown through a later ResizeWindow.
        if (pgcMain->currentWidget() == tabTelephony && !flags.bTelephonyResized) {
            flags.bTelephonyResized = true;
            layoutTelephonyPage();
        }
        // The page control is placed again on every call, even when both passes were skipped.
        ChangePgcMainPosition(pgcMain->currentWidget());
        return true;
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TValidate.ResizeWindow"), QStringLiteral("ResizeWindow"), e);
        return false;
    }
}

// ---------------------------------------------------------------- toolbar tab buttons

void MainWindow::pnlTelephonistClick()
{
    try {
        if (!pnlTelephonist->isEnabled())
            return;
        // The page control is placed before the page is switched, so the new page opens at its
        // final size.
        ChangePgcMainPosition(tabTelephony);
        pgcMain->setCurrentWidget(tabTelephony);
        pnlTelephonist->setColor(UiColor::ToolbarSelected);
        // Tag 1 marks the selected button. toolbarTabHover leaves a button with that tag alone.
        SetTag(pnlTelephonist, 1);
        pnlTelephonyConfig->setColor(UiColor::Toolbar);
        SetTag(pnlTelephonyConfig, 0);
        // This call is forced so the telephony layout also runs while the window is still hidden,
        // as it is during SetWindowLanguage.
        ResizeWindow(true);
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TfrmPrincipal.cmdTelephonyClick"),
                         QStringLiteral("cmdTelephonyClick"), e);
    }
}

void MainWindow::pnlTelephonyConfigClick()
{
    try {
        if (!pnlTelephonyConfig->isEnabled())
            return;
        pnlTelephonist->setColor(UiColor::Toolbar);
        SetTag(pnlTelephonist, 0);
        pnlTelephonyConfig->setColor(UiColor::ToolbarSelected);
        SetTag(pnlTelephonyConfig, 1);
        // When no settings handler is set, selection falls back to the telephony page. That call
        // colours and tags the telephony button as selected again.
        if (onSettingsRequested)
            onSettingsRequested();
        else
            pnlTelephonistClick();
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TfrmPrincipal.pnlTelephonyConfigClick"),
                         QStringLiteral("pnlTelephonyConfigClick"), e);
    }
}

void MainWindow::toolbarTabHover(NuoPanel *panel, bool entered)
{
    // A selected button (tag 1) keeps its colour.
    if (!panel->isEnabled() || Tag(panel) != 0)
        return;
    panel->setColor(entered ? UiColor::ToolbarSelected : UiColor::Toolbar);
}

// ---------------------------------------------------------------- drop-down panels

void MainWindow::CloseTelephonyDynamicPanels()
{
    try {
        // Any std::exception from closing the drop-downs is logged and not passed to the caller.
        m_actionBar->closeDropDowns();
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TfrmPrincipal.CloseTelephonyPanels"),
                         QStringLiteral("CloseTelephonyPanels"), e);
    }
}

// ---------------------------------------------------------------- queue and conference headers

void MainWindow::pnlTelephonyLeftInfoTabClick(QWidget *sender)
{
    // The handler name is worked out before the try block, so the log can name it. A null sender
    // counts as the conference header and then returns inside the try.
    const bool queue = sender == pnlTelephonyLeftInfoTabQueue;
    const QString handler = queue ? QStringLiteral("pnlTelephonyLeftInfoTabQueueClick")
                                  : QStringLiteral("pnlTelephonyLeftInfoTabConferenceClick");
    try {
        if (!sender || !sender->isEnabled() || sender->isHidden())
            return;
        NuoPanel *chosen = queue ? pnlTelephonyLeftInfoTabQueue : pnlTelephonyLeftInfoTabConference;
        NuoPanel *other = queue ? pnlTelephonyLeftInfoTabConference : pnlTelephonyLeftInfoTabQueue;
        // The chosen header turns white with plain text and no bevel. The other header is greyed
        // with a tiled bevel.
        pgcTelephonyLeftInfo->setCurrentWidget(queue ? tabTelephonyQueue : tabTelephonyConference);
        chosen->setColor(UiColor::White);
        chosen->setFontColor(UiColor::Text);
        chosen->setBevel(NuoPanel::NoBevel);
        other->setColor(UiColor::TabIdle);
        other->setFontColor(UiColor::TextMuted);
        other->setBevel(NuoPanel::TiledBevel);
        // The queue header sits at x 1 while it is chosen and at x 0 otherwise.
        pnlTelephonyLeftInfoTabQueue->move(queue ? 1 : 0, pnlTelephonyLeftInfoTabQueue->y());
    } catch (const std::exception &e) {
        LogLayoutFailure(QStringLiteral("TfrmPrincipal.") + handler, handler, e);
    }
}

// ---------------------------------------------------------------- language

void MainWindow::applySkin()
{
    // The skin file is a style sheet; the window's own colours and fonts are
    // set on its controls and stay as they are.
    QFile skin(Configuration::GetSkinDirectory() + Configuration::GetSkin() +
               QStringLiteral(".asz"));
    // If the skin file cannot be opened, the current application style sheet stays, and only a
    // warning with the full path is logged.
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    else
        WriteLog(QStringLiteral("TfrmPrincipal.SetWindowLanguage"), LOG_APP,
                 QStringLiteral("Skin not found: ") + skin.fileName(), LOG_WARNING);
}

// The flag is set before any work, so every later call returns true at once, even after a run that
// threw. Card failures become std::runtime_error, so the catch logs them and returns false, which
// skips the first layout pass and the page selection.
bool MainWindow::SetWindowLanguage()
{
    try {
        if (m_languageApplied)
            return true;
        m_languageApplied = true;
        // Caption and skin.
        setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
        // The tray tooltip follows the new caption.
        trayIcon()->setToolTip(windowTitle());
        applySkin();

        // Toolbar and its two tab buttons.
        tbrMain->setColor(UiColor::Toolbar);
        SetLabelText(lblTelephonist, CatalogueText(Cat::UI_lblTelephonist_Caption));
        SetLabelText(lblTelephonyConfig, CatalogueText(Cat::UI_lblTelephonyConfig_Caption));
        layoutToolbarTabButton(pnlTelephonist, imgTelephonist, lblTelephonist);
        layoutToolbarTabButton(pnlTelephonyConfig, imgTelephonyConfig, lblTelephonyConfig);

        // Operator panel.
        const QString operatorName =
            OperatorText(MyConfigInfo.sAuthLogin, MyConfigInfo.sDisplayName);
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
        // For example, a title at x 8 that is 70 wide puts the value at x 83. The text is then
        // fitted to 256 − 83 − 29 = 144 pixels of a 256-wide panel and clipped at 161.
        lblTelephonyParkinglotValue->move(
            lblTelephonyParkinglotTitle->x() + lblTelephonyParkinglotTitle->width() + 5,
            lblTelephonyParkinglotTitle->y());
        SetLabelText(lblTelephonyParkinglotValue,
                     FitTextToWidth(
                         MyConfigInfo.MyConfigParkinglotInfo.sParkinglotName,
                         pnlTelephonyParkinglot->width() - lblTelephonyParkinglotValue->x() - 29));
        // Wide letters can still outgrow the count of characters: clip at the cards' edge.
        lblTelephonyParkinglotValue->setMaximumWidth(
            qMax(0, pnlTelephonyParkinglot->width() - lblTelephonyParkinglotValue->x() - 12));
        lblTelephonyParkinglotValue->resize(
            qMin(lblTelephonyParkinglotValue->width(), lblTelephonyParkinglotValue->maximumWidth()),
            lblTelephonyParkinglotValue->height());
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
        // With a 256-wide left column, each header is 128 wide: the queue header at x 1 and the
        // conference header at x 129, both 45 high at y −2.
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
        // The conference header starts disabled, so pnlTelephonyLeftInfoTabClick returns at once
        // for it.
        pnlTelephonyLeftInfoTabConference->setEnabled(false);
        pnlTelephonyLeftInfoTabConference->setColor(UiColor::TabIdle);
        pnlTelephonyLeftInfoTabConference->setFontColor(UiColor::TextMuted);
        pnlTelephonyLeftInfoTabConference->setBevel(NuoPanel::TiledBevel);
        pnlTelephonyLeftInfoTabQueue->raise();
        pnlTelephonyLeftInfoTabConference->raise();
        if (!m_queues->createQueueCards())
            throw std::runtime_error("queue cards");

        // Separators and the centre column with its pages and cards.
        const int formWidth = width() + 16;
        // The separator is 6 wide and as tall as the window, one pixel inside the left column's
        // edge. The centre column starts 2 pixels before the separator's right edge.
        pnlTelephonySeparator1->setGeometry(
            pnlTelephonyLeftInfo->x() + pnlTelephonyLeftInfo->width() - 1, 0, 6, height());
        pnlTelephonySeparator1->raise();
        pnlTelephonyPeer->setGeometry(
            pnlTelephonySeparator1->x() + pnlTelephonySeparator1->width() - 2,
            pnlTelephonyLeftInfo->y(), formWidth - 2 * pnlTelephonyLeftInfo->width() - 23,
            pnlTelephony->height());
        // The second separator is put at x 0 here; layoutTelephonyPage moves it next to the
        // parking column.
        pnlTelephonySeparator2->setGeometry(0, pnlTelephonySeparator1->y(),
                                            pnlTelephonySeparator1->width(),
                                            pnlTelephonySeparator1->height());
        pnlTelephonySeparator2->raise();
        pgcTelephonyPeer->setGeometry(0, 0, pnlTelephonyPeer->width(), pnlTelephonyPeer->height());
        if (!m_extensions->createExtensionPages() || !m_extensions->placeExtensionCards(true))
            throw std::runtime_error("extension cards");
        m_extensionFind->applyCaptions();
        // The search index is rebuilt only after the extension cards exist.
        m_extensionFind->rebuildIndex();
        m_extensionFind->layout();

        // Current call.
        m_currentCall->applyCaptions();
        // The panel keeps 6 pixels inside each side of the parking column and is level with the
        // number box, measured from the window top.
        m_currentCall->panel()->setGeometry(
            pnlTelephony->width() - pnlTelephonyParkinglot->width() + 6,
            tbrMain->height() + m_actionBar->panel()->y() + m_numberBox->box()->y(),
            pnlTelephonyParkinglot->width() - 12, CurrentCallPanel::kHeight);
        m_currentCall->panel()->raise();
        applyTransferHints();
        m_access->applyAccessibleNames();
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.SetWindowLanguage"), LOG_APP,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("SetWindowLanguage"));
        return false;
    }
    // A failure in the first layout pass is logged there and does not count.
    ResizeWindow(true);
    // The layout pass is forced because the window is usually not shown yet. Selecting the
    // telephony page then lays that page out and colours its toolbar button.
    pnlTelephonistClick();
    return true;
}
