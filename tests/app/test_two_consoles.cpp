// Two real console processes: the second copy hands its command line to the
// first, or says the console is already running.
#include "ConsoleSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

const QString kBin = QStringLiteral(NUO_BIN_DIR);

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class TwoConsoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(box.IsValid());
        // Nobody listens on this CTI port: the console keeps retrying quietly.
        QString failed;
        ASSERT_TRUE(box.ConfigureAll(ConsoleAloneSettings(), &failed))
            << failed.toStdString();
    }

    void TearDown() override
    {
        for (QProcess *p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void startFirst()
    {
        box.Start(first);
        ASSERT_TRUE(first.waitForStarted(5000));
        // The console listens once its window exists.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socketPath()); }, 20000))
            << first.readAllStandardError().toStdString();
        // The socket appears before start-up ends; give it the rest.
        QThread::msleep(500);
        ASSERT_EQ(first.state(), QProcess::Running);
    }

    QString runSecond(const QStringList &args)
    {
        box.Start(second, args);
        EXPECT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        return QString::fromUtf8(second.readAllStandardError());
    }

    QString socketPath() const { return box.RuntimeDir() + "/VelmoraNuoConsole.App"; }

    ConsoleSandbox box{kBin};
    QProcess first;
    QProcess second;
};

}  // namespace

TEST_F(TwoConsoles, SecondCopyWithoutArgumentsHandsOverSilentlyAndLeavesTheFirstRunning)
{
    startFirst();
    // It ends at once (rc 0): the running console comes to the front, and
    // the second copy shows nothing of its own.
    const QString err = runSecond({});
    EXPECT_FALSE(err.contains("MSG ")) << err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoConsoles, SecondCopyWithALinkHandsItToTheFirstSilently)
{
    startFirst();
    const QString err = runSecond({"dial_string=tel:5551234"});
    EXPECT_FALSE(err.contains("MSG ")) << err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The running console took the number to its telephone (not registered
    // here, so it is either logged or refused with message 1002).
    QString firstErr;
    EXPECT_TRUE(waitUntil(
        [&] {
            first.waitForReadyRead(10);
            firstErr += QString::fromUtf8(first.readAllStandardError());
            return box.ValidateLog().contains("5551234") || firstErr.contains("MSG error 1002 - ");
        },
        10000));
}

TEST_F(TwoConsoles, TermClosesWithoutTheQuestionAndSaves)
{
    // Without a stored microphone volume the console uses 5 and writes it at close.
    const QString mainFile = box.UserDir() + "/Lib/Config_Main.ht";
    QStringList lines = ReadLatin1(mainFile).split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &l) { return l.startsWith("MIC_VOL="); }),
                lines.end());
    const QString before = lines.join('\n');
    {
        QFile file(mainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before.toLatin1());
    }
    startFirst();
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QString err = QString::fromUtf8(first.readAllStandardError());
    EXPECT_FALSE(err.contains("MSG yesno")) << err.toStdString();
    EXPECT_TRUE(err.contains("MSG balloon-info Finalizando processos de Logoff..."));
    EXPECT_NE(ReadLatin1(mainFile), before);
    QString value;
    ASSERT_TRUE(box.Configure({"get", "main", "APP", "MIC_VOL"}, &value)) << value.toStdString();
    EXPECT_EQ(value.trimmed(), "5");
    EXPECT_TRUE(ReadLatin1(mainFile).contains("MIC_VOL="));
}

TEST_F(TwoConsoles, SocketLeftByAKilledConsoleDoesNotStopTheNextStart)
{
    startFirst();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    startFirst();
    // The second copy finds the new console (it ends, rc 0, silently).
    const QString err = runSecond({});
    EXPECT_FALSE(err.contains("MSG ")) << err.toStdString();
}

TEST_F(TwoConsoles, LogThatCannotStartShowsMessage0018AndEnds)
{
    // A file where the log folder should be.
    QFile blocker(box.AppDir() + "/Log");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    box.Start(first);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
    const QString err = QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(err.contains("MSG error 0018 - Erro na inicialização do sistema de Logs."))
        << err.toStdString();
}
