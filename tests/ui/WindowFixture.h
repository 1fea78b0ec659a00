// Shared set-up of the window tests: configured panels, a real main window
// at a chosen size, a telephone that records what the cards ask of it.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "MainWindow.h"
#include "Records.h"
#include "TelephonyCommands.h"

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct TPanelConfig {
    int nParkinglotEXT = 700;
    int nFirstAlarm = 30;
    int nSecondAlarm = 45;
    QString sQueues = QStringLiteral("10001,10002,10003");
    int nPeers = 12;                             // extensions 20001.. in order
    QString sPeerName = QStringLiteral("User");  // names "<sPeerName> <n>"
    QMap<int, QString> vPeerNames;               // by extension, over those names
    int nLanguage = 0;
};

// Records back to their start values (the parts the window uses).
void ResetWindowRecords();
// Configuration of the three panels, then the real set-up operations.
void ConfigurePanels(const TPanelConfig &config);

// The caller in slot of a queue card with its row in sight: the card's list
// is scrolled (as the operator would) until the caller has a row, since rows
// exist only for the callers in sight. The record has no row when the
// caller is not waiting.
TTelephonyQueueCallersInfo &CallerInSight(TTelephonyQueueSpaceInfo &queue, int slot);

// Records what the window asks of the telephone ("Dial 903", "HangUp 0 1 0",
// "SendDigit 5", "SetMute 0", ...) and hands it on to forward when set.
class RecordingTelephone : public TelephonyCommands
{
public:
    bool Dial(const QString &sNumber) override;
    bool Answer() override;
    bool HangUp(TelephonyController::THangUpReason tReason) override;
    bool SendDigit(const QString &sDigit) override;
    bool AttendedOrSwappedTransfer(const QString &sDest, bool bIsPark) override;
    bool CancelAttendedOrSwappedTransfer() override;
    bool SetAutoAnswer(TelephonyController::TAutoAnswerChange tChange) override;
    bool SetDoNotDisturb() override;
    bool SetHold() override;
    bool SetRec() override;
    bool SetMute(TAudioRow row) override;
    bool SetVolume(TAudioRow row, int nVolume) override;
    // Not recorded: the window calls it while it is set up.
    bool BlockDialPadPanel(bool bBlock) override;
    QStringList calls;
    bool transferResult = true;
    TelephonyCommands *forward = nullptr;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Configures, builds and shows the window at a size.
    void build(const TPanelConfig &config = TPanelConfig(), int width = 1024, int height = 708);
    void resizeTo(int width, int height);
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    std::unique_ptr<MainWindow> window;
    RecordingTelephone telephone;
    // The window is the telephony controller's view from its creation on
    // (as at start-up), not only once the controller is created.
    bool viewIsWindow = false;
};
