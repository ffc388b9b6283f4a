// The built catalogue takes the old one's place on a file system that cannot
// exchange two folders in one step, while the renames start failing and keep
// failing: nothing of the old catalogue or of the user's own files is lost, and
// what is not back in place is where the message says.

#include "catalogue/CatalogueBuilder.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

using namespace qvx;
using qvx::test::ReadFile;
using qvx::test::WriteFile;

namespace {

enum class Place { Target, Aside, Built };

struct SwapCase {
    const char* name;
    // Whether the n-th rename (from 0) of `from` to `to` fails.
    std::function<bool(int n, const QString& from, const QString& to)> fails;
    bool swapped;
    Place oldTables;  // where the old catalogue's tables end up
    Place userFile;   // where the user's own file ends up
    bool keepBuilt;
    const char* reason;
};

TEST(CatalogueSwap, shouldLoseNothingWhenTheRenamesOfTheFallbackKeepFailing)
{
    const auto fromCall = [](int k) { return [k](int n, const QString&, const QString&) { return n >= k; }; };
    const SwapCase cases[] = {
        {"moving the user's file in fails", fromCall(0), false, Place::Target, Place::Target, false,
         "notes.txt: cannot move the file into the new catalogue"},
        {"putting the old folder aside fails, and so does moving the file back", fromCall(1), false,
         Place::Target, Place::Built, true,
         "cannot replace the folder; the folder's other files are kept in "},
        {"moving the new folder in fails, and so does bringing the old one back", fromCall(2), false,
         Place::Aside, Place::Built, true, "cannot replace the folder; the old catalogue is kept in "},
        {"only moving the new folder in keeps failing",
         [](int, const QString& from, const QString& to) {
             return from.contains(".new-") && !from.endsWith(".old") && to.endsWith("/BASE");
         },
         false, Place::Target, Place::Target, false, "BASE: cannot replace the folder"},
        {"every rename succeeds", fromCall(1000), true, Place::Target, Place::Target, false, ""},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString target = root.filePath("BASE");
        const QString built = root.filePath(".BASE.new-1");
        const QString aside = built + ".old";
        ASSERT_TRUE(QDir().mkdir(target) && QDir().mkdir(built));
        ASSERT_TRUE(WriteFile(target + "/CableT.dbf", "old cables") &&
                    WriteFile(target + "/Hubs.dbf", "old hubs") && WriteFile(target + "/notes.txt", "mine") &&
                    WriteFile(built + "/CableT.dbf", "new cables"));

        TFolderMoves moves;
        moves.exchange = [](const QString&, const QString&) { return EINVAL; };
        int calls = 0;
        moves.rename = [&](const QString& from, const QString& to) {
            return !c.fails(calls++, from, to) && QDir().rename(from, to);
        };
        QString error;
        bool keepBuilt = false;
        const bool swapped = SwapCatalogueFolder(built, target, moves, &error, &keepBuilt);

        EXPECT_EQ(swapped, c.swapped) << error.toStdString();
        EXPECT_EQ(keepBuilt, c.keepBuilt);
        if (c.swapped) {
            EXPECT_EQ(ReadFile(target + "/CableT.dbf"), "new cables");
            EXPECT_EQ(ReadFile(target + "/notes.txt"), "mine");
            EXPECT_FALSE(QFileInfo::exists(aside));
            continue;
        }
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        const auto folder = [&](Place p) {
            return p == Place::Target ? target : p == Place::Aside ? aside : built;
        };
        EXPECT_EQ(ReadFile(folder(c.oldTables) + "/CableT.dbf"), "old cables");
        EXPECT_EQ(ReadFile(folder(c.oldTables) + "/Hubs.dbf"), "old hubs");
        EXPECT_EQ(ReadFile(folder(c.userFile) + "/notes.txt"), "mine");
        // Whatever is not back in the catalogue folder is where the message says.
        for (const Place p : {c.oldTables, c.userFile}) {
            if (p != Place::Target) {
                EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder(p)))) << error.toStdString();
            }
        }
        if (c.oldTables == Place::Target && c.userFile == Place::Target) {
            EXPECT_FALSE(error.contains("kept")) << error.toStdString();
        }
    }
}

}  // namespace
