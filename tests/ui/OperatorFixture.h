// The window at the operator's hands: the real main window, the real
// telephony controller over the scripted engine, and a telephone that
// records each command the window gives before handing it on.
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "RecordingPresenter.h"
#include "TSIPUserAgentFake.h"
#include "TelephonyCommandsAdapter.h"
#include "TransferActionsAdapter.h"
#include "WindowFixture.h"

class QComboBox;
class QLineEdit;
class NuoImage;

class OperatorTest : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window, creates the controller over the scripted engine and,
    // with bRegister, lets the proxy accept the registration (STATE_ONLINE).
    void start(bool bRegister = true, const TPanelConfig &config = TPanelConfig());
    // start(), and the cards, keys and find field hand calls on through the
    // real transfer actions (checks of the CTI tables, balloons, controller).
    void startWithTransferActions(const TPanelConfig &config = TPanelConfig());
    // Writes a call state and publishes it as the controller does.
    void setState(TVaxSIPState_OPT state, TTransferState_OPT transfer = TRANSFER_NONE);
    // A real outgoing call, answered by the far end (STATE_INCALL).
    void callUp(const QString &sNumber);

public:
    // Keys go where the desktop sends them: the focused widget, else the window.
    QWidget *keyTarget() const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One character at a time, each as its own key press and release.
    void type(const QString &text);
    void click(const char *name);
    // Takes the focus away from the number box (nothing else is focused).
    void unfocus();
    // Shows text in the number box as if typed (sDigits and the box agree).
    void setNumber(const QString &text);

protected:
    QComboBox *numberBox() const;
    QLineEdit *numberEdit() const;
    NuoImage *image(const char *name) const;
    QString digits() const { return MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits; }
    TTelephonyInfo &tel() const { return MyAppControl.MyTelephonyInfo; }
    // Balloons and boxes echoed while fn runs ("MSG balloon-info ...").
    QString echoed(const std::function<void()> &fn);

    TSIPUserAgentFake engine;
    TelephonyCommandsAdapter adapter;
    RecordingPresenter presenter;
    QTemporaryDir appDir;
    bool controllerCreated = false;
    std::unique_ptr<TransferActionsAdapter> actions;
};
