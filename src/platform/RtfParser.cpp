/*
 * Turns RTF bytes into a QTextDocument in a single forward pass. Run hands each byte to the group,
 * control-word or text handlers, which read and change the current state st_; braces save and
 * restore that state on stack_. Decoded characters gather in run_ while their format stays the
 * same, and Flush writes them at cur_. EnterContent must place that cursor before anything is
 * written, because it opens, extends or leaves the table as the state asks. Font names, colours
 * and picture bytes go to their own stores instead of the text, and a picture is inserted when its
 * group closes.
 */
#include "platform/RtfParser.h"

#include "platform/CodePage.h"
#include "platform/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>

namespace qvx::rtf {

namespace {

// CP1252 differs from Latin-1 only in 0x80-0x9F; unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kCp1252High{{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
}};

// Bytes below 0x80 are the same in all supported pages. In the fallback page, byte 0x93 takes
// entry 0x13 of the table and becomes 0x201C, while 0xE9 is returned unchanged.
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

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch

// The limit applies in both directions, so negative indents survive: -360 twips give -24 pixels.
// Callers that cannot use a negative result cut it off themselves.
double TwipsToPixels(int twips, double limit)
{
    return std::clamp(twips / kTwipsPerPixel, -limit, limit);
}

// Returns -1 for anything that is not a hex digit; callers use that both to end an escape and to
// pass over stray bytes in picture data.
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

}  // namespace

void TRtfParser::Run()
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
            // Text in groups beyond the depth limit is dropped here, but braces are still counted
            // above so that the parser finds its way back out.
            if (overflow_ == 0)
                TextByte(static_cast<std::uint8_t>(c));
        }
    }
    Flush();
    if (pendingHigh_) {
        // Cleared before the call, since Emit would otherwise write one replacement character for
        // the waiting half and a second for its argument.
        pendingHigh_ = 0;
        Emit(0xFFFD);
        Flush();
    }
    // The last paragraph may have no end mark, so its block format is applied here.
    cur_.setBlockFormat(BlockFormat());
}

void TRtfParser::GroupOpen()
{
    // Characters still to be skipped after a Unicode character do not carry over a group boundary.
    ucSkip_ = 0;
    if (overflow_ > 0 || static_cast<int>(stack_.size()) >= TRtfReader::kMaxGroupDepth) {
        // Nothing is pushed for such a group, only counted. Three opens past the limit make
        // overflow_ 3, and the three matching closes bring it back to 0 with stack_ untouched.
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
    // The saved copy keeps its own flag, so a star before the brace does not affect the new group.
    st_.starred = false;
}

void TRtfParser::GroupClose()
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
    // Worked out before the pop replaces st_. Nested groups inherit the Picture destination, so
    // the depth tells the picture's own group from one inside it.
    const bool wasPicture = st_.dest == Dest::Picture && static_cast<int>(stack_.size()) == pictDepth_;
    if (st_.dest == Dest::FontTable && fontEntry_ >= 0) {
        // An entry whose name lacks the closing semicolon.
        fonts_[fontEntry_].name = fonts_[fontEntry_].name.trimmed();
    }
    if (st_.dest == Dest::FontTable || st_.dest == Dest::ColorTable)
        formatCached_ = false;
    st_ = stack_.back();
    stack_.pop_back();
    // Done after the pop, so the image is placed by the surrounding text's state, including
    // whether that text is in a table.
    if (wasPicture)
        FinishPicture();
    if (stack_.empty())
        done_ = true;  // the document's own group is closed
}

// Reads letters, an optional signed number and one delimiter. For "\li-720 x" the word is "li",
// the parameter is -720, the space is swallowed and x remains as text.
void TRtfParser::ControlWord()
{
    const qsizetype start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]))
        ++pos_;
    // No RTF word is this long; a longer one is still read over as one word.
    const std::string_view w(in_.data() + start, std::min<qsizetype>(pos_ - start, 32));
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A minus sign belongs to the word only when a digit follows; otherwise it is left in the
    // input as text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        hasParam = true;
        // Further digits are consumed but no longer added, which keeps value well inside long long
        // before it is clamped to the range of int.
        if (value < 10'000'000'000LL)
            value = value * 10 + (in_[pos_] - '0');
        ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ')
        ++pos_;
    value = std::clamp(negative ? -value : value, -2147483647LL - 1, 2147483647LL);
    const int param = static_cast<int>(value);
    // Handled before the checks for overflow and skipping: the raw bytes may contain braces or
    // backslashes and must be stepped over even where the group is ignored.
    if (w == "bin") {
        SkipBinary(hasParam ? param : 0);
        return;
    }
    if (overflow_ > 0)
        return;
    // A whole control word, with its parameter, counts as one skipped character.
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    Word(w, hasParam, param);
}

void TRtfParser::ControlSymbol(char c)
{
    if (overflow_ > 0)
        return;
    if (c == '\'') {
        int value = 0;
        int digits = 0;
        // Takes one or two digits: "\'e9" gives 14 * 16 + 9 = 233. A character that is not a hex
        // digit stays in the input.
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
        // Text is decoded with the current font's code page, but a font name with the document's,
        // as the entry is still being read. Other destinations ignore the byte.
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
            // Goes through TextByte so that an escaped brace or backslash is treated according to
            // the destination, like any plain byte.
            TextByte(static_cast<std::uint8_t>(c));
            return;
        // An escaped line end closes the paragraph. With "\r\n" only the first byte does so; the
        // second arrives as plain input, where TextByte drops it.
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

void TRtfParser::SkipBinary(int count)
{
    // A negative count becomes 0 and one past the end is cut to what remains, so pos_ never leaves
    // the input.
    const qsizetype n = std::clamp<qsizetype>(count, 0, in_.size() - pos_);
    if (overflow_ == 0 && st_.dest == Dest::Picture && !pictTooLarge_) {
        // A block that would pass the limit is not added even in part; the flag then makes
        // FinishPicture drop the picture.
        if (pictData_.size() + n > TRtfReader::kMaxPictureBytes)
            pictTooLarge_ = true;
        else
            pictData_.append(in_.data() + pos_, n);
    }
    pos_ += n;
}

void TRtfParser::TextByte(std::uint8_t b)
{
    // Raw line ends are only layout of the source, so they neither use up a skipped character nor
    // clear the star.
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
            // CharKey holds font and colour numbers, not what they refer to, so a cached format
            // would go stale when an entry changes under the same number.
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
                // An entry without components is stored as an invalid colour but still takes an
                // index. A table that starts with ";" and then defines red has automatic at 0 and
                // red at 1.
                colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        case Dest::Picture: {
            const int v = HexValue(static_cast<char>(b));
            if (v < 0 || pictTooLarge_)
                return;  // blanks, line ends and stray bytes between the digits
            // The first digit of a pair waits here, even across line ends: 8 followed by 9 appends
            // 8 * 16 + 9 = 0x89.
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

// A negative font number means the default font. A font that is not in the table, or has code page
// 0, falls back to the document's page.
int TRtfParser::CodePage() const
{
    const int font = st_.font >= 0 ? st_.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage != 0)
        return it->second.codePage;
    return docCodePage_;
}

// A character of the text itself: control characters stand for nothing.
void TRtfParser::EmitText(char16_t ch)
{
    // The C1 range goes too, so the unassigned CP1252 byte 0x81, which decodes to itself, is
    // dropped, while 0x85 has become an ellipsis and passes.
    if (ch == u'\t' || (ch >= 0x20 && (ch < 0x7F || ch > 0x9F)))
        Emit(ch);
}

void TRtfParser::Emit(char16_t ch)
{
    // Surrogates are kept only in pairs, so the document never holds half a character.
    if (QChar::isHighSurrogate(ch)) {
        // Two high halves in a row: the first is replaced, the second starts waiting in its turn.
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
            // Added directly, because EmitUnits has just set up the run for the high half and
            // nothing may be flushed between the two.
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

void TRtfParser::EmitUnits(char16_t ch)
{
    const QTextCharFormat format = CharFormat();
    // A run has one format, so a change writes out the old text first. The cursor is placed only
    // when a new run begins.
    if (!run_.isEmpty() && format != runFormat_)
        Flush();
    if (run_.isEmpty()) {
        EnterContent();
        runFormat_ = format;
    }
    run_ += QChar(ch);
}

void TRtfParser::Flush()
{
    if (run_.isEmpty())
        return;
    cur_.insertText(run_, runFormat_);
    run_.clear();
}

QTextCharFormat TRtfParser::CharFormat() const
{
    // Most characters share the format of the one before.
    const CharKey key{st_.bold,     st_.italic, st_.underline,  st_.strike, st_.vertical,
                      st_.fontSize, st_.color,  st_.background, st_.font};
    // The key compares the state's numbers, which is cheaper than building and comparing a whole
    // format for each character.
    if (formatCached_ && key == cachedKey_)
        return cachedFormat_;
    QTextCharFormat f;
    f.setFontWeight(st_.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st_.italic);
    f.setFontUnderline(st_.underline);
    f.setFontStrikeOut(st_.strike);
    // The size is kept in half points: 24 gives 12 pt.
    f.setFontPointSize(st_.fontSize / 2.0);
    if (st_.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (st_.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const int font = st_.font >= 0 ? st_.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
    // Index 0, an index outside the table and an automatic colour all leave the property unset, so
    // the document's default shows.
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

QTextBlockFormat TRtfParser::BlockFormat() const
{
    QTextBlockFormat f;
    f.setAlignment(st_.align);
    f.setLeftMargin(TwipsToPixels(st_.leftIndent, 2000));
    f.setRightMargin(TwipsToPixels(st_.rightIndent, 2000));
    // May be negative, which gives a hanging first line; the space above and below is held at 0 or
    // more.
    f.setTextIndent(TwipsToPixels(st_.firstIndent, 2000));
    f.setTopMargin(std::max(0.0, TwipsToPixels(st_.spaceBefore, 500)));
    f.setBottomMargin(std::max(0.0, TwipsToPixels(st_.spaceAfter, 500)));
    return f;
}

// Puts the cursor where the next content belongs: into the right table cell,
// or out of a table that has ended.
void TRtfParser::EnterContent(bool forceTable)
{
    // A table already open is kept even when the cell budget is used up; only a new one needs room
    // in it.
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
        // A row is added only when content arrives for it, so a table does not end in an empty
        // row. It costs one cell per column; without room, the content goes on below the table.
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
        // The row has more cells than the table has columns. A new column costs one cell in every
        // row, so 3 in a table of 3 rows; at a limit, the content joins the last column instead.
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

void TRtfParser::StartTable()
{
    // Without cell definitions the table starts with one column, and EnterContent adds more as
    // cells arrive. When the budget is short, table_ stays null, which callers must check.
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
            // Definitions hold right edges, not widths: edges at 1440 and 4320 twips give columns
            // of 96 and 192 pixels. An edge left of the previous one gives 0, which is raised to
            // 8.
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

void TRtfParser::ApplyRowShading(int row)
{
    // The row definition may have more or fewer cells than the table has columns; only the cells
    // both have are shaded.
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

// Needs an open table. The next block after the last cell is the one that follows the table. The
// cells used are not given back, so the budget covers further tables too.
void TRtfParser::LeaveTable()
{
    cur_ = table_->lastCursorPosition();
    cur_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
}

void TRtfParser::EndParagraph()
{
    // Placed before the flush, so text still held in run_ lands where the state at the paragraph's
    // end puts it.
    EnterContent();
    Flush();
    // Paragraph settings may change until the paragraph ends, so they are applied to the finished
    // block now and carried over to the new one.
    cur_.setBlockFormat(BlockFormat());
    cur_.insertBlock(BlockFormat(), CharFormat());
}

void TRtfParser::EndCell()
{
    // Forces a table even if the state does not ask for one, and gives an empty cell its place so
    // that later cells keep their columns.
    EnterContent(true);
    Flush();
    if (!table_)
        return;  // out of cells: the text simply runs on
    cur_.setBlockFormat(BlockFormat());
    ++tableCol_;
    cellPlaced_ = false;
}

void TRtfParser::EndRow()
{
    Flush();
    if (!table_)
        return;
    // Only a mark: the next content in the table adds the row, and content outside it closes the
    // table.
    rowEnded_ = true;
    cellPlaced_ = false;
}

void TRtfParser::FinishPicture()
{
    pictDepth_ = -1;
    if (pictTooLarge_ || pictData_.isEmpty() || (pictKind_ != PictKind::Png && pictKind_ != PictKind::Jpeg))
        return;
    QBuffer buffer(&pictData_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pictKind_ == PictKind::Png ? "png" : "jpeg");
    // The size is checked before the pixels are decoded, so an oversized image costs no decoding
    // memory.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > TRtfReader::kMaxPictureSide ||
        size.height() > TRtfReader::kMaxPictureSide)
        return;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return;
    pictData_.clear();
    // The counter makes each name unique within the document, and the image format below finds the
    // resource by this name.
    const QUrl name(QStringLiteral("rtfpicture:%1").arg(++pictures_));
    doc_.addResource(QTextDocument::ImageResource, name, image);
    // The wanted size in twips wins over the image's own pixels, then the percentage applies: a
    // goal of 3000 at 50 percent gives 200 * 0.5 = 100 pixels.
    double w = picwGoal_ > 0 ? picwGoal_ / kTwipsPerPixel : image.width();
    double h = pichGoal_ > 0 ? pichGoal_ / kTwipsPerPixel : image.height();
    w = std::clamp(w * scaleX_ / 100.0, 1.0, 4000.0);
    h = std::clamp(h * scaleY_ / 100.0, 1.0, 4000.0);
    // Text read before the picture is still in run_ and must be written first, or it would end up
    // after the image.
    EnterContent();
    Flush();
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(w);
    format.setHeight(h);
    cur_.insertImage(format);
}

}  // namespace qvx::rtf
