// Main window construction: the component tree with its fixed geometry and
// pictures. Texts, cards and the first layout pass come with SetWindowLanguage.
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

#include "AppInfoBar.h"
#include "Artwork.h"
#include "Catalogue.h"
#include "ExtensionColumn.h"
#include "ImageList.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "KeyDispatcher.h"
#include "ParkingColumn.h"
#include "QueueColumn.h"
#include "UiStyle.h"

namespace
{

constexpr int kToolbarHeight = 89;
constexpr int kActionBarHeight = 44;
constexpr int kColumnWidth = 250;

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    InstallFontFallbacks();
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(CatalogueText(Cat::PRODUCT_NAME));
    setWindowIcon(Artwork::ApplicationIcon());
    setFont(DefaultFormFont());
    setMinimumSize(1024, 708);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmPrincipalClient"));
    setCentralWidget(client);

    createToolbar();
    createPageControl();
    createActionBar();
    createBody();
    // Drop-down panels open over the body.
    pnlTelephonyAudioControl->raise();
    pnlTelephonyDialPad->raise();
    createStatusBar();
    createCurrentCallPanel();
    createTrayIcon();
    m_toggles = {{
        {imgTelephonyAutoAnswer, 0, 1, 1, &TTelephonyInfo::bInAutoAnswer, false},
        {imgTelephonyDND, 2, 3, 3, &TTelephonyInfo::bInDND, false},
        {imgTelephonyHold, 4, 5, 5, &TTelephonyInfo::bInHold, true},
        {imgTelephonyRecord, 6, 7, 7, &TTelephonyInfo::bInRec, false},
    }};
    connectActionBar();
    m_keyboard = new KeyDispatcher(*this);
    createTransferInput();
    setupKeyboardAccess();
    resize(1024, 708);
    // Centred on the screen it starts on.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------- toolbar

NuoPanel *MainWindow::createToolbarTabButton(const QString &name, int picture)
{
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
    for (const TOperatorRow &row : rows) {
        *row.image = new NuoImage(pnlUserInfo, QString::fromLatin1(row.imageName),
                                  &Artwork::imlImages17x17(), row.picture);
        (*row.image)->move(8, row.top);
        *row.label = MakeLabel(pnlUserInfo, QString::fromLatin1(row.labelName),
                               OpenSansFont(9, row.bold), UiColor::White);
        (*row.label)->move((*row.image)->x() + 22, row.top + 2);
    }
    SetLabelText(lblUserDurLastLogin, QStringLiteral("00:00:00"));

    cmdSeparator = new QWidget(tbrMain);
    cmdSeparator->setObjectName(QStringLiteral("cmdSeparator"));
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
    tabTelephony = new QWidget;
    tabTelephony->setObjectName(QStringLiteral("tabTelephony"));
    pgcMain->addWidget(tabTelephony);
    pgcMain->setGeometry(0, kToolbarHeight, 1024, 708 - kToolbarHeight - AppInfoBar::kHeight);
}

// ---------------------------------------------------------------- action bar

void MainWindow::createActionBar()
{
    pnlTelephonyActions =
        new NuoPanel(tabTelephony, QStringLiteral("pnlTelephonyActions"), UiColor::ActionBar);
    pnlTelephonyActions->setGeometry(0, 0, 1024, kActionBarHeight);
    const ImageList &actions = Artwork::imlImages44x47();
    auto image = [&](const char *name, int picture, int left) {
        auto *control =
            new NuoImage(pnlTelephonyActions, QString::fromLatin1(name), &actions, picture);
        control->move(left, -1);
        control->setDimmedWhenDisabled(true);
        return control;
    };
    imgTelephonyAutoAnswer = image("imgTelephonyAutoAnswer", 0, 0);
    const int a = imgTelephonyAutoAnswer->x();
    const int w = imgTelephonyAutoAnswer->width();
    imgTelephonyDND = image("imgTelephonyDND", 2, a + w);
    imgTelephonyHold = image("imgTelephonyHold", 4, a + 2 * w);
    imgTelephonyRecord = image("imgTelephonyRecord", 6, a + 3 * w);
    imgTelephonyVoiceMail = image("imgTelephonyVoiceMail", 20, a + 4 * w);
    imgTelephonyAudioControl = image("imgTelephonyAudioControl", 22, a + 5 * w);

    cboTelephonyNumber = new QComboBox(pnlTelephonyActions);
    cboTelephonyNumber->setObjectName(QStringLiteral("cboTelephonyNumber"));
    cboTelephonyNumber->setEditable(true);
    cboTelephonyNumber->setInsertPolicy(QComboBox::NoInsert);
    cboTelephonyNumber->setFont(OpenSansFont(10));
    cboTelephonyNumber->setMaxVisibleItems(10);
    cboTelephonyNumber->lineEdit()->setMaxLength(50);
    // Not focused when the window opens, so that it shows its placeholder:
    // a click or the first dial key gives it the focus.
    cboTelephonyNumber->setFocusPolicy(Qt::ClickFocus);
    cboTelephonyNumber->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    cboTelephonyNumber->setGeometry(a + 6 * w + 5, 9, 190, 26);

    imgTelephonyDialPad =
        image("imgTelephonyDialPad", 28, cboTelephonyNumber->x() + cboTelephonyNumber->width() + 5);
    imgTelephonyDialHangup = image("imgTelephonyDialHangup", 31, imgTelephonyDialPad->x() + w);
    imgTelephonyMicMute = image("imgTelephonyMicMute", 138, imgTelephonyDialPad->x() + 2 * w);
    imgTelephonyCallRingingReject =
        image("imgTelephonyCallRingingReject", 33, imgTelephonyMicMute->x());
    imgTelephonyCallRingingReject->hide();

    // Kept in their places and never shown: transfers are made by dragging
    // the current call onto a card.
    imgTelephonyBlindTransfer = image("imgTelephonyBlindTransfer", 8, 176);
    imgTelephonyAttendedTransfer = image("imgTelephonyAttendedTransfer", 11, 220);
    imgTelephonySwappedTransfer = image("imgTelephonySwappedTransfer", 14, 264);
    imgTelephonyConference = image("imgTelephonyConference", 17, 308);
    imgTelephonyRoute = image("imgTelephonyRoute", 25, 440);
    for (NuoImage *hidden :
         {imgTelephonyBlindTransfer, imgTelephonyAttendedTransfer, imgTelephonySwappedTransfer,
          imgTelephonyConference, imgTelephonyRoute})
        hidden->hide();
    imgTelephonyMicMute->raise();

    createAudioControlPanel();
    createDialPadPanel();
    registerTelephonyControls();
}

void MainWindow::createAudioControlPanel()
{
    pnlTelephonyAudioControl =
        new NuoPanel(tabTelephony, QStringLiteral("pnlTelephonyAudioControl"), UiColor::DropDown);
    pnlTelephonyAudioControl->setGeometry(imgTelephonyAudioControl->x(), kActionBarHeight, 260,
                                          245);
    pnlTelephonyAudioControl->hide();
    struct TAudioRow {
        const char *name;
        int muteLeft;
        int top;
        int picture;
        TTelephonyControl mute, down, bar, up;
    };
    const TAudioRow rows[] = {
        {"Mic", 15, 25, 2, imgTelephonyACMic, imgTelephonyACMicDown, barTelephonyACMic,
         imgTelephonyACMicUp},
        {"Spk", 13, 80, 4, imgTelephonyACSpk, imgTelephonyACSpkDown, barTelephonyACSpk,
         imgTelephonyACSpkUp},
        {"DTMF", 15, 135, 6, imgTelephonyACDTMF, imgTelephonyACDTMFDown, barTelephonyACDTMF,
         imgTelephonyACDTMFUp},
        {"Ring", 15, 190, 8, imgTelephonyACRing, imgTelephonyACRingDown, barTelephonyACRing,
         imgTelephonyACRingUp},
    };
    const ImageList &pictures = Artwork::imlImages26x26();
    for (int i = 0; i < 4; ++i) {
        const TAudioRow &row = rows[i];
        const QString name = QString::fromLatin1(row.name);
        auto *mute = new NuoImage(pnlTelephonyAudioControl, QStringLiteral("imgTelephonyAC") + name,
                                  &pictures, row.picture);
        mute->move(row.muteLeft, row.top);
        mute->setDimmedWhenDisabled(true);
        imgTelephonyACMute[i] = mute;
        auto *down = new NuoImage(pnlTelephonyAudioControl,
                                  QStringLiteral("imgTelephonyAC") + name + QStringLiteral("Down"),
                                  &pictures, 0);
        down->move(45, row.top);
        down->setDimmedWhenDisabled(true);
        auto *slider = new QSlider(Qt::Horizontal, pnlTelephonyAudioControl);
        slider->setObjectName(QStringLiteral("barTelephonyAC") + name);
        slider->setGeometry(70, row.top + 4, 155, 25);
        slider->setRange(0, 10);
        slider->setValue(5);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setTickPosition(QSlider::NoTicks);
        barTelephonyAC[i] = slider;
        auto *up = new NuoImage(pnlTelephonyAudioControl,
                                QStringLiteral("imgTelephonyAC") + name + QStringLiteral("Up"),
                                &pictures, 1);
        up->move(220, row.top);
        up->setDimmedWhenDisabled(true);
        m_telephonyControls[row.mute] = mute;
        m_telephonyControls[row.down] = down;
        m_telephonyControls[row.bar] = slider;
        m_telephonyControls[row.up] = up;
    }
}

void MainWindow::createDialPadPanel()
{
    pnlTelephonyDialPad =
        new NuoPanel(tabTelephony, QStringLiteral("pnlTelephonyDialPad"), UiColor::DropDown);
    pnlTelephonyDialPad->setGeometry(imgTelephonyDialPad->x(), kActionBarHeight, 220, 190);
    pnlTelephonyDialPad->hide();
    struct TKey {
        const char *name;
        const char *digit;
        int left;
        int top;
        const ImageList &(*list)();
        int picture;
        TTelephonyControl control;
    };
    const TKey keys[] = {
        {"imgTelephonyDPD1", "1", 0, 0, Artwork::imlImages74x48, 0, imgTelephonyDPD1},
        {"imgTelephonyDPD2", "2", 74, 0, Artwork::imlImages72x48, 2, imgTelephonyDPD2},
        {"imgTelephonyDPD3", "3", 146, 0, Artwork::imlImages73x48, 0, imgTelephonyDPD3},
        {"imgTelephonyDPD4", "4", 0, 48, Artwork::imlImages74x47, 0, imgTelephonyDPD4},
        {"imgTelephonyDPD5", "5", 74, 48, Artwork::imlImages72x47, 0, imgTelephonyDPD5},
        {"imgTelephonyDPD6", "6", 146, 48, Artwork::imlImages73x47, 0, imgTelephonyDPD6},
        {"imgTelephonyDPD7", "7", 0, 95, Artwork::imlImages74x48, 2, imgTelephonyDPD7},
        {"imgTelephonyDPD8", "8", 74, 95, Artwork::imlImages72x48, 4, imgTelephonyDPD8},
        {"imgTelephonyDPD9", "9", 146, 95, Artwork::imlImages73x48, 2, imgTelephonyDPD9},
        {"imgTelephonyDPDStar", "*", 0, 143, Artwork::imlImages74x48, 4, imgTelephonyDPDStar},
        {"imgTelephonyDPD0", "0", 74, 143, Artwork::imlImages72x48, 0, imgTelephonyDPD0},
        {"imgTelephonyDPDPoundKey", "#", 146, 143, Artwork::imlImages73x48, 4, imgTelephonyDPDPoundKey},
    };
    for (size_t i = 0; i < m_dialPadKeys.size(); ++i) {
        const TKey &key = keys[i];
        auto *image = new NuoImage(pnlTelephonyDialPad, QString::fromLatin1(key.name), &key.list(),
                                   key.picture);
        image->move(key.left, key.top);
        image->setDimmedWhenDisabled(true);
        image->setProperty("digit", QString::fromLatin1(key.digit));
        // Pressed is the normal picture + 1.
        image->setProperty("normalPicture", key.picture);
        m_dialPadKeys[i] = image;
        m_telephonyControls[key.control] = image;
    }
    // Never shown: the delete command of the number box; its tag is the direction.
    imgTelephonyDPClear = new NuoImage(pnlTelephonyDialPad, QStringLiteral("imgTelephonyDPClear"));
    imgTelephonyDPClear->hide();
    SetTag(imgTelephonyDPClear, 0);
}

// The controls the telephony controller enables, shows or locks, by its own
// names for them (the window's members of the same names hide the enumerators,
// hence ::). The conference and route lists are not built: theirs stay null.
void MainWindow::registerTelephonyControls()
{
    const std::pair<TTelephonyControl, QWidget *> controls[] = {
        {::imgTelephonyAutoAnswer, this->imgTelephonyAutoAnswer},
        {::imgTelephonyDND, this->imgTelephonyDND},
        {::imgTelephonyBlindTransfer, this->imgTelephonyBlindTransfer},
        {::imgTelephonyAttendedTransfer, this->imgTelephonyAttendedTransfer},
        {::imgTelephonySwappedTransfer, this->imgTelephonySwappedTransfer},
        {::imgTelephonyDialHangup, this->imgTelephonyDialHangup},
        {::imgTelephonyMicMute, this->imgTelephonyMicMute},
        {::imgTelephonyCallRingingReject, this->imgTelephonyCallRingingReject},
        {::cboTelephonyNumber, this->cboTelephonyNumber},
        {::imgTelephonyHold, this->imgTelephonyHold},
        {::imgTelephonyConference, this->imgTelephonyConference},
        {::imgTelephonyVoiceMail, this->imgTelephonyVoiceMail},
    };
    for (const auto &[control, widget] : controls)
        m_telephonyControls[control] = widget;
}

// ---------------------------------------------------------------- body

void MainWindow::createBody()
{
    pnlTelephony =
        new NuoPanel(tabTelephony, QStringLiteral("pnlTelephony"), pnlTelephonyActions->color());
    pnlTelephony->setGeometry(0, kActionBarHeight, 1024, 553);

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
    pnlTelephonyQueue->setGeometry(0, 45, kColumnWidth, pnlTelephonyLeftInfo->height() - 45);

    pnlTelephonyLeftInfoTabQueue =
        new NuoPanel(pnlTelephonyLeftInfo, QStringLiteral("pnlTelephonyLeftInfoTabQueue"));
    pnlTelephonyLeftInfoTabConference =
        new NuoPanel(pnlTelephonyLeftInfo, QStringLiteral("pnlTelephonyLeftInfoTabConference"));
    for (NuoPanel *header : {pnlTelephonyLeftInfoTabQueue, pnlTelephonyLeftInfoTabConference}) {
        header->setFont(OpenSansFont(9));
        connect(header, &NuoPanel::clicked, this, &MainWindow::pnlTelephonyLeftInfoTabClick);
    }

    pnlTelephonySeparator1 = new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonySeparator1"),
                                          pnlTelephonyActions->color());
    pnlTelephonyPeer = new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonyPeer"));
    pgcTelephonyPeer = new QStackedWidget(pnlTelephonyPeer);
    pgcTelephonyPeer->setObjectName(QStringLiteral("pgcTelephonyPeer"));
    pnlTelephonySeparator2 = new NuoPanel(pnlTelephony, QStringLiteral("pnlTelephonySeparator2"),
                                          pnlTelephonyActions->color());

    // Right column: the parking lot.
    pnlTelephonyParkinglot =
        new NuoScrollBox(pnlTelephony, QStringLiteral("pnlTelephonyParkinglot"));
    pnlTelephonyParkinglot->setGeometry(pnlTelephony->width() - kColumnWidth, 0, kColumnWidth,
                                        pnlTelephony->height());
    QWidget *parking = pnlTelephonyParkinglot->content();
    lblTelephonyParkinglotTitle = MakeLabel(parking, QStringLiteral("lblTelephonyParkinglotTitle"),
                                            OpenSansFont(10), UiColor::Text);
    lblTelephonyParkinglotTitle->move(6, 12);
    lblTelephonyParkinglotValue = MakeLabel(parking, QStringLiteral("lblTelephonyParkinglotValue"),
                                            OpenSansFont(10, true), UiColor::Text);

    m_parking = new ParkingColumn(*this, pnlTelephonyParkinglot, lblTelephonyParkinglotTitle);
    m_queues = new QueueColumn(*this, pnlTelephonyQueue);
    m_extensions = new ExtensionColumn(*this, pnlTelephonyPeer, pgcTelephonyPeer);
}

// ---------------------------------------------------------------- current call

void MainWindow::createCurrentCallPanel()
{
    pnlTelephonyCurrentCall = new NuoPanel(
        centralWidget(), QStringLiteral("pnlTelephonyCurrentCall"), UiColor::CurrentCall);
    pnlTelephonyCurrentCall->setBevel(NuoPanel::TiledBevel);
    pnlTelephonyCurrentCall->resize(kColumnWidth - 12, 27);
    imgTelephonyCurrentCallDragBars =
        new NuoImage(pnlTelephonyCurrentCall, QStringLiteral("imgTelephonyCurrentCallDragBars"),
                     &Artwork::imlDragBars());
    imgTelephonyCurrentCallDragBars->move(3, 1);
    lblTelephonyCurrentCallDuration =
        MakeLabel(pnlTelephonyCurrentCall, QStringLiteral("lblTelephonyCurrentCallDuration"),
                  OpenSansFont(9), UiColor::Text, QStringLiteral("00:00:00"));
    lblTelephonyCurrentCallDuration->move(
        pnlTelephonyCurrentCall->width() - lblTelephonyCurrentCallDuration->width() - 8, 4);
    imgTelephonyCallEncrypted = new QLabel(pnlTelephonyCurrentCall);
    imgTelephonyCallEncrypted->setObjectName(QStringLiteral("imgTelephonyCallEncrypted"));
    imgTelephonyCallEncrypted->setPixmap(Artwork::lockPicture(14));
    imgTelephonyCallEncrypted->setGeometry(lblTelephonyCurrentCallDuration->x() - 18, 6, 14, 14);
    imgTelephonyCallEncrypted->hide();
    lblTelephonyCurrentCallNumber =
        MakeLabel(pnlTelephonyCurrentCall, QStringLiteral("lblTelephonyCurrentCallNumber"),
                  OpenSansFont(11, true), UiColor::Text);
    SetLabelAutoSize(lblTelephonyCurrentCallNumber, false);
    const int numberLeft =
        imgTelephonyCurrentCallDragBars->x() + imgTelephonyCurrentCallDragBars->width() + 5;
    lblTelephonyCurrentCallNumber->setGeometry(
        numberLeft, 2, imgTelephonyCallEncrypted->x() - numberLeft - 4, 20);
    pnlTelephonyCurrentCall->raise();
}

// ---------------------------------------------------------------- status bar and tray

void MainWindow::createStatusBar()
{
    pnlAppInfo = new AppInfoBar(centralWidget());
    pnlAppInfo->setGeometry(0, 708 - AppInfoBar::kHeight, 1024, AppInfoBar::kHeight);
    pnlAppInfo->setPanelWidths();
}

void MainWindow::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(Artwork::TrayIcon(), this);
    m_trayIcon->setObjectName(QStringLiteral("tryPrincipal"));
    m_trayIcon->setToolTip(windowTitle());
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    tryPrincipalClick();
            });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->show();
}

void MainWindow::setTelephonyCommands(TelephonyCommands *commands)
{
    m_commands = commands;
}

// ---------------------------------------------------------------- close

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A second close request while the close sequence runs is not a new one.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    const bool allowed = !onCloseQuery || onCloseQuery();
    m_closing = false;
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    if (onClosed)
        onClosed();
}
