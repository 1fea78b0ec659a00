// The real engine's media against sipp and the private PulseAudio: sound
// cards by name, recordings holding the far end's audio (armed before the
// call) and both sides (started mid-call), in-band keys from
// another generator, the local player, codec order and settings checks.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "DtmfToneDetector.h"
#include "EngineFixture.h"
#include "MediaTeardownQueue.h"
#include "RtpCapture.h"
#include "SipCallTicker.h"
#include "SipUserAgent.h"
#include "UdpPortProbe.h"
#include "WavFile.h"

namespace {

QString Proxy(const SippPeer &peer) { return QStringLiteral("127.0.0.1:%1").arg(peer.nPort); }

// Share of the signal's energy at one frequency (1 = a pure tone).
double ToneShare(const std::vector<int16_t> &v, size_t nFrom, size_t nCount, double dFrequency)
{
    const double dCoeff = 2 * std::cos(2 * M_PI * dFrequency / 8000.0);
    double s1 = 0, s2 = 0, dEnergy = 0;
    for (size_t i = nFrom; i < nFrom + nCount && i < v.size(); ++i) {
        const double s0 = v[i] + dCoeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        dEnergy += double(v[i]) * v[i];
    }
    if (dEnergy <= 0)
        return 0;
    return (s1 * s1 + s2 * s2 - dCoeff * s1 * s2) / (dEnergy * double(nCount) / 2.0);
}

// Quarter seconds (at 8 kHz) that are loud and nearly all one frequency.
struct TToneQuarters {
    int nTone = 0;
    double dPeakRms = 0;
    QString sProfile;  // "rms/share " per quarter, for a failure's message
};

TToneQuarters FindToneQuarters(const std::vector<int16_t> &v, double dFrequency)
{
    TToneQuarters quarters;
    for (size_t nAt = 0; nAt + 2000 <= v.size(); nAt += 2000) {
        double dSum = 0;
        for (size_t i = nAt; i < nAt + 2000; ++i)
            dSum += double(v[i]) * v[i];
        const double dRms = std::sqrt(dSum / 2000);
        const double dShare = ToneShare(v, nAt, 2000, dFrequency);
        quarters.dPeakRms = std::max(quarters.dPeakRms, dRms);
        quarters.sProfile += QStringLiteral("%1/%2 ").arg(int(dRms)).arg(dShare, 0, 'f', 2);
        if (dRms > 1000 && dShare > 0.8)
            ++quarters.nTone;
    }
    return quarters;
}

// Threads of this process running the calls' ticker.
int CallTickerThreads()
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &sTask : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(sTask + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == SipCallTicker::kThreadName)
            ++n;
    }
    return n;
}

}  // namespace

class SipMedia : public EngineFixture {
protected:
    QTemporaryDir dir;

    bool CallPeer(SippPeer &peer, int nLine = 0)
    {
        if (!peer.StartServer()) {
            ADD_FAILURE() << peer.Report().toStdString();
            return false;
        }
        if (nSipPort == 0 && !Start(Proxy(peer)))
            return false;
        const int nFrom = vEvents.size();
        if (!ua->Connect(nLine, PeerUri(peer), -1, -1)) {
            ADD_FAILURE() << "Connect code " << ua->GetLastErrorCode();
            return false;
        }
        if (!WaitEvent(QStringLiteral("OnSuccessToConnect(%1").arg(nLine), 10000, nFrom)) {
            ADD_FAILURE() << vEvents.join('\n').toStdString() << peer.Report().toStdString();
            return false;
        }
        return true;
    }

    // Sends a key as a tone on the line; True when it came back from the far
    // end's echo and was recognised: the line's audio runs both ways.
    bool KeyComesBack(int nLine, char cKey)
    {
        const int nFrom = vEvents.size();
        const QString sKey = QString(QLatin1Char(cKey));
        if (!ua->DigitDTMF(nLine, sKey)) {
            ADD_FAILURE() << "DigitDTMF code " << ua->GetLastErrorCode();
            return false;
        }
        return WaitEvent(QStringLiteral("OnDTMFDigit(%1, %2)").arg(nLine).arg(sKey), 5000, nFrom);
    }

    // A far end that plays the samples as PCMU during the call, echoing nothing.
    void PlayToUs(SippPeer &peer, const std::vector<int16_t> &vSamples, const QString &sName)
    {
        const QString sCapture = dir.filePath(sName);
        ASSERT_TRUE(WritePcmuCapture(sCapture, vSamples));
        peer.bRtpEcho = false;
        peer.SetStep(QStringLiteral("during_call"), QStringLiteral("play_pcap.xml"));
        peer.SetTemplate(QStringLiteral("pcap"), sCapture);
    }

    // Saves the stopped recording, ends the call and reads the file back:
    // 8 kHz mono, its header fixed to its size.
    void SaveEndAndRead(SippPeer &peer, const QString &sName, TWavAudio &wav, QString &sWav)
    {
        sWav = dir.filePath(sName);
        ASSERT_TRUE(ua->SaveRecordingToWaveFile(0, sWav)) << ua->GetLastErrorCode();
        ASSERT_TRUE(ua->Disconnect(0));
        EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
        wav = ReadWavFile(sWav);
        ASSERT_TRUE(wav.bValid);
        EXPECT_EQ(wav.nSampleRate, 8000);
        EXPECT_EQ(wav.nChannels, 1);
        EXPECT_EQ(qint64(wav.vSamples.size()) * 2 + 44, QFileInfo(sWav).size());  // header fixed
    }
};

TEST_F(SipMedia, SoundCardsListedByNumberAndName)
{
    const int nIn = ua->GetAudioInDevTotal();
    const int nOut = ua->GetAudioOutDevTotal();
    QStringList vIn, vOut;
    for (int i = 0; i < nIn; ++i)
        vIn << ua->GetAudioInDevName(i);
    for (int i = 0; i < nOut; ++i)
        vOut << ua->GetAudioOutDevName(i);
    EXPECT_TRUE(vIn.contains(QStringLiteral("PulseAudio Unknown: Headset_Mic"))) << vIn.join(", ").toStdString();
    EXPECT_TRUE(vOut.contains(QStringLiteral("PulseAudio Unknown: Headset_Speaker"))) << vOut.join(", ").toStdString();
    EXPECT_TRUE(vOut.contains(QStringLiteral("PulseAudio Unknown: Ringer_Speaker")));
    EXPECT_FALSE(vOut.contains(QStringLiteral("PulseAudio Unknown: Headset_Mic")));
    EXPECT_EQ(ua->GetAudioOutDevName(nOut), QString());
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_SPK_UNUSABLE);
    EXPECT_EQ(ua->GetAudioInDevName(-1), QString());
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_MIC_UNUSABLE);
}

//  engine (records line 0)      sipp
//   INVITE ------------------->
//          <------------------- 200 (PCMU)
//          <=================== RTP: 440 Hz tone from a capture file
//   BYE    ------------------->
// The saved WAV holds the tone, not silence, and its header matches its size.
TEST_F(SipMedia, RecordedCallHoldsTheFarEndsAudio)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    ASSERT_NO_FATAL_FAILURE(PlayToUs(peer, SineSamples(440, 1500, 8000), "tone.pcap"));
    ASSERT_TRUE(Start(Proxy(peer)));
    // The test cards loop the speaker into the microphone: keep our side silent
    // so the recording shows the far end alone.
    ASSERT_TRUE(ua->MuteMic(true));
    // Armed before the call: recording starts with the audio.
    ASSERT_TRUE(ua->ResetRecording(0));
    ASSERT_TRUE(ua->StartRecording(0, 2, false));
    EXPECT_TRUE(ua->IsRecording(0));
    ASSERT_TRUE(CallPeer(peer));
    WaitUntil([] { return false; }, 2200);  // the capture lasts 1.5 s
    ASSERT_TRUE(ua->StopRecording(0));
    EXPECT_FALSE(ua->IsRecording(0));
    TWavAudio wav;
    QString sWav;
    ASSERT_NO_FATAL_FAILURE(SaveEndAndRead(peer, QStringLiteral("call.wav"), wav, sWav));
    QFile file(sWav);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.permissions() & QFile::ReadOther);
    // Quarter seconds that are loud and nearly all 440 Hz: the far end's tone.
    const TToneQuarters quarters = FindToneQuarters(wav.vSamples, 440);
    EXPECT_GT(quarters.dPeakRms, 1000) << "recording is silent";
    // The capture lasts six quarters; a loaded machine may spoil some of them.
    EXPECT_GE(quarters.nTone, 2) << "rms/share per quarter second: "
                                 << quarters.sProfile.toStdString();
    // Saving again without a recording fails; a reset forgets the file.
    ASSERT_TRUE(ua->ResetRecording(0));
    EXPECT_FALSE(ua->SaveRecordingToWaveFile(0, sWav));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_RECORDING_INIT);
    EXPECT_FALSE(ua->StartRecording(0, 2, true));  // compressed: not offered
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
}

//  engine (line 0, in-band keys)        sipp
//   INVITE ------------------------------->
//          <------------------------------- 200 (PCMU)
//          <=============================== RTP: 440 Hz for 1 s, then silence
//   (recording started mid-call)
//   RTP: key 5 as a tone ================>
//   BYE    ------------------------------->
// A recording started in a running call holds both sides from then on: the
// far end's tone and the key tone we sent, and nothing from before it began.
TEST_F(SipMedia, RecordingStartedMidCallHoldsBothSidesFromThen)
{
    std::vector<int16_t> vFarEnd = SineSamples(440, 1000, 6000);
    vFarEnd.resize(vFarEnd.size() + 8000 * 2, 0);
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    ASSERT_NO_FATAL_FAILURE(PlayToUs(peer, vFarEnd, "tone-then-silence.pcap"));
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->EnableForceInbandDTMF(0));
    // The test cards loop the speaker into the microphone: our side sends only
    // its key tones, which go out muted.
    ASSERT_TRUE(ua->MuteMic(true));
    ASSERT_TRUE(CallPeer(peer));
    WaitUntil([] { return false; }, 300);
    ASSERT_TRUE(ua->ResetRecording(0));
    QElapsedTimer recording;
    recording.start();
    ASSERT_TRUE(ua->StartRecording(0, 2, false));
    EXPECT_TRUE(ua->IsRecording(0));
    WaitUntil([] { return false; }, 1500);  // the far end's tone is over
    ASSERT_TRUE(ua->DigitDTMF(0, QStringLiteral("5")));
    WaitUntil([] { return false; }, 600);
    ASSERT_TRUE(ua->StopRecording(0));
    const qint64 nRecordingMs = recording.elapsed();
    TWavAudio wav;
    QString sWav;
    ASSERT_NO_FATAL_FAILURE(SaveEndAndRead(peer, QStringLiteral("midcall.wav"), wav, sWav));
    // No more audio than the time it was on (the call's first 300 ms are not in it).
    EXPECT_LE(qint64(wav.vSamples.size()) / 8, nRecordingMs + 100);
    const TToneQuarters quarters = FindToneQuarters(wav.vSamples, 440);
    EXPECT_GE(quarters.nTone, 1) << "the far end's tone is missing; rms/share per quarter second: "
                                 << quarters.sProfile.toStdString();
    DtmfToneDetector detector(8000);
    EXPECT_EQ(detector.Feed(wav.vSamples.data(), wav.vSamples.size()), QStringLiteral("5"))
        << "the key tone we sent is missing";
}

// In-band keys from another generator (a capture of the tones of key 4).
TEST_F(SipMedia, InbandKeyFromCaptureIsRecognised)
{
    const QString sCapture = dir.filePath(QStringLiteral("key4.pcap"));
    ASSERT_TRUE(WritePcmuCapture(sCapture, DtmfSamples('4', 120, 200)));
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.bRtpEcho = false;
    peer.SetStep(QStringLiteral("during_call"), QStringLiteral("play_pcap.xml"));
    peer.SetTemplate(QStringLiteral("pcap"), sCapture);
    ASSERT_TRUE(CallPeer(peer));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnDTMFDigit(0, 4)"))) << vEvents.join('\n').toStdString();
    WaitUntil([] { return false; }, 400);
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_EQ(CountEvents(QStringLiteral("OnDTMFDigit")), 1) << vEvents.join('\n').toStdString();
}

TEST_F(SipMedia, LocalPlayerPlaysOnChosenCardAndTellsTheEnd)
{
    const QString sWav = dir.filePath(QStringLiteral("beep.wav"));
    ASSERT_TRUE(WriteWavFile(sWav, 8000, SineSamples(1000, 300, 6000)));
    int nRinger = -1;
    for (int i = 0; i < ua->GetAudioOutDevTotal(); ++i)
        if (ua->GetAudioOutDevName(i) == QStringLiteral("PulseAudio Unknown: Ringer_Speaker"))
            nRinger = i;
    ASSERT_GE(nRinger, 0);
    ASSERT_TRUE(ua->PlayerSetDevice(nRinger));
    ASSERT_TRUE(ua->PlayerSetVolume(60));
    EXPECT_FALSE(ua->PlayerIsActive());
    ASSERT_TRUE(ua->PlayerPlay(sWav)) << ua->GetLastErrorCode();
    EXPECT_TRUE(ua->PlayerIsActive());
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnPlayerDeactivate"), 5000));
    EXPECT_FALSE(ua->PlayerIsActive());
    // A missing file, a card that does not exist, a volume out of range.
    EXPECT_FALSE(ua->PlayerPlay(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_WAV_READ);
    EXPECT_FALSE(ua->PlayerIsActive());
    EXPECT_FALSE(ua->PlayerSetDevice(99));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_SPK_UNUSABLE);
    EXPECT_FALSE(ua->PlayerSetVolume(101));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
    // Stopped by hand: no end event.
    ASSERT_TRUE(ua->PlayerPlay(sWav));
    ASSERT_TRUE(ua->PlayerStop());
    EXPECT_FALSE(ua->PlayerIsActive());
    WaitUntil([] { return false; }, 500);
    EXPECT_EQ(CountEvents(QStringLiteral("OnPlayerDeactivate")), 1);
}

//  engine                       sipp
//   registered, idle             (no pump, no ticker: an idle console sleeps)
//   INVITE -------------------->  200, RTP     the pump steps the call's audio,
//                                              the calls' ticker runs its graph
//   BYE    -------------------->               the pump stops once the stream is torn down
//   INVITE, BYE at once -------> (another sipp) the next call runs on the same ticker
//   a few seconds later                        the ticker's thread has ended
//   a short sound on the player                the pump runs until the sound's end
TEST_F(SipMedia, PumpRunsOnlyWhileACallOrASoundNeedsIt)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    SippPeer next(QStringLiteral("uas_in_call.xml"));
    ASSERT_TRUE(Start(Proxy(peer)));
    const auto *engine = dynamic_cast<const SipUserAgent *>(ua.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->IsPumping());
    EXPECT_EQ(CallTickerThreads(), 0);
    ASSERT_TRUE(ua->MuteMic(true));  // the test cards loop the speaker into the microphone
    for (int nLine = 0; nLine < 2; ++nLine)
        ASSERT_TRUE(ua->EnableForceInbandDTMF(nLine));
    ASSERT_TRUE(CallPeer(peer));
    EXPECT_TRUE(engine->IsPumping());
    EXPECT_EQ(CallTickerThreads(), 1);
    EXPECT_TRUE(KeyComesBack(0, '4')) << vEvents.join('\n').toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !engine->IsPumping(); }, 5000));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();

    ASSERT_TRUE(CallPeer(next));
    EXPECT_EQ(CallTickerThreads(), 1);
    EXPECT_TRUE(KeyComesBack(0, '6')) << vEvents.join('\n').toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !engine->IsPumping(); }, 5000));
    EXPECT_TRUE(next.Finish()) << next.Report().toStdString();
    EXPECT_TRUE(WaitUntil([] { return CallTickerThreads() == 0; }, 20000))
        << CallTickerThreads() << " ticker threads left";

    const QString sWav = dir.filePath(QStringLiteral("beep.wav"));
    ASSERT_TRUE(WriteWavFile(sWav, 8000, SineSamples(1000, 200, 6000)));
    ASSERT_TRUE(ua->PlayerPlay(sWav)) << ua->GetLastErrorCode();
    EXPECT_TRUE(engine->IsPumping());
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnPlayerDeactivate"), 5000));
    EXPECT_TRUE(WaitUntil([&] { return !engine->IsPumping(); }, 5000));
}

//  engine              sipp A (line 0, echoes RTP)   sipp B (line 1, echoes RTP)
//   INVITE A -------------->  200
//   key 4 as a tone =======>  back to us
//   re-INVITE sendonly ---->  200                 A on hold
//   INVITE B ------------------------------------->  200
//   key 7 on B, key 8 on A:   both come back       one ticker runs both lines
//   BYE B ---------------------------------------->
//   key 9 on A:               comes back           B's teardown left A's audio alone
//   re-INVITE sendrecv ---->  200, then BYE A
//   a few seconds later       no ticker thread is left
TEST_F(SipMedia, TwoLinesAtOnceRunOnOneTicker)
{
    SippPeer a(QStringLiteral("uas_in_call.xml"));
    SippPeer b(QStringLiteral("uas_in_call.xml"));
    a.SetStep(QStringLiteral("during_call"), QStringLiteral("hold_unhold.xml"));
    b.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(a.StartServer()) << a.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(a)));
    ASSERT_TRUE(ua->MuteMic(true));  // the test cards loop the speaker into the microphone
    for (int nLine = 0; nLine < 2; ++nLine)
        ASSERT_TRUE(ua->EnableForceInbandDTMF(nLine));
    ASSERT_TRUE(ua->Connect(0, PeerUri(a), -1, -1)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0"))) << a.Report().toStdString();
    EXPECT_TRUE(KeyComesBack(0, '4')) << vEvents.join('\n').toStdString();
    ASSERT_TRUE(ua->HoldLine(0));
    ASSERT_TRUE(WaitUntil([&] { return a.Messages().count(QStringLiteral("ACK sip:")) >= 2; }))
        << a.Report().toStdString();

    ASSERT_TRUE(CallPeer(b, 1));
    EXPECT_EQ(CallTickerThreads(), 1);
    EXPECT_TRUE(KeyComesBack(1, '7')) << vEvents.join('\n').toStdString();
    EXPECT_TRUE(KeyComesBack(0, '8')) << vEvents.join('\n').toStdString();

    ASSERT_TRUE(ua->Disconnect(1));
    EXPECT_TRUE(b.Finish()) << b.Report().toStdString();
    EXPECT_TRUE(KeyComesBack(0, '9')) << vEvents.join('\n').toStdString();
    EXPECT_EQ(CallTickerThreads(), 1);
    ASSERT_TRUE(ua->UnHoldLine(0));
    ASSERT_TRUE(WaitUntil([&] { return a.Messages().count(QStringLiteral("ACK sip:")) >= 3; }))
        << a.Report().toStdString();
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(a.Finish()) << a.Report().toStdString();
    EXPECT_TRUE(WaitUntil([] { return CallTickerThreads() == 0; }, 20000))
        << CallTickerThreads() << " ticker threads left";
    EXPECT_EQ(CountEvents(QStringLiteral("OnDisconnectCall")), 0);
}

// The teardown worker runs jobs one at a time in the order posted, tells
// each ticket's end, and runs what is still queued before it ends.
TEST(MediaTeardown, JobsRunInOrderAndTicketsTellTheirEnd)
{
    std::vector<int> vRan;
    std::mutex ranLock;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    {
        MediaTeardownQueue queue;
        EXPECT_FALSE(queue.IsBusy());
        const auto nFirst = queue.Post([&] {
            gate.wait();
            std::lock_guard<std::mutex> guard(ranLock);
            vRan.push_back(1);
        });
        const auto nSecond = queue.Post([&] {
            std::lock_guard<std::mutex> guard(ranLock);
            vRan.push_back(2);
        });
        EXPECT_TRUE(queue.IsBusy());
        EXPECT_FALSE(queue.IsDone(nFirst));
        EXPECT_FALSE(queue.IsDone(nSecond));
        release.set_value();
        queue.WaitFor(nFirst);
        EXPECT_TRUE(queue.IsDone(nFirst));
        queue.WaitForAll();
        EXPECT_TRUE(queue.IsDone(nSecond));
        EXPECT_FALSE(queue.IsBusy());
        queue.Post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard<std::mutex> guard(ranLock);
            vRan.push_back(3);
        });
    }  // ended with a job queued: it still runs
    EXPECT_EQ(vRan, (std::vector<int>{1, 2, 3}));
}

//  engine                                  sipp A (line 0)  sipp B (line 1)  sipp C (line 0)
//   INVITE A, INVITE B ------------------>  200, RTP        200, RTP
//   (the player sounds on the calls' card, line 0 records)
//   BYE A, BYE B ------------------------>
//   at once: recording armed,
//   INVITE C --------------------------------------------------------->  200, RTP
//   BYE C -------------------------------------------------------------->
//   at once: the beep of a hang-up
// Both ended streams are torn down while the sound goes on and the next call
// starts on the same line, port and card: it connects and its audio runs
// (its recording fills). The beep started while the last call is torn down
// plays to its end, and nothing is left behind.
TEST_F(SipMedia, CallStartedAtOnceAfterHangingUpWhileSoundsPlayAndRecord)
{
    const QString sLong = dir.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(WriteWavFile(sLong, 8000, SineSamples(800, 5000, 6000)));
    const QString sBeep = dir.filePath(QStringLiteral("beep.wav"));
    ASSERT_TRUE(WriteWavFile(sBeep, 8000, SineSamples(1000, 300, 6000)));
    SippPeer peerA(QStringLiteral("uas_in_call.xml"));
    SippPeer peerB(QStringLiteral("uas_in_call.xml"));
    SippPeer peerC(QStringLiteral("uas_in_call.xml"));
    ASSERT_TRUE(peerA.StartServer()) << peerA.Report().toStdString();
    ASSERT_TRUE(peerB.StartServer()) << peerB.Report().toStdString();
    ASSERT_TRUE(peerC.StartServer()) << peerC.Report().toStdString();
    ASSERT_TRUE(Start(Proxy(peerA)));
    int nSpeaker = -1, nMic = -1;
    for (int i = 0; i < ua->GetAudioOutDevTotal(); ++i)
        if (ua->GetAudioOutDevName(i) == QStringLiteral("PulseAudio Unknown: Headset_Speaker"))
            nSpeaker = i;
    for (int i = 0; i < ua->GetAudioInDevTotal(); ++i)
        if (ua->GetAudioInDevName(i) == QStringLiteral("PulseAudio Unknown: Headset_Mic"))
            nMic = i;
    ASSERT_GE(nSpeaker, 0);
    ASSERT_GE(nMic, 0);
    ASSERT_TRUE(ua->PlayerSetDevice(nSpeaker));

    ASSERT_TRUE(ua->ResetRecording(0));
    ASSERT_TRUE(ua->StartRecording(0, 2, false));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peerA), nMic, nSpeaker));
    ASSERT_TRUE(ua->Connect(1, PeerUri(peerB), nMic, nSpeaker));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0")));
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(1")));
    ASSERT_TRUE(ua->PlayerPlay(sLong)) << ua->GetLastErrorCode();
    WaitUntil([] { return false; }, 300);

    ASSERT_TRUE(ua->Disconnect(0));
    ASSERT_TRUE(ua->Disconnect(1));
    const int nFrom = vEvents.size();
    ASSERT_TRUE(ua->ResetRecording(0));
    ASSERT_TRUE(ua->StartRecording(0, 2, false));
    ASSERT_TRUE(ua->Connect(0, PeerUri(peerC), nMic, nSpeaker)) << ua->GetLastErrorCode();
    ASSERT_TRUE(WaitEvent(QStringLiteral("OnSuccessToConnect(0"), 10000, nFrom))
        << vEvents.join('\n').toStdString() << peerC.Report().toStdString();
    EXPECT_TRUE(ua->PlayerIsActive());
    EXPECT_TRUE(peerA.Finish()) << peerA.Report().toStdString();
    EXPECT_TRUE(peerB.Finish()) << peerB.Report().toStdString();
    WaitUntil([] { return false; }, 600);
    ASSERT_TRUE(ua->StopRecording(0));
    const QString sWav = dir.filePath(QStringLiteral("next.wav"));
    ASSERT_TRUE(ua->SaveRecordingToWaveFile(0, sWav)) << ua->GetLastErrorCode();
    ASSERT_TRUE(ua->PlayerStop());
    ASSERT_TRUE(WaitUntil([this] { return !ua->PlayerIsActive(); }, 1000));

    const int nBeepFrom = vEvents.size();
    ASSERT_TRUE(ua->Disconnect(0));
    ASSERT_TRUE(ua->PlayerPlay(sBeep)) << ua->GetLastErrorCode();
    EXPECT_TRUE(ua->PlayerIsActive());
    EXPECT_TRUE(WaitEvent(QStringLiteral("OnPlayerDeactivate"), 5000, nBeepFrom))
        << vEvents.join('\n').toStdString();
    EXPECT_FALSE(ua->PlayerIsActive());
    EXPECT_TRUE(peerC.Finish()) << peerC.Report().toStdString();

    const TWavAudio wav = ReadWavFile(sWav);
    ASSERT_TRUE(wav.bValid);
    // 0.6 s of a running call; a loaded machine may lose some of it.
    EXPECT_GT(wav.vSamples.size(), size_t(8000 / 5));
    // The ports are held again for the next calls once the teardowns are done.
    for (const int nPort : vRtpPort)
        EXPECT_TRUE(
            WaitUntil([&] { return !CanBindUdp(QStringLiteral("127.0.0.1"), nPort); }, 2000))
            << "RTP port " << nPort << " not held again";
}

// The selected codecs are offered in the order chosen; processing, QoS and
// volume settings accept their ranges and refuse the rest.
TEST_F(SipMedia, CodecOrderAndSettings)
{
    SippPeer peer(QStringLiteral("uas_in_call.xml"));
    peer.SetTemplate(QStringLiteral("during_call"), QString());
    ASSERT_TRUE(Start(Proxy(peer)));
    ASSERT_TRUE(ua->DeselectAllVoiceCodec());
    for (int nCodec : {SIPUA_CODEC_G729, SIPUA_CODEC_G711ULAW, SIPUA_CODEC_GSM610, SIPUA_CODEC_G711ALAW})
        ASSERT_TRUE(ua->SelectVoiceCodec(nCodec)) << nCodec;
    EXPECT_FALSE(ua->SelectVoiceCodec(SIPUA_CODEC_ILBC));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_CODEC_NOT_SUPPORTED);
    EXPECT_FALSE(ua->SelectVoiceCodec(5));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
    EXPECT_TRUE(ua->EnableEchoNoiseCancellation());
    EXPECT_TRUE(ua->EnableAGC(8000));
    EXPECT_TRUE(ua->EnableMicBoost());
    EXPECT_TRUE(ua->ActivateQosSIP(5));
    EXPECT_TRUE(ua->ActivateQosRTP(0, 5));
    EXPECT_FALSE(ua->ActivateQosRTP(0, 6));
    EXPECT_EQ(ua->GetLastErrorCode(), SIPUA_INVALID_VALUE);
    EXPECT_TRUE(ua->SetMicVolume(5));
    EXPECT_TRUE(ua->SetSpkVolume(255));
    EXPECT_FALSE(ua->SetSpkVolume(256));
    EXPECT_TRUE(ua->SetDTMFVolume(250));
    EXPECT_TRUE(ua->MuteMic(true));
    EXPECT_TRUE(ua->MuteSpk(true));
    ASSERT_TRUE(CallPeer(peer));
    EXPECT_TRUE(ua->MuteMic(false));
    EXPECT_TRUE(ua->MuteSpk(false));
    EXPECT_TRUE(ua->DisableEchoNoiseCancellation());
    EXPECT_TRUE(ua->DisableAGC());
    EXPECT_TRUE(ua->DisableMicBoost());
    EXPECT_TRUE(ua->DeactivateQosSIP());
    EXPECT_TRUE(ua->DeactivateQosRTP(0));
    ASSERT_TRUE(ua->Disconnect(0));
    EXPECT_TRUE(peer.Finish()) << peer.Report().toStdString();
    EXPECT_TRUE(peer.Messages().contains(QStringLiteral("m=audio %1 RTP/AVP 18 0 3 8 101").arg(vRtpPort[0])))
        << peer.Messages().toStdString();
}
