// Configuration dialog texts: every caption in the current language, the
// tool-bar button sizes, the choice lists and the mark of the proxy in use.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "Catalogue.h"
#include "ConfigValueFormat.h"
#include "ConfigurationDialog.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "UiStyle.h"

namespace
{

// The product web site behind the link of every page.
const char *const kWebSite = "https://www.velmora.com.br";
const char *const kWebSiteShown = "www.velmora.com.br";

// Sets the translated text in the form the control takes: a group title, a check box or push
// button text, or a label through SetLabelText(). Any other widget type is left unchanged.
void SetCaption(QWidget *control, const TCatalogueEntry &entry)
{
    const QString text = CatalogueText(entry);
    if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setTitle(text);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        check->setText(text);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        SetLabelText(label, text);
}

// The caption label an edit, combo or list carries beside it.
void SetBoundCaption(QWidget *control, const TCatalogueEntry &entry)
{
    // Searches the whole dialog for "<control name>Label". With no such label, as for the
    // keep-alive edit, nothing changes.
    if (auto *label =
            control->window()->findChild<QLabel *>(control->objectName() + QStringLiteral("Label")))
        label->setText(CatalogueText(entry));
}

}  // namespace

void TfrmConfiguration::setCaptions()
{
    // The title reads "<dialog caption> - <product name>".
    setWindowTitle(CatalogueText(Cat::UI_frmConfiguration_Caption) + QStringLiteral(" - ") +
                   CatalogueText(Cat::PRODUCT_NAME));
    SetCaption(lblConfigurations, Cat::UI_frmConfiguration_Caption);
    const TCatalogueEntry *toolbar[CONFIG_PAGE_COUNT] = {
        &Cat::UI_lblCmdAccount_Caption, &Cat::UI_lblCmdCodecs_Caption,
        &Cat::UI_lblCmdDevices_Caption, &Cat::UI_lblCmdAdvanced_Caption,
        &Cat::UI_lblCmdNetwork_Caption, &Cat::UI_lblCmdGeneral_Caption,
    };
    // The tool-bar labels take the entries in page-enumeration order.
    for (int page = 0; page < CONFIG_PAGE_COUNT; ++page) SetCaption(lblCmd[page], *toolbar[page]);

    const std::pair<QWidget *, const TCatalogueEntry *> captions[] = {
        {grpSIPAccount, &Cat::UI_grpSIPAccount_Caption},
        {grpSIPProxy1, &Cat::UI_grpSIPProxy1_Caption},
        {grpSIPProxy2, &Cat::UI_grpSIPProxy2_Caption},
        {chkSIPProxy2, &Cat::UI_chkSIPProxy2_Caption},
        {grpSIPProxy, &Cat::UI_grpSIPProxy_Caption},
        {chkRegisterSIPProxy, &Cat::UI_chkRegisterSIPProxy_Caption},
        {grpAudioCodec, &Cat::UI_grpAudioCodec_Caption},
        {cmdCodecAdd, &Cat::UI_cmdCodecAdd_Caption},
        {cmdCodecDel, &Cat::UI_cmdCodecDel_Caption},
        {grpAudioIn, &Cat::UI_grpAudioIn_Caption},
        {grpAudioOut, &Cat::UI_grpAudioOut_Caption},
        {grpAudioRing, &Cat::UI_grpAudioRing_Caption},
        {grpAdvancedAccount, &Cat::UI_grpAdvancedAccount_Caption},
        {chkAvoidInvalidRequest, &Cat::UI_chkAvoidInvalidRequest_Caption},
        {grpAdvancedVoice, &Cat::UI_grpAdvancedVoice_Caption},
        {chkEnableEchoNoiseCancellation, &Cat::UI_chkEnableEchoNoiseCancellation_Caption},
        {chkEnableAGC, &Cat::UI_chkEnableAGC_Caption},
        {chkEnableMicBoost, &Cat::UI_chkEnableMicBoost_Caption},
        {rdgDTMF, &Cat::UI_rdgDTMF_Caption},
        {grpSIPPort, &Cat::UI_grpSIPPort_Caption},
        {grpRTPPort, &Cat::UI_grpRTPPort_Caption},
        {grpQOS, &Cat::UI_grpQOS_Caption},
        {grpTelURLRequest, &Cat::UI_grpTelURLRequest_Caption},
        {chkCatchTelURLRequest, &Cat::UI_chkCatchTelURLRequest_Caption},
        {grpIntegrator, &Cat::UI_grpIntegrator_Caption},
        {chkIntegratorEnabled, &Cat::UI_chkIntegratorEnabled_Caption},
    };
    for (const auto &caption : captions) SetCaption(caption.first, *caption.second);

    // The second proxy's two edits use the first proxy's entries, and the RTP port uses the SIP
    // port's entry.
    const std::pair<QWidget *, const TCatalogueEntry *> bound[] = {
        {txtUserName, &Cat::UI_txtUserName_Caption},
        {txtDisplayName, &Cat::UI_txtDisplayName_Caption},
        {txtAuthLogin, &Cat::UI_txtAuthLogin_Caption},
        {txtAuthPassword, &Cat::UI_txtAuthPassword_Caption},
        {txtDomain, &Cat::UI_txtDomain_Caption},
        {txtSIPProxy1, &Cat::UI_txtSIPProxy1_Caption},
        {txtSIPProxyAlias1, &Cat::UI_txtSIPProxyAlias1_Caption},
        {txtSIPProxy2, &Cat::UI_txtSIPProxy1_Caption},
        {txtSIPProxyAlias2, &Cat::UI_txtSIPProxyAlias1_Caption},
        {lstCodecAvailable, &Cat::UI_lstCodecAvailable_Caption},
        {lstCodecSelected, &Cat::UI_lstCodecSelected_Caption},
        {txtRegistrationExpiry, &Cat::UI_txtRegistrationExpiry_Caption},
        {cboEnableKeepAlive, &Cat::UI_cboEnableKeepAlive_Caption},
        {txtSIPPort, &Cat::UI_txtSIPPort_Caption},
        {txtRTPPort, &Cat::UI_txtSIPPort_Caption},
        {cboCallQOS, &Cat::UI_cboCallQOS_Caption},
        {cboMediaQOS, &Cat::UI_cboMediaQOS_Caption},
        {txtPrefixTelURLRequest, &Cat::UI_txtPrefixTelURLRequest_Caption},
        {cboIntegratorMethod, &Cat::UI_cboIntegratorMethod_Caption},
        {txtIntegratorTarget, &Cat::UI_txtIntegratorTarget_Caption},
        {txtIntegratorSeparator1, &Cat::UI_txtIntegratorSeparator1_Caption},
        {txtIntegratorSeparator2, &Cat::UI_txtIntegratorSeparator2_Caption},
    };
    for (const auto &caption : bound) SetBoundCaption(caption.first, *caption.second);

    // The stored English and Spanish captions of Save and Cancel are empty:
    // the pictures and tooltips keep the buttons usable.
    for (int page = 0; page < CONFIG_PAGE_COUNT; ++page) {
        // Every page's buttons take the Account page's entries, and the hint serves as both
        // tooltip and accessible name.
        SetCaption(cmdSave[page], Cat::UI_cmdAccountSave_Caption);
        cmdSave[page]->setToolTip(CatalogueText(Cat::UI_cmdAccountSave_Hint));
        cmdSave[page]->setAccessibleName(CatalogueText(Cat::UI_cmdAccountSave_Hint));
        SetCaption(cmdCancel[page], Cat::UI_cmdAccountCancel_Caption);
        cmdCancel[page]->setToolTip(CatalogueText(Cat::UI_cmdAccountCancel_Hint));
        cmdCancel[page]->setAccessibleName(CatalogueText(Cat::UI_cmdAccountCancel_Hint));
        // Each page's link shows the short address and opens the full one.
        lnkWebSite[page]->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                      .arg(QLatin1String(kWebSite), QLatin1String(kWebSiteShown)));
    }
}

void TfrmConfiguration::sizeToolbarButtons()
{
    // Each button is as wide as its picture or its label, whichever is
    // wider, plus 8 pixels; the buttons sit side by side from the left.
    int left = 0;
    for (int page = 0; page < CONFIG_PAGE_COUNT; ++page) {
        QLabel *label = lblCmd[page];
        // The label is resized to its current text first, so this must run after setCaptions().
        label->adjustSize();
        // For example, a 48-pixel picture with a 60-pixel label gives a button 68 pixels wide.
        const int width = qMax(imgCmd[page]->width(), label->width()) + 8;
        pnlCmd[page]->setGeometry(left, 0, width, tbrConfiguration->height());
        // The picture is centred across the button and sits 8 pixels from its top.
        imgCmd[page]->move((width - imgCmd[page]->width()) / 2, 8);
        // bottom() is the picture's last pixel row, so the label starts 6 pixels below it, centred
        // across the button.
        label->move((width - label->width()) / 2, imgCmd[page]->geometry().bottom() + 6);
        left += width;
    }
}

void TfrmConfiguration::fillChoiceLists()
{
    // Each list is cleared before it is filled, so calling this again after a language change does
    // not duplicate items.
    cboEnableKeepAlive->clear();
    cboEnableKeepAlive->addItems({CatalogueText(Cat::UI_cboEnableKeepAlive_Item1),
                                  CatalogueText(Cat::UI_cboEnableKeepAlive_Item2)});
    for (QComboBox *combo : {cboCallQOS, cboMediaQOS}) {
        combo->clear();
        combo->addItems(ConfigQOSNames());
    }
    const QStringList &modes = ConfigDTMFNames();
    // The mode names go in order to radio buttons with ids 0, 1, ...
    for (int mode = 0; mode < modes.size(); ++mode)
        rdgDTMFItems->button(mode)->setText(modes.at(mode));
    // A default mode, so a button is checked before the stored settings are loaded.
    rdgDTMFItems->button(DTMF_SIPINFO)->setChecked(true);
    cboIntegratorMethod->clear();
    cboIntegratorMethod->addItems(
        {QStringLiteral("TXT"), QStringLiteral("EXE"), QStringLiteral("URL")});
    // Index 2 (URL) is the method shown until the stored settings are loaded.
    cboIntegratorMethod->setCurrentIndex(2);
}

void TfrmConfiguration::markProxyInUse()
{
    // The application's record of which proxy is in use picks the group: the first proxy when
    // bUsingMainProxy is set, else the second.
    QGroupBox *inUse = MyAppInfo.bUsingMainProxy ? grpSIPProxy1 : grpSIPProxy2;
    // The marker is appended to the current title, so the titles must be reset by setCaptions()
    // before another call.
    inUse->setTitle(inUse->title() + CatalogueText(Cat::UI_PROXY_IN_USE));
    // Only the title is bold: the group's controls keep the dialog's font.
    inUse->setStyleSheet(
        QStringLiteral("QGroupBox#%1 { font-weight: bold; }").arg(inUse->objectName()));
    QGroupBox *other = inUse == grpSIPProxy1 ? grpSIPProxy2 : grpSIPProxy1;
    // Clearing the other group's sheet removes bold left from an earlier call that marked that
    // group.
    other->setStyleSheet(QString());
}
