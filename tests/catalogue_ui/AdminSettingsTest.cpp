/*
 * Checks how the administrator settings store and judge the password, and how they keep the work
 * area size. SavePassword writes a hash, GetPassword returns the stored text, and the static
 * PasswordMatches compares that text with an entry. Other cases write raw values straight into the
 * settings to see how damaged, foreign or costly content is treated. A TempSettings object has to
 * exist before any of this, since it redirects the per-user settings to a fresh folder.
 */
#include "catalogue/AdminSettings.h"

#include "TestCatalogues.h"
#include "TestSettings.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

using namespace qvx;

namespace {

// The minimum cost keeps the many hash computations short. It affects only what SavePassword
// writes; the last test uses the default cost instead.
const TAdminSettings kFast{TPasswordCost::Minimum()};

}  // namespace

TEST(AdminSettings, shouldStoreOnlyASaltedArgon2idHashOfTheTrimmedPassword)
{
    test::TempSettings temp;
    ASSERT_TRUE(kFast.SavePassword(QStringLiteral("  секрет 42  ")));
    const QString first = kFast.GetPassword();
    EXPECT_TRUE(first.startsWith("$argon2id$")) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("секрет")));
    EXPECT_FALSE(first.contains(QStringLiteral("42$")));
    EXPECT_TRUE(TAdminSettings::PasswordMatches(first, QStringLiteral("секрет 42")));
    // Trimming happens when the password is saved, not when an entry is checked, so the text
    // exactly as it was first given does not open.
    EXPECT_FALSE(TAdminSettings::PasswordMatches(first, QStringLiteral("  секрет 42  ")));
    EXPECT_FALSE(TAdminSettings::PasswordMatches(first, QString()));

    // The same password set again gets a salt of its own.
    ASSERT_TRUE(kFast.SavePassword(QStringLiteral("секрет 42")));
    const QString second = kFast.GetPassword();
    // The stored text starts with a dollar sign, so section 0 is empty, 1 is the algorithm, 2 the
    // version, 3 the cost and 4 the salt.
    EXPECT_NE(first.section('$', 4, 4), second.section('$', 4, 4));
    EXPECT_TRUE(TAdminSettings::PasswordMatches(second, QStringLiteral("секрет 42")));

    // Nothing left after trimming removes the protection.
    ASSERT_TRUE(kFast.SavePassword(QStringLiteral("   ")));
    EXPECT_EQ(test::TempSettings::Get("BasePassword"), QVariant(QString()));
    EXPECT_TRUE(TAdminSettings::PasswordMatches(kFast.GetPassword(), QString()));
}

TEST(AdminSettings, shouldJudgeEveryKindOfStoredValue)
{
    struct Case {
        const char* name;
        QVariant stored;  // invalid: no value at all
        std::vector<std::pair<QString, bool>> entries;
    };
    const QString damaged = QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$bm90IGEgaGFzaA");
    const QString greedy =
        QStringLiteral("$argon2id$v=19$m=4294967295,t=4294967295,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2g");
    // Three rules show in the table. A value that is absent, empty or not text counts as no
    // password, so only the empty entry opens. Plain text is trimmed before comparing, but the
    // entry is not. Text that begins like a hash but cannot be used opens for nothing, not even
    // for an entry equal to the stored text.
    const Case cases[] = {
        {"absent", {}, {{"", true}, {" ", false}, {"x", false}}},
        {"empty", QString(), {{"", true}, {" ", false}}},
        {"not text", QByteArray("\x01\x02secret", 8), {{"", true}, {"secret", false}, {" ", false}}},
        {"a list", QStringList{"a", "b"}, {{"", true}, {"a", false}, {"a, b", false}}},
        {"legacy plain text",
         QStringLiteral("  old pw "),
         {{"old pw", true}, {"  old pw ", false}, {"", false}}},
        {"damaged hash", damaged, {{"", false}, {damaged, false}, {"x", false}}},
        {"truncated hash",
         QStringLiteral("$argon2id$v=19$m=8"),
         {{"", false}, {"$argon2id$v=19$m=8", false}}},
        {"hash asking for endless work", greedy, {{"", false}, {"x", false}}},
    };
    for (const Case& c : cases) {
        test::TempSettings temp;
        if (c.stored.isValid())
            test::TempSettings::Put("BasePassword", c.stored);
        QElapsedTimer clock;
        clock.start();
        const QString stored = kFast.GetPassword();
        for (const auto& [entry, opens] : c.entries)
            EXPECT_EQ(TAdminSettings::PasswordMatches(stored, entry), opens)
                << c.name << ": entry \"" << entry.toStdString() << "\"";
        // The limit covers the reading and all entries of one case. It matters most for the hash
        // with the largest 32-bit cost values, which has to be refused without being computed.
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
    }
}

TEST(AdminSettings, shouldKeepTheWorkAreaWithinRangeBesideThePassword)
{
    test::TempSettings temp;
    const QSize fallback(900, 600);
    EXPECT_EQ(kFast.ReadWorkArea(fallback), fallback);
    ASSERT_TRUE(kFast.SaveWorkArea(QSize(1234, 700)));
    EXPECT_EQ(kFast.ReadWorkArea(fallback), QSize(1234, 700));
    EXPECT_EQ(test::TempSettings::Get("ScrWidth").toInt(), 1234);

    // Numbers outside the range move to the nearest limit: 50 and -3 become 200, 99999 becomes
    // 4000, and 4000 itself stays. Values that are not numbers give the fallback.
    const struct {
        QVariant width, height;
        QSize expected;
    } stored[] = {
        {50, 99999, QSize(200, 4000)},
        {"wide", QStringList{"1", "2"}, fallback},
        {-3, 4000, QSize(200, 4000)},
    };
    for (const auto& s : stored) {
        test::TempSettings::Put("ScrWidth", s.width);
        test::TempSettings::Put("ScrHeight", s.height);
        EXPECT_EQ(kFast.ReadWorkArea(fallback), s.expected) << s.width.toString().toStdString();
    }
}

TEST(AdminSettings, shouldRunOnlyHashesWithinAFewTimesItsOwnCost)
{
    test::TempSettings temp;
    const TAdminSettings own;  // the cost the program stores
    ASSERT_TRUE(own.SavePassword(QStringLiteral("pw")));
    EXPECT_TRUE(TAdminSettings::CostWithinReach(own.GetPassword()));
    // The rows outline three limits. Memory stops at 262144, since 262145 fails even with one
    // pass; passes stop somewhere below 9, since m=8,t=9 fails; and the product is limited too, as
    // 262144 * 2 and 65536 * 8 both give 524288 and run, while 262144 * 3 does not.
    const struct {
        const char* cost;
        bool runs;
    } cases[] =
        {
            {"m=65536,t=2", true},     {"m=262144,t=2", true},  {"m=65536,t=8", true},
            {"m=262144,t=3", false},   {"m=262145,t=1", false}, {"m=8,t=9", false},
            {"m=1048576,t=16", false},  // a second or more and a gigabyte per attempt
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        const QString hash = QStringLiteral("$argon2id$v=19$%1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g").arg(c.cost);
        EXPECT_EQ(TAdminSettings::CostWithinReach(hash), c.runs);
    }
}
