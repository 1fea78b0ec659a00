// The call integrator: separators, and each method against a real target
// (a file, a program that records its arguments, a stub web browser).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "Catalogue.h"
#include "Integrator.h"
#include "IntegratorFixture.h"
#include "RecordingPresenter.h"
#include "Records.h"

namespace
{

using namespace IntegratorTesting;

// '#' becomes the first separator and ':' becomes the second, one after the other.
TEST(IntegratorSeparators, AreAppliedInOrder)
{
    // "4711#Maria Souza:88" with ";" and "|" becomes "4711;Maria Souza|88".
    EXPECT_EQ(ApplyIntegratorSeparators(QStringLiteral("4711#Maria Souza:88"), ";", "|"),
              QStringLiteral("4711;Maria Souza|88"));
    EXPECT_EQ(ApplyIntegratorSeparators(QStringLiteral("a#b:c"), "#", ":"),
              QStringLiteral("a#b:c"));
    // Empty separators delete both marks.
    EXPECT_EQ(ApplyIntegratorSeparators(QStringLiteral("a#b:c"), "", ""), QStringLiteral("abc"));
    // The second replacement also sees what the first put in.
    EXPECT_EQ(ApplyIntegratorSeparators(QStringLiteral("a#b"), ":", "-"), QStringLiteral("a-b"));
}

TEST_F(IntegratorTest, OffOrBlankTextStartsNothing)
{
    const QString target = dir.filePath(QStringLiteral("crm.txt"));
    config.nMethod = INTEGRATOR_TXT;
    config.sTarget = target;
    config.bEnabled = false;
    // Integrator reports true even when switched off or given blank text. Only the absence of the
    // file shows that nothing ran.
    EXPECT_TRUE(Integrator(QStringLiteral("2001")));
    config.bEnabled = true;
    EXPECT_TRUE(Integrator(QStringLiteral("   ")));
    // Writing happens asynchronously, so the test waits 300 ms and expects the file still to be
    // missing.
    EXPECT_FALSE(WaitFor([&] { return QFile::exists(target); }, 300));
}

TEST_F(IntegratorTest, TxtCreatesTheFolderAndOverwritesInWindows1252)
{
    const QString target = dir.filePath(QStringLiteral("new/folder/caller.txt"));
    config.nMethod = INTEGRATOR_TXT;
    config.sTarget = target;
    config.sSeparator1 = QStringLiteral(";");
    // The surrounding spaces are trimmed. ã and Á become the single Windows-1252 bytes E3 and C1,
    // the line ends in CRLF, and the missing folders new/folder are created.
    ASSERT_TRUE(Integrator(QStringLiteral("  4711#João Ávila  ")));
    // The write finishes later, so the test waits for the whole line rather than for the file to
    // exist.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(target).endsWith("\r\n"); }));
    EXPECT_EQ(ReadAll(target), QByteArray("4711;Jo\xE3o \xC1vila\r\n"));

    // A second call replaces the file's content instead of appending. Success shows no box.
    ASSERT_TRUE(Integrator(QStringLiteral("2002")));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(target) == "2002\r\n"; }));
    EXPECT_TRUE(presenter.vBoxes.isEmpty());
}

TEST_F(IntegratorTest, AFileThatCannotBeWrittenShows3002)
{
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    config.nMethod = INTEGRATOR_TXT;
    // The path runs through a regular file, so the folder cannot be created and the failure
    // reaches the presenter as a box.
    config.sTarget = blocker + QStringLiteral("/caller.txt");  // a file is no folder
    ASSERT_TRUE(Integrator(QStringLiteral("2001")));
    ASSERT_TRUE(WaitFor([&] { return !presenter.vBoxes.isEmpty(); }));
    EXPECT_EQ(presenter.vBoxes, QStringList({QStringLiteral("1|") + CatalogueText(Cat::MSG_3002)}));
}

TEST_F(IntegratorTest, ExeGetsTheTextAsOneArgumentWithoutAShell)
{
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString pwned = dir.filePath(QStringLiteral("pwned"));
    config.nMethod = INTEGRATOR_EXE;
    config.sTarget = WriteRecorder(dir.path(), out);  // an absolute path with "/"
    // The text holds a separator, command substitutions and a pipe. Any shell running it would
    // create the file named by pwned.
    const QString callerId = QStringLiteral("1234; touch %1 $(touch %1) `touch %1` | x").arg(pwned);
    ASSERT_TRUE(Integrator(callerId));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(out).endsWith('\n'); }));
    // The recorder shows one argument equal to the untouched text. The file check below confirms
    // no shell ran.
    EXPECT_EQ(QString::fromUtf8(ReadAll(out)),
              QStringLiteral("1\n") + callerId + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(pwned));
    EXPECT_TRUE(presenter.vBoxes.isEmpty());
}

TEST_F(IntegratorTest, UrlGoesToTheDefaultHandlerWithTheTextAppended)
{
    // The stub browser records its argument in the returned file, so the URL can be checked
    // without a real browser.
    const QString out = UseStubBrowser();
    config.nMethod = INTEGRATOR_URL;
    config.sTarget = QStringLiteral("http://crm.example/caller?n=");
    ASSERT_TRUE(Integrator(QStringLiteral("2001")));
    // The default handler is reached through the desktop's opener, so the timeout is longer here.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(out).endsWith('\n'); }, 10000));
    EXPECT_EQ(ReadAll(out), QByteArray("1\nhttp://crm.example/caller?n=2001\n"));
}

// A browser left running must not keep the console's ports bound after the
// console ends: the programs the integrator starts inherit none of its sockets.
TEST_F(IntegratorTest, StartedProgramsKeepNoneOfTheConsolesSockets)
{
    // The socket is bound in this test process. Each started program lists its open files into
    // out, and that list must not contain the socket.
    const TLibrarySocket sipPort;
    ASSERT_TRUE(sipPort.bBound);
    for (const int nMethod : {INTEGRATOR_EXE, INTEGRATOR_URL}) {
        const QString out = dir.filePath(QStringLiteral("files-%1.txt").arg(nMethod));
        const QString lister = WriteFileLister(dir.path(), out);
        config.nMethod = nMethod;
        if (nMethod == INTEGRATOR_URL) {
            // For URLs the stub desktop opens the lister in place of a browser, so both methods
            // are checked the same way.
            UseStubDesktop(dir.path(), lister);
            config.sTarget = QStringLiteral("http://crm.example/caller?n=");
        } else {
            config.sTarget = lister;
        }
        ASSERT_TRUE(Integrator(QStringLiteral("2001")));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(out).endsWith("end\n"); }, 10000)) << nMethod;
        EXPECT_FALSE(ReadAll(out).contains(sipPort.AsListed())) << nMethod << ReadAll(out).constData();
    }
}

TEST_F(IntegratorTest, AnUnknownMethodDoesNothing)
{
    // The value 3 is not handled by the integrator: neither a box nor the file may appear within
    // 300 ms.
    config.nMethod = 3;
    config.sTarget = dir.filePath(QStringLiteral("x.txt"));
    EXPECT_TRUE(Integrator(QStringLiteral("2001")));
    EXPECT_FALSE(
        WaitFor([&] { return !presenter.vBoxes.isEmpty() || QFile::exists(config.sTarget); }, 300));
}

}  // namespace
