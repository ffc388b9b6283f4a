#include "platform/RtfReader.h"

#include "platform/CodePage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace qvx {

namespace {

// CP1252 differs from Latin-1 only in 0x80-0x9F; unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kCp1252High{{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
}};

char16_t DecodeByte(int codePage, std::uint8_t b)
{
    if (b < 0x80)
        return b;
    if (codePage == 1251)
        return CodePageToUnicode(TCodePage::Cp1251, b);
    if (codePage == 866)
        return CodePageToUnicode(TCodePage::Cp866, b);
    // 1252 and every page we have no table for.
    return b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
}

// Code page of a font's \fcharset; 0 means "the document's".
int CharsetCodePage(int charset)
{
    switch (charset) {
        case 0:
            return 1252;
        case 204:
            return 1251;
        // The OEM set of a Cyrillic system, the page of the catalogue's texts.
        case 255:
            return 866;
        default:
            return 0;
    }
}

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch

double TwipsToPixels(int twips, double limit)
{
    return std::clamp(twips / kTwipsPerPixel, -limit, limit);
}

enum class Dest { Normal, Skip, FontTable, ColorTable, Picture };

enum class PictKind { None, Png, Jpeg, Other };

struct State {
    Dest dest = Dest::Normal;
    bool starred = false;  // \* seen: an unknown destination word that follows is skipped
    // Character formatting.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;   // 1 superscript, 2 subscript
    int fontSize = 24;  // half points
    int color = 0;
    int background = 0;
    int font = -1;
    int uc = 1;
    // Paragraph formatting.
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool inTable = false;
};

struct CharKey {
    bool bold, italic, underline, strike;
    int vertical, fontSize, color, background, font;
    bool operator==(const CharKey&) const = default;
};

struct FontEntry {
    QString name;
    int codePage = 0;
};

struct CellDef {
    int right = 0;
    int shade = -1;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number after a control word, when one follows (0 when none).
struct WordParam {
    bool has = false;
    int value = 0;
    // A toggle such as \b is on unless its number is 0.
    bool On() const { return !has || value != 0; }
};

class TParser {
public:
    TParser(QByteArrayView in, QTextDocument& doc) : in_(in), doc_(doc), cur_(&doc) {}

    void Run();

private:
    // Input.
    void ControlWord();
    void ControlSymbol(char c);
    void Word(std::string_view w, bool hasParam, int param);
    void FontTableWord(std::string_view w, WordParam arg, bool starred);
    void OpenTable(Dest table);
    void StartPicture();
    void UnicodeChar(int param);
    void ResetCharacterFormat();
    void ResetParagraphFormat();

    // The control words each destination knows, sorted for a binary search;
    // a word that is not there changes nothing we show.
    using WordAction = void (*)(TParser&, WordParam);
    struct WordEntry {
        std::string_view word;
        WordAction action;
    };
    static const WordEntry* Find(std::span<const WordEntry> table, std::string_view w);
    static std::span<const WordEntry> DestinationWords();
    static std::span<const WordEntry> ColorTableWords();
    static std::span<const WordEntry> PictureWords();
    static std::span<const WordEntry> TextWords();
    template <bool State::*Flag>
    static void SetFlag(TParser& p, WordParam arg)
    {
        p.st_.*Flag = arg.On();
    }
    template <int State::*Field>
    static void SetValue(TParser& p, WordParam arg)
    {
        p.st_.*Field = arg.value;
    }
    template <char16_t Ch>
    static void EmitChar(TParser& p, WordParam)
    {
        p.Emit(Ch);
    }
    template <Qt::AlignmentFlag Align>
    static void SetAlignment(TParser& p, WordParam)
    {
        p.st_.align = Align;
    }
    template <int TParser::*Part>
    static void SetColorPart(TParser& p, WordParam arg)
    {
        p.*Part = std::clamp(arg.value, 0, 255);
        p.colorSet_ = true;
    }
    template <PictKind Kind>
    static void SetPictureKind(TParser& p, WordParam)
    {
        p.pictKind_ = Kind;
    }
    void TextByte(std::uint8_t b);
    void GroupOpen();
    void GroupClose();
    void SkipBinary(int count);

    // Output.
    int CodePage() const;
    void Emit(char16_t ch);
    void EmitText(char16_t ch);
    void EmitUnits(char16_t ch);
    void Flush();
    QTextCharFormat CharFormat() const;
    QTextBlockFormat BlockFormat() const;
    void EnterContent(bool forceTable = false);
    void EndParagraph();
    void EndCell();
    void EndRow();
    void StartTable();
    void ApplyRowShading(int row);
    void LeaveTable();
    void FinishPicture();

    QByteArrayView in_;
    qsizetype pos_ = 0;
    QTextDocument& doc_;
    QTextCursor cur_;

    std::vector<State> stack_;
    State st_;
    int overflow_ = 0;  // groups opened beyond the depth limit
    bool done_ = false;
    int ucSkip_ = 0;

    int docCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    int fontEntry_ = -1;          // the entry of the font table being read
    std::vector<QColor> colors_;  // invalid: automatic
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;

    // The font and colour tables change formats: the cache is dropped with them.
    mutable CharKey cachedKey_{};
    mutable QTextCharFormat cachedFormat_;
    mutable bool formatCached_ = false;

    QString run_;
    QTextCharFormat runFormat_;
    char16_t pendingHigh_ = 0;

    // Table being filled.
    QTextTable* table_ = nullptr;
    std::vector<CellDef> rowDef_;
    int pendingShade_ = -1;
    Qt::Alignment rowAlign_ = Qt::AlignLeft;
    int tableRow_ = 0;
    int tableCol_ = 0;
    bool cellPlaced_ = false;
    bool rowEnded_ = false;
    int cellsUsed_ = 0;

    // Picture being collected.
    int pictDepth_ = -1;
    PictKind pictKind_ = PictKind::None;
    QByteArray pictData_;
    bool pictTooLarge_ = false;
    int pictNibble_ = -1;
    int picwGoal_ = 0, pichGoal_ = 0, scaleX_ = 100, scaleY_ = 100;
    int pictures_ = 0;
};

void TParser::Run()
{
    while (pos_ < in_.size() && !done_) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            GroupOpen();
        } else if (c == '}') {
            ++pos_;
            GroupClose();
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= in_.size())
                break;
            if (IsLetter(in_[pos_]))
                ControlWord();
            else
                ControlSymbol(in_[pos_++]);
        } else {
            ++pos_;
            if (overflow_ == 0)
                TextByte(static_cast<std::uint8_t>(c));
        }
    }
    Flush();
    if (pendingHigh_) {
        pendingHigh_ = 0;
        Emit(0xFFFD);
        Flush();
    }
    cur_.setBlockFormat(BlockFormat());
}

void TParser::GroupOpen()
{
    ucSkip_ = 0;
    if (overflow_ > 0 || static_cast<int>(stack_.size()) >= TRtfReader::kMaxGroupDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
    st_.starred = false;
}

void TParser::GroupClose()
{
    ucSkip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.empty()) {
        done_ = true;  // a stray brace after the document's end
        return;
    }
    const bool wasPicture = st_.dest == Dest::Picture && static_cast<int>(stack_.size()) == pictDepth_;
    if (st_.dest == Dest::FontTable && fontEntry_ >= 0) {
        // An entry whose name lacks the closing semicolon.
        fonts_[fontEntry_].name = fonts_[fontEntry_].name.trimmed();
    }
    if (st_.dest == Dest::FontTable || st_.dest == Dest::ColorTable)
        formatCached_ = false;
    st_ = stack_.back();
    stack_.pop_back();
    if (wasPicture)
        FinishPicture();
    if (stack_.empty())
        done_ = true;  // the document's own group is closed
}

void TParser::ControlWord()
{
    const qsizetype start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]))
        ++pos_;
    // No RTF word is this long; a longer one is still read over as one word.
    const std::string_view w(in_.data() + start, std::min<qsizetype>(pos_ - start, 32));
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        hasParam = true;
        if (value < 10'000'000'000LL)
            value = value * 10 + (in_[pos_] - '0');
        ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ')
        ++pos_;
    value = std::clamp(negative ? -value : value, -2147483647LL - 1, 2147483647LL);
    const int param = static_cast<int>(value);
    if (w == "bin") {
        SkipBinary(hasParam ? param : 0);
        return;
    }
    if (overflow_ > 0)
        return;
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    Word(w, hasParam, param);
}

void TParser::ControlSymbol(char c)
{
    if (overflow_ > 0)
        return;
    if (c == '\'') {
        int value = 0;
        int digits = 0;
        while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
            value = value * 16 + HexValue(in_[pos_++]);
            ++digits;
        }
        if (digits == 0)
            return;  // a broken escape stands for nothing
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (st_.dest == Dest::Normal)
            EmitText(DecodeByte(CodePage(), static_cast<std::uint8_t>(value)));
        else if (st_.dest == Dest::FontTable && fontEntry_ >= 0)
            fonts_[fontEntry_].name += QChar(DecodeByte(docCodePage_, static_cast<std::uint8_t>(value)));
        return;
    }
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (c) {
        case '*':
            st_.starred = true;
            return;
        case '\\':
        case '{':
        case '}':
            TextByte(static_cast<std::uint8_t>(c));
            return;
        case '\r':
        case '\n':
            if (st_.dest == Dest::Normal)
                EndParagraph();
            return;
        default:
            break;
    }
    if (st_.dest != Dest::Normal)
        return;
    switch (c) {
        case '~':
            Emit(0x00A0);
            break;
        case '_':
            Emit(0x2011);
            break;
        case '-':
            Emit(0x00AD);
            break;
        case '\t':
            Emit(u'\t');
            break;
        default:
            break;  // \: \| and symbols we do not know
    }
}

void TParser::SkipBinary(int count)
{
    const qsizetype n = std::clamp<qsizetype>(count, 0, in_.size() - pos_);
    if (overflow_ == 0 && st_.dest == Dest::Picture && !pictTooLarge_) {
        if (pictData_.size() + n > TRtfReader::kMaxPictureBytes)
            pictTooLarge_ = true;
        else
            pictData_.append(in_.data() + pos_, n);
    }
    pos_ += n;
}

void TParser::TextByte(std::uint8_t b)
{
    if (b == '\r' || b == '\n')
        return;
    st_.starred = false;
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (st_.dest) {
        case Dest::Normal:
            EmitText(DecodeByte(CodePage(), b));
            return;
        case Dest::Skip:
            return;
        case Dest::FontTable:
            formatCached_ = false;
            if (fontEntry_ < 0)
                return;
            if (b == ';') {
                fonts_[fontEntry_].name = fonts_[fontEntry_].name.trimmed();
                fontEntry_ = -1;
            } else if (b >= 0x20) {
                fonts_[fontEntry_].name += QChar(DecodeByte(docCodePage_, b));
            }
            return;
        case Dest::ColorTable:
            formatCached_ = false;
            if (b == ';' && static_cast<int>(colors_.size()) < TRtfReader::kMaxColors) {
                colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        case Dest::Picture: {
            const int v = HexValue(static_cast<char>(b));
            if (v < 0 || pictTooLarge_)
                return;  // blanks, line ends and stray bytes between the digits
            if (pictNibble_ < 0) {
                pictNibble_ = v;
                return;
            }
            if (pictData_.size() >= TRtfReader::kMaxPictureBytes) {
                pictTooLarge_ = true;
                return;
            }
            pictData_.append(static_cast<char>(pictNibble_ * 16 + v));
            pictNibble_ = -1;
            return;
        }
    }
}

const TParser::WordEntry* TParser::Find(std::span<const WordEntry> table, std::string_view w)
{
    const auto it = std::ranges::lower_bound(table, w, {}, &WordEntry::word);
    return it != table.end() && it->word == w ? &*it : nullptr;
}

// Destinations decide what the rest of their group is, wherever they stand.
std::span<const TParser::WordEntry> TParser::DestinationWords()
{
    static constexpr WordAction skip = [](TParser& p, WordParam) { p.st_.dest = Dest::Skip; };
    static constexpr WordEntry kWords[] = {
        {"aftncn", skip},
        {"aftnsep", skip},
        {"aftnsepc", skip},
        {"annotation", skip},
        {"atnauthor", skip},
        {"atnid", skip},
        {"bkmkend", skip},
        {"bkmkstart", skip},
        {"colorschememapping", skip},
        {"colortbl", [](TParser& p, WordParam) { p.OpenTable(Dest::ColorTable); }},
        {"comment", skip},
        {"datastore", skip},
        {"docvar", skip},
        {"filetbl", skip},
        {"fldinst", skip},
        {"fonttbl", [](TParser& p, WordParam) { p.OpenTable(Dest::FontTable); }},
        {"footer", skip},
        {"footerf", skip},
        {"footerl", skip},
        {"footerr", skip},
        {"footnote", skip},
        {"formfield", skip},
        {"ftncn", skip},
        {"ftnsep", skip},
        {"ftnsepc", skip},
        {"generator", skip},
        {"header", skip},
        {"headerf", skip},
        {"headerl", skip},
        {"headerr", skip},
        {"info", skip},
        {"latentstyles", skip},
        {"listoverridetable", skip},
        {"listtable", skip},
        {"mmathPr", skip},
        {"nonshppict", skip},
        {"object", skip},
        {"pgdsctbl", skip},
        {"pict", [](TParser& p, WordParam) { p.StartPicture(); }},
        {"pn", skip},
        {"private", skip},
        {"revtbl", skip},
        {"rsidtbl", skip},
        // The container of a picture: its \pict is read.
        {"shppict", [](TParser&, WordParam) {}},
        {"stylesheet", skip},
        {"tc", skip},
        {"template", skip},
        {"themedata", skip},
        {"txe", skip},
        {"userprops", skip},
        {"xe", skip},
        {"xmlnstbl", skip},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TParser::WordEntry> TParser::ColorTableWords()
{
    static constexpr WordEntry kWords[] = {
        {"blue", &SetColorPart<&TParser::blue_>},
        {"green", &SetColorPart<&TParser::green_>},
        {"red", &SetColorPart<&TParser::red_>},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TParser::WordEntry> TParser::PictureWords()
{
    static constexpr WordAction other = &SetPictureKind<PictKind::Other>;
    static constexpr WordEntry kWords[] = {
        {"dibitmap", other},
        {"emfblip", other},
        {"jpegblip", &SetPictureKind<PictKind::Jpeg>},
        {"macpict", other},
        {"pichgoal", [](TParser& p, WordParam a) { p.pichGoal_ = a.value; }},
        {"picscalex", [](TParser& p, WordParam a) { p.scaleX_ = std::clamp(a.value, 1, 1000); }},
        {"picscaley", [](TParser& p, WordParam a) { p.scaleY_ = std::clamp(a.value, 1, 1000); }},
        {"picwgoal", [](TParser& p, WordParam a) { p.picwGoal_ = a.value; }},
        {"pmmetafile", other},
        {"pngblip", &SetPictureKind<PictKind::Png>},
        {"wbitmap", other},
        {"wmetafile", other},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TParser::WordEntry> TParser::TextWords()
{
    static constexpr WordAction underline = &SetFlag<&State::underline>;
    static constexpr WordAction background = &SetValue<&State::background>;
    static constexpr WordAction space = &EmitChar<u' '>;
    static constexpr WordAction endParagraph = [](TParser& p, WordParam) { p.EndParagraph(); };
    static constexpr WordEntry kWords[] = {
        {"ansi", [](TParser& p, WordParam) { p.docCodePage_ = 1252; }},
        {"ansicpg", [](TParser& p, WordParam a) { p.docCodePage_ = a.value; }},
        {"b", &SetFlag<&State::bold>},
        {"bullet", &EmitChar<0x2022>},
        {"cb", background},
        {"cell", [](TParser& p, WordParam) { p.EndCell(); }},
        {"cellx",
         [](TParser& p, WordParam a) {
             if (static_cast<int>(p.rowDef_.size()) < TRtfReader::kMaxTableColumns)
                 p.rowDef_.push_back(CellDef{a.value, p.pendingShade_});
             p.pendingShade_ = -1;
         }},
        {"cf", &SetValue<&State::color>},
        {"chcbpat", background},
        {"clcbpat", [](TParser& p, WordParam a) { p.pendingShade_ = a.value; }},
        {"deff", [](TParser& p, WordParam a) { p.defaultFont_ = a.value; }},
        {"emdash", &EmitChar<0x2014>},
        {"emspace", space},
        {"endash", &EmitChar<0x2013>},
        {"enspace", space},
        {"f", &SetValue<&State::font>},
        {"fi", &SetValue<&State::firstIndent>},
        {"fs", [](TParser& p, WordParam a) { p.st_.fontSize = a.has ? std::clamp(a.value, 2, 1000) : 24; }},
        {"highlight", background},
        {"i", &SetFlag<&State::italic>},
        {"intbl", [](TParser& p, WordParam) { p.st_.inTable = true; }},
        {"ldblquote", &EmitChar<0x201C>},
        {"li", &SetValue<&State::leftIndent>},
        {"line", &EmitChar<QChar::LineSeparator>},
        {"lquote", &EmitChar<0x2018>},
        {"nosupersub", [](TParser& p, WordParam) { p.st_.vertical = 0; }},
        {"par", endParagraph},
        {"pard", [](TParser& p, WordParam) { p.ResetParagraphFormat(); }},
        {"pc", [](TParser& p, WordParam) { p.docCodePage_ = 437; }},
        {"plain", [](TParser& p, WordParam) { p.ResetCharacterFormat(); }},
        {"qc", &SetAlignment<Qt::AlignHCenter>},
        {"qj", &SetAlignment<Qt::AlignJustify>},
        {"ql", &SetAlignment<Qt::AlignLeft>},
        {"qmspace", space},
        {"qr", &SetAlignment<Qt::AlignRight>},
        {"rdblquote", &EmitChar<0x201D>},
        {"ri", &SetValue<&State::rightIndent>},
        {"row", [](TParser& p, WordParam) { p.EndRow(); }},
        {"rquote", &EmitChar<0x2019>},
        {"sa", &SetValue<&State::spaceAfter>},
        {"sb", &SetValue<&State::spaceBefore>},
        {"sect", endParagraph},
        {"strike", &SetFlag<&State::strike>},
        {"sub", [](TParser& p, WordParam a) { p.st_.vertical = a.On() ? 2 : 0; }},
        {"super", [](TParser& p, WordParam a) { p.st_.vertical = a.On() ? 1 : 0; }},
        {"tab", &EmitChar<u'\t'>},
        {"trowd",
         [](TParser& p, WordParam) {
             p.rowDef_.clear();
             p.pendingShade_ = -1;
             p.rowAlign_ = Qt::AlignLeft;
         }},
        {"trqc", [](TParser& p, WordParam) { p.rowAlign_ = Qt::AlignHCenter; }},
        {"trqr", [](TParser& p, WordParam) { p.rowAlign_ = Qt::AlignRight; }},
        {"u", [](TParser& p, WordParam a) { p.UnicodeChar(a.value); }},
        {"uc", [](TParser& p, WordParam a) { p.st_.uc = std::clamp(a.value, 0, 10); }},
        {"ul", underline},
        {"uld", underline},
        {"uldash", underline},
        {"uldb", underline},
        {"ulnone", [](TParser& p, WordParam) { p.st_.underline = false; }},
        {"ulw", underline},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

void TParser::Word(std::string_view w, bool hasParam, int param)
{
    const bool starred = st_.starred;
    st_.starred = false;
    if (st_.dest == Dest::Skip)
        return;
    const WordParam arg{hasParam, param};
    if (const WordEntry* destination = Find(DestinationWords(), w)) {
        destination->action(*this, arg);
        return;
    }
    const WordEntry* entry = nullptr;
    switch (st_.dest) {
        case Dest::Normal:
            // After \* even a word we know starts an optional destination we do not.
            if (starred) {
                st_.dest = Dest::Skip;
                return;
            }
            entry = Find(TextWords(), w);
            break;
        case Dest::FontTable:
            FontTableWord(w, arg, starred);
            return;
        case Dest::ColorTable:
            // An entry's parts only; nothing in it opens a destination.
            entry = Find(ColorTableWords(), w);
            if (!entry)
                return;
            break;
        case Dest::Picture:
            entry = Find(PictureWords(), w);
            break;
        case Dest::Skip:
            return;
    }
    if (entry)
        entry->action(*this, arg);
    else if (starred)
        st_.dest = Dest::Skip;
    // Every other word changes nothing we show.
}

void TParser::FontTableWord(std::string_view w, WordParam arg, bool starred)
{
    formatCached_ = false;
    if (w == "f" && static_cast<int>(fonts_.size()) < TRtfReader::kMaxFonts) {
        fontEntry_ = arg.value;
        fonts_[arg.value] = FontEntry{};
    } else if (w == "fcharset" && fontEntry_ >= 0) {
        const int cp = CharsetCodePage(arg.value);
        if (fonts_[fontEntry_].codePage == 0)
            fonts_[fontEntry_].codePage = cp;
    } else if (w == "cpg" && fontEntry_ >= 0) {
        fonts_[fontEntry_].codePage = arg.value;
    } else if (starred) {
        st_.dest = Dest::Skip;
    }
}

void TParser::OpenTable(Dest table)
{
    // A table inside another destination is not the document's.
    if (st_.dest != Dest::Normal) {
        st_.dest = Dest::Skip;
        return;
    }
    st_.dest = table;
    if (table == Dest::ColorTable) {
        colors_.clear();
        colorSet_ = false;
    }
}

void TParser::StartPicture()
{
    // One picture at a time, and only in the text.
    if (st_.dest != Dest::Normal || pictDepth_ >= 0) {
        st_.dest = Dest::Skip;
        return;
    }
    st_.dest = Dest::Picture;
    pictDepth_ = static_cast<int>(stack_.size());
    pictKind_ = PictKind::None;
    pictData_.clear();
    pictTooLarge_ = false;
    pictNibble_ = -1;
    picwGoal_ = pichGoal_ = 0;
    scaleX_ = scaleY_ = 100;
}

void TParser::UnicodeChar(int param)
{
    const int code = param < 0 ? param + 65536 : param;
    if (code > 0 && code <= 0xFFFF)
        Emit(static_cast<char16_t>(code));
    ucSkip_ = st_.uc;
}

void TParser::ResetCharacterFormat()
{
    // \plain keeps the destination, the \uc count and the paragraph.
    const State keep = st_;
    st_ = State{};
    st_.dest = keep.dest;
    st_.uc = keep.uc;
    st_.align = keep.align;
    st_.leftIndent = keep.leftIndent;
    st_.rightIndent = keep.rightIndent;
    st_.firstIndent = keep.firstIndent;
    st_.spaceBefore = keep.spaceBefore;
    st_.spaceAfter = keep.spaceAfter;
    st_.inTable = keep.inTable;
}

void TParser::ResetParagraphFormat()
{
    st_.align = Qt::AlignLeft;
    st_.leftIndent = st_.rightIndent = st_.firstIndent = 0;
    st_.spaceBefore = st_.spaceAfter = 0;
    st_.inTable = false;
}

int TParser::CodePage() const
{
    const int font = st_.font >= 0 ? st_.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage != 0)
        return it->second.codePage;
    return docCodePage_;
}

// A character of the text itself: control characters stand for nothing.
void TParser::EmitText(char16_t ch)
{
    if (ch == u'\t' || (ch >= 0x20 && (ch < 0x7F || ch > 0x9F)))
        Emit(ch);
}

void TParser::Emit(char16_t ch)
{
    // Surrogates are kept only in pairs, so the document never holds half a character.
    if (QChar::isHighSurrogate(ch)) {
        if (pendingHigh_)
            EmitUnits(0xFFFD);
        pendingHigh_ = ch;
        return;
    }
    if (QChar::isLowSurrogate(ch)) {
        if (pendingHigh_) {
            const char16_t high = pendingHigh_;
            pendingHigh_ = 0;
            EmitUnits(high);
            run_ += QChar(ch);
        } else {
            EmitUnits(0xFFFD);
        }
        return;
    }
    if (pendingHigh_) {
        pendingHigh_ = 0;
        EmitUnits(0xFFFD);
    }
    EmitUnits(ch);
}

void TParser::EmitUnits(char16_t ch)
{
    const QTextCharFormat format = CharFormat();
    if (!run_.isEmpty() && format != runFormat_)
        Flush();
    if (run_.isEmpty()) {
        EnterContent();
        runFormat_ = format;
    }
    run_ += QChar(ch);
}

void TParser::Flush()
{
    if (run_.isEmpty())
        return;
    cur_.insertText(run_, runFormat_);
    run_.clear();
}

QTextCharFormat TParser::CharFormat() const
{
    // Most characters share the format of the one before.
    const CharKey key{st_.bold,     st_.italic, st_.underline,  st_.strike, st_.vertical,
                      st_.fontSize, st_.color,  st_.background, st_.font};
    if (formatCached_ && key == cachedKey_)
        return cachedFormat_;
    QTextCharFormat f;
    f.setFontWeight(st_.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st_.italic);
    f.setFontUnderline(st_.underline);
    f.setFontStrikeOut(st_.strike);
    f.setFontPointSize(st_.fontSize / 2.0);
    if (st_.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (st_.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const int font = st_.font >= 0 ? st_.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
    if (st_.color > 0 && st_.color < static_cast<int>(colors_.size()) && colors_[st_.color].isValid())
        f.setForeground(colors_[st_.color]);
    if (st_.background > 0 && st_.background < static_cast<int>(colors_.size()) &&
        colors_[st_.background].isValid())
        f.setBackground(colors_[st_.background]);
    cachedKey_ = key;
    cachedFormat_ = f;
    formatCached_ = true;
    return f;
}

QTextBlockFormat TParser::BlockFormat() const
{
    QTextBlockFormat f;
    f.setAlignment(st_.align);
    f.setLeftMargin(TwipsToPixels(st_.leftIndent, 2000));
    f.setRightMargin(TwipsToPixels(st_.rightIndent, 2000));
    f.setTextIndent(TwipsToPixels(st_.firstIndent, 2000));
    f.setTopMargin(std::max(0.0, TwipsToPixels(st_.spaceBefore, 500)));
    f.setBottomMargin(std::max(0.0, TwipsToPixels(st_.spaceAfter, 500)));
    return f;
}

// Puts the cursor where the next content belongs: into the right table cell,
// or out of a table that has ended.
void TParser::EnterContent(bool forceTable)
{
    const bool wantTable = (st_.inTable || forceTable) && (table_ || cellsUsed_ < TRtfReader::kMaxTableCells);
    if (!wantTable) {
        if (table_)
            LeaveTable();
        return;
    }
    if (!table_) {
        StartTable();
        if (!table_)
            return;
    } else if (rowEnded_) {
        if (cellsUsed_ + table_->columns() > TRtfReader::kMaxTableCells) {
            LeaveTable();
            return;
        }
        table_->appendRows(1);
        cellsUsed_ += table_->columns();
        ++tableRow_;
        tableCol_ = 0;
        rowEnded_ = false;
        cellPlaced_ = false;
        ApplyRowShading(tableRow_);
    }
    if (!cellPlaced_) {
        if (tableCol_ >= table_->columns()) {
            if (table_->columns() < TRtfReader::kMaxTableColumns &&
                cellsUsed_ + table_->rows() <= TRtfReader::kMaxTableCells) {
                table_->appendColumns(1);
                cellsUsed_ += table_->rows();
            }
            tableCol_ = std::min(tableCol_, table_->columns() - 1);
        }
        cur_ = table_->cellAt(tableRow_, tableCol_).lastCursorPosition();
        cellPlaced_ = true;
    }
}

void TParser::StartTable()
{
    const int columns = std::max<int>(1, static_cast<int>(rowDef_.size()));
    if (cellsUsed_ + columns > TRtfReader::kMaxTableCells)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(0x80, 0x80, 0x80));
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setAlignment(rowAlign_);
    if (!rowDef_.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (const CellDef& cell : rowDef_) {
            const double w = TwipsToPixels(std::max(cell.right - left, 0), 4000);
            widths.append(QTextLength(QTextLength::FixedLength, std::max(w, 8.0)));
            left = std::max(left, cell.right);
        }
        format.setColumnWidthConstraints(widths);
    }
    table_ = cur_.insertTable(1, columns, format);
    cellsUsed_ += columns;
    tableRow_ = 0;
    tableCol_ = 0;
    rowEnded_ = false;
    cellPlaced_ = false;
    ApplyRowShading(0);
}

void TParser::ApplyRowShading(int row)
{
    const int n = std::min<int>(static_cast<int>(rowDef_.size()), table_->columns());
    for (int c = 0; c < n; ++c) {
        const int shade = rowDef_[c].shade;
        if (shade > 0 && shade < static_cast<int>(colors_.size()) && colors_[shade].isValid()) {
            QTextTableCell cell = table_->cellAt(row, c);
            QTextCharFormat f = cell.format();
            f.setBackground(colors_[shade]);
            cell.setFormat(f);
        }
    }
}

void TParser::LeaveTable()
{
    cur_ = table_->lastCursorPosition();
    cur_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
}

void TParser::EndParagraph()
{
    EnterContent();
    Flush();
    cur_.setBlockFormat(BlockFormat());
    cur_.insertBlock(BlockFormat(), CharFormat());
}

void TParser::EndCell()
{
    EnterContent(true);
    Flush();
    if (!table_)
        return;  // out of cells: the text simply runs on
    cur_.setBlockFormat(BlockFormat());
    ++tableCol_;
    cellPlaced_ = false;
}

void TParser::EndRow()
{
    Flush();
    if (!table_)
        return;
    rowEnded_ = true;
    cellPlaced_ = false;
}

void TParser::FinishPicture()
{
    pictDepth_ = -1;
    if (pictTooLarge_ || pictData_.isEmpty() || (pictKind_ != PictKind::Png && pictKind_ != PictKind::Jpeg))
        return;
    QBuffer buffer(&pictData_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pictKind_ == PictKind::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > TRtfReader::kMaxPictureSide ||
        size.height() > TRtfReader::kMaxPictureSide)
        return;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return;
    pictData_.clear();
    const QUrl name(QStringLiteral("rtfpicture:%1").arg(++pictures_));
    doc_.addResource(QTextDocument::ImageResource, name, image);
    double w = picwGoal_ > 0 ? picwGoal_ / kTwipsPerPixel : image.width();
    double h = pichGoal_ > 0 ? pichGoal_ / kTwipsPerPixel : image.height();
    w = std::clamp(w * scaleX_ / 100.0, 1.0, 4000.0);
    h = std::clamp(h * scaleY_ / 100.0, 1.0, 4000.0);
    EnterContent();
    Flush();
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(w);
    format.setHeight(h);
    cur_.insertImage(format);
}

}  // namespace

bool TRtfReader::Read(QByteArrayView data, QTextDocument& doc, QString* error)
{
    doc.clear();
    qsizetype start = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < data.size() &&
           (data[start] == ' ' || data[start] == '\r' || data[start] == '\n' || data[start] == '\t'))
        ++start;
    if (!data.sliced(start).startsWith("{\\rtf")) {
        if (error)
            *error = QStringLiteral("Файл не является документом RTF");
        return false;
    }
    TParser parser(data.sliced(start), doc);
    parser.Run();
    return true;
}

bool TRtfReader::ReadFile(const QString& path, QTextDocument& doc, QString* error)
{
    doc.clear();
    // The documents are read by the student: the messages speak Russian,
    // whatever language the system's own error texts are in.
    const auto fail = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("Не удалось открыть файл \"%1\". %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    const auto fileError = [](const QFile& file) {
        return file.error() == QFileDevice::PermissionsError ? QStringLiteral("Нет доступа к файлу.")
                                                             : QStringLiteral("Ошибка чтения файла.");
    };
    const QString tooLarge = QStringLiteral("Файл больше %1 байт.").arg(kMaxFileSize);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("Файл не найден."));
    if (!info.isFile())
        return fail(QStringLiteral("Это не обычный файл."));
    if (info.size() > kMaxFileSize)
        return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(fileError(file));
    // Read no more than the limit even when the file grows meanwhile.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(fileError(file));
    if (bytes.size() > kMaxFileSize)
        return fail(tooLarge);
    QString why;
    if (!Read(bytes, doc, &why))
        return fail(why + u'.');
    return true;
}

}  // namespace qvx
