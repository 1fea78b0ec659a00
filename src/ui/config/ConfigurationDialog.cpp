// Configuration dialog behaviour: showing and loading, page switching,
// change tracking, the Save checks and the copy back, dragging.
#include "ConfigurationDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <exception>

#include "AppMessage.h"
#include "Catalogue.h"
#include "Log.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "UiStyle.h"

namespace
{

// Fixed outer size of the frameless dialog, in pixels.
constexpr int kWidth = 492;
constexpr int kHeight = 701;
// Corner ellipse of the window's rounded outline.
constexpr double kCornerRadius = 5.5;

// Log entries are named after the form and the failing method, for example
// TfrmConfiguration.FormShow.
void LogDialogError(const char *operation, const QString &text)
{
    LogOperationError(QStringLiteral("TfrmConfiguration.") + QLatin1String(operation), LOG_APP,
                      text, QLatin1String(operation));
}

}  // namespace

// The controls are built first, then their change signals are connected. The dialog filters its
// own events so that dragging on its empty area moves the window.
TfrmConfiguration::TfrmConfiguration(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmConfiguration"));
    setFont(DefaultFormFont());
    setFixedSize(kWidth, kHeight);
    setModal(true);
    applyDialogStyle();
    createTopPanel();
    createToolbar();
    createPages();
    connectChangeTracking();
    installEventFilter(this);
}

TfrmConfiguration::~TfrmConfiguration() = default;

void TfrmConfiguration::setSources(const TSources &sources)
{
    m_sources = sources;
}

// Every opening starts out as unchanged. Only closeWith alters the result before exec returns.
int TfrmConfiguration::ShowModal()
{
    m_closeResult = CONFIG_RESULT_UNCHANGED;
    exec();
    return m_closeResult;
}

// The page index is the stacked widget's index, and it also indexes the tool-bar buttons.
TConfigPage_OPT TfrmConfiguration::currentPage() const
{
    return TConfigPage_OPT(pgcConfiguration->currentIndex());
}

// ---------------------------------------------------------------- showing

void TfrmConfiguration::showEvent(QShowEvent *event)
{
    // Show events sent by the window system, such as a restore after minimising, are skipped. The
    // dialog is refilled only when it is opened, so edits the operator has not saved survive.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The order matters. The lists are filled before LoadConfigToDialog selects stored values in them,
// and the change record is cleared only after loading, so an opening starts with no changes. Any
// exception is logged and leaves the dialog open as it stands.
void TfrmConfiguration::FormShow()
{
    try {
        PrepareConfigurationDialog();
        setRoundedOutline();
        LoadConfigToDialog();
        m_changes.reset();
        // The double-click counter of the integrator group restarts at every opening.
        mySNCount = 0;
        // Centres the dialog on the primary screen's available area.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    } catch (const std::exception &e) {
        LogDialogError("FormShow", QString::fromLocal8Bit(e.what()));
    }
}

void TfrmConfiguration::setRoundedOutline()
{
    // Platforms without window shapes (offscreen) keep the plain rectangle.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // The mask is a polygon version of the rounded rectangle, so the corners are cut off rather
    // than painted.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// While m_loading is set, changes made by the code are not recorded as operator edits.
void TfrmConfiguration::PrepareConfigurationDialog()
{
    m_loading = true;
    setCaptions();
    sizeToolbarButtons();
    for (QLineEdit *edit : findChildren<QLineEdit *>()) edit->clear();
    fillChoiceLists();
    fillDeviceLists();
    markProxyInUse();
    // The devices page opens first when the phone is online, and the account page otherwise.
    showPage(MyAppControl.MyTelephonyInfo.tSIPState == STATE_ONLINE ? CONFIG_PAGE_DEVICES
                                                                    : CONFIG_PAGE_ACCOUNT);
    m_loading = false;
}

namespace
{

// Each entry shows the name the operator knows the device by and keeps the
// engine's name, which is what the settings store. The system's default
// device comes first, under the name the settings store for it.
void FillDeviceList(QListWidget *list, const QStringList &engineNames)
{
    list->clear();
    // The entry shown first uses the plain catalogue text, while the stored name comes from the
    // catalogue's 0 variant. An engine name equal to that stored name is skipped, so the default
    // is not listed twice.
    const QString sDefault = CatalogueText(Cat::UI_DEFAULT_DEVICE, 0);
    auto *first = new QListWidgetItem(CatalogueText(Cat::UI_DEFAULT_DEVICE), list);
    first->setData(Qt::UserRole, sDefault);
    for (const QString &name : engineNames) {
        if (name == sDefault)
            continue;
        auto *item = new QListWidgetItem(DeviceDisplayName(name, engineNames), list);
        item->setData(Qt::UserRole, name);
        item->setToolTip(name);
    }
}

}  // namespace

void TfrmConfiguration::fillDeviceLists()
{
    // A list is replaced only when the engine names at least one device; the
    // default device is offered in any case.
    QStringList names;
    if (m_sources.AudioInDevices && m_sources.AudioInDevices(names) && !names.isEmpty())
        FillDeviceList(lstAudioIn, names);
    names.clear();
    if (m_sources.AudioOutDevices && m_sources.AudioOutDevices(names) && !names.isEmpty()) {
        FillDeviceList(lstAudioOut, names);
        FillDeviceList(lstAudioRing, names);
    }
    // A list that is still empty, because the engine gave no devices, gets only the default entry.
    // A list filled at an earlier opening keeps its entries.
    for (QListWidget *list : {lstAudioIn, lstAudioOut, lstAudioRing}) {
        if (list->count() == 0)
            FillDeviceList(list, {});
    }
}

// Entries are matched by the engine name kept under Qt::UserRole. Entries marked under UserRole +
// 1 were added as missing at an earlier opening. They are removed during the scan, and row-- keeps
// the loop on the item that moves up.
void TfrmConfiguration::selectDevice(QListWidget *list, const QString &name)
{
    // A Save never stores a device the operator did not pick: a missing one
    // stays as stored, shown as missing; an empty name shows the default.
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (item->data(Qt::UserRole).toString() == name) {
            list->setCurrentRow(row);
            return;
        }
        if (item->data(Qt::UserRole + 1).toBool())
            delete list->takeItem(row--);  // missing at an earlier opening
    }
    // An empty stored name selects row 0, which is the default entry.
    if (name.isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    // The appended entry is marked so the next opening removes it. Because selectedDevice returns
    // its stored name, a Save writes back the missing device unchanged.
    auto *missing = new QListWidgetItem(name + CatalogueText(Cat::UI_DEVICE_NOT_FOUND), list);
    missing->setData(Qt::UserRole, name);
    missing->setData(Qt::UserRole + 1, true);
    missing->setToolTip(name);
    list->setCurrentItem(missing);
}

// Every control is set from the stored settings with m_loading set, so none of these assignments
// counts as an operator change.
void TfrmConfiguration::LoadConfigToDialog()
{
    m_loading = true;
    const TConfigurationForm f = ConfigurationFormFromSettings();
    txtUserName->setText(f.sUserName);
    txtDisplayName->setText(f.sDisplayName);
    txtAuthLogin->setText(f.sAuthLogin);
    txtAuthPassword->setText(f.sAuthPassword);
    txtDomain->setText(f.sDomain);
    txtSIPProxy1->setText(f.sSIPProxy1);
    txtSIPProxyAlias1->setText(f.sSIPProxyAlias1);
    chkSIPProxy2->setChecked(f.bAlternativeProxy);
    txtSIPProxy2->setText(f.sSIPProxy2);
    txtSIPProxyAlias2->setText(f.sSIPProxyAlias2);
    // Called directly so the second proxy's fields are enabled or disabled according to the loaded
    // check state.
    chkSIPProxy2Click();
    chkRegisterSIPProxy->setChecked(f.bRegisterToProxy);

    lstCodecSelected->clear();
    lstCodecSelected->addItems(f.vSelectedCodecs);
    lstCodecAvailable->clear();
    lstCodecAvailable->addItems(AvailableCodecNames(f.vSelectedCodecs));

    selectDevice(lstAudioIn, f.sAudioDeviceIn);
    selectDevice(lstAudioOut, f.sAudioDeviceOut);
    selectDevice(lstAudioRing, f.sAudioDeviceRing);

    txtRegistrationExpiry->setText(f.sRegistrationExpiry);
    // Index 0 means keep-alive is on, the same mapping formFromControls reads back.
    cboEnableKeepAlive->setCurrentIndex(f.bEnableKeepAlive ? 0 : 1);
    txtEnableKeepAlive->setText(f.sKeepAliveTime);
    chkAvoidInvalidRequest->setChecked(f.bAvoidInvalidRequest);
    chkEnableEchoNoiseCancellation->setChecked(f.bEnableEchoNoiseCancellation);
    chkEnableAGC->setChecked(f.bEnableAGC);
    chkEnableMicBoost->setChecked(f.bEnableMicBoost);
    // If no button carries the stored DTMF id, the button checked before stays checked.
    if (QAbstractButton *mode = rdgDTMFItems->button(f.tDTMF))
        mode->setChecked(true);

    txtSIPPort->setText(f.sSIPPort);
    txtRTPPort->setText(f.sRTPPort);
    cboCallQOS->setCurrentIndex(f.tCallQOS);
    cboMediaQOS->setCurrentIndex(f.tMediaQOS);
    cboSIPTransport->setCurrentIndex(f.nSIPTransport);
    txtTLSCAFile->setText(f.sTLSCAFile);
    txtTLSFingerprint->setText(f.sTLSFingerprint);
    cboMediaEncryption->setCurrentIndex(f.nMediaEncryption);

    chkCatchTelURLRequest->setChecked(f.bEnableTelURLRequest);
    txtPrefixTelURLRequest->setText(f.sTelURLDialPrefix);
    chkCatchTelURLRequestClick();
    grpIntegrator->setEnabled(true);
    chkIntegratorEnabled->setChecked(f.bIntegratorEnabled);
    // A method the list cannot show is shown as none and kept.
    m_storedIntegratorMethod = f.nIntegratorMethod;
    // Example: with three methods in the list, a stored 5 selects index -1, and formFromControls
    // returns 5 again from m_storedIntegratorMethod.
    cboIntegratorMethod->setCurrentIndex(
        f.nIntegratorMethod >= 0 && f.nIntegratorMethod < cboIntegratorMethod->count()
            ? f.nIntegratorMethod
            : -1);
    txtIntegratorTarget->setText(f.sIntegratorTarget);
    txtIntegratorSeparator1->setText(f.sIntegratorSeparator1);
    txtIntegratorSeparator2->setText(f.sIntegratorSeparator2);
    chkIntegratorEnabledClick();
    // Restores the tool-bar colours from the tags set by showPage, which clears any hover colour
    // left on a button.
    for (NuoPanel *panel : pnlCmd)
        panel->setColor(Tag(panel) == 1 ? UiColor::ToolbarSelected : UiColor::Toolbar);
    m_loading = false;
}

// ---------------------------------------------------------------- pages

void TfrmConfiguration::showPage(TConfigPage_OPT page)
{
    // Tag 1 marks the button of the shown page, and toolbarHover leaves that button's colour
    // alone.
    pgcConfiguration->setCurrentIndex(page);
    for (int i = 0; i < CONFIG_PAGE_COUNT; ++i) {
        const bool selected = i == page;
        pnlCmd[i]->setColor(selected ? UiColor::ToolbarSelected : UiColor::Toolbar);
        SetTag(pnlCmd[i], selected ? 1 : 0);
    }
}

// Hovering an enabled, unselected button gives it the selected colour, and leaving the button
// restores the normal colour.
void TfrmConfiguration::toolbarHover(NuoPanel *panel, bool entered)
{
    // The selected button (tag 1) keeps its dark colour.
    if (!panel->isEnabled() || Tag(panel) != 0)
        return;
    panel->setColor(entered ? UiColor::ToolbarSelected : UiColor::Toolbar);
}

// ---------------------------------------------------------------- edits

void TfrmConfiguration::genericComponentChange()
{
    // Ordinary settings and audio devices are recorded separately, and the Save result is derived
    // from that record.
    if (!m_loading)
        m_changes.settingChanged();
}

void TfrmConfiguration::audioComponentChange()
{
    if (!m_loading)
        m_changes.deviceChanged();
}

// Only the current item moves, and only while it is also selected. Its text is added to the end of
// the other list, so the selected codecs keep the order in which they were added.
void TfrmConfiguration::moveCodec(QListWidget *from, QListWidget *to)
{
    QListWidgetItem *item = from->currentItem();
    if (!item || !item->isSelected())
        return;
    to->addItem(from->takeItem(from->row(item))->text());
    genericComponentChange();
}

void TfrmConfiguration::cmdCodecAddClick()
{
    moveCodec(lstCodecAvailable, lstCodecSelected);
}

void TfrmConfiguration::cmdCodecDelClick()
{
    moveCodec(lstCodecSelected, lstCodecAvailable);
}

// The alias and address of the second proxy can be edited only while the box is checked.
void TfrmConfiguration::chkSIPProxy2Click()
{
    txtSIPProxy2->setEnabled(chkSIPProxy2->isChecked());
    txtSIPProxyAlias2->setEnabled(chkSIPProxy2->isChecked());
    genericComponentChange();
}

void TfrmConfiguration::chkCatchTelURLRequestClick()
{
    txtPrefixTelURLRequest->setEnabled(chkCatchTelURLRequest->isChecked());
    genericComponentChange();
}

// The four integrator controls are enabled together and follow the check box.
void TfrmConfiguration::chkIntegratorEnabledClick()
{
    const bool enabled = chkIntegratorEnabled->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(cboIntegratorMethod), static_cast<QWidget *>(txtIntegratorTarget),
          static_cast<QWidget *>(txtIntegratorSeparator1),
          static_cast<QWidget *>(txtIntegratorSeparator2)})
        control->setEnabled(enabled);
    genericComponentChange();
}

void TfrmConfiguration::grpIntegratorDblClick()
{
    // On the third double-click, a balloon shows the SIP notify message count and the counter
    // starts over.
    if (++mySNCount < 3)
        return;
    mySNCount = 0;
    if (m_sources.ShowBalloon)
        m_sources.ShowBalloon(
            QStringLiteral("SN: ") + QString::number(MyAppInfo.nCountSIPMsgNotify), 5);
}

// ---------------------------------------------------------------- save and cancel

QString TfrmConfiguration::selectedDevice(const QListWidget *list) const
{
    // Returns an empty string when no item is selected. A missing-device entry returns the name it
    // stands for.
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

// A combo or radio group with nothing chosen gives -1, which is clamped to 0. The integrator
// method is the exception, since it falls back to the stored method.
TConfigurationForm TfrmConfiguration::formFromControls() const
{
    TConfigurationForm f;
    f.sUserName = txtUserName->text();
    f.sDisplayName = txtDisplayName->text();
    f.sAuthLogin = txtAuthLogin->text();
    f.sAuthPassword = txtAuthPassword->text();
    f.sDomain = txtDomain->text();
    f.sSIPProxy1 = txtSIPProxy1->text();
    f.sSIPProxyAlias1 = txtSIPProxyAlias1->text();
    f.bAlternativeProxy = chkSIPProxy2->isChecked();
    f.sSIPProxy2 = txtSIPProxy2->text();
    f.sSIPProxyAlias2 = txtSIPProxyAlias2->text();
    f.bRegisterToProxy = chkRegisterSIPProxy->isChecked();
    for (int row = 0; row < lstCodecSelected->count(); ++row)
        f.vSelectedCodecs << lstCodecSelected->item(row)->text();
    f.sAudioDeviceIn = selectedDevice(lstAudioIn);
    f.sAudioDeviceOut = selectedDevice(lstAudioOut);
    f.sAudioDeviceRing = selectedDevice(lstAudioRing);
    f.sRegistrationExpiry = txtRegistrationExpiry->text();
    f.bEnableKeepAlive = cboEnableKeepAlive->currentIndex() == 0;
    f.sKeepAliveTime = txtEnableKeepAlive->text();
    f.bAvoidInvalidRequest = chkAvoidInvalidRequest->isChecked();
    f.bEnableEchoNoiseCancellation = chkEnableEchoNoiseCancellation->isChecked();
    f.bEnableAGC = chkEnableAGC->isChecked();
    f.bEnableMicBoost = chkEnableMicBoost->isChecked();
    f.tDTMF = TDTMF_OPT(qMax(0, rdgDTMFItems->checkedId()));
    f.sSIPPort = txtSIPPort->text();
    f.sRTPPort = txtRTPPort->text();
    f.tCallQOS = TQOS_OPT(qMax(0, cboCallQOS->currentIndex()));
    f.tMediaQOS = TQOS_OPT(qMax(0, cboMediaQOS->currentIndex()));
    f.nSIPTransport = qMax(0, cboSIPTransport->currentIndex());
    f.sTLSCAFile = txtTLSCAFile->text();
    f.sTLSFingerprint = txtTLSFingerprint->text();
    f.nMediaEncryption = qMax(0, cboMediaEncryption->currentIndex());
    f.bEnableTelURLRequest = chkCatchTelURLRequest->isChecked();
    f.sTelURLDialPrefix = txtPrefixTelURLRequest->text();
    f.bIntegratorEnabled = chkIntegratorEnabled->isChecked();
    f.nIntegratorMethod = cboIntegratorMethod->currentIndex() >= 0
                              ? cboIntegratorMethod->currentIndex()
                              : m_storedIntegratorMethod;
    f.sIntegratorTarget = txtIntegratorTarget->text();
    f.sIntegratorSeparator1 = txtIntegratorSeparator1->text();
    f.sIntegratorSeparator2 = txtIntegratorSeparator2->text();
    return f;
}

// Maps a field refused by the check to the control that gets focus. For the codecs this is the add
// button, and CONFIG_FIELD_NONE moves no focus.
void TfrmConfiguration::focusField(TConfigField_OPT field)
{
    QWidget *target = nullptr;
    switch (field) {
        case CONFIG_FIELD_CODECS:
            target = cmdCodecAdd;
            break;
        case CONFIG_FIELD_AUDIO_IN:
            target = lstAudioIn;
            break;
        case CONFIG_FIELD_AUDIO_OUT:
            target = lstAudioOut;
            break;
        case CONFIG_FIELD_AUDIO_RING:
            target = lstAudioRing;
            break;
        case CONFIG_FIELD_REGISTRATION_EXPIRY:
            target = txtRegistrationExpiry;
            break;
        case CONFIG_FIELD_KEEP_ALIVE_TIME:
            target = txtEnableKeepAlive;
            break;
        case CONFIG_FIELD_SIP_PORT:
            target = txtSIPPort;
            break;
        case CONFIG_FIELD_RTP_PORT:
            target = txtRTPPort;
            break;
        case CONFIG_FIELD_SIP_TRANSPORT:
            target = cboSIPTransport;
            break;
        case CONFIG_FIELD_TLS_CA_FILE:
            target = txtTLSCAFile;
            break;
        case CONFIG_FIELD_TLS_FINGERPRINT:
            target = txtTLSFingerprint;
            break;
        case CONFIG_FIELD_MEDIA_ENCRYPTION:
            target = cboMediaEncryption;
            break;
        case CONFIG_FIELD_NONE:
            break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void TfrmConfiguration::cmdAccountSaveClick()
{
    try {
        // Every field is checked before anything is copied: a refused Save
        // leaves the settings exactly as they were.
        const TConfigurationForm form = formFromControls();
        const TConfigurationCheck check = CheckConfigurationForm(form);
        if (!check.bValid) {
            ShowAppMessage(MSGKIND_ERROR, check.sMessage);
            // The page holding the refused field is shown before that field is focused.
            showPage(check.tPage);
            focusField(check.tField);
            return;
        }
        CopyConfigurationFormToSettings(form);
        // Which changes were recorded since the opening decides the result that ShowModal returns.
        closeWith(m_changes.result());
    } catch (const std::exception &e) {
        LogDialogError("cmdAccountSaveClick", QString::fromLocal8Bit(e.what()));
        closeWith(CONFIG_RESULT_UNCHANGED);
    }
}

void TfrmConfiguration::cmdAccountCancelClick()
{
    closeWith(CONFIG_RESULT_UNCHANGED);
}

// Routes Escape and window closing through closeWith, so ShowModal returns the unchanged result.
void TfrmConfiguration::reject()
{
    // Escape cancels like the Cancel buttons.
    closeWith(CONFIG_RESULT_UNCHANGED);
}

// m_closeResult is set before done ends exec, so ShowModal reads the final value.
void TfrmConfiguration::closeWith(int result)
{
    m_closeResult = result;
    done(result);
}

// ---------------------------------------------------------------- dragging

bool TfrmConfiguration::eventFilter(QObject *watched, QEvent *event)
{
    // The integrator group only counts double-clicks, and the event still goes on to the group.
    if (watched == grpIntegrator) {
        if (event->type() == QEvent::MouseButtonDblClick)
            grpIntegratorDblClick();
        return QDialog::eventFilter(watched, event);
    }
    // Dragging is handled for the dialog, its top panel, the logo and the caption. Events for any
    // other watched object pass straight through.
    const bool handle = watched == this || watched == pnlTop || watched == imgConfigLogo ||
                        watched == lblConfigurations;
    if (!handle)
        return QDialog::eventFilter(watched, event);
    // The cast result is only used in the mouse cases below.
    auto *mouse = static_cast<QMouseEvent *>(event);
    TWindowConfigComponentInfo &drag = MyWindowComponentInfo.MyWindowConfigurationComponentInfo;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // Stores the global press point and the window position. Each move then places the
                // window at that position plus the mouse offset. Example: a window at (100, 50),
                // pressed at (300, 120) and moved to (340, 100), goes to (140, 30).
                drag.bPainelPrincipalCapturing = true;
                drag.pntPainelMouseDownSpot = {mouse->globalPos().x(), mouse->globalPos().y()};
                drag.pntPainelPrincipalInitPos = {x(), y()};
            }
            break;
        case QEvent::MouseMove:
            if (drag.bPainelPrincipalCapturing)
                move(drag.pntPainelPrincipalInitPos.x + mouse->globalPos().x() -
                         drag.pntPainelMouseDownSpot.x,
                     drag.pntPainelPrincipalInitPos.y + mouse->globalPos().y() -
                         drag.pntPainelMouseDownSpot.y);
            break;
        case QEvent::MouseButtonRelease:
            // Releasing the left button ends the drag, so later moves no longer shift the window.
            if (mouse->button() == Qt::LeftButton)
                drag.bPainelPrincipalCapturing = false;
            break;
        default:
            break;
    }
    // Events are never consumed here, so the watched widgets still receive them.
    return QDialog::eventFilter(watched, event);
}
