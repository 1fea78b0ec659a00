// Start-up and shut-down of the console: single-instance test, process
// set-up, logging, the main window, the start-up checks, the main loop.
#include "Startup.h"

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>

#include "AppMessage.h"
#include "AppPaths.h"
#include "Catalogue.h"
#include "CloseSequence.h"
#include "Configuration.h"
#include "ConfigurationDialog.h"
#include "ConsoleTimers.h"
#include "CtiConnection.h"
#include "CtiManagerSocket.h"
#include "DialRequest.h"
#include "FileNameCodec.h"
#include "FramePacedPanels.h"
#include "EngineAdapter.h"
#include "Integrator.h"
#include "Log.h"
#include "MainWindow.h"
#include "MessagePresenter.h"
#include "NotifyCommands.h"
#include "Records.h"
#include "SessionEndWatcher.h"
#include "SingleInstance.h"
#include "TSIPUserAgent.h"
#include "TelephonyCommandsAdapter.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyStatusBar.h"
#include "TransferActionsAdapter.h"
#include "TelephonyView.h"
#include "ValidateCreate.h"
#include "WidgetMapFile.h"

namespace
{

bool g_appEndRequested = false;

void RequestAppEnd()
{
    g_appEndRequested = true;
    QCoreApplication::quit();
}

// Any error that escapes an event handler ends here: the operator sees
// message 1001 with the error's text and the console goes on.
void TrataExceptionGeral(const QString &message)
{
    ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_1001) + message);
}

class ConsoleApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            TrataExceptionGeral(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            TrataExceptionGeral(QStringLiteral("Unknown error"));
        }
        return false;
    }
};

// Keeps the window messages (and the timers) flowing for about ms
// milliseconds. Not a nested QEventLoop: once the application has been asked
// to quit, new event loops return at once and the close countdown would
// never advance.
void ProcessMessagesFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        QThread::msleep(5);
    }
}

void HideMainWindow(MainWindow &window)
{
    window.hide();
}

void FormCreate(MainWindow &window, const QStringList &arguments)
{
    try {
        window.resize(1024, 708);
        MyWindowComponentInfo.bIsMaximized = false;
        // The console never dials its own start-up arguments.
        for (const QString &argument : arguments) ProcessDialRequest(argument, true);
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.ShowConfig"), LOG_APP,
                          QString::fromLocal8Bit(e.what()), QStringLiteral("ShowConfig"));
    }
}

// What a NOTIFY command does in the window and the telephone.
TNotifyCommandHooks NotifyCommandHooksFor(MainWindow &window)
{
    TNotifyCommandHooks hooks;
    hooks.BringForward = [&window] {
        window.tryPrincipalClick();
        window.SetWindowFlash(true);
    };
    hooks.ShowNumber = [&window](const QString &number) { window.SetNumberText(number); };
    hooks.Dial = [](const QString &number) { TelephonyController::Dial(number); };
    hooks.HangUp = [] { TelephonyController::HangUp(TelephonyController::HANGUP_ENDED); };
    hooks.ShowBalloon = [&window](TTrayMessages_OPT type, const QString &text, int seconds) {
        window.ShowTrayIconMessage(type, text, seconds);
    };
    return hooks;
}

void FillStatusBar(MainWindow &window)
{
    window.setStatusPanelText(1, QString());
    window.setStatusPanelText(2, QString());
    window.UpdateVersionStatusBar(QCoreApplication::applicationVersion() + MyAppInfo.sCustomBuild);
    window.UpdateNotifyStatusBar();
    CtiClient::RefreshCTIStatus();
    TelephonyStatusBar::UpdateTelephonyStatusBar();
}

// Windows' log-off path on this desktop: SIGTERM, SIGINT or the session
// manager ending the session. Closes without the question, saving what the
// close saves. Returns 1 (the session may go on ending).
int ExecQueryEndSession(MainWindow &window)
{
    try {
        // Already closing: the running close sequence ends the console.
        if (!MyAppInfo.bIsRunning)
            return 1;
        MyAppInfo.bForceAppTerminate = true;
        window.close();
        RequestAppEnd();
        return 1;
    } catch (...) {
        return 0;
    }
}

// The configuration dialog lists the engine's sound cards and shows its
// diagnostic balloon on the tray icon.
TfrmConfiguration::TSources ConfigurationDialogSources(MainWindow &window)
{
    TfrmConfiguration::TSources sources;
    sources.AudioInDevices = [](QStringList &names) {
        return Vax && Vax->GetListAudioDeviceIn(names);
    };
    sources.AudioOutDevices = [](QStringList &names) {
        return Vax && Vax->GetListAudioDeviceOut(names);
    };
    sources.ShowBalloon = [&window](const QString &text, int seconds) {
        window.ShowTrayIconMessage(MSG_TRAYINFO, text, seconds);
    };
    return sources;
}

}  // namespace

int RunConsole(int argc, char **argv)
{
    // Before anything that takes time: a log-off signal in the first moments
    // must still close the console in order, not kill it.
    SessionEndWatcher::InstallSignalHandlers();
    UseByteExactFileNames();
    // The window draws with the raster engine only: without this, on X11
    // every window asks GLX for a visual, which loads the OpenGL driver
    // (about 47 MiB resident with Mesa's llvmpipe) for nothing.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    ConsoleApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationVersion(QStringLiteral(NUO_PRODUCT_VERSION));
    const QStringList arguments = app.arguments().mid(1);

    // The application title stays empty until this copy knows it is the only one.
    app.setApplicationName(QString());
    nLanguageIndex = 0;
    MessagePresenter presenter;
    SetMessagePresenter(&presenter);

    const QString serverName = SingleInstanceServerName();
    SingleInstanceServer instanceServer;
    bool bListening = false;
    // A copy started at the same moment as this one may win the name between
    // the look and the listen: then this one hands over to it after all.
    for (int attempt = 0; attempt < 3 && !bListening; ++attempt) {
        switch (HandOverToRunningConsole(serverName, arguments)) {
            case THandOverResult::Handled:
                // The running console comes to the front; nothing is shown here.
                SetMessagePresenter(nullptr);
                return 0;
            case THandOverResult::NotAccepted:
                // The running console is alive but did not take the request: a
                // second console would register the same account and connect to
                // the CTI manager a second time.
                ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0027));
                SetMessagePresenter(nullptr);
                return 1;
            case THandOverResult::NoRunningConsole:
                break;
        }
        bListening = instanceServer.listen(serverName);
    }

    app.setApplicationName(CatalogueText(Cat::PRODUCT_NAME));
    // A higher priority keeps audio and the panels smooth; not granted to
    // every user, and the console runs fine without it.
    setpriority(PRIO_PROCESS, 0, -5);

    InitProcessStartValues();

    if (!StartLogging()) {
        WriteLog(QStringLiteral("TValidate.Create"), LOG_APP, CatalogueText(Cat::MSG_0018),
                 LOG_WARNING);
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0018));
        RequestAppEnd();
    }

    MainWindow window;
    window.onCloseQuery = [] { return FormCloseQuery(); };
    window.onClosed = [] { RequestAppEnd(); };
    FormCreate(window, arguments);
    // Hidden until the telephony controller shows it (incomplete account at
    // start, or the configuration button).
    TfrmConfiguration configurationDialog(&window);
    configurationDialog.setSources(ConfigurationDialogSources(window));
    // End-to-end tests find the widgets through it (NUOCONSOLE_WIDGET_MAP).
    WidgetMapFile widgetMap;

    TelephonyCommandsAdapter telephonyCommands;
    window.setTelephonyCommands(&telephonyCommands);
    TransferActionsAdapter transferActions(window);
    window.setTransferActions(&transferActions);
    // The window shows the telephone from the start: the language step
    // blocks the dial pad until SIP registers.
    SetTelephonyView(&window);
    window.onSettingsRequested = [] { TelephonyController::VerifySIPConf(false); };

    instanceServer.onDialRequest = [](const QString &text) { ProcessDialRequest(text, false); };
    instanceServer.onBringForward = [&window] { window.tryPrincipalClick(); };
    instanceServer.onInvalidBlock = [](const QString &error) { TrataExceptionGeral(error); };
    instanceServer.onLog = [](const QString &line) {
        WriteLog(QStringLiteral("TfrmPrincipal.WMCopyData"), LOG_APP, line, LOG_WARNING);
    };
    if (!bListening)
        WriteLog(QStringLiteral("TfrmPrincipal.FormCreate"), LOG_APP,
                 QStringLiteral("Cannot listen for dial requests of other copies: ") +
                     instanceServer.errorString(),
                 LOG_WARNING);
    SetDialRequestHooks({[&window] {
                             window.tryPrincipalClick();
                             window.SetWindowFlash(true);
                         },
                         [](const QString &number) { TelephonyController::Dial(number); }});

    CtiManagerSocket ctiSocket;
    CtiClient::AttachSocketClient(&ctiSocket);
    // The cards and the CTI status follow the stream at most once a frame.
    FramePacedPanels ctiPanels(window);
    CtiClient::AttachPanelView(&ctiPanels);
    ConsoleTimers timers(window);

    TStartupHooks hooks;
    hooks.HideMainWindow = [&window] { HideMainWindow(window); };
    hooks.RequestAppEnd = RequestAppEnd;
    hooks.SetWindowLanguage = [&window] { return window.SetWindowLanguage(); };
    hooks.StartTimers = [&timers] { return timers.Start(); };
    hooks.StartSocketClient = [](const QString &ip, int port) {
        return CtiClient::StartSocketClient(ip, port);
    };
    hooks.SeedNewUserFiles = [] { return SeedNewUserConfig(); };
    hooks.ShowCtiNotConfigured = [&window] {
        window.ShowPbxColumnsUnavailable(CatalogueText(Cat::UI_CTI_NOT_CONFIGURED));
    };
    StartupChecks::Create(hooks);

    NotifyCommandService notifyCommands(NotifyCommandHooksFor(window));

    // The close sequence and the session's end are ready before the telephone
    // starts: a start-up configuration dialog may wait for the operator, and
    // a log-off meanwhile still closes the console properly.
    bool telephonyCreated = false;
    auto destroyTelephony = [&telephonyCreated] {
        if (telephonyCreated) {
            telephonyCreated = false;
            TelephonyController::Destroy();
        }
    };

    TShutdownHooks shutdown;
    shutdown.HideAndMinimiseWindow = [&window] {
        window.hide();
        window.showMinimized();
        window.hide();
    };
    shutdown.ShowClosingBalloon = [&window](const QString &text) {
        window.ShowTrayIconMessage(MSG_TRAYINFO, text, 3);
    };
    shutdown.RecordCallInProgress = [&telephonyCreated] {
        if (telephonyCreated)
            TelephonyController::RecordCallInProgress();
    };
    shutdown.SaveGeneralIniCloseApp = [] { return Configuration::SaveGeneralIniCloseApp(); };
    shutdown.CloseSaveError = [] { return LastConfigError(); };
    shutdown.StopSocketClientFinal = [] { CtiClient::StopSocketClient(true); };
    shutdown.DestroyTelephony = destroyTelephony;
    shutdown.ProcessMessagesFor = ProcessMessagesFor;
    SetShutdownHooks(shutdown);

    SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndWatcher::sessionEnding,
                     [&window] { ExecQueryEndSession(window); });

    TTelephonyHooks telephonyHooks;
    telephonyHooks.ShowConfigurationDialog = [&configurationDialog] {
        return configurationDialog.ShowModal();
    };
    telephonyHooks.SaveConfig = [] { return SaveConfig(); };
    telephonyHooks.SaveConfigError = [] { return LastConfigError(); };
    telephonyHooks.RequestAppEnd = RequestAppEnd;
    telephonyHooks.Integrator = [](const QString &text) { return Integrator(text); };
    telephonyHooks.StartNotifyQueue = [&notifyCommands] { notifyCommands.Start(); };
    telephonyHooks.PushSIPMsgNotify = [&notifyCommands](const QString &msg, const QString &source) {
        notifyCommands.Push(msg, source, CurrentNotifyCommandSettings());
    };
    SetTelephonyHooks(telephonyHooks);
    std::unique_ptr<TSIPUserAgent> engine;
    try {
        engine = CreateSIPUserAgent();
        if (!engine)
            throw std::runtime_error("no SIP engine");
        // False: the controller has shown why and asked for the end itself.
        TelephonyController::Create(&window, engine.get());
        telephonyCreated = true;
        // Unattended runs (demos, tests of the SIP side) take calls by themselves.
        if (qEnvironmentVariable("NUOCONSOLE_AUTO_ANSWER") == QLatin1String("1"))
            TelephonyController::SetAutoAnswer(TelephonyController::AUTOANSWER_TOGGLE);
    } catch (...) {
        WriteLog(QStringLiteral("TValidateTelephony.Create"), LOG_VALIDATE,
                 CatalogueText(Cat::MSG_0020), LOG_WARNING);
        ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0020));
        HideMainWindow(window);
        RequestAppEnd();
    }

    FillStatusBar(window);

    if (!g_appEndRequested) {
        window.show();
        app.exec();
    }

    timers.Stop();
    notifyCommands.Stop();
    SetShutdownHooks({});
    SetDialRequestHooks({});
    destroyTelephony();
    engine.reset();
    SetTelephonyHooks({});
    window.setTelephonyCommands(nullptr);
    window.setTransferActions(nullptr);
    SetTelephonyView(nullptr);
    CtiClient::AttachPanelView(nullptr);
    CtiClient::AttachSocketClient(nullptr);
    StartupChecks::Destroy();
    SetMessagePresenter(nullptr);
    return 0;
}
