// The telephony test fixture: a scripted engine, a recording view and a
// recording message presenter around a freshly created controller, with a
// registered, idle phone to start from.
#pragma once

#include "AppMessage.h"
#include "Catalogue.h"
#include "Records.h"
#include "RecordingPresenter.h"
#include "RecordingTelephonyView.h"
#include "TSIPUserAgentFake.h"
#include "TelephonyExpect.h"
#include "EngineAdapter.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TelephonyTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Settings of a complete account on proxy "pbx.test", devices present.
    void SetDefaultConfiguration();
    // Creates the controller; with bRegister the proxy then accepts the
    // registration. Clears the engine's and the view's records afterwards.
    void CreateController(bool bRegister = true);

    // --- Scripted engine events and controller actions ---------------------
    void IncomingCall(const QString &sNumber, const QString &sCallId = QStringLiteral("call-1"));
    void Connected(int nLine = 0);
    void Disconnected(int nLine = 0);
    void Provisional(int nCode, int nLine = 0);
    void RequestFailure(int nCode, int nLine = 0);
    void GeneralFailure(int nCode, int nLine = 0);
    // Each tick lasts one second; a local sound that started ends within it.
    void OneSecondTicks(int nTicks);
    // The local player reaches the end of its sound.
    void PlaybackEnds();
    // How many times the player was asked to play the file of that name.
    int Played(const QString &sFileName) const;
    void MainTimerTicks(int nTicks);
    // An outgoing call to sNumber that the far end answered.
    void CallUp(const QString &sNumber = QStringLiteral("5551234"));

    // --- Observations --------------------------------------------------------
    TVaxSIPState_OPT State() const { return MyAppControl.MyTelephonyInfo.tSIPState; }
    TTransferState_OPT TransferState() const
    {
        return MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState;
    }
    // Operator messages shown, as their four-digit codes ("1003").
    QStringList MessageCodes() const;
    // The text of one catalogue entry in the current language.
    static QString Text(const TCatalogueEntry &entry) { return CatalogueText(entry); }

    // Starts the log writers into the temporary program folder.
    void StartCapturingLogs();
    // Everything written so far to the channel files starting with prefix
    // ("SIP_", "VALIDATE_", "APP_").
    QString LogText(const QString &sPrefix);

    TSIPUserAgentFake engine;
    RecordingTelephonyView view;
    RecordingPresenter presenter;
    QTemporaryDir appDir;
    QDateTime now{QDate(2025, 12, 24), QTime(15, 30, 45)};
    int nPauses = 0;
    bool bLogging = false;
};
