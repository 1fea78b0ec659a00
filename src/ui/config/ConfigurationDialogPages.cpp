// Configuration dialog construction: the top panel, the tool bar and the six
// pages, each built by its own helper. Texts come with setCaptions().
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ConfigurationArtwork.h"
#include "ConfigurationDialog.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "UiStyle.h"

namespace
{

// The dialog's fixed size in pixels; the pages area gets what is left below the top panel and the
// tool bar.
constexpr int kWidth = 492;
constexpr int kHeight = 701;
// The heights of the top panel and the tool bar, stacked from the top edge in that order.
constexpr int kTopHeight = 56;
constexpr int kToolbarHeight = 72;

// Indexed by TConfigPage_OPT. It names the tool-bar widgets (pnlCmdAccount, imgCmdAccount,
// lblCmdAccount) and the pages (tabAccount), so its order must match the page enumeration and the
// page creation order in createPages().
const char *const kPageNames[CONFIG_PAGE_COUNT] = {
    "Account", "Codecs", "Devices", "Advanced", "Network", "General",
};

// The Save and Cancel buttons of the pages keep the names of the first
// page's twins with the page name in the middle (cmdCodecSave, ...).
const char *const kButtonNames[CONFIG_PAGE_COUNT] = {
    "Account", "Codec", "Devices", "Advanced", "Network", "General",
};

// A named group box, parented to the page so it is owned before a layout takes it.
QGroupBox *MakeGroup(QWidget *parent, const char *name)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

// An edit with its caption label ("<edit name>Label") on a form row.
QLineEdit *AddEdit(QFormLayout *form, const char *name)
{
    // Created without a parent; the form row reparents both the edit and its label to the layout's
    // widget.
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    auto *label = new QLabel;
    // SetBoundCaption() in the texts file finds this label by exactly this name, so the "Label"
    // suffix must not change.
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    // The buddy lets the label's mnemonic move the focus to the edit.
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

// The combo box twin of AddEdit(), with the same "<name>Label" caption label that
// SetBoundCaption() looks up.
QComboBox *AddCombo(QFormLayout *form, const char *name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

QCheckBox *MakeCheck(const char *name)
{
    auto *check = new QCheckBox;
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

// Lists allow one selected row at a time; the device and codec code reads a single current row.
QListWidget *MakeList(const char *name)
{
    auto *list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The form belongs to the group. Fields stretch to the group's width, and labels are left-aligned
// and centred vertically against their fields.
QFormLayout *FormIn(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

// Every page uses this layout, and createPageButtons() relies on it being a QVBoxLayout.
QVBoxLayout *PageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    return layout;
}

// The skin styles every dialog's text dark; the top panel and the tool bar
// are dark themselves, and check boxes and radio buttons need a visible box.
const char *const kDialogStyle = R"(
#pnlTop QLabel, #tbrConfiguration QLabel { color: #FFFFFF; }
#lblConfigurations { font-size: 13pt; font-weight: bold; }
#tbrConfiguration QLabel { font-size: 8pt; }
QCheckBox::indicator, QRadioButton::indicator {
    width: 13px; height: 13px; border: 1px solid #8F908F; background-color: #FFFFFF;
}
QCheckBox::indicator { border-radius: 2px; }
QCheckBox::indicator:checked { image: url(:/art/check.svg); }
QRadioButton::indicator { border-radius: 7px; }
QRadioButton::indicator:checked {
    background-color: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
        stop:0 #414141, stop:0.45 #414141, stop:0.55 #FFFFFF, stop:1 #FFFFFF);
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #D9D9D9; }
QLineEdit:disabled, QComboBox:disabled { background-color: #F1F1F1; color: #B3B3B3; }
QListWidget { background-color: #FFFFFF; border: 1px solid #C6C6C6; }
QListWidget::item:selected { background-color: #7FB2D9; color: #FFFFFF; }
)";

}  // namespace

// The sheet applies to the dialog and all its children, on top of the application's skin.
void TfrmConfiguration::applyDialogStyle()
{
    setStyleSheet(QString::fromLatin1(kDialogStyle));
}

void TfrmConfiguration::createTopPanel()
{
    // The top strip uses the tool-bar colour, so kDialogStyle turns its labels white.
    pnlTop = new NuoPanel(this, QStringLiteral("pnlTop"), UiColor::Toolbar);
    pnlTop->setGeometry(0, 0, kWidth, kTopHeight);
    imgConfigLogo = new NuoImage(pnlTop, QStringLiteral("imgConfigLogo"),
                                 &ConfigurationArtwork::imlConfigLogo(), 0);
    // The logo is centred vertically in the 56-pixel strip: a 32-pixel-high picture sits at y 12.
    imgConfigLogo->move(12, (kTopHeight - imgConfigLogo->height()) / 2);
    lblConfigurations = MakeLabel(pnlTop, QStringLiteral("lblConfigurations"),
                                  OpenSansFont(13, true), UiColor::White);
    // QRect::right() is the last pixel column, so the title starts 12 pixels past the logo's edge,
    // 14 pixels from the top.
    lblConfigurations->move(imgConfigLogo->geometry().right() + 12, 14);
    // The dialog is dragged by its top.
    for (QWidget *handle : {static_cast<QWidget *>(pnlTop), static_cast<QWidget *>(imgConfigLogo),
                            static_cast<QWidget *>(lblConfigurations)})
        handle->installEventFilter(this);
}

// Builds one tool-bar button: a panel holding the page's picture (frame number = page index) and
// its label. The panel is stored under the page's index in pnlCmd, imgCmd and lblCmd.
NuoPanel *TfrmConfiguration::createToolbarButton(TConfigPage_OPT page, const QString &name)
{
    auto *panel = new NuoPanel(tbrConfiguration, QStringLiteral("pnlCmd") + name, UiColor::Toolbar);
    // A provisional size; sizeToolbarButtons() later sets the real width from the picture and the
    // translated label.
    panel->resize(72, kToolbarHeight);
    auto *image = new NuoImage(panel, QStringLiteral("imgCmd") + name,
                               &ConfigurationArtwork::imlConfigToolbar(), page);
    QLabel *label =
        MakeLabel(panel, QStringLiteral("lblCmd") + name, OpenSansFont(8), UiColor::White);
    label->setAlignment(Qt::AlignCenter);
    SetTag(panel, 0);
    // A click on the picture is passed on as a click of its panel, so the picture and the bare
    // panel both open the page.
    connect(image, &NuoImage::clicked, panel, [panel] { emit panel->clicked(panel); });
    connect(panel, &NuoPanel::clicked, this, [this, page] { showPage(page); });
    // Entering and leaving the panel drive the hover look through toolbarHover().
    connect(panel, &NuoPanel::entered, this, [this, panel] { toolbarHover(panel, true); });
    connect(panel, &NuoPanel::left, this, [this, panel] { toolbarHover(panel, false); });
    pnlCmd[page] = panel;
    imgCmd[page] = image;
    lblCmd[page] = label;
    return panel;
}

void TfrmConfiguration::createToolbar()
{
    // The tool bar sits directly under the top panel and spans the full width.
    tbrConfiguration = new NuoPanel(this, QStringLiteral("tbrConfiguration"), UiColor::Toolbar);
    tbrConfiguration->setGeometry(0, kTopHeight, kWidth, kToolbarHeight);
    // One button per page, in enumeration order, so the buttons appear left to right in page
    // order.
    for (int page = 0; page < CONFIG_PAGE_COUNT; ++page)
        createToolbarButton(TConfigPage_OPT(page), QString::fromLatin1(kPageNames[page]));
}

void TfrmConfiguration::createPages()
{
    // The pages area fills the rest of the dialog: 701 - 56 - 72 = 573 pixels high.
    pgcConfiguration = new QStackedWidget(this);
    pgcConfiguration->setObjectName(QStringLiteral("pgcConfiguration"));
    pgcConfiguration->setGeometry(0, kTopHeight + kToolbarHeight, kWidth,
                                  kHeight - kTopHeight - kToolbarHeight);
    // The braced list builds the pages left to right, in page-enumeration order. That order is
    // what lets the loop below pair each page with its names and stack position.
    tabs = {createAccountPage(),  createCodecsPage(),  createDevicesPage(),
            createAdvancedPage(), createNetworkPage(), createGeneralPage()};
    for (int page = 0; page < CONFIG_PAGE_COUNT; ++page) {
        // Gives each page its object name (tabAccount, tabCodecs, ...).
        tabs[page]->setObjectName(QStringLiteral("tab") + QString::fromLatin1(kPageNames[page]));
        // Runs before addWidget(), so the stack's count still equals this page's index.
        // createPageButtons() uses that count to file the buttons.
        createPageButtons(tabs[page], QString::fromLatin1(kButtonNames[page]));
        pgcConfiguration->addWidget(tabs[page]);
    }
}

// Builds the SIP account page: the account group, the two proxy groups and the proxy registration
// box, stacked top to bottom and pushed up by a stretch.
QWidget *TfrmConfiguration::createAccountPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);

    grpSIPAccount = MakeGroup(page, "grpSIPAccount");
    QFormLayout *account = FormIn(grpSIPAccount);
    txtUserName = AddEdit(account, "txtUserName");
    txtDisplayName = AddEdit(account, "txtDisplayName");
    txtAuthLogin = AddEdit(account, "txtAuthLogin");
    txtAuthPassword = AddEdit(account, "txtAuthPassword");
    // The password shows as masked characters; its text is read as usual.
    txtAuthPassword->setEchoMode(QLineEdit::Password);
    txtDomain = AddEdit(account, "txtDomain");
    layout->addWidget(grpSIPAccount);

    grpSIPProxy1 = MakeGroup(page, "grpSIPProxy1");
    QFormLayout *proxy1 = FormIn(grpSIPProxy1);
    txtSIPProxy1 = AddEdit(proxy1, "txtSIPProxy1");
    txtSIPProxyAlias1 = AddEdit(proxy1, "txtSIPProxyAlias1");
    layout->addWidget(grpSIPProxy1);

    grpSIPProxy2 = MakeGroup(page, "grpSIPProxy2");
    QFormLayout *proxy2 = FormIn(grpSIPProxy2);
    chkSIPProxy2 = MakeCheck("chkSIPProxy2");
    // A row with a single widget spans both form columns, so the check box sits above the second
    // proxy's fields.
    proxy2->addRow(chkSIPProxy2);
    txtSIPProxy2 = AddEdit(proxy2, "txtSIPProxy2");
    txtSIPProxyAlias2 = AddEdit(proxy2, "txtSIPProxyAlias2");
    // QAbstractButton::clicked fires only on user action, not on setChecked(), so loading the
    // settings does not call the handler.
    connect(chkSIPProxy2, &QCheckBox::clicked, this, [this] { chkSIPProxy2Click(); });
    layout->addWidget(grpSIPProxy2);

    grpSIPProxy = MakeGroup(page, "grpSIPProxy");
    auto *proxy = new QVBoxLayout(grpSIPProxy);
    chkRegisterSIPProxy = MakeCheck("chkRegisterSIPProxy");
    proxy->addWidget(chkRegisterSIPProxy);
    layout->addWidget(grpSIPProxy);
    layout->addStretch();
    return page;
}

// The codec page: available codecs on the left, selected ones on the right, and Add and Del
// between them. The labels above the lists follow the "<list>Label" naming that SetBoundCaption()
// uses.
QWidget *TfrmConfiguration::createCodecsPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);
    grpAudioCodec = MakeGroup(page, "grpAudioCodec");
    auto *grid = new QGridLayout(grpAudioCodec);
    auto *availableLabel = new QLabel;
    availableLabel->setObjectName(QStringLiteral("lstCodecAvailableLabel"));
    auto *selectedLabel = new QLabel;
    selectedLabel->setObjectName(QStringLiteral("lstCodecSelectedLabel"));
    lstCodecAvailable = MakeList("lstCodecAvailable");
    lstCodecSelected = MakeList("lstCodecSelected");
    cmdCodecAdd = new QPushButton;
    cmdCodecAdd->setObjectName(QStringLiteral("cmdCodecAdd"));
    cmdCodecDel = new QPushButton;
    cmdCodecDel->setObjectName(QStringLiteral("cmdCodecDel"));
    // The stretches above and below centre the two buttons vertically beside the lists.
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCodecAdd);
    buttons->addWidget(cmdCodecDel);
    buttons->addStretch();
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(selectedLabel, 0, 2);
    grid->addWidget(lstCodecAvailable, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(lstCodecSelected, 1, 2);
    connect(cmdCodecAdd, &QPushButton::clicked, this, [this] { cmdCodecAddClick(); });
    connect(cmdCodecDel, &QPushButton::clicked, this, [this] { cmdCodecDelClick(); });
    layout->addWidget(grpAudioCodec);
    layout->addStretch();
    return page;
}

QWidget *TfrmConfiguration::createDevicesPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);
    // Pointers to the dialog's own fields, so one loop creates and stores the input, output and
    // ring groups with their lists.
    struct TDeviceGroup {
        QGroupBox **group;
        QListWidget **list;
        const char *groupName;
        const char *listName;
    };
    const TDeviceGroup groups[] = {
        {&grpAudioIn, &lstAudioIn, "grpAudioIn", "lstAudioIn"},
        {&grpAudioOut, &lstAudioOut, "grpAudioOut", "lstAudioOut"},
        {&grpAudioRing, &lstAudioRing, "grpAudioRing", "lstAudioRing"},
    };
    for (const TDeviceGroup &g : groups) {
        *g.group = MakeGroup(page, g.groupName);
        auto *box = new QVBoxLayout(*g.group);
        *g.list = MakeList(g.listName);
        box->addWidget(*g.list);
        layout->addWidget(*g.group);
    }
    return page;
}

// The advanced page: registration expiry and keep-alive settings, the voice processing options,
// and the key-tone mode choice.
QWidget *TfrmConfiguration::createAdvancedPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);

    grpAdvancedAccount = MakeGroup(page, "grpAdvancedAccount");
    QFormLayout *account = FormIn(grpAdvancedAccount);
    txtRegistrationExpiry = AddEdit(account, "txtRegistrationExpiry");
    cboEnableKeepAlive = AddCombo(account, "cboEnableKeepAlive");
    // The keep-alive edit has no caption label of its own: its row's label is empty, so it sits
    // under the combo in the field column.
    txtEnableKeepAlive = new QLineEdit;
    txtEnableKeepAlive->setObjectName(QStringLiteral("txtEnableKeepAlive"));
    account->addRow(QString(), txtEnableKeepAlive);
    chkAvoidInvalidRequest = MakeCheck("chkAvoidInvalidRequest");
    account->addRow(chkAvoidInvalidRequest);
    layout->addWidget(grpAdvancedAccount);

    grpAdvancedVoice = MakeGroup(page, "grpAdvancedVoice");
    auto *voice = new QVBoxLayout(grpAdvancedVoice);
    chkEnableEchoNoiseCancellation = MakeCheck("chkEnableEchoNoiseCancellation");
    chkEnableAGC = MakeCheck("chkEnableAGC");
    chkEnableMicBoost = MakeCheck("chkEnableMicBoost");
    for (QCheckBox *check : {chkEnableEchoNoiseCancellation, chkEnableAGC, chkEnableMicBoost})
        voice->addWidget(check);
    layout->addWidget(grpAdvancedVoice);

    // Four key-tone modes in two columns; the items come with fillChoiceLists().
    rdgDTMF = MakeGroup(page, "rdgDTMF");
    auto *dtmf = new QGridLayout(rdgDTMF);
    rdgDTMFItems = new QButtonGroup(rdgDTMF);
    // Button ids 0 to 3 are the mode numbers, which fillChoiceLists() and the load and save code
    // use. They are placed row mode / 2, column mode % 2, so mode 3 lands in row 1, column 1.
    for (int mode = 0; mode < 4; ++mode) {
        auto *item = new QRadioButton;
        item->setObjectName(QStringLiteral("rdgDTMF_%1").arg(mode));
        rdgDTMFItems->addButton(item, mode);
        dtmf->addWidget(item, mode / 2, mode % 2);
    }
    layout->addWidget(rdgDTMF);
    layout->addStretch();
    return page;
}

QWidget *TfrmConfiguration::createNetworkPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);

    // The network page builds only the SIP port, RTP port and QOS groups; each port edit gets its
    // own form inside its group.
    grpSIPPort = MakeGroup(page, "grpSIPPort");
    txtSIPPort = AddEdit(FormIn(grpSIPPort), "txtSIPPort");
    layout->addWidget(grpSIPPort);

    grpRTPPort = MakeGroup(page, "grpRTPPort");
    txtRTPPort = AddEdit(FormIn(grpRTPPort), "txtRTPPort");
    layout->addWidget(grpRTPPort);

    grpQOS = MakeGroup(page, "grpQOS");
    QFormLayout *qos = FormIn(grpQOS);
    cboCallQOS = AddCombo(qos, "cboCallQOS");
    cboMediaQOS = AddCombo(qos, "cboMediaQOS");
    layout->addWidget(grpQOS);
    layout->addStretch();
    return page;
}

// The general page: catching tel URL requests with a dialling prefix, and the integrator settings
// (enable, method, target and two separators).
QWidget *TfrmConfiguration::createGeneralPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = PageLayout(page);

    grpTelURLRequest = MakeGroup(page, "grpTelURLRequest");
    QFormLayout *url = FormIn(grpTelURLRequest);
    chkCatchTelURLRequest = MakeCheck("chkCatchTelURLRequest");
    url->addRow(chkCatchTelURLRequest);
    txtPrefixTelURLRequest = AddEdit(url, "txtPrefixTelURLRequest");
    // Wired to clicked, like the proxy check box, so only the operator's clicks reach the handler.
    connect(chkCatchTelURLRequest, &QCheckBox::clicked, this,
            [this] { chkCatchTelURLRequestClick(); });
    layout->addWidget(grpTelURLRequest);

    grpIntegrator = MakeGroup(page, "grpIntegrator");
    QFormLayout *integrator = FormIn(grpIntegrator);
    chkIntegratorEnabled = MakeCheck("chkIntegratorEnabled");
    integrator->addRow(chkIntegratorEnabled);
    cboIntegratorMethod = AddCombo(integrator, "cboIntegratorMethod");
    txtIntegratorTarget = AddEdit(integrator, "txtIntegratorTarget");
    txtIntegratorSeparator1 = AddEdit(integrator, "txtIntegratorSeparator1");
    txtIntegratorSeparator2 = AddEdit(integrator, "txtIntegratorSeparator2");
    connect(chkIntegratorEnabled, &QCheckBox::clicked, this,
            [this] { chkIntegratorEnabledClick(); });
    // Every third double-click shows the NOTIFY counter.
    grpIntegrator->installEventFilter(this);
    layout->addWidget(grpIntegrator);
    layout->addStretch();
    return page;
}

void TfrmConfiguration::createPageButtons(QWidget *page, const QString &pageName)
{
    // The stack does not hold this page yet, so the count equals the page's index in cmdSave,
    // cmdCancel and lnkWebSite.
    const int index = pgcConfiguration->count();
    auto *row = new QHBoxLayout;
    // The Cancel button sits 10 pixels from the page's right edge (the
    // page's own margin), Save to its left.
    row->setContentsMargins(0, 0, 0, 0);
    auto *link = new QLabel;
    link->setObjectName(QStringLiteral("lnk") + pageName + QStringLiteral("WebSite"));
    link->setTextFormat(Qt::RichText);
    // A click on the link opens the address in the system's browser instead of signalling the
    // dialog.
    link->setOpenExternalLinks(true);
    // The rich-text label must accept mouse and keyboard interaction for its link to be followed.
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    row->addWidget(link);
    row->addStretch();
    auto *save = new QPushButton;
    save->setObjectName(QStringLiteral("cmd") + pageName + QStringLiteral("Save"));
    save->setIcon(ConfigurationArtwork::SaveIcon());
    save->setIconSize(QSize(20, 20));
    save->setMinimumSize(40, 32);
    auto *cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("cmd") + pageName + QStringLiteral("Cancel"));
    cancel->setIcon(ConfigurationArtwork::CancelIcon());
    cancel->setIconSize(QSize(20, 20));
    cancel->setMinimumSize(40, 32);
    row->addWidget(save);
    row->addWidget(cancel);
    // The row is added after the page's stretch, so the link and buttons sit at the page's bottom.
    // The cast holds because every page is laid out by PageLayout().
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    // The Save and Cancel buttons of all six pages call the same two handlers.
    connect(save, &QPushButton::clicked, this, [this] { cmdAccountSaveClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdAccountCancelClick(); });
    cmdSave[index] = save;
    cmdCancel[index] = cancel;
    lnkWebSite[index] = link;
}

// Uses findChildren, so it must run after all pages exist. A control created later is not tracked.
void TfrmConfiguration::connectChangeTracking()
{
    // Every edit, check box, combo box and key-tone button reports to genericComponentChange();
    // only the three device lists report to audioComponentChange().
    const auto setting = [this] { genericComponentChange(); };
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, setting);
    for (QCheckBox *check : findChildren<QCheckBox *>())
        connect(check, &QCheckBox::toggled, this, setting);
    for (QComboBox *combo : findChildren<QComboBox *>())
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, setting);
    // idToggled fires for the button that turns off and for the one that turns on, so one mode
    // switch reports twice.
    connect(rdgDTMFItems, &QButtonGroup::idToggled, this, setting);
    for (QListWidget *list : {lstAudioIn, lstAudioOut, lstAudioRing})
        connect(list, &QListWidget::currentRowChanged, this, [this] { audioComponentChange(); });
}
