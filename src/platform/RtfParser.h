#pragma once
// The RTF reader's parser: one pass over the bytes, groups on a stack of
// states, text and formats straight into the document. Only RtfReader.cpp and
// the control-word tables (RtfControlWords.cpp) use it.

#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

class QTextDocument;
class QTextTable;

namespace qvx::rtf {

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

// The number after a control word, when one follows (0 when none).
struct WordParam {
    bool has = false;
    int value = 0;
    // A toggle such as \b is on unless its number is 0.
    bool On() const { return !has || value != 0; }
};

class TRtfParser {
public:
    TRtfParser(QByteArrayView in, QTextDocument& doc) : in_(in), doc_(doc), cur_(&doc) {}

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
    using WordAction = void (*)(TRtfParser&, WordParam);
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
    static void SetFlag(TRtfParser& p, WordParam arg)
    {
        p.st_.*Flag = arg.On();
    }
    template <int State::*Field>
    static void SetValue(TRtfParser& p, WordParam arg)
    {
        p.st_.*Field = arg.value;
    }
    template <char16_t Ch>
    static void EmitChar(TRtfParser& p, WordParam)
    {
        p.Emit(Ch);
    }
    template <Qt::AlignmentFlag Align>
    static void SetAlignment(TRtfParser& p, WordParam)
    {
        p.st_.align = Align;
    }
    template <int TRtfParser::*Part>
    static void SetColorPart(TRtfParser& p, WordParam arg)
    {
        p.*Part = std::clamp(arg.value, 0, 255);
        p.colorSet_ = true;
    }
    template <PictKind Kind>
    static void SetPictureKind(TRtfParser& p, WordParam)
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

}  // namespace qvx::rtf
