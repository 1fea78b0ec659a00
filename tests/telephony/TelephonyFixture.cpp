// The telephony test fixture.
#include "TelephonyFixture.h"

#include "LocalSounds.h"
#include "Log.h"
#include "TelephonyTestRecords.h"
#include "TestAccount.h"
#include "TelephonyTimers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

void TelephonyTest::SetUp()
{
    // A fatal failure here skips the test body before any record is reset.
    ASSERT_TRUE(appDir.isValid());
    ResetTelephonyRecordsForTest(appDir.path());
    SetDefaultConfiguration();

    // The four local sounds exist in the program's Lib folder.
    QDir().mkpath(appDir.path() + QStringLiteral("/Lib"));
    // The files hold only the four bytes "RIFF"; Played later matches calls by their /Lib/ path.
    for (const char *name : {"RingIn.wav", "RingOut.wav", "DTMF.wav", "Beep.wav"}) {
        QFile file(appDir.path() + QStringLiteral("/Lib/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }

    // These names match the test account's devices: Headset_Mic is input 0, Headset_Speaker is
    // output 0 and Ringer_Speaker is output 1.
    engine.vInDevices = QStringList{QStringLiteral("Headset_Mic")};
    engine.vOutDevices = QStringList{QStringLiteral("Headset_Speaker"), QStringLiteral("Ringer_Speaker")};

    TTelephonyHooks hooks;
    // Pause only counts into nPauses, and Now returns the fixture's own clock, which
    // OneSecondTicks and MainTimerTicks move forward.
    hooks.Pause = [this](int, bool) { ++nPauses; };
    hooks.Now = [this] { return now; };
    SetTelephonyHooks(hooks);
    SetMessagePresenter(&presenter);
}

void TelephonyTest::TearDown()
{
    // Runs while the fake hooks and presenter are still installed; they are removed only
    // afterwards.
    TelephonyController::Destroy();
    if (bLogging)
        StopLogging();
    SetTelephonyHooks({});
    SetMessagePresenter(nullptr);
    MyAppInfo.bIsRunning = true;
}

void TelephonyTest::SetDefaultConfiguration()
{
    // The whole configuration is replaced, then the account and the extra fields are written on
    // top.
    MyConfigInfo = TConfigInfo();
    TConfigInfo &cfg = MyConfigInfo;
    WriteTestAccount(cfg);
    cfg.sSIPProxy2 = QStringLiteral("backup.test");
    cfg.nRegisterToProxyTime = 300;
    cfg.nSIPPort = 5060;
    cfg.nRTPPort = 10000;
    cfg.sRingFileNameIn = QStringLiteral("RingIn.wav");
    cfg.sRingFileNameOut = QStringLiteral("RingOut.wav");
    cfg.sDTMFFileName = QStringLiteral("DTMF.wav");
    cfg.sBeepFileName = QStringLiteral("Beep.wav");
    cfg.nLogVerbose = 99;
    cfg.bLogSIPAct = true;
    MyAppControl.MyTelephonyInfo.nMicVol = 5;
    MyAppControl.MyTelephonyInfo.nSpkVol = 5;
    MyAppControl.MyTelephonyInfo.nDTMFVol = 5;
    MyAppControl.MyTelephonyInfo.nRingVol = 5;
}

void TelephonyTest::CreateController(bool bRegister)
{
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    // The Resets that follow wipe the start-up and registration calls, so a test's vCalls begin
    // empty; engine line state survives Reset.
    if (bRegister)
        engine.OnSuccessToRegister();
    engine.Reset();
    view.Reset();
    presenter.vBoxes.clear();
}

void TelephonyTest::IncomingCall(const QString &sNumber, const QString &sCallId)
{
    engine.OnIncomingCall(sCallId, QStringLiteral("Caller ") + sNumber, sNumber,
                          QStringLiteral("sip:") + sNumber + QStringLiteral("@pbx.test:5060"),
                          QStringLiteral("sip:2001@pbx.test"));
}

void TelephonyTest::Connected(int nLine)
{
    engine.OnSuccessToConnect(nLine, QStringLiteral("127.0.0.1"), 40000);
}

void TelephonyTest::Disconnected(int nLine)
{
    // Busy is cleared before the event, so a controller asking IsLineBusy while handling it sees
    // the line free; RequestFailure and GeneralFailure do the same.
    engine.vLineBusy[nLine] = false;
    engine.OnDisconnectCall(nLine);
}

void TelephonyTest::Provisional(int nCode, int nLine)
{
    engine.OnProvisionalResponse(nLine, nCode, QStringLiteral("Progress"));
}

void TelephonyTest::RequestFailure(int nCode, int nLine)
{
    engine.vLineBusy[nLine] = false;
    engine.OnRequestFailureResponse(nLine, nCode, QStringLiteral("Failure"));
}

void TelephonyTest::GeneralFailure(int nCode, int nLine)
{
    engine.vLineBusy[nLine] = false;
    engine.OnGeneralFailureResponse(nLine, nCode, QStringLiteral("Failure"));
}

void TelephonyTest::OneSecondTicks(int nTicks)
{
    for (int i = 0; i < nTicks; ++i) {
        // Each second moves the clock, runs the one-second tick, then ends any playback at once,
        // so a play lasts at most one tick.
        now = now.addSecs(1);
        TelephonyTimers::OneSecondTick();
        PlaybackEnds();
    }
}

void TelephonyTest::PlaybackEnds()
{
    if (!engine.bPlayerActive)
        return;
    // The flag is cleared before OnPlayerDeactivate is raised, so PlayerIsActive without a preset
    // already answers false inside the handler.
    engine.bPlayerActive = false;
    engine.OnPlayerDeactivate();
}

int TelephonyTest::Played(const QString &sFileName) const
{
    int n = 0;
    // Counts PlayerPlay entries whose argument ends in /Lib/<name>, e.g.
    // "PlayerPlay(/tmp/x/Lib/RingIn.wav)" counts for "RingIn.wav".
    for (const QString &call : engine.vCalls)
        n += (call.startsWith(QStringLiteral("PlayerPlay(")) &&
              call.endsWith(QStringLiteral("/Lib/") + sFileName + QLatin1Char(')')))
                 ? 1
                 : 0;
    return n;
}

void TelephonyTest::MainTimerTicks(int nTicks)
{
    for (int i = 0; i < nTicks; ++i) {
        // Each main timer tick advances the clock by five seconds.
        now = now.addSecs(5);
        TelephonyTimers::MainTimerTick();
    }
}

void TelephonyTest::CallUp(const QString &sNumber)
{
    ASSERT_TRUE(TelephonyController::Dial(sNumber));
    ASSERT_EQ(State(), STATE_DIALING);
    Provisional(180);
    Connected(0);
    ASSERT_EQ(State(), STATE_INCALL);
}

QStringList TelephonyTest::MessageCodes() const
{
    QStringList codes;
    // A box such as "2|0412 - text" gives "0412"; a box not in that form is kept whole.
    static const QRegularExpression code(QStringLiteral("^\\d\\|(\\d{4}) - "));
    for (const QString &box : presenter.vBoxes) {
        const QRegularExpressionMatch match = code.match(box);
        codes << (match.hasMatch() ? match.captured(1) : box);
    }
    return codes;
}

void TelephonyTest::StartCapturingLogs()
{
    MyConfigInfo.nLogVerbose = 99;
    MyConfigInfo.bLogSIPAct = true;
    ASSERT_TRUE(StartLogging());
    bLogging = true;
}

QString TelephonyTest::LogText(const QString &sPrefix)
{
    // EXPECT rather than ASSERT: a log that doesn't settle within 10 s is reported, but whatever
    // was written is still returned, every <sPrefix>*.log read as Latin-1 and joined.
    EXPECT_TRUE(WaitLogIdle(10000));
    QString text;
    const QDir dir(appDir.path() + QStringLiteral("/Log"));
    for (const QString &name : dir.entryList({sPrefix + QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLatin1(file.readAll());
    }
    return text;
}
