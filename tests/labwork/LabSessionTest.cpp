// The session of a laboratory work: its values at start and the names kept
// as typed and trimmed.

#include "labwork/LabSession.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qvx {
namespace {

TEST(LabSessionTest, shouldStartWithNoWorkAndTheFirstProjectName)
{
    const TLabSession s;
    EXPECT_FALSE(s.LabWorkActive());
    EXPECT_EQ(s.ProjectFileName(), QStringLiteral("Project1"));
    EXPECT_FALSE(s.ProjectSaved());
    EXPECT_FALSE(s.LoadingProject());
    EXPECT_TRUE(s.StudentFamily().isEmpty());
    EXPECT_TRUE(s.StudentGroup().isEmpty());
}

TEST(LabSessionTest, shouldKeepTheNamesAsTypedAndTrimmed)
{
    struct Case {
        QString typed;
        QString trimmed;
    };
    // The last case keeps its inner blank: only the ends are trimmed, so "Ким Ю" stays one name of
    // five characters. A text of blanks alone trims to an empty name.
    const std::vector<Case> cases = {
        {"  Иванов ", "Иванов"}, {"", ""}, {"   ", ""}, {"\tПетров-Водкин\t", "Петров-Водкин"},
        {"Ким Ю", "Ким Ю"},  // blanks inside stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TLabSession s;
        // The group gets one blank more than the family, so the typed forms differ while the
        // trimmed ones agree. For the empty case the group is typed as a single blank and still
        // trims to nothing.
        s.SetStudentNames(c.typed, c.typed + QStringLiteral(" "));
        EXPECT_EQ(s.TypedFamily(), c.typed);
        EXPECT_EQ(s.TypedGroup(), c.typed + QStringLiteral(" "));
        EXPECT_EQ(s.StudentFamily(), c.trimmed);
        EXPECT_EQ(s.StudentGroup(), c.trimmed);
    }
}

TEST(LabSessionTest, shouldEndLoadingWhateverEndsTheRead)
{
    TLabSession s;
    try {
        // The scope object sits inside the try block: the throw unwinds it before the handler
        // runs, and its end is what clears the loading state. The session is declared outside so
        // it can still be asked afterwards.
        TLabSession::TLoadingScope loading(s);
        EXPECT_TRUE(s.LoadingProject());
        throw std::runtime_error("read error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(s.LoadingProject());
}

TEST(LabSessionTest, shouldKeepAWorkStartedForTheRun)
{
    TLabSession s;
    s.StartLabWork();
    s.SetProjectFileName(QStringLiteral("/tmp/a.NPR"));
    s.SetProjectSaved(true);
    EXPECT_TRUE(s.LabWorkActive());
    EXPECT_EQ(s.ProjectFileName(), QStringLiteral("/tmp/a.NPR"));
    EXPECT_TRUE(s.ProjectSaved());
}

}  // namespace
}  // namespace qvx
