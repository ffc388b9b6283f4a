/*
 * Holds the CP866 and CP1251 conversions to glibc's iconv, one character at a time, over all 256
 * bytes and all BMP characters except surrogates. Both exhaustive tests loop over kPages, open an
 * Iconv for one direction and compare its answer with ours, handling separately the one value
 * glibc does not map. The last two tests use fixed strings to cover what single characters cannot
 * show: the position of the first unencodable character, substitution, and translation from one
 * page to the other.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

using namespace qvx;

namespace {

// One conversion through glibc, the reference for both tables.
class Iconv {
public:
    // iconv_open takes the target encoding first, and so does this constructor. A failed open is
    // kept as iconv_t(-1), so ok() must be checked before converting.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    bool ok() const { return cd_ != iconv_t(-1); }
    // The output bytes, or nothing when glibc refuses the input.
    std::optional<QByteArray> convert(QByteArray in)
    {
        // A call without input resets the descriptor, so a refused character leaves no state
        // behind for the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* inp = in.data();
        size_t inLeft = size_t(in.size());
        char* outp = out;
        size_t outLeft = sizeof out;
        // Input left over counts as a refusal too, so a partial conversion is never returned as a
        // result.
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        return QByteArray(out, outp - out);
    }

private:
    iconv_t cd_;
};

struct PageCase {
    TCodePage page;
    const char* iconvName;
};

const PageCase kPages[] = {{TCodePage::Cp866, "CP866"}, {TCodePage::Cp1251, "CP1251"}};

bool IsGlibcGap(TCodePage page, unsigned byteOrChar)
{
    // Serves both directions, because byte 0x98 and character U+0098 have the same number.
    return page == TCodePage::Cp1251 && byteOrChar == 0x98;
}

}  // namespace

TEST(CodePage, everyByteDecodesAsGlibcDoes)
{
    for (const auto& pc : kPages) {
        // Naming the byte order keeps glibc from adding a byte order mark, so one character gives
        // exactly two bytes.
        Iconv toUtf16("UTF-16LE", pc.iconvName);
        ASSERT_TRUE(toUtf16.ok()) << pc.iconvName;
        // The counter is wider than a byte because an 8-bit one would wrap to 0 and never reach
        // 256.
        for (unsigned b = 0; b < 256; ++b) {
            const char16_t ours = CodePageToUnicode(pc.page, std::uint8_t(b));
            const auto ref = toUtf16.convert(QByteArray(1, char(b)));
            if (IsGlibcGap(pc.page, b)) {
                EXPECT_FALSE(ref.has_value());
                // Our table maps the byte to the control character of the same number, so it still
                // survives a round trip.
                EXPECT_EQ(ours, char16_t(0x0098));
                continue;
            }
            ASSERT_TRUE(ref && ref->size() == 2) << pc.iconvName << " byte " << b;
            // The casts stop a negative char from sign-extending and filling the upper bits. Bytes
            // 10 04, for example, join to 0x0410.
            const char16_t expected = char16_t(std::uint8_t((*ref)[0]) | std::uint8_t((*ref)[1]) << 8);
            EXPECT_EQ(ours, expected) << pc.iconvName << " byte " << b;
            // Every byte survives the round trip.
            EXPECT_EQ(UnicodeToCodePage(pc.page, ours), std::optional<std::uint8_t>(std::uint8_t(b)));
        }
    }
}

TEST(CodePage, everyBmpCharacterEncodesAsGlibcDoes)
{
    for (const auto& pc : kPages) {
        Iconv fromUtf16(pc.iconvName, "UTF-16LE");
        ASSERT_TRUE(fromUtf16.ok());
        for (unsigned c = 0; c < 0x10000; ++c) {
            // Surrogates are not characters on their own, so there is no single-character
            // reference to compare with.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const auto ours = UnicodeToCodePage(pc.page, char16_t(c));
            if (IsGlibcGap(pc.page, c)) {
                EXPECT_EQ(ours, std::optional<std::uint8_t>(0x98));
                continue;
            }
            QByteArray in(2, '\0');
            in[0] = char(c & 0xFF);
            in[1] = char(c >> 8);
            const auto ref = fromUtf16.convert(in);
            if (!ref) {
                EXPECT_FALSE(ours.has_value()) << pc.iconvName << " U+" << std::hex << c;
            } else {
                ASSERT_EQ(ref->size(), 1);
                EXPECT_EQ(ours, std::optional<std::uint8_t>(std::uint8_t((*ref)[0])))
                    << pc.iconvName << " U+" << std::hex << c;
            }
            // The yes-or-no query must agree with the conversion itself for both mapped and
            // unmapped characters.
            EXPECT_EQ(HasCodePageByte(pc.page, QChar(char16_t(c))), ours.has_value());
        }
    }
}

TEST(CodePage, textsWithoutAByteAreFoundAndSubstituted)
{
    const QString cable = QString::fromUtf8("Витая пара");
    EXPECT_TRUE(CanEncode(TCodePage::Cp866, cable));
    EXPECT_EQ(DecodeCodePage(TCodePage::Cp866, EncodeCodePage(TCodePage::Cp866, cable)), cable);
    EXPECT_EQ(EncodeCodePage(TCodePage::Cp866, QString::fromUtf8("Аб")), QByteArray("\x80\xA1"));
    EXPECT_EQ(EncodeCodePage(TCodePage::Cp1251, QString::fromUtf8("Аб")), QByteArray("\xC0\xE1"));

    // The euro sign exists in CP1251 only; box drawing in CP866 only; emoji in neither.
    const QString euro = QString::fromUtf8("x€y");
    // The result is a zero-based index, and -1 means that the whole text can be encoded.
    EXPECT_EQ(FirstUnencodable(TCodePage::Cp866, euro), 1);
    EXPECT_EQ(FirstUnencodable(TCodePage::Cp1251, euro), -1);
    EXPECT_EQ(FirstUnencodable(TCodePage::Cp1251, QString::fromUtf8("ab╬")), 2);
    const QString emoji = QString::fromUtf8("a😀b");
    EXPECT_FALSE(CanEncode(TCodePage::Cp866, emoji));
    EXPECT_EQ(EncodeCodePage(TCodePage::Cp866, emoji), QByteArray("a?b"));  // one substitute per character
    // A surrogate without its partner cannot be encoded either.
    EXPECT_FALSE(CanEncode(TCodePage::Cp1251, QStringView(u"\xD800")));
}

TEST(CodePage, translatesBetweenOemAndAnsiBytes)
{
    // "Кабель" in CP866 and in CP1251.
    const QByteArray oem("\x8A\xA0\xA1\xA5\xAB\xEC");
    const QByteArray ansi("\xCA\xE0\xE1\xE5\xEB\xFC");
    // Bytes go in and bytes come out: 0x8A and 0xCA are the same letter in the two pages.
    EXPECT_EQ(TranslateCodePage(TCodePage::Cp866, TCodePage::Cp1251, oem), ansi);
    EXPECT_EQ(TranslateCodePage(TCodePage::Cp1251, TCodePage::Cp866, ansi), oem);
    // A box-drawing byte has no ANSI counterpart.
    EXPECT_EQ(TranslateCodePage(TCodePage::Cp866, TCodePage::Cp1251, QByteArray("a\xCE")), QByteArray("a?"));
}
