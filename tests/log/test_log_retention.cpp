// Old daily log files of the channels are removed; nothing else is.
#include "Log.h"
#include "LogRetention.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fixed reference day is passed to RemoveOldLogFiles, so which files count as old does not
// depend on the wall clock.
const QDate kToday(2026, 12, 13);

// Builds the name of a daily channel file: the prefix, the day daysAgo before kToday as
// yyyy-MM-dd, then ".log". For example, dated("SIP_", 29) is "SIP_" plus the date 29 days before
// kToday, then ".log".
QString dated(const char *prefix, int daysAgo)
{
    return QLatin1String(prefix) + kToday.addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

struct TRetentionCase {
    const char *sName;
    int nKeepDays;
    // Names taken from the files list in the test; their order does not matter because the test
    // sorts them before comparing.
    QStringList vRemoved;  // of the files below
};

class LogRetention : public ::testing::TestWithParam<TRetentionCase> {};

TEST_P(LogRetention, RemovesOnlyOldFilesOfTheChannels)
{
    QTemporaryDir folder;
    // Only the first four names are dated channel files. The others must survive in every case: a
    // prefix outside the channel list, a non-date middle, a lowercase prefix, and an extra ".bak"
    // after ".log".
    const QStringList files{dated("APP_", 0),     dated("SIP_", 29),     dated("GENERAL_", 30),
                            dated("DATATALK_", 400), dated("OTHER_", 400), QStringLiteral("APP_notes.log"),
                            dated("app_", 400),   dated("SIP_", 31) + QStringLiteral(".bak")};
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The result must equal the sorted expectation, so RemoveOldLogFiles is held to returning its
    // names in sorted order.
    const QStringList removed = RemoveOldLogFiles(folder.path(), GetParam().nKeepDays, kToday);
    QStringList expected = GetParam().vRemoved;
    expected.sort();
    EXPECT_EQ(removed, expected);
    // Every file is checked both ways: removed ones must be gone from disk and all the others
    // still present.
    for (const QString &name : files)
        EXPECT_EQ(QFile::exists(folder.filePath(name)), !expected.contains(name)) << name.toStdString();
}

// With 30 keep days the 30- and 400-day-old files go while the 29-day-old one stays, so a file is
// kept only while its age in days is below nKeepDays. With 1, only today's file survives. Zero or
// a negative value removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Log, LogRetention,
    ::testing::Values(TRetentionCase{"Default30", 30, {dated("GENERAL_", 30), dated("DATATALK_", 400)}},
                      TRetentionCase{"OneDayKeepsToday", 1,
                                     {dated("SIP_", 29), dated("GENERAL_", 30), dated("DATATALK_", 400)}},
                      TRetentionCase{"ZeroKeepsAll", 0, {}},
                      TRetentionCase{"NegativeKeepsAll", -5, {}}),
    [](const ::testing::TestParamInfo<TRetentionCase> &info) { return info.param.sName; });

TEST(LogRetentionPrefixes, AreTheNineChannels)
{
    // The comparison is on the whole QStringList, so the order of the prefixes is checked as well
    // as the set.
    EXPECT_EQ(LogFilePrefixes(),
              (QStringList{"GENERAL_", "APP_", "VALIDATE_", "HELPERSQL_", "DATATALK_", "INTEGRATOR_",
                           "NAVIGATE_", "DTMF_", "SIP_"}));
}

}  // namespace
