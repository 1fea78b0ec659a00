// Where the console reads its data and writes its logs: a build, an installed
// package, a read-only copy, and the folder override.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppPaths.h"
#include "Records.h"

namespace
{

// A scratch tree: PREFIX/bin, PREFIX/share/nuoconsole, a user folder.
struct Tree {
    // QTemporaryDir deletes its folder when the Tree is destroyed, so each Tree, including the one
    // made on every loop pass, starts from an empty root.
    QTemporaryDir dir;
    QString root() const { return dir.path() + QLatin1Char('/'); }
    void make(const QString &relative) const { ASSERT_TRUE(QDir().mkpath(root() + relative)); }
};

// Clears NUOCONSOLE_APP_DIR for the test's scope so an override set in the environment running the
// tests cannot change which folders are chosen.
struct AppDirUnset {
    QByteArray saved = qgetenv("NUOCONSOLE_APP_DIR");
    AppDirUnset() { qunsetenv("NUOCONSOLE_APP_DIR"); }
    ~AppDirUnset()
    {
        // qgetenv gives a null array for an unset variable, so a variable that was unset before
        // the test stays unset, while an empty value is put back.
        if (!saved.isNull())
            qputenv("NUOCONSOLE_APP_DIR", saved);
    }
};

}  // namespace

TEST(AppPaths, FoldersByWhereTheProgramLies)
{
    AppDirUnset unset;
    // Each row lists the folders to create, then the expected program, admin config and writable
    // folders; AppFoldersFor returns them with a trailing slash.
    struct Case {
        const char *name;
        QStringList folders;                           // made under the scratch root
        const char *program, *adminConfig, *writable;  // relative to the root
    } cases[] = {
        {"a build keeps everything beside the executable",
         {"bin/Lib", "user"},
         "bin/",
         "bin/Lib/",
         "bin/"},
        {"the executable's own Lib/ wins over installed data",
         {"bin/Lib", "share/nuoconsole/Lib", "user"},
         "bin/",
         "bin/Lib/",
         "bin/"},
        {"installed: shared data, the prefix's etc, the user's folder",
         {"bin", "share/nuoconsole/Lib", "user"},
         "share/nuoconsole/",
         "etc/nuoconsole/",
         "user/"},
        {"no data anywhere: the executable's folder, as before",
         {"bin", "user"},
         "bin/",
         "bin/Lib/",
         "bin/"},
    };
    // A new scratch tree per row keeps one layout's folders from leaking into the next row.
    for (const Case &c : cases) {
        Tree tree;
        for (const QString &f : c.folders) tree.make(f);
        // In the installed row, bin has no Lib but share/nuoconsole/Lib exists, so the result is
        // share/nuoconsole/, PREFIX/etc/nuoconsole/ and user/. The etc folder is never created, so
        // the expected path need not exist on disk.
        const TAppFolders got = AppFoldersFor(tree.root() + "bin", tree.root() + "user");
        EXPECT_EQ(got.sProgram, tree.root() + c.program) << c.name;
        EXPECT_EQ(got.sAdminConfig, tree.root() + c.adminConfig) << c.name;
        EXPECT_EQ(got.sWritable, tree.root() + c.writable) << c.name;
    }
}

TEST(AppPaths, ReadOnlyCopyWritesInTheUsersFolder)
{
    // Root ignores permission bits, so the read-only folder would still look writable.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write in any folder";
    AppDirUnset unset;
    Tree tree;
    tree.make("bin/Lib");
    // Leaves the owner only read and execute rights, which makes bin read-only for AppFoldersFor.
    QFile::setPermissions(tree.root() + "bin", QFile::ReadOwner | QFile::ExeOwner);
    const TAppFolders got = AppFoldersFor(tree.root() + "bin", tree.root() + "user");
    // Write access is given back before the checks run, so the temporary tree can still be deleted
    // at the end.
    QFile::setPermissions(tree.root() + "bin",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(got.sProgram, tree.root() + "bin/");
    // The program folder stays beside the executable, but writes move to the user's folder.
    EXPECT_EQ(got.sWritable, tree.root() + "user/");
}

TEST(AppPaths, OverrideHoldsAllThree)
{
    AppDirUnset unset;
    Tree tree;
    tree.make("share/nuoconsole/Lib");
    // The override folder is never created, yet it still wins over the installed data made just
    // above.
    qputenv("NUOCONSOLE_APP_DIR", (tree.root() + "app").toLocal8Bit());
    const TAppFolders got = AppFoldersFor(tree.root() + "bin", tree.root() + "user");
    // Unset right after the call so that no later check sees it; AppDirUnset restores the outer
    // value when the test ends.
    qunsetenv("NUOCONSOLE_APP_DIR");
    EXPECT_EQ(got.sProgram, tree.root() + "app/");
    EXPECT_EQ(got.sAdminConfig, tree.root() + "app/Lib/");
    EXPECT_EQ(got.sWritable, tree.root() + "app/");
}

TEST(AppPaths, ProcessFoldersFollowTheProgramFolderUnlessSetApart)
{
    // The program folder is process-wide, so it is saved and put back at the end.
    const QString saved = MyAppInfo.sAppFilePath;
    UseAppFolders({"/opt/nuo/", "/opt/nuo/Lib/", "/opt/nuo/"});
    // When writable equals the program folder, moving sAppFilePath moves WritableFolder and
    // AdminConfigFolder with it, giving /elsewhere/ and /elsewhere/Lib/.
    MyAppInfo.sAppFilePath = "/elsewhere/";  // as tests that move the program folder do
    EXPECT_EQ(WritableFolder(), "/elsewhere/");
    EXPECT_EQ(AdminConfigFolder(), "/elsewhere/Lib/");

    // When the three folders differ, UseAppFolders sets sAppFilePath to the first one, and the
    // other two stay fixed.
    UseAppFolders({"/usr/share/nuoconsole/", "/etc/nuoconsole/", "/home/ana/.local/share/x/"});
    EXPECT_EQ(MyAppInfo.sAppFilePath, "/usr/share/nuoconsole/");
    EXPECT_EQ(WritableFolder(), "/home/ana/.local/share/x/");
    EXPECT_EQ(AdminConfigFolder(), "/etc/nuoconsole/");

    // Restores the layout in which both folders follow the program folder.
    UseAppFolders({saved, saved + "Lib/", saved});
}
