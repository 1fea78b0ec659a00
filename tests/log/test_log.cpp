// The log line and file format, the channel rules, full queues and day rollover.
#include "AppMessage.h"
#include "Log.h"
#include "LogTestHooks.h"
#include "Records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// Tests the logging module end to end. Each test starts the writers on a fresh temporary folder
// with a fixed clock, writes through WriteLog, waits for the queues to drain, and then reads back
// the per-kind files and the GENERAL file byte for byte. RecordingPresenter stands in for the UI.
// It captures the full-queue boxes, whether they ran on the application thread and how deeply they
// nested. Pausing a channel lets a test fill its queue or hold a line across midnight. TearDown
// unpauses every channel and clears the clock and presenter, so no state leaks into the next test.
const QDateTime kMorning(QDate(2020, 4, 24), QTime(9, 5, 3));

// Records the plain boxes and how deeply they were nested.
class RecordingPresenter : public IMessagePresenter {
public:
    // The two dialog kinds answer at once with fixed values; these tests look only at the plain
    // boxes.
    int showMessageBox(int, const QString &, const QString &) override { return ID_OK; }
    int showChoiceDialog(const QString &, const QString &, const QStringList &) override
    {
        return 0;
    }
    void showPlainBox(const QString &text) override
    {
        boxes << text;
        // This flag latches: once any box arrives off the application thread it stays false for
        // the rest of the test.
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        // The depth counts boxes open at once. A box shown from inside whileShowing would raise
        // maxDepth to 2.
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (whileShowing)
            whileShowing();
        --depth;
    }

    QStringList boxes;
    bool onUiThread = true;
    int depth = 0;
    int maxDepth = 0;
    // This optional hook runs while a box is up, so a test can make reports and events arrive
    // during it.
    std::function<void()> whileShowing;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("NUOCONSOLE_NONINTERACTIVE");
        ASSERT_TRUE(m_dir.isValid());
        // The logs go under this path plus "Log", so the temporary folder keeps each test's files
        // apart.
        MyAppInfo.sAppFilePath = m_dir.path() + "/";
        MyAppInfo.bIsRunning = true;
        // A verbosity of 99 lets every level through the filter on kinds 1-4. With the four
        // switches off, kinds 5-8 stay out unless a test turns one on.
        MyConfigInfo.nLogVerbose = 99;
        MyConfigInfo.bLogIntegratorAct = false;
        MyConfigInfo.bLogNavigateAct = false;
        MyConfigInfo.bLogDTMFAct = false;
        MyConfigInfo.bLogSIPAct = false;
        // The fixed clock makes every stamp [09:05:03] and every file suffix the same, so expected
        // lines can be written literally.
        SetLogTimeForTests(kMorning);
        SetMessagePresenter(&m_presenter);
        // LogFullQueueCount keeps counting across tests, so the fixture notes its value here and
        // fullReports counts only this test's reports.
        m_fullBefore = LogFullQueueCount();
        ASSERT_TRUE(StartLogging());
    }

    void TearDown() override
    {
        StopLogging();
        for (int channel = 0; channel < LOG_CHANNELS; ++channel)
            PauseLogChannelForTests(channel, false);
        MyAppInfo.bIsRunning = true;
        SetLogTimeForTests(QDateTime());
        SetMessagePresenter(nullptr);
    }

    QString logDir() const { return m_dir.path() + "/Log"; }

    // A missing file reads as an empty array, so an absent log compares equal to an empty
    // expectation.
    QByteArray readLog(const QString &prefix, const QString &date = "2020-04-24") const
    {
        QFile file(logDir() + "/" + prefix + date + ".log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QList<QByteArray> logLines(const QString &prefix) const
    {
        // Splitting on LF leaves an empty piece after the final CRLF, which is dropped, and each
        // line then loses its CR. For example, "a\r\nb\r\n" gives ["a\r","b\r",""] and then
        // ["a","b"].
        QList<QByteArray> lines = readLog(prefix).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray &line : lines)
            line.chop(1);  // the CR
        return lines;
    }

    QStringList logFiles() const
    {
        return QDir(logDir()).entryList(QDir::Files, QDir::Name);
    }

    // The drain fails the test if the writers are not idle within ten seconds.
    void drain() { ASSERT_TRUE(WaitLogIdle(10000)); }

    int fullReports() const { return LogFullQueueCount() - m_fullBefore; }

    QTemporaryDir m_dir;
    RecordingPresenter m_presenter;
    int m_fullBefore = 0;
};

TEST_F(LogTest, LinesCarryTimeLabelAndThreeDigitLevel)
{
    struct Case {
        int level;
        const char *expected;
    };
    // Levels 0-3 have names and 99 is INTENSIVE. The unnamed level 5 prints as VERBOSE with its
    // own number, padded to three digits.
    const Case cases[] = {
        {LOG_ERROR, "[09:05:03] ERROR[000] TValidate.Create: Set Default Language to BR."},
        {LOG_WARNING, "[09:05:03] WARNING[001] TValidate.Create: Set Default Language to BR."},
        {LOG_NOTICE, "[09:05:03] NOTICE[002] TValidate.Create: Set Default Language to BR."},
        {LOG_VERBOSE, "[09:05:03] VERBOSE[003] TValidate.Create: Set Default Language to BR."},
        {LOG_INTENSIVE, "[09:05:03] INTENSIVE[099] TValidate.Create: Set Default Language to BR."},
        {5, "[09:05:03] VERBOSE[005] TValidate.Create: Set Default Language to BR."},
    };
    QByteArray expected;
    for (const Case &c : cases) {
        WriteLog("TValidate.Create", LOG_APP, "Set Default Language to BR.", c.level);
        expected += QByteArray(c.expected) + "\r\n";
    }
    drain();
    // Exact bytes: CR LF after every line, no byte-order mark.
    EXPECT_EQ(readLog("APP_"), expected);
    // Every APP line is written to GENERAL as well, in the same order.
    EXPECT_EQ(readLog("GENERAL_"), expected);
    EXPECT_EQ(logFiles(), QStringList({"APP_2020-04-24.log", "GENERAL_2020-04-24.log"}));
}

TEST_F(LogTest, WriterNormalisesBlanksAndWritesWindows1252)
{
    WriteLog("T.Tabs", LOG_APP, " a\tb   c \t d ", LOG_ERROR);
    WriteLog("T.Text", LOG_APP, QString::fromUtf8("Não € ok"), LOG_ERROR);
    drain();
    // Tabs and runs of blanks shrink to one blank while the leading and trailing blanks stay. ã
    // and € each become a single Windows-1252 byte.
    EXPECT_EQ(readLog("APP_"), QByteArray("[09:05:03] ERROR[000] T.Tabs: a b c d \r\n"
                                          "[09:05:03] ERROR[000] T.Text: N\xE3o \x80 ok\r\n"));
}

TEST(NormalizeLogText, TabsAndRunsOfBlanksBecomeOneBlank)
{
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {" lead and trail ", " lead and trail "},
        {"a\tb", "a b"},
        {"a\t\tb", "a b"},
        {"a \t  b", "a b"},
        {"a     b", "a b"},
        {"\t", " "},
        {"\tlead", " lead"},
        {"trail  ", "trail "},
        {"x \t", "x "},
        {"a b  c\td", "a b c d"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NormalizeLogText(in), out) << in.toStdString();
}

TEST_F(LogTest, LevelFilterAppliesToKindsOneToFourOnBothChannels)
{
    // With verbosity 1, only ERROR (0) and WARNING (1) pass, so the VERBOSE and NOTICE lines are
    // dropped. Kinds 0 and 9 produce no file and no GENERAL line.
    MyConfigInfo.nLogVerbose = 1;
    WriteLog("T.Filter", LOG_VALIDATE, "verbose", LOG_VERBOSE);
    WriteLog("T.Filter", LOG_VALIDATE, "warning", LOG_WARNING);
    WriteLog("T.Filter", LOG_DATATALK, "notice", LOG_NOTICE);
    WriteLog("T.Filter", LOG_HELPERSQL, "error", LOG_ERROR);
    WriteLog("T.Filter", 0, "kind zero", LOG_ERROR);
    WriteLog("T.Filter", 9, "kind nine", LOG_ERROR);
    drain();
    EXPECT_EQ(logLines("VALIDATE_"),
              QList<QByteArray>({"[09:05:03] WARNING[001] T.Filter: warning"}));
    EXPECT_EQ(logLines("HELPERSQL_"),
              QList<QByteArray>({"[09:05:03] ERROR[000] T.Filter: error"}));
    EXPECT_EQ(logLines("GENERAL_"), QList<QByteArray>({"[09:05:03] WARNING[001] T.Filter: warning",
                                                       "[09:05:03] ERROR[000] T.Filter: error"}));
    EXPECT_EQ(logFiles(), QStringList({"GENERAL_2020-04-24.log", "HELPERSQL_2020-04-24.log",
                                       "VALIDATE_2020-04-24.log"}));
}

TEST_F(LogTest, KindsFiveToEightFollowTheSwitches)
{
    // All switches off: nothing at all, whatever the level.
    MyConfigInfo.nLogVerbose = 0;
    // Verbosity 0 shows that kinds 5-8 are gated by their switches, not by the level filter.
    WriteLog("TVax.Event", LOG_SIP, "off", LOG_ERROR);
    drain();
    EXPECT_TRUE(logFiles().isEmpty());

    // One switch on: every kind 5-8 reaches GENERAL, only DTMF its own file;
    // no level filter.
    MyConfigInfo.bLogDTMFAct = true;
    WriteLog("TVax.Event", LOG_SIP, "sip", LOG_INTENSIVE);
    WriteLog("TVax.Event", LOG_DTMF, "dtmf", LOG_VERBOSE);
    drain();
    EXPECT_EQ(logLines("GENERAL_"), QList<QByteArray>({"[09:05:03] INTENSIVE[099] TVax.Event: sip",
                                                       "[09:05:03] VERBOSE[003] TVax.Event: dtmf"}));
    EXPECT_EQ(logLines("DTMF_"), QList<QByteArray>({"[09:05:03] VERBOSE[003] TVax.Event: dtmf"}));
    EXPECT_EQ(logFiles(), QStringList({"DTMF_2020-04-24.log", "GENERAL_2020-04-24.log"}));
}

TEST_F(LogTest, GetLogDirectoryNamesAndLogsTheFolder)
{
    MyConfigInfo.nLogVerbose = 3;
    EXPECT_EQ(GetLogDirectory(), MyAppInfo.sAppFilePath + "Log");
    drain();
    EXPECT_EQ(logLines("VALIDATE_"),
              QList<QByteArray>({"[09:05:03] VERBOSE[003] TValidate.GetLogDirectory: Returning Log "
                                 "Directory: " +
                                 logDir().toUtf8()}));
}

TEST_F(LogTest, LineQueuedBeforeMidnightGoesToTheNextDaysFile)
{
    SetLogTimeForTests(QDateTime(QDate(2020, 4, 24), QTime(23, 59, 58)));
    WriteLog("T.Day", LOG_APP, "before", LOG_ERROR);
    drain();  // the writer now holds the 24th's file open

    // APP is paused so that the 23:59:59 line is still queued when the clock passes midnight. It
    // lands in the next day's file but keeps the stamp it was queued with.
    PauseLogChannelForTests(LOG_APP, true);
    SetLogTimeForTests(QDateTime(QDate(2020, 4, 24), QTime(23, 59, 59)));
    WriteLog("T.Day", LOG_APP, "queued", LOG_ERROR);
    drain();
    SetLogTimeForTests(QDateTime(QDate(2020, 4, 25), QTime(0, 0, 1)));
    PauseLogChannelForTests(LOG_APP, false);
    drain();

    EXPECT_EQ(readLog("APP_", "2020-04-24"), "[23:59:58] ERROR[000] T.Day: before\r\n");
    EXPECT_EQ(readLog("APP_", "2020-04-25"), "[23:59:59] ERROR[000] T.Day: queued\r\n");
}

TEST_F(LogTest, FullAppQueueStoresOnGeneralThenShowsTheBox)
{
    // 17 lines written first move both indexes to 17, as in a running console.
    for (int i = 0; i < 17; ++i)
        WriteLog("T.Fill", LOG_APP, QString("warm %1").arg(i), LOG_ERROR);
    drain();
    // After warming, FIFO_SLOTS - 1 lines fill the paused queue, and the next one is the overflow.
    PauseLogChannelForTests(LOG_APP, true);
    for (int i = 0; i < FIFO_SLOTS - 1; ++i)
        WriteLog("T.Fill", LOG_APP, QString("line %1").arg(i), LOG_ERROR);
    EXPECT_EQ(fullReports(), 0);
    WriteLog("T.Fill", LOG_APP, "one too many", LOG_ERROR);
    EXPECT_EQ(fullReports(), 1);
    QCoreApplication::processEvents();
    // The box names the channel and the queue index, 17 after the warm-up lines.
    EXPECT_EQ(m_presenter.boxes, QStringList({"FIFO FULL (LOG_TYPE_APP) - 17"}));

    PauseLogChannelForTests(LOG_APP, false);
    drain();
    const QList<QByteArray> app = logLines("APP_");
    const QList<QByteArray> general = logLines("GENERAL_");
    // Both files hold the 17 warm lines and the 499 queued lines. The overflowing line went only
    // to GENERAL, hence one more there.
    ASSERT_EQ(app.size(), 17 + 499);
    ASSERT_EQ(general.size(), 17 + 499 + 1);
    EXPECT_EQ(app.last(), "[09:05:03] ERROR[000] T.Fill: line 498");
    EXPECT_EQ(general.last(), "[09:05:03] ERROR[000] T.Fill: one too many");
}

TEST_F(LogTest, FullGeneralQueueStoresNowhereAndShowsTheBoxOnTheUiThread)
{
    PauseLogChannelForTests(LOG_CHANNEL_GENERAL, true);
    for (int i = 0; i < FIFO_SLOTS - 1; ++i)
        WriteLog("T.Fill", LOG_APP, QString("line %1").arg(i), LOG_ERROR);
    // The overflow is written from another thread. Its box must wait for the application thread's
    // event loop rather than show on the writer.
    std::thread worker([] { WriteLog("T.Fill", LOG_APP, "one too many", LOG_ERROR); });
    worker.join();
    EXPECT_TRUE(m_presenter.boxes.isEmpty());  // not shown on the worker
    QCoreApplication::processEvents();
    // The index reads 0 here because nothing was written before the fill.
    EXPECT_EQ(m_presenter.boxes, QStringList({"FIFO FULL (GENERAL) - 0"}));
    EXPECT_TRUE(m_presenter.onUiThread);

    PauseLogChannelForTests(LOG_CHANNEL_GENERAL, false);
    drain();
    // With GENERAL full, the overflow line is stored nowhere, so each file holds just the 499
    // queued lines.
    EXPECT_EQ(logLines("GENERAL_").size(), 499);
    const QList<QByteArray> app = logLines("APP_");
    ASSERT_EQ(app.size(), 499);
    EXPECT_EQ(app.last(), "[09:05:03] ERROR[000] T.Fill: line 498");
}

TEST_F(LogTest, OnlyOneFullQueueBoxAtATime)
{
    PauseLogChannelForTests(LOG_APP, true);
    for (int i = 0; i < FIFO_SLOTS - 1; ++i)
        WriteLog("T.Fill", LOG_APP, "fill", LOG_ERROR);
    // While the first box is up, more full reports arrive and events run.
    m_presenter.whileShowing = [] {
        for (int i = 0; i < 3; ++i) {
            WriteLog("T.Fill", LOG_APP, "while showing", LOG_ERROR);
            QCoreApplication::processEvents();
        }
    };
    WriteLog("T.Fill", LOG_APP, "first", LOG_ERROR);
    QCoreApplication::processEvents();
    // Four reports arrive (the first plus three written while its box was up), but only one box
    // opens and it never nests.
    EXPECT_EQ(fullReports(), 4);
    EXPECT_EQ(m_presenter.boxes.size(), 1);
    EXPECT_EQ(m_presenter.maxDepth, 1);

    // Once it is closed the next report shows a box again.
    m_presenter.whileShowing = nullptr;
    WriteLog("T.Fill", LOG_APP, "after", LOG_ERROR);
    QCoreApplication::processEvents();
    // Both boxes show index 0, since this queue had no warm-up lines.
    EXPECT_EQ(m_presenter.boxes,
              QStringList({"FIFO FULL (LOG_TYPE_APP) - 0", "FIFO FULL (LOG_TYPE_APP) - 0"}));
}

TEST_F(LogTest, BurstOfThousandsDoesNotFillTheQueues)
{
    constexpr int kLines = 5000;
    for (int i = 0; i < kLines; ++i)
        WriteLog("T.Burst", LOG_APP, QString("burst %1").arg(i), LOG_ERROR);
    // The writers keep up with 5000 lines in a row, so nothing overflows and every line arrives in
    // order in both files.
    drain();
    EXPECT_EQ(fullReports(), 0);
    EXPECT_TRUE(m_presenter.boxes.isEmpty());
    const QList<QByteArray> app = logLines("APP_");
    ASSERT_EQ(app.size(), kLines);
    EXPECT_EQ(app.first(), "[09:05:03] ERROR[000] T.Burst: burst 0");
    EXPECT_EQ(app.last(), "[09:05:03] ERROR[000] T.Burst: burst 4999");
    EXPECT_EQ(logLines("GENERAL_").size(), kLines);
}

TEST_F(LogTest, NothingIsWrittenBeforeStart)
{
    // A line written between StopLogging and StartLogging is dropped, not kept for the next start.
    StopLogging();
    WriteLog("T.Early", LOG_APP, "too early", LOG_ERROR);
    ASSERT_TRUE(StartLogging());
    drain();
    QCoreApplication::processEvents();
    EXPECT_TRUE(logFiles().isEmpty());
    EXPECT_TRUE(m_presenter.boxes.isEmpty());
}

TEST_F(LogTest, NothingIsWrittenOnceShutDownBegan)
{
    WriteLog("T.Close", LOG_APP, "written", LOG_ERROR);
    drain();
    // A line still queued when shut-down begins is not written either.
    PauseLogChannelForTests(LOG_APP, true);
    WriteLog("T.Close", LOG_APP, "queued", LOG_ERROR);
    drain();
    // Clearing bIsRunning stops the queued APP line from being written even after the unpause. The
    // same line had already reached GENERAL, which was not paused.
    MyAppInfo.bIsRunning = false;
    WriteLog("T.Close", LOG_APP, "after close", LOG_ERROR);
    PauseLogChannelForTests(LOG_APP, false);
    StopLogging();
    QCoreApplication::processEvents();
    EXPECT_EQ(logLines("APP_"), QList<QByteArray>({"[09:05:03] ERROR[000] T.Close: written"}));
    EXPECT_EQ(logLines("GENERAL_"), QList<QByteArray>({"[09:05:03] ERROR[000] T.Close: written",
                                                       "[09:05:03] ERROR[000] T.Close: queued"}));
    EXPECT_TRUE(m_presenter.boxes.isEmpty());
}

TEST_F(LogTest, ProcessEndsCleanlyWhileWritersRun)
{
    // The child process exits in the middle of a burst without stopping
    // the writers; the exit must neither crash nor hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3000; ++i)
                WriteLog("T.Exit", LOG_APP, QString("line %1").arg(i), LOG_ERROR);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogTest, StartFailsWhenTheFolderCannotBeCreated)
{
    StopLogging();
    // A plain file at the Log path stands where the folder should be created, so StartLogging must
    // return false. Logging is stopped first and the folder removed so the file can take its
    // place.
    QFile blocker(logDir());
    ASSERT_TRUE(QDir(logDir()).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(StartLogging());
}

}  // namespace

int main(int argc, char **argv)
{
    // The application object comes first because the fixtures call processEvents and compare
    // against qApp->thread().
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
