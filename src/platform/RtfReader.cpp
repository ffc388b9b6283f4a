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

// Destinations whose text is never shown.
bool IsSkippedDestination(std::string_view w)
{
    static constexpr std::array<std::string_view, 48> kSkipped{{
        "stylesheet",   "info",
        "header",       "headerl",
        "headerr",      "headerf",
        "footer",       "footerl",
        "footerr",      "footerf",
        "footnote",     "object",
        "listtable",    "listoverridetable",
        "revtbl",       "rsidtbl",
        "generator",    "xmlnstbl",
        "themedata",    "colorschememapping",
        "latentstyles", "datastore",
        "fldinst",      "nonshppict",
        "filetbl",      "pgdsctbl",
        "private",      "ftnsep",
        "ftnsepc",      "ftncn",
        "aftnsep",      "aftnsepc",
        "aftncn",       "annotation",
        "atnid",        "atnauthor",
        "bkmkstart",    "bkmkend",
        "txe",          "xe",
        "tc",           "comment",
        "docvar",       "userprops",
        "template",     "mmathPr",
        "pn",           "formfield",
    }};
    return std::find(kSkipped.begin(), kSkipped.end(), w) != kSkipped.end();
}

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

class TParser {
public:
    TParser(QByteArrayView in, QTextDocument& doc) : in_(in), doc_(doc), cur_(&doc) {}

    void Run();

private:
    // Input.
    void ControlWord();
    void ControlSymbol(char c);
    void Word(std::string_view w, bool hasParam, int param);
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

void TParser::Word(std::string_view w, bool hasParam, int param)
{
    const bool on = !hasParam || param != 0;
    const bool starred = st_.starred;
    st_.starred = false;

    if (st_.dest == Dest::Skip)
        return;
    // Destinations first: they decide what the rest of the group is.
    if ((w == "fonttbl" || w == "colortbl") && st_.dest != Dest::Normal) {
        st_.dest = Dest::Skip;
        return;
    }
    if (w == "fonttbl") {
        st_.dest = Dest::FontTable;
        return;
    }
    if (w == "colortbl") {
        st_.dest = Dest::ColorTable;
        colors_.clear();
        colorSet_ = false;
        return;
    }
    if (w == "pict") {
        if (st_.dest == Dest::Normal && pictDepth_ < 0) {
            st_.dest = Dest::Picture;
            pictDepth_ = static_cast<int>(stack_.size());
            pictKind_ = PictKind::None;
            pictData_.clear();
            pictTooLarge_ = false;
            pictNibble_ = -1;
            picwGoal_ = pichGoal_ = 0;
            scaleX_ = scaleY_ = 100;
        } else {
            st_.dest = Dest::Skip;
        }
        return;
    }
    if (w == "shppict")
        return;  // the container of a picture: its \pict is read
    if (IsSkippedDestination(w)) {
        st_.dest = Dest::Skip;
        return;
    }

    if (st_.dest == Dest::FontTable) {
        formatCached_ = false;
        if (w == "f" && static_cast<int>(fonts_.size()) < TRtfReader::kMaxFonts) {
            fontEntry_ = param;
            fonts_[param] = FontEntry{};
        } else if (w == "fcharset" && fontEntry_ >= 0) {
            const int cp = CharsetCodePage(param);
            if (fonts_[fontEntry_].codePage == 0)
                fonts_[fontEntry_].codePage = cp;
        } else if (w == "cpg" && fontEntry_ >= 0) {
            fonts_[fontEntry_].codePage = param;
        } else if (starred) {
            st_.dest = Dest::Skip;
        }
        return;
    }
    if (st_.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (w == "red")
            red_ = v;
        else if (w == "green")
            green_ = v;
        else if (w == "blue")
            blue_ = v;
        else
            return;
        colorSet_ = true;
        return;
    }
    if (st_.dest == Dest::Picture) {
        if (w == "pngblip")
            pictKind_ = PictKind::Png;
        else if (w == "jpegblip")
            pictKind_ = PictKind::Jpeg;
        else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "dibitmap" || w == "wbitmap" ||
                 w == "pmmetafile")
            pictKind_ = PictKind::Other;
        else if (w == "picwgoal")
            picwGoal_ = param;
        else if (w == "pichgoal")
            pichGoal_ = param;
        else if (w == "picscalex")
            scaleX_ = std::clamp(param, 1, 1000);
        else if (w == "picscaley")
            scaleY_ = std::clamp(param, 1, 1000);
        else if (starred)
            st_.dest = Dest::Skip;
        return;
    }

    // Normal text from here on.
    if (starred) {
        // An optional destination we do not know.
        st_.dest = Dest::Skip;
        return;
    }
    if (w == "par" || w == "sect") {
        EndParagraph();
    } else if (w == "line") {
        Emit(QChar::LineSeparator);
    } else if (w == "tab") {
        Emit(u'\t');
    } else if (w == "u") {
        const int code = param < 0 ? param + 65536 : param;
        if (code > 0 && code <= 0xFFFF)
            Emit(static_cast<char16_t>(code));
        ucSkip_ = st_.uc;
    } else if (w == "uc") {
        st_.uc = std::clamp(param, 0, 10);
    } else if (w == "emdash") {
        Emit(0x2014);
    } else if (w == "endash") {
        Emit(0x2013);
    } else if (w == "bullet") {
        Emit(0x2022);
    } else if (w == "lquote") {
        Emit(0x2018);
    } else if (w == "rquote") {
        Emit(0x2019);
    } else if (w == "ldblquote") {
        Emit(0x201C);
    } else if (w == "rdblquote") {
        Emit(0x201D);
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
        Emit(u' ');
    } else if (w == "ansi") {
        docCodePage_ = 1252;
    } else if (w == "ansicpg") {
        docCodePage_ = param;
    } else if (w == "pc") {
        docCodePage_ = 437;
    } else if (w == "deff") {
        defaultFont_ = param;
    } else if (w == "b") {
        st_.bold = on;
    } else if (w == "i") {
        st_.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
        st_.underline = on;
    } else if (w == "ulnone") {
        st_.underline = false;
    } else if (w == "strike") {
        st_.strike = on;
    } else if (w == "super") {
        st_.vertical = on ? 1 : 0;
    } else if (w == "sub") {
        st_.vertical = on ? 2 : 0;
    } else if (w == "nosupersub") {
        st_.vertical = 0;
    } else if (w == "fs") {
        st_.fontSize = hasParam ? std::clamp(param, 2, 1000) : 24;
    } else if (w == "f") {
        st_.font = param;
    } else if (w == "cf") {
        st_.color = param;
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
        st_.background = param;
    } else if (w == "plain") {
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
    } else if (w == "pard") {
        st_.align = Qt::AlignLeft;
        st_.leftIndent = st_.rightIndent = st_.firstIndent = 0;
        st_.spaceBefore = st_.spaceAfter = 0;
        st_.inTable = false;
    } else if (w == "ql") {
        st_.align = Qt::AlignLeft;
    } else if (w == "qc") {
        st_.align = Qt::AlignHCenter;
    } else if (w == "qr") {
        st_.align = Qt::AlignRight;
    } else if (w == "qj") {
        st_.align = Qt::AlignJustify;
    } else if (w == "li") {
        st_.leftIndent = param;
    } else if (w == "ri") {
        st_.rightIndent = param;
    } else if (w == "fi") {
        st_.firstIndent = param;
    } else if (w == "sb") {
        st_.spaceBefore = param;
    } else if (w == "sa") {
        st_.spaceAfter = param;
    } else if (w == "intbl") {
        st_.inTable = true;
    } else if (w == "trowd") {
        rowDef_.clear();
        pendingShade_ = -1;
        rowAlign_ = Qt::AlignLeft;
    } else if (w == "trqc") {
        rowAlign_ = Qt::AlignHCenter;
    } else if (w == "trqr") {
        rowAlign_ = Qt::AlignRight;
    } else if (w == "clcbpat") {
        pendingShade_ = param;
    } else if (w == "cellx") {
        if (static_cast<int>(rowDef_.size()) < TRtfReader::kMaxTableColumns)
            rowDef_.push_back(CellDef{param, pendingShade_});
        pendingShade_ = -1;
    } else if (w == "cell") {
        EndCell();
    } else if (w == "row") {
        EndRow();
    }
    // Every other word changes nothing we show.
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
