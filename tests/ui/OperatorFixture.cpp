// The window at the operator's hands.
#include "OperatorFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "AppMessage.h"
#include "NuoImage.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyTestRecords.h"
#include "TestAccount.h"
#include "TelephonyView.h"

void OperatorTest::SetUp()
{
    // The base set-up resets the window records first, so the telephony records and the
    // configuration written below are not overwritten by that reset.
    WindowTest::SetUp();
    ASSERT_TRUE(appDir.isValid());
    // The telephony records are reset against the temporary folder's path, which is why appDir
    // must be valid before this call.
    ResetTelephonyRecordsForTest(appDir.path());
    // The four local sounds exist in the program's Lib folder.
    QDir().mkpath(appDir.path() + QStringLiteral("/Lib"));
    // Each sound file holds only the four bytes "RIFF": it has to exist in Lib under the
    // configured name, not play.
    for (const char *name : {"RingIn.wav", "RingOut.wav", "DTMF.wav", "Beep.wav"}) {
        QFile file(appDir.path() + QStringLiteral("/Lib/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    TConfigInfo &cfg = MyConfigInfo;
    WriteTestAccount(cfg);
    cfg.nRegisterToProxyTime = 300;
    // The fake engine here has one speaker, which also rings.
    cfg.sAudioDeviceRing = QStringLiteral("Headset_Speaker");
    cfg.sRingFileNameIn = QStringLiteral("RingIn.wav");
    cfg.sRingFileNameOut = QStringLiteral("RingOut.wav");
    cfg.sDTMFFileName = QStringLiteral("DTMF.wav");
    cfg.sBeepFileName = QStringLiteral("Beep.wav");
    // The only input and output device names given to the engine; the output matches
    // sAudioDeviceRing above, so the ring device is one the engine lists.
    engine.vInDevices = QStringList{QStringLiteral("Headset_Mic")};
    engine.vOutDevices = QStringList{QStringLiteral("Headset_Speaker")};
    // The hooks not set here stay empty, and Pause gets a body that does nothing.
    TTelephonyHooks hooks;
    hooks.Pause = [](int, bool) {};
    SetTelephonyHooks(hooks);
    SetMessagePresenter(&presenter);
    // Each command the window gives is recorded by telephone and then handed on to adapter.
    telephone.forward = &adapter;
}

void OperatorTest::TearDown()
{
    // The window holds a plain pointer to the transfer actions, so it is cleared before the
    // actions are destroyed.
    if (actions) {
        window->setTransferActions(nullptr);
        actions.reset();
    }
    // Destroy runs only when start got past Create; a failed Create ends start through its
    // assertion before the flag is set.
    if (controllerCreated)
        TelephonyController::Destroy();
    // View, hooks and presenter are cleared before the base tear-down destroys the window, so no
    // global still points at this fixture's objects.
    SetTelephonyView(nullptr);
    SetTelephonyHooks({});
    SetMessagePresenter(nullptr);
    qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
    WindowTest::TearDown();
    // Reset after the base tear-down, since ResetWindowRecords sets tSIPState to STATE_ONLINE
    // rather than leaving the default.
    MyAppControl.MyTelephonyInfo = TTelephonyInfo();
}

void OperatorTest::start(bool bRegister, const TPanelConfig &config)
{
    build(config);
    ASSERT_TRUE(TelephonyController::Create(window.get(), &engine));
    controllerCreated = true;
    if (bRegister)
        engine.OnSuccessToRegister();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Calls, commands and boxes produced while starting are dropped, so a test sees only what it
    // caused itself.
    engine.Reset();
    telephone.calls.clear();
    presenter.vBoxes.clear();
}

void OperatorTest::startWithTransferActions(const TPanelConfig &config)
{
    start(true, config);
    actions = std::make_unique<TransferActionsAdapter>(*window);
    window->setTransferActions(actions.get());
}

void OperatorTest::setState(TVaxSIPState_OPT state, TTransferState_OPT transfer)
{
    // The state is written straight into the records; SetState and SetRingMode then publish it,
    // with ring mode on only for STATE_RINGING.
    tel().tSIPState = state;
    tel().MyTransferCallInfo.tTransferState = transfer;
    TelephonyController::SetState(false, 0);
    TelephonyController::SetRingMode(state == STATE_RINGING);
}

void OperatorTest::callUp(const QString &sNumber)
{
    // The dial goes to the controller directly, not through the window, so it is in
    // telephone.calls only through the forwarding path and is cleared below.
    ASSERT_TRUE(TelephonyController::Dial(sNumber));
    ASSERT_EQ(tel().tSIPState, STATE_DIALING);
    // The engine reports the far end as connected, which moves the call from STATE_DIALING to
    // STATE_INCALL.
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    ASSERT_EQ(tel().tSIPState, STATE_INCALL);
    telephone.calls.clear();
}

QWidget *OperatorTest::keyTarget() const
{
    QWidget *focused = window->focusWidget();
    return focused ? focused : window.get();
}

void OperatorTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(keyTarget(), key, modifiers);
}

void OperatorTest::type(const QString &text)
{
    // QChar::toLatin1 gives 0 for characters outside Latin-1, so text should hold only Latin-1
    // characters.
    for (const QChar c : text) QTest::keyClick(keyTarget(), c.toLatin1());
}

void OperatorTest::click(const char *name)
{
    QWidget *widget = find(QLatin1String(name));
    ASSERT_NE(widget, nullptr) << name;
    // The press lands in the middle of the widget, so a widget whose child covers its centre
    // receives nothing.
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(widget->width() / 2, widget->height() / 2));
}

void OperatorTest::unfocus()
{
    if (QWidget *focused = window->focusWidget())
        focused->clearFocus();
    // The window takes the focus itself, so keyTarget then returns the window.
    window->setFocus();
}

void OperatorTest::setNumber(const QString &text)
{
    // The record, the controller's shown number and the box's text are all set, so none of them
    // lags behind the others.
    MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = text;
    TelephonyController::ShowNumber(text);
    numberBox()->setEditText(text);
}

QComboBox *OperatorTest::numberBox() const
{
    return find<QComboBox>(QStringLiteral("cboTelephonyNumber"));
}

QLineEdit *OperatorTest::numberEdit() const
{
    // QComboBox::lineEdit is null when the box is not editable.
    return numberBox()->lineEdit();
}

NuoImage *OperatorTest::image(const char *name) const
{
    return find<NuoImage>(QLatin1String(name));
}

QString OperatorTest::echoed(const std::function<void()> &fn)
{
    // The variable is set only while fn runs, and stderr is captured for that span alone; TearDown
    // unsets it again as well.
    qputenv("NUOCONSOLE_MESSAGE_ECHO", "1");
    testing::internal::CaptureStderr();
    fn();
    const std::string text = testing::internal::GetCapturedStderr();
    qunsetenv("NUOCONSOLE_MESSAGE_ECHO");
    return QString::fromStdString(text);
}
