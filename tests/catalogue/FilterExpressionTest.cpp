/*
 * Exercises the parsing and evaluation of filter texts without a table. Prepared turns a text into
 * a TFilterExpression through two callbacks, one that resolves a field name to its place in the
 * record and one that encodes literals, and Image builds the raw record bytes that Accepts judges.
 * The field map and Image describe the same layout and have to change together. The tests cover
 * the verdict on records, the stored tokens, unknown names, and malformed or empty texts.
 */
#include "catalogue/FilterExpression.h"

#include "ScriptedUiServices.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <map>

using namespace qvx;

namespace {

// A record image of a little table: CCOUNT I4, MODEL C12, A C1, B C1, C C1,
// PRICE N8.2, BORN D8 (deletion flag at 0).
const std::map<QString, TFilterFieldInfo> kFields{
    {"CCOUNT", {1, 1, 4, 'I'}}, {"MODEL", {2, 5, 12, 'C'}}, {"A", {3, 17, 1, 'C'}},    {"B", {4, 18, 1, 'C'}},
    {"C", {5, 19, 1, 'C'}},     {"PRICE", {6, 20, 8, 'N'}}, {"BORN", {7, 28, 8, 'D'}},
};

// The defaults make a blank record, with spaces in the text, number and date fields, so a case
// spells out only the members it needs.
struct Rec {
    qint32 ccount = 0;
    QString model;
    char a = ' ', b = ' ', c = ' ';
    QByteArray price = "        ";
    QByteArray born = "        ";
};

QByteArray Image(const Rec& r)
{
    // One flag byte and the widths 4 + 12 + 3 + 8 + 8 make 36.
    QByteArray img(36, ' ');
    for (int i = 0; i < 4; ++i)
        img[1 + i] = char((quint32(r.ccount) >> (8 * i)) & 0xFF);
    // A model may have at most 12 characters, which "Office com-1" just reaches. leftJustified
    // pads but does not cut, so a longer one would lengthen the image and shift the fields behind
    // it.
    const QByteArray model = EncodeCodePage(TCodePage::Cp866, r.model).leftJustified(12, ' ');
    img.replace(5, 12, model);
    img[17] = r.a;
    img[18] = r.b;
    img[19] = r.c;
    img.replace(20, 8, r.price.rightJustified(8, ' '));
    // The date is not padded here, so it must be exactly eight bytes or the image changes its
    // length.
    img.replace(28, 8, r.born);
    return img;
}

TFilterExpression Prepared(const QString& text)
{
    TFilterExpression f;
    f.Prepare(
        text,
        [](const QString& name) -> std::optional<TFilterFieldInfo> {
            // The map orders its keys with regard to case, so only a linear search finds MODEL
            // under the name model.
            for (const auto& [n, info] : kFields)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    return info;
            return std::nullopt;
        },
        [](const QString& t) { return EncodeCodePage(TCodePage::Cp866, t); });
    return f;
}

struct Case {
    const char* filter;
    Rec record;
    bool accepted;
};

}  // namespace

TEST(FilterExpression, shouldAcceptRecordsAsTheExamplesSay)
{
    // The rows that mix and with or tell the grouping apart: with A false and C true, A and (B or
    // C) is false, where the usual (A and B) or C would be true. The rows with 9 against 10 tell
    // numbers from texts, since as text 9 would sort after 10.
    const Case cases[] = {
        // The computer-template example: the integer field against a quoted number, and "contains" in any
        // case.
        {"CCOUNT = '1' and MODEL = '*COM*'", {1, "Office com-1"}, true},
        {"CCOUNT = '1' and MODEL = '*COM*'", {2, "COMPAQ"}, false},
        {"CCOUNT = '1' and MODEL = '*COM*'", {1, "Desk"}, false},
        // Whatever operator stands before a starred literal, it is the match.
        {"MODEL <> '*COM*'", {0, "telecom"}, true},
        {"MODEL <> '*COM*'", {0, "desk"}, false},
        {"MODEL >< 'COM*'", {0, "Computer"}, true},
        {"MODEL = 'COM*'", {0, "Telecom"}, false},
        {"MODEL = '*COM'", {0, "Telecom"}, true},
        {"MODEL = '*COM'", {0, "Computer"}, false},
        // Ends-with holds although the text also occurs earlier.
        {"MODEL = '*AB'", {0, "ABAB"}, true},
        {"MODEL = '*'", {0, ""}, true},
        // Right to left: A and (B or C).
        {"A = '1' and B = '2' or C = '3'", {0, "", '1', '0', '3'}, true},
        {"A = '1' and B = '2' or C = '3'", {0, "", '0', '2', '3'}, false},
        {"A = '1' and B = '2' or C = '3'", {0, "", '1', '2', '0'}, true},
        {"A = '1' or B = '2' and C = '3'", {0, "", '1', '0', '0'}, true},
        {"A = '1' or B = '2' and C = '3'", {0, "", '0', '2', '0'}, false},
        // Texts compare trimmed and upper-cased, Cyrillic too.
        {"MODEL = 'хаб-8'", {0, "ХАБ-8"}, true},
        {"MODEL = 'hub'", {0, "hub-8"}, false},
        {"MODEL < 'B'", {0, "ALPHA"}, true},
        {"MODEL >= 'B'", {0, "ALPHA"}, false},
        // Numbers compare numerically, a blank number as 0.
        {"PRICE > '9.5'", {0, "", ' ', ' ', ' ', "10.00"}, true},
        {"PRICE <= '9.5'", {0, "", ' ', ' ', ' ', "10.00"}, false},
        {"PRICE = '0'", {}, true},
        {"CCOUNT >= '10'", {9, ""}, false},
        {"CCOUNT < '10'", {9, ""}, true},
        // A date literal is typed as day.month.year and compared with the stored text.
        {"BORN = '05.03.2024'", {0, "", ' ', ' ', ' ', "", "20240305"}, true},
        {"BORN < '01.01.2024'", {0, "", ' ', ' ', ' ', "", "20240305"}, false},
        // Field against field.
        {"A = B", {0, "", 'x', 'X', ' '}, true},
        {"A <> C", {0, "", 'x', ' ', 'x'}, false},
    };
    for (const auto& c : cases) {
        const auto f = Prepared(QString::fromUtf8(c.filter));
        // A text that does not parse accepts the record, so without this check the cases that
        // expect true could pass for the wrong reason.
        ASSERT_TRUE(f.IsValid()) << c.filter;
        EXPECT_EQ(f.Accepts(Image(c.record)), c.accepted)
            << c.filter << " on " << c.record.model.toStdString();
    }
}

TEST(FilterExpression, shouldStoreOperatorCodesLiteralsAndFieldReferences)
{
    const auto f = Prepared("CCOUNT <= '1' o model >= 'ab*' a PRICE <> ' 2.5 '");
    // Three comparisons of three tokens and two connectives make 11. The comparisons start at 0, 4
    // and 8.
    ASSERT_EQ(f.TokenCount(), 11);
    const auto& t = f.Tokens();
    EXPECT_TRUE(t[0].isField);
    EXPECT_EQ(t[0].offset, 1);
    EXPECT_EQ(t[0].length, 1);  // the field's number
    // Operators of two characters are kept as one letter: L for <=, G for >= and N for <>.
    EXPECT_EQ(t[1].value, "L");
    EXPECT_EQ(t[2].value, "1");
    EXPECT_EQ(t[2].number, 1.0);
    EXPECT_EQ(t[3].value, "o");
    EXPECT_TRUE(t[4].isField);
    EXPECT_EQ(t[4].offset, 5);
    EXPECT_EQ(t[5].value, "G");
    // The literal loses its quotes and its star and is upper-cased. The star lives on as the kind
    // of match, so the length is 2 and not 3.
    EXPECT_EQ(t[6].value, "AB");
    EXPECT_EQ(t[6].length, 2);
    EXPECT_EQ(t[6].match, TFilterMatch::BeginsWith);
    EXPECT_EQ(t[9].value, "N");
    EXPECT_EQ(t[10].number, 2.5);
}

TEST(FilterExpression, shouldReportAnUnknownFieldAndCompareItsNameAsText)
{
    test::ScopedScriptedUi ui;
    ui->answerMessage(mbYes);
    const auto f = Prepared("MODELL = 'X'");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Fied MODELL not found ");
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui->messages[0].buttons, MsgButtons(mbYes));
    EXPECT_FALSE(f.Tokens()[0].isField);
    // The text MODELL is compared with X, so the record has no say in the result.
    EXPECT_FALSE(f.Accepts(Image({0, "X"})));
    EXPECT_TRUE(Prepared("MODEL = 'x'").Accepts(Image({0, "X"})));
    ui->answerMessage(mbYes);
    EXPECT_TRUE(Prepared("NAME = 'NAME'").Accepts(Image({})));
}

TEST(FilterExpression, shouldIgnoreMalformedTextsWithoutReadingPastTheTokens)
{
    // The upper-case AND is malformed, as the connectives are taken in lower case. The model Z
    // would fail a comparison with A, so accepting it shows that the whole text is ignored and not
    // just its broken end.
    const char* malformed[] = {
        "MODEL",           "MODEL =",
        "MODEL = 'A' and", "MODEL = 'A' AND MODEL = 'B'",
        "MODEL ~ 'A'",     "MODEL = 'unclosed",
        "= = = =",         "MODEL = 'A' x MODEL = 'B'",
        "'a' 'b' 'c'",     "MODEL = 'A' and MODEL = 'B' or",
    };
    for (const char* text : malformed) {
        // A fresh script for each text keeps unused answers from carrying over to the next one.
        test::ScopedScriptedUi ui;
        for (int i = 0; i < 4; ++i)
            ui->answerMessage(mbYes);  // "= = = =" names unknown fields
        const auto f = Prepared(text);
        EXPECT_FALSE(f.IsValid()) << text;
        EXPECT_TRUE(f.Accepts(Image({0, "Z"}))) << text;
    }
    // Spaces alone make a valid filter without conditions. It accepts records just as a malformed
    // text does, and IsValid tells the two apart.
    const auto empty = Prepared("   ");
    EXPECT_TRUE(empty.IsValid());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Accepts(Image({})));
}

TEST(FilterExpression, shouldKeepQuotedSpacesInOneToken)
{
    // Splitting looks at spaces and quotes, not at grammar, so the lone X at the end is no error
    // here. An unclosed quote yields no list at all.
    const auto tokens = TFilterExpression::SplitTokens("MODEL  =  'a b  c' and X");
    ASSERT_TRUE(tokens.has_value());
    EXPECT_EQ(*tokens, (QStringList{"MODEL", "=", "'a b  c'", "and", "X"}));
    EXPECT_FALSE(TFilterExpression::SplitTokens("A = 'b").has_value());
    EXPECT_TRUE(Prepared("MODEL = 'HUB 8'").Accepts(Image({0, "hub 8"})));
}
