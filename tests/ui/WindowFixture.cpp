// Shared set-up of the window tests.
#include "WindowFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "CtiTestRecords.h"
#include "NuoScrollBox.h"
#include "PanelSetup.h"
#include "TelephonyView.h"

void ResetWindowRecords()
{
    nLanguageIndex = 0;
    MyAppControl.MyTelephonyParkinglotInfo = TTelephonyParkinglotInfo();
    MyAppControl.MyTelephonyQueueInfo = TTelephonyQueueInfo();
    MyAppControl.MyTelephonyPeerInfo = TTelephonyPeerInfo();
    TClientSocketInfo &tables = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo;
    // Entries QUEUE_FIRST through QUEUE_FIRST + 20 inclusive (21 in all) are rewritten in place
    // rather than removed, unlike the peer and parking lists below.
    for (int q = QUEUE_FIRST; q <= QUEUE_FIRST + 20; ++q)
        tables.vQueueList.writable(q) = TClientSocketQueueInfo();
    tables.vPeerList.clear();
    tables.vParkinglotList.clear();
    ResetCtiStreamRecords(MyAppControl.MyCTIManagerInfo);
    // The state starts as STATE_ONLINE, not as the record's default.
    MyAppControl.MyTelephonyInfo.tSIPState = STATE_ONLINE;
    MyWindowComponentInfo = TWindowComponentInfo();
    MyAppInfo.nCountSIPMsgNotify = 0;
}

TTelephonyQueueCallersInfo &CallerInSight(TTelephonyQueueSpaceInfo &queue, int slot)
{
    TTelephonyQueueCallersInfo &caller = queue.MyTelephonyQueueCallersInfo[slot];
    auto *callers = qobject_cast<NuoScrollBox *>(queue.pnlCallerInQueue.object());
    // Nothing scrolls when the slot is not in use, when it already has a row, or when the card's
    // list is not a NuoScrollBox; the record is returned as it is.
    if (!caller.bInUse || caller.pnlInfo || !callers)
        return caller;
    QScrollBar *bar = callers->verticalScrollBar();
    // The list moves half its height per step, and at least 1. For example, with height 300 and
    // maximum 400 the values are 0, 150, 300 and 400 (450 clamped). At 600 the bound of 550 is
    // passed, so the end is reached even when it is not a multiple of the step.
    const int step = qMax(1, callers->height() / 2);
    // The loop stops as soon as the caller gets a row, and the list stays scrolled where that
    // happened.
    for (int value = 0; !caller.pnlInfo && value <= bar->maximum() + step; value += step)
        bar->setValue(qMin(value, bar->maximum()));
    return caller;
}

void ConfigurePanels(const TPanelConfig &config)
{
    // The configuration is written in full before the set-up operations below read it.
    nLanguageIndex = config.nLanguage;
    TConfigParkinglotInfo &parking = MyConfigInfo.MyConfigParkinglotInfo;
    parking.nParkinglotEXT = config.nParkinglotEXT;
    parking.sParkinglotName = QStringLiteral("Recepção");
    parking.nFirstAlarmDuration = config.nFirstAlarm;
    parking.nSecondAlarmDuration = config.nSecondAlarm;
    for (int i = 0; i < PARKING_CARDS; ++i)
        parking.sParkinglotSpaceName[i] = QStringLiteral("Vaga %1").arg(i + 1);
    MyConfigInfo.MyConfigQueueInfo.sQueues = config.sQueues;
    for (int i = 0; i < QUEUE_CARDS; ++i)
        MyConfigInfo.MyConfigQueueInfo.sQueueSpaceName[i] = QStringLiteral("Fila %1").arg(i + 1);
    QStringList peers;
    for (int i = 0; i < config.nPeers; ++i) {
        const int number = PEER_FIRST + i;
        peers << QString::number(number);
        // The extension's entry in vPeerNames wins. Otherwise the name is sPeerName plus the index
        // counted from 1, or empty when sPeerName is empty. For example, with the defaults the
        // third peer (i = 2) is PEER_FIRST + 2 and is named "User 3".
        MyConfigInfo.MyConfigPeerInfo.sPeerSpaceName.writable(number) =
            config.vPeerNames.value(number, config.sPeerName.isEmpty()
                                                ? QString()
                                                : config.sPeerName + QStringLiteral(" %1").arg(i + 1));
    }
    // The extensions joined by commas; with nPeers 0 the list is empty.
    MyConfigInfo.MyConfigPeerInfo.sPeers = peers.join(QLatin1Char(','));
    MyConfigInfo.sAuthLogin = QStringLiteral("2000");
    MyConfigInfo.sDisplayName = QStringLiteral("Telefonista");
    // A failing ASSERT leaves this function at once, so later set-up operations do not run after
    // an earlier one fails.
    ASSERT_TRUE(PanelSetup::SetParkinglotInfo());
    ASSERT_TRUE(PanelSetup::SetQueueInfo());
    ASSERT_TRUE(PanelSetup::SetPeerInfo());
}

bool RecordingTelephone::Dial(const QString &sNumber)
{
    calls << QStringLiteral("Dial ") + sNumber;
    // With no forward set the command counts as done; otherwise the forward's result is returned.
    return !forward || forward->Dial(sNumber);
}

bool RecordingTelephone::Answer()
{
    calls << QStringLiteral("Answer");
    return !forward || forward->Answer();
}

bool RecordingTelephone::HangUp(TelephonyController::THangUpReason tReason)
{
    // Recorded as the three flags missed, cancelled, rejected ("HangUp 0 1 0").
    calls << QStringLiteral("HangUp %1 %2 %3")
                 .arg(int(tReason == TelephonyController::HANGUP_MISSED))
                 .arg(int(tReason == TelephonyController::HANGUP_CANCELED))
                 .arg(int(tReason == TelephonyController::HANGUP_REJECTED));
    return !forward || forward->HangUp(tReason);
}

bool RecordingTelephone::SendDigit(const QString &sDigit)
{
    calls << QStringLiteral("SendDigit ") + sDigit;
    return !forward || forward->SendDigit(sDigit);
}

bool RecordingTelephone::AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark)
{
    calls << QStringLiteral("Transfer %1 %2").arg(sDest).arg(bIsPark ? "park" : "call");
    if (forward)
        return forward->AttendedOrSwappedTransfer(sDest, bIsPark);
    // Without a forward, transferResult is returned, so a test can make a transfer fail with no
    // engine behind it.
    return transferResult;
}

bool RecordingTelephone::CancelAttendedOrSwappedTransfer()
{
    calls << QStringLiteral("Cancel");
    return !forward || forward->CancelAttendedOrSwappedTransfer();
}

bool RecordingTelephone::SetAutoAnswer(TelephonyController::TAutoAnswerChange tChange)
{
    // Recorded as "SetAutoAnswer 1" when the switch is turned off, else 0.
    calls << QStringLiteral("SetAutoAnswer %1").arg(int(tChange == TelephonyController::AUTOANSWER_OFF));
    return !forward || forward->SetAutoAnswer(tChange);
}

bool RecordingTelephone::SetDoNotDisturb()
{
    calls << QStringLiteral("SetDoNotDisturb");
    return !forward || forward->SetDoNotDisturb();
}

bool RecordingTelephone::SetHold()
{
    calls << QStringLiteral("SetHold");
    return !forward || forward->SetHold();
}

bool RecordingTelephone::SetRec()
{
    calls << QStringLiteral("SetRec");
    return !forward || forward->SetRec();
}

bool RecordingTelephone::SetMute(TAudioRow row)
{
    calls << QStringLiteral("SetMute %1").arg(int(row));
    return !forward || forward->SetMute(row);
}

bool RecordingTelephone::SetVolume(TAudioRow row, int nVolume)
{
    // The row is recorded as its integer value, then the volume, for example "SetVolume 0 80".
    calls << QStringLiteral("SetVolume %1 %2").arg(int(row)).arg(nVolume);
    return !forward || forward->SetVolume(row, nVolume);
}

bool RecordingTelephone::BlockDialPadPanel(bool bBlock)
{
    return !forward || forward->BlockDialPadPanel(bBlock);
}

void WindowTest::SetUp()
{
    ResetWindowRecords();
}

void WindowTest::TearDown()
{
    // The window is destroyed before the records are reset, so it does not see them change under
    // it.
    window.reset();
    ResetWindowRecords();
}

void WindowTest::build(const TPanelConfig &config, int width, int height)
{
    // The panels are configured before the window is built, since the window is built from those
    // records.
    ConfigurePanels(config);
    window = std::make_unique<MainWindow>();
    window->setTelephonyCommands(&telephone);
    // The view is set only when viewIsWindow; otherwise the controller's view is left to whoever
    // creates the controller.
    if (viewIsWindow)
        SetTelephonyView(window.get());
    ASSERT_TRUE(window->SetWindowLanguage());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The resize comes after the window is exposed, and resizeTo processes events so layouts have
    // settled before the test checks them.
    resizeTo(width, height);
}

void WindowTest::resizeTo(int width, int height)
{
    window->resize(width, height);
    QApplication::processEvents();
}
