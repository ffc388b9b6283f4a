// Where the catalogue and the documents are found: the order a lab install
// relies on, each source shadowing the ones after it.

#include "platform/DataFolders.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace qvx {
namespace {

// Builds a small file tree in a temporary folder, and the tests then add one source at a time and
// ask Find again. gtest makes a new fixture for each test, so folders and settings do not carry
// over.
class DataFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString program;    // <root>/usr/bin
    QString installed;  // <root>/usr/share/quorvex

    DataFoldersTest()
    {
        program = root.filePath(QStringLiteral("usr/bin"));
        installed = root.filePath(QStringLiteral("usr/share/quorvex"));
        QDir().mkpath(program);
        // Applies to QSettings objects created afterwards, so it has to run before SetLab or a
        // search opens the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           root.filePath(QStringLiteral("etc")));
        // The variables outrank the settings and the folders, so a value inherited from the shell
        // would hide the sources under test.
        qunsetenv("QUORVEX_BASE");
        qunsetenv("QUORVEX_DOCS");
    }
    ~DataFoldersTest() override
    {
        // qputenv changes the whole process; a variable left set would leak into the next test.
        qunsetenv("QUORVEX_BASE");
        qunsetenv("QUORVEX_DOCS");
    }

    // ASSERT_TRUE in a helper leaves the helper alone: the calling test goes on, with the failure
    // recorded.
    void MakeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }
    void MakeDocuments(const QString& folder)
    {
        MakeFolder(folder);
        // An empty file is enough, because the search goes by its presence and not by its
        // contents.
        ASSERT_TRUE(test::WriteFile(folder + QStringLiteral("/task.rtf"), {}));
    }
    void SetLab(const char* key, const QString& value)
    {
        QSettings lab(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Tessaly Software"),
                      QStringLiteral("Quorvex"));
        // The value is written out at the latest when lab is destroyed on return, so the next Find
        // can see it.
        lab.setValue(QStringLiteral("Lab/") + QLatin1String(key), value);
    }
    TDataFolder Find(TDataKind kind, const QString& given = {})
    {
        TDataFolderSearch search;
        // Empty by default, which lets the search go on to the environment and the sources below
        // it.
        search.explicitFolder = given;
        search.programFolder = program;
        return FindDataFolder(kind, search);
    }
};

// Sources are added from the weakest to the strongest and the earlier ones stay, so each step
// shows the new one winning over what is already there.
TEST_F(DataFoldersTest, shouldFindTheCatalogueInTheOrderALabInstallNeeds)
{
    // Nothing anywhere: beside the program, where a portable copy creates it.
    EXPECT_EQ(Find(TDataKind::Catalogue).path, program + "/BASE");
    EXPECT_EQ(Find(TDataKind::Catalogue).source, TDataFolderSource::BesideProgram);

    MakeFolder(installed + "/BASE");
    EXPECT_EQ(Find(TDataKind::Catalogue).path, installed + "/BASE");
    EXPECT_EQ(Find(TDataKind::Catalogue).source, TDataFolderSource::Installed);

    // Once it exists, the folder beside the program beats the installed one; while it was missing
    // it was just the fallback.
    MakeFolder(program + "/BASE");
    EXPECT_EQ(Find(TDataKind::Catalogue).path, program + "/BASE");
    EXPECT_EQ(Find(TDataKind::Catalogue).source, TDataFolderSource::BesideProgram);

    // The shared folder is not created: a configured path is taken without asking whether it
    // exists. Its trailing slash is gone from the result.
    SetLab("BaseFolder", root.filePath(QStringLiteral("shared/BASE/")));
    EXPECT_EQ(Find(TDataKind::Catalogue).path, root.filePath(QStringLiteral("shared/BASE")));
    EXPECT_EQ(Find(TDataKind::Catalogue).source, TDataFolderSource::LabSettings);

    qputenv("QUORVEX_BASE", root.filePath(QStringLiteral("mine")).toUtf8());
    EXPECT_EQ(Find(TDataKind::Catalogue).path, root.filePath(QStringLiteral("mine")));
    EXPECT_EQ(Find(TDataKind::Catalogue).source, TDataFolderSource::Environment);

    // The path comes back cleaned: the dot is dropped and x/.. cancels out, which leaves given.
    const TDataFolder given = Find(TDataKind::Catalogue, root.filePath(QStringLiteral("given/./x/..")));
    EXPECT_EQ(given.path, root.filePath(QStringLiteral("given")));
    EXPECT_EQ(given.source, TDataFolderSource::Explicit);
}

TEST_F(DataFoldersTest, shouldFindTheDocumentsTheSameWayByTheTaskText)
{
    // A folder without the task text holds no documents.
    MakeFolder(installed);
    // The installed folder exists but is passed over, and the fallback is the program folder
    // itself, not a subfolder of it as for the catalogue.
    EXPECT_EQ(Find(TDataKind::Documents).path, program);
    MakeDocuments(installed);
    EXPECT_EQ(Find(TDataKind::Documents).path, installed);
    EXPECT_EQ(Find(TDataKind::Documents).source, TDataFolderSource::Installed);
    MakeDocuments(program);
    EXPECT_EQ(Find(TDataKind::Documents).source, TDataFolderSource::BesideProgram);
    SetLab("DocFolder", root.filePath(QStringLiteral("docs")));
    EXPECT_EQ(Find(TDataKind::Documents).source, TDataFolderSource::LabSettings);
    // The catalogue's variable does not move the documents.
    qputenv("QUORVEX_BASE", "/elsewhere");
    EXPECT_EQ(Find(TDataKind::Documents).source, TDataFolderSource::LabSettings);
    qputenv("QUORVEX_DOCS", root.filePath(QStringLiteral("d")).toUtf8());
    EXPECT_EQ(Find(TDataKind::Documents).path, root.filePath(QStringLiteral("d")));
}

}  // namespace
}  // namespace qvx
