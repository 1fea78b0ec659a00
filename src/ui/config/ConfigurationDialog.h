// The configuration dialog (TfrmConfiguration): the operator edits the SIP
// account, codec order, sound devices, advanced, network and general options
// on six pages. It works on the settings records in memory and never writes
// files; its result tells the opener what changed.
#pragma once

#include <QDialog>
#include <QPoint>
#include <array>
#include <functional>

#include "ConfigurationForm.h"

class NuoImage;
class NuoPanel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

class TfrmConfiguration : public QDialog
{
    Q_OBJECT
public:
    // What the dialog asks of the rest of the console.
    struct TSources {
        // The engine's input / output device names; False or an empty list
        // keeps the list the dialog already shows.
        std::function<bool(QStringList &names)> AudioInDevices;
        std::function<bool(QStringList &names)> AudioOutDevices;
        // An information balloon on the tray icon for some seconds.
        std::function<void(const QString &text, int seconds)> ShowBalloon;
    };

    explicit TfrmConfiguration(QWidget *parent = nullptr);
    ~TfrmConfiguration() override;

    void setSources(const TSources &sources);

    // Shows the dialog modally and returns its result: 2 when cancelled or
    // nothing changed, 6 when only device choices changed, 14 otherwise.
    int ShowModal();

    // The result a Save would give now.
    int myModalResult() const { return m_changes.result(); }
    TConfigPage_OPT currentPage() const;

    // Handlers, as the controls call them.
    void cmdAccountSaveClick();
    void cmdAccountCancelClick();
    void showPage(TConfigPage_OPT page);
    void cmdCodecAddClick();
    void cmdCodecDelClick();
    void chkSIPProxy2Click();
    void chkCatchTelURLRequestClick();
    void chkIntegratorEnabledClick();
    void grpIntegratorDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction (ConfigurationDialogPages.cpp), one helper per area.
    void applyDialogStyle();
    void createTopPanel();
    void createToolbar();
    NuoPanel *createToolbarButton(TConfigPage_OPT page, const QString &name);
    void createPages();
    QWidget *createAccountPage();
    QWidget *createCodecsPage();
    QWidget *createDevicesPage();
    QWidget *createAdvancedPage();
    QWidget *createNetworkPage();
    QWidget *createGeneralPage();
    void createPageButtons(QWidget *page, const QString &pageName);
    void connectChangeTracking();

    // Texts (ConfigurationDialogText.cpp).
    void setCaptions();
    void sizeToolbarButtons();
    void fillChoiceLists();
    void markProxyInUse();

    // Show, load and save (ConfigurationDialog.cpp).
    void FormShow();
    void setRoundedOutline();
    void PrepareConfigurationDialog();
    void LoadConfigToDialog();
    void fillDeviceLists();
    TConfigurationForm formFromControls() const;
    QString selectedDevice(const QListWidget *list) const;
    // The stored device; one the system does not have now stays stored and
    // is shown as "<name> (not found)" until the operator picks another.
    void selectDevice(QListWidget *list, const QString &name);
    void focusField(TConfigField_OPT field);
    void closeWith(int result);
    void toolbarHover(NuoPanel *panel, bool entered);
    void moveCodec(QListWidget *from, QListWidget *to);
    void genericComponentChange();
    void audioComponentChange();

    TSources m_sources;
    TConfigChangeTracker m_changes;
    int mySNCount = 0;
    bool m_loading = false;
    // The stored integrator method: kept when the list cannot show it (3
    // and above) and the operator picks none.
    int m_storedIntegratorMethod = 0;
    int m_closeResult = CONFIG_RESULT_UNCHANGED;

    // Top panel and tool bar.
    NuoPanel *pnlTop = nullptr;
    QLabel *lblConfigurations = nullptr;
    NuoImage *imgConfigLogo = nullptr;
    NuoPanel *tbrConfiguration = nullptr;
    std::array<NuoPanel *, CONFIG_PAGE_COUNT> pnlCmd{};
    std::array<NuoImage *, CONFIG_PAGE_COUNT> imgCmd{};
    std::array<QLabel *, CONFIG_PAGE_COUNT> lblCmd{};
    QStackedWidget *pgcConfiguration = nullptr;
    std::array<QWidget *, CONFIG_PAGE_COUNT> tabs{};
    std::array<QPushButton *, CONFIG_PAGE_COUNT> cmdSave{};
    std::array<QPushButton *, CONFIG_PAGE_COUNT> cmdCancel{};
    std::array<QLabel *, CONFIG_PAGE_COUNT> lnkWebSite{};

    // Account page.
    QGroupBox *grpSIPAccount = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtDisplayName = nullptr;
    QLineEdit *txtAuthLogin = nullptr;
    QLineEdit *txtAuthPassword = nullptr;
    QLineEdit *txtDomain = nullptr;
    QGroupBox *grpSIPProxy1 = nullptr;
    QLineEdit *txtSIPProxy1 = nullptr;
    QLineEdit *txtSIPProxyAlias1 = nullptr;
    QGroupBox *grpSIPProxy2 = nullptr;
    QCheckBox *chkSIPProxy2 = nullptr;
    QLineEdit *txtSIPProxy2 = nullptr;
    QLineEdit *txtSIPProxyAlias2 = nullptr;
    QGroupBox *grpSIPProxy = nullptr;
    QCheckBox *chkRegisterSIPProxy = nullptr;

    // Codecs page.
    QGroupBox *grpAudioCodec = nullptr;
    QListWidget *lstCodecAvailable = nullptr;
    QListWidget *lstCodecSelected = nullptr;
    QPushButton *cmdCodecAdd = nullptr;
    QPushButton *cmdCodecDel = nullptr;

    // Devices page.
    QGroupBox *grpAudioIn = nullptr;
    QListWidget *lstAudioIn = nullptr;
    QGroupBox *grpAudioOut = nullptr;
    QListWidget *lstAudioOut = nullptr;
    QGroupBox *grpAudioRing = nullptr;
    QListWidget *lstAudioRing = nullptr;

    // Advanced page.
    QGroupBox *grpAdvancedAccount = nullptr;
    QLineEdit *txtRegistrationExpiry = nullptr;
    QComboBox *cboEnableKeepAlive = nullptr;
    QLineEdit *txtEnableKeepAlive = nullptr;
    QCheckBox *chkAvoidInvalidRequest = nullptr;
    QGroupBox *grpAdvancedVoice = nullptr;
    QCheckBox *chkEnableEchoNoiseCancellation = nullptr;
    QCheckBox *chkEnableAGC = nullptr;
    QCheckBox *chkEnableMicBoost = nullptr;
    QGroupBox *rdgDTMF = nullptr;
    QButtonGroup *rdgDTMFItems = nullptr;

    // Network page.
    QGroupBox *grpSIPPort = nullptr;
    QLineEdit *txtSIPPort = nullptr;
    QGroupBox *grpRTPPort = nullptr;
    QLineEdit *txtRTPPort = nullptr;
    QGroupBox *grpQOS = nullptr;
    QComboBox *cboCallQOS = nullptr;
    QComboBox *cboMediaQOS = nullptr;
    QGroupBox *grpSecureLine = nullptr;
    QComboBox *cboSIPTransport = nullptr;
    QLineEdit *txtTLSCAFile = nullptr;
    QLineEdit *txtTLSFingerprint = nullptr;
    QComboBox *cboMediaEncryption = nullptr;

    // General page.
    QGroupBox *grpTelURLRequest = nullptr;
    QCheckBox *chkCatchTelURLRequest = nullptr;
    QLineEdit *txtPrefixTelURLRequest = nullptr;
    QGroupBox *grpIntegrator = nullptr;
    QCheckBox *chkIntegratorEnabled = nullptr;
    QComboBox *cboIntegratorMethod = nullptr;
    QLineEdit *txtIntegratorTarget = nullptr;
    QLineEdit *txtIntegratorSeparator1 = nullptr;
    QLineEdit *txtIntegratorSeparator2 = nullptr;

    // Dragging the borderless dialog by its top.
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_dragWindowStart;
};
