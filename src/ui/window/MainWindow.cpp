// Main window construction: the component tree with its fixed geometry and
// pictures, its parts and how they are wired (handing the current call on
// by dragging its panel and by the park and transfer keys included).
// Texts, cards and the first layout pass come with SetWindowLanguage.
#include "MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QSystemTrayIcon>

#include "ActionBar.h"
#include "AppInfoBar.h"
#include "Artwork.h"
#include "Catalogue.h"
#include "CurrentCallDrag.h"
#include "CurrentCallPanel.h"
#include "ExtensionColumn.h"
#include "ExtensionFind.h"
#include "ImageList.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "KeyDispatcher.h"
#include "ParkingColumn.h"
#include "PbxStateLine.h"
#include "QueueColumn.h"
#include "TransferKeys.h"
#include "UiStyle.h"
#include "WindowAccess.h"
#include "WindowAttention.h"

namespace
{

// The page control starts right below the toolbar, and currentCallHome adds this height to its y.
constexpr int kToolbarHeight = 89;
// This width is shared by the queue column, the parking column and the current-call panel, which
// gets 12 pixels less.
constexpr int kColumnWidth = 250;

}  // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_access(std::make_unique<WindowAccess>(*this))
{
    // The fallbacks must be registered before the first font is made; DefaultFormFont asks for
    // Tahoma just below.
    InstallFontFallbacks();
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
    setWindowIcon(Artwork::ApplicationIcon());
    setFont(DefaultFormFont());
    // The minimum matches the fixed geometry built below: toolbar 89, page control 597 and status
    // bar 22 add up to 708.
    setMinimumSize(1024, 708);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmPrincipalClient"));
    setCentralWidget(client);

    // The order matters here. The page control creates tabTelephony, which is the action bar's
    // parent, and the body reads the action bar's panel colour and height.
    createToolbar();
    createPageControl();
    createActionBar();
    createBody();
    // Drop-down panels open over the body.
    m_actionBar->raiseDropDowns();
    createStatusBar();
    createCurrentCallPanel();
    // WindowAttention is given pnlAppInfo, so it must come after createStatusBar.
    m_attention = std::make_unique<WindowAttention>(*this, pnlAppInfo);
    m_keyboard = new KeyDispatcher(*this);
    // This step uses the current-call panel, the number box, the extension column and
    // pgcTelephonyPeer, so it runs after they all exist.
    createTransferInput();
    // m_access was built before any part existed; keyboard access is set up only now that every
    // part is in place.
    m_access->setupKeyboardAccess();
    resize(1024, 708);
    // Centred on the screen it starts on.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------- toolbar

NuoPanel *MainWindow::createToolbarTabButton(const QString &name, int picture)
{
    // Each tab button is 87 wide and as tall as the toolbar. Its position is not set here.
    auto *panel = new NuoPanel(tbrMain, QStringLiteral("pnl") + name, UiColor::Toolbar);
    panel->resize(87, kToolbarHeight);
    auto *image =
        new NuoImage(panel, QStringLiteral("img") + name, &Artwork::imlImages60x60(), picture);
    QLabel *label = MakeLabel(panel, QStringLiteral("lbl") + name, OpenSansFont(8), UiColor::White);
    label->setAlignment(Qt::AlignCenter);
    SetTag(panel, 0);
    // Panel, picture and label share one click and one hover handler.
    connect(image, &NuoImage::clicked, panel, [panel] { emit panel->clicked(panel); });
    connect(panel, &NuoPanel::entered, this, [this, panel] { toolbarTabHover(panel, true); });
    connect(panel, &NuoPanel::left, this, [this, panel] { toolbarTabHover(panel, false); });
    // Any name other than "Telephonist" is stored in the telephony-configuration fields.
    if (name == QLatin1String("Telephonist")) {
        imgTelephonist = image;
        lblTelephonist = label;
    } else {
        imgTelephonyConfig = image;
        lblTelephonyConfig = label;
    }
    return panel;
}

void MainWindow::createToolbar()
{
    tbrMain = new NuoPanel(centralWidget(), QStringLiteral("tbrMain"), UiColor::Toolbar);
    tbrMain->setGeometry(0, 0, 1024, kToolbarHeight);
    tbrMain->setFont(OpenSansFont(8));

    pnlUserInfo = new NuoPanel(tbrMain, QStringLiteral("pnlUserInfo"), UiColor::Toolbar);
    pnlUserInfo->setGeometry(0, 0, 256, kToolbarHeight);
    // The row holds the addresses of the member pointers, so one loop fills all three picture and
    // label pairs.
    struct TOperatorRow {
        NuoImage **image;
        QLabel **label;
        const char *imageName;
        const char *labelName;
        int picture;
        int top;
        bool bold;
    };
    const TOperatorRow rows[] = {
        {&imgUserName, &lblUserName, "imgUserName", "lblUserName", 0, 10, true},
        {&imgUserLoginTime, &lblUserLoginTime, "imgUserLoginTime", "lblUserLoginTime", 3, 36,
         false},
        {&imgUserDurLastLogin, &lblUserDurLastLogin, "imgUserDurLastLogin", "lblUserDurLastLogin",
         12, 62, false},
    };
    // Rows sit at tops 10, 36 and 62. Each label starts 22 pixels right of its picture (x 30) and
    // 2 pixels lower.
    for (const TOperatorRow &row : rows) {
        *row.image = new NuoImage(pnlUserInfo, QString::fromLatin1(row.imageName),
                                  &Artwork::imlImages17x17(), row.picture);
        (*row.image)->move(8, row.top);
        *row.label = MakeLabel(pnlUserInfo, QString::fromLatin1(row.labelName),
                               OpenSansFont(9, row.bold), UiColor::White);
        (*row.label)->move((*row.image)->x() + 22, row.top + 2);
    }
    // The uptime label starts at 00:00:00 until ShowUptime first writes it.
    SetLabelText(lblUserDurLastLogin, QStringLiteral("00:00:00"));

    cmdSeparator = new QWidget(tbrMain);
    cmdSeparator->setObjectName(QStringLiteral("cmdSeparator"));
    // The separator has zero width and sits at x 256, the right edge of pnlUserInfo.
    cmdSeparator->setGeometry(256, 0, 0, kToolbarHeight);

    pnlTelephonist = createToolbarTabButton(QStringLiteral("Telephonist"), 0);
    connect(pnlTelephonist, &NuoPanel::clicked, this, [this] { pnlTelephonistClick(); });
    pnlTelephonyConfig = createToolbarTabButton(QStringLiteral("TelephonyConfig"), 2);
    connect(pnlTelephonyConfig, &NuoPanel::clicked, this, [this] { pnlTelephonyConfigClick(); });
}

// ---------------------------------------------------------------- page control

void MainWindow::createPageControl()
{
    pgcMain = new QStackedWidget(centralWidget());
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // The page is created without a parent; addWidget makes it a child of the stacked widget.
    tabTelephony = new QWidget;
    tabTelephony->setObjectName(QStringLiteral("tabTelephony"));
    pgcMain->addWidget(tabTelephony);
    // The height is 708 - 89 - 22 = 597, filling the space between the toolbar and the status bar.
    pgcMain->setGeometry(0, kToolbarHeight, 1024, 708 - kToolbarHeight - AppInfoBar::kHeight);
}

// ---------------------------------------------------------------- action bar

void MainWindow::createActionBar()
{
    m_actionBar = new ActionBar(tabTelephony);
    m_numberBox = m_actionBar->numberBox();
    // A toggle or a mute changed the call's flags: what follows the call follows.
    m_actionBar->onCallFlagsChanged = [this] { m_access->followCallState(); };
    // Balloons from the action bar go through the window's own tray message path.
    m_actionBar->showBalloon = [this](TTrayMessages_OPT tType, const QString &sMessage,
                                      int nSeconds) {
        ShowTrayIconMessage(tType, sMessage, nSeconds);
    };
}

// ---------------------------------------------------------------- body

void MainWindow::createBody()
{
    // The body and both separators share the action bar's panel colour, so the gaps between
    // columns look like the bar.
    const QColor barColour = m_actionBar->panel()->color();
    pnlTelephony = new NuoPanel(tabTelephony, QStringLiteral("pnlTelephony"), barColour);
    // The body starts below the action bar.
    pnlTelephony->setGeometry(0, ActionBar::kHeight, 1024, 553);

    // Left column: queues (and the conference page that stays disabled).
    pnlTelephonyLeftInfo = new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonyLeftInfo"));
    pnlTelephonyLeftInfo->setGeometry(0, 0, kColumnWidth, pnlTelephony->height());
    pgcTelephonyLeftInfo = new QStackedWidget(pnlTelephonyLeftInfo);
    pgcTelephonyLeftInfo->setObjectName(QStringLiteral("pgcTelephonyLeftInfo"));
    pgcTelephonyLeftInfo->setGeometry(pnlTelephonyLeftInfo->rect());
    tabTelephonyQueue = new QWidget;
    tabTelephonyQueue->setObjectName(QStringLiteral("tabTelephonyQueue"));
    tabTelephonyConference = new QWidget;
    tabTelephonyConference->setObjectName(QStringLiteral("tabTelephonyConference"));
    tabTelephonyConference->setEnabled(false);
    pgcTelephonyLeftInfo->addWidget(tabTelephonyQueue);
    pgcTelephonyLeftInfo->addWidget(tabTelephonyConference);
    pnlTelephonyQueue = new NuoScrollBox(tabTelephonyQueue, QStringLiteral("pnlTelephonyQueue"));
    // The queue scroll box starts 45 pixels down, leaving room for the two tab headers, so it is
    // 553 - 45 = 508 high at the start.
    pnlTelephonyQueue->setGeometry(0, 45, kColumnWidth, pnlTelephonyLeftInfo->height() - 45);

    pnlTelephonyLeftInfoTabQueue =
        new NuoPanel(pnlTelephonyLeftInfo, QStringLiteral("pnlTelephonyLeftInfoTabQueue"));
    pnlTelephonyLeftInfoTabConference =
        new NuoPanel(pnlTelephonyLeftInfo, QStringLiteral("pnlTelephonyLeftInfoTabConference"));
    for (NuoPanel *header : {pnlTelephonyLeftInfoTabQueue, pnlTelephonyLeftInfoTabConference}) {
        header->setFont(OpenSansFont(9));
        // Both headers share one click slot, which receives the clicked header as its argument.
        connect(header, &NuoPanel::clicked, this, &MainWindow::pnlTelephonyLeftInfoTabClick);
    }

    pnlTelephonySeparator1 =
        new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonySeparator1"), barColour);
    pnlTelephonyPeer = new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonyPeer"));
    pgcTelephonyPeer = new QStackedWidget(pnlTelephonyPeer);
    pgcTelephonyPeer->setObjectName(QStringLiteral("pgcTelephonyPeer"));
    pnlTelephonySeparator2 =
        new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonySeparator2"), barColour);

    // Right column: the parking lot.
    pnlTelephonyParkinglot =
        new NuoScrollBox(pnlTelephony, QStringLiteral("pnlTelephonyParkinglot"));
    // The parking column sits at the right edge: x = 1024 - 250 = 774.
    pnlTelephonyParkinglot->setGeometry(pnlTelephony->width() - kColumnWidth, 0, kColumnWidth,
                                        pnlTelephony->height());
    // The labels go into the scroll box's content widget, so they scroll with the parking cards.
    QWidget *parking = pnlTelephonyParkinglot->content();
    lblTelephonyParkinglotTitle = MakeLabel(parking, QStringLiteral("lblTelephonyParkinglotTitle"),
                                            OpenSansFont(10), UiColor::Text);
    lblTelephonyParkinglotTitle->move(6, 12);
    lblTelephonyParkinglotValue = MakeLabel(parking, QStringLiteral("lblTelephonyParkinglotValue"),
                                            OpenSansFont(10, true), UiColor::Text);

    // The columns are created only after their containers exist. ParkingColumn also gets the title
    // label.
    m_parking = new ParkingColumn(*this, pnlTelephonyParkinglot, lblTelephonyParkinglotTitle);
    m_queues = new QueueColumn(*this, pnlTelephonyQueue);
    m_extensions = new ExtensionColumn(*this, pnlTelephonyPeer, pgcTelephonyPeer);
    // PbxStateLine receives the five side-by-side parts of the body, listed left to right.
    m_pbxState = new PbxStateLine(pnlTelephony, {pnlTelephonyLeftInfo, pnlTelephonySeparator1,
                                                 pnlTelephonyPeer, pnlTelephonySeparator2,
                                                 pnlTelephonyParkinglot});
}

void MainWindow::ShowPbxColumnsUnavailable(const QString &text)
{
    m_pbxState->show(text);
}

// ---------------------------------------------------------------- current call

void MainWindow::createCurrentCallPanel()
{
    // The current-call panel is 250 - 12 = 238 wide.
    m_currentCall = new CurrentCallPanel(centralWidget(), kColumnWidth - 12);
}

// ---------------------------------------------------------------- status bar

void MainWindow::createStatusBar()
{
    pnlAppInfo = new AppInfoBar(centralWidget());
    // The status bar's top is at y 686 = 708 - 22.
    pnlAppInfo->setGeometry(0, 708 - AppInfoBar::kHeight, 1024, AppInfoBar::kHeight);
    // Widths are computed once here for 1024: 25, 512, 205, 146 and 256.
    pnlAppInfo->setPanelWidths();
}

void MainWindow::setTelephonyCommands(TelephonyCommands *commands)
{
    // The pointer is stored without ownership and handed to the action bar. nullptr is allowed.
    m_commands = commands;
    m_actionBar->setCommands(commands);
}

// ---------------------------------------------------------------- handing the current call on

void MainWindow::createTransferInput()
{
    // The home place is passed as a callback, so each call to it reads the layout as it is at that
    // moment.
    m_currentCallDrag = new CurrentCallDrag(m_currentCall->panel(), centralWidget(),
                                            pgcTelephonyPeer, [this] { return currentCallHome(); });
    // TransferKeys asks the drag helper whether an extension number is shown.
    m_transferKeys = new TransferKeys(*this, m_numberBox->box(), [this](int nNumber) {
        return m_currentCallDrag->IsShownExtension(nNumber);
    });
    m_extensionFind = new ExtensionFind(*this, *m_extensions, pnlTelephonyPeer, pgcTelephonyPeer);
}

void MainWindow::setTransferActions(TransferActions *actions)
{
    // The same actions object, possibly nullptr, reaches all four parts that hand the call on.
    m_access->setTransferActions(actions);
    m_currentCallDrag->setActions(actions);
    m_transferKeys->setActions(actions);
    m_extensionFind->setActions(actions);
}

QPoint MainWindow::currentCallHome() const
{
    // The panel lives in the client area, the parking column deeper down.
    const QPoint column = pnlTelephonyParkinglot->mapTo(centralWidget(), QPoint(0, 0));
    // With the starting geometry, x = 774 + 6 = 780. y adds the toolbar height (89) to the action
    // bar panel's y and the number box's y.
    return QPoint(column.x() + 6,
                  tbrMain->height() + m_actionBar->panel()->y() + m_numberBox->box()->y());
}

void MainWindow::applyTransferHints()
{
    // The current-call panel and the number box's tooltip both get their hint text from the
    // catalogue.
    const QString hint = CatalogueText(Cat::UI_HINT_CURRENT_CALL);
    m_currentCall->applyHint(hint);
    m_numberBox->box()->setToolTip(CatalogueText(Cat::UI_HINT_TRANSFER_KEYS));
}

// ---------------------------------------------------------------- close

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A second close request while the close sequence runs is not a new one.
    if (m_closing) {
        event->ignore();
        return;
    }
    // The flag is only true while onCloseQuery runs, so a close request arriving during the query
    // is ignored.
    m_closing = true;
    // An empty onCloseQuery lets the window close.
    const bool allowed = !onCloseQuery || onCloseQuery();
    // The flag is reset before the answer is acted on, so a refused close can be tried again
    // later.
    m_closing = false;
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    // onClosed runs only after the close was accepted.
    if (onClosed)
        onClosed();
}
