// The control words the reader knows, one sorted table per destination, and
// what each of them does to the parser's state.
#include "platform/RtfParser.h"

#include "platform/RtfReader.h"

#include <algorithm>

namespace qvx::rtf {

namespace {

// Code page of a font's \fcharset; 0 means "the document's".
int CharsetCodePage(int charset)
{
    // The answer is stored as a font's code page, where FontTableWord reads 0 as "not set yet".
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

}  // namespace

// Binary search, so the table must be sorted by word. The lower bound is only the first word not
// less than w, hence the comparison: "foo" would land on "footer". Case counts, as in "mmathPr".
const TRtfParser::WordEntry* TRtfParser::Find(std::span<const WordEntry> table, std::string_view w)
{
    const auto it = std::ranges::lower_bound(table, w, {}, &WordEntry::word);
    return it != table.end() && it->word == w ? &*it : nullptr;
}

// Destinations decide what the rest of their group is, wherever they stand.
std::span<const TRtfParser::WordEntry> TRtfParser::DestinationWords()
{
    // Changing the destination is enough: Word returns at once for every further word while it is
    // Skip.
    static constexpr WordAction skip = [](TRtfParser& p, WordParam) { p.st_.dest = Dest::Skip; };
    // The entry for \shppict does nothing but has to stay. Being found here, it leaves Word before
    // the rule for \* applies; without it {\*\shppict{\pict ...}} would be skipped together with
    // its picture. \nonshppict holds the same picture again for older readers and is skipped.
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
        {"colortbl", [](TRtfParser& p, WordParam) { p.OpenTable(Dest::ColorTable); }},
        {"comment", skip},
        {"datastore", skip},
        {"docvar", skip},
        {"filetbl", skip},
        {"fldinst", skip},
        {"fonttbl", [](TRtfParser& p, WordParam) { p.OpenTable(Dest::FontTable); }},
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
        {"pict", [](TRtfParser& p, WordParam) { p.StartPicture(); }},
        {"pn", skip},
        {"private", skip},
        {"revtbl", skip},
        {"rsidtbl", skip},
        // The container of a picture: its \pict is read.
        {"shppict", [](TRtfParser&, WordParam) {}},
        {"stylesheet", skip},
        {"tc", skip},
        {"template", skip},
        {"themedata", skip},
        {"txe", skip},
        {"userprops", skip},
        {"xe", skip},
        {"xmlnstbl", skip},
    };
    // Find relies on this order, so a word added in the wrong place stops the build instead of
    // going unfound.
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TRtfParser::WordEntry> TRtfParser::ColorTableWords()
{
    // One handler serves all three parts, instantiated with the member it works on.
    static constexpr WordEntry kWords[] = {
        {"blue", &SetColorPart<&TRtfParser::blue_>},
        {"green", &SetColorPart<&TRtfParser::green_>},
        {"red", &SetColorPart<&TRtfParser::red_>},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TRtfParser::WordEntry> TRtfParser::PictureWords()
{
    // These formats share one kind, which still differs from the None that StartPicture sets
    // before any format word is read.
    static constexpr WordAction other = &SetPictureKind<PictKind::Other>;
    // Scales are percentages held to 1..1000, so \picscalex0 counts as 1 and \picscaley5000 as
    // 1000. The goal sizes are stored as they come, zero and negative values included.
    static constexpr WordEntry kWords[] = {
        {"dibitmap", other},
        {"emfblip", other},
        {"jpegblip", &SetPictureKind<PictKind::Jpeg>},
        {"macpict", other},
        {"pichgoal", [](TRtfParser& p, WordParam a) { p.pichGoal_ = a.value; }},
        {"picscalex", [](TRtfParser& p, WordParam a) { p.scaleX_ = std::clamp(a.value, 1, 1000); }},
        {"picscaley", [](TRtfParser& p, WordParam a) { p.scaleY_ = std::clamp(a.value, 1, 1000); }},
        {"picwgoal", [](TRtfParser& p, WordParam a) { p.picwGoal_ = a.value; }},
        {"pmmetafile", other},
        {"pngblip", &SetPictureKind<PictKind::Png>},
        {"wbitmap", other},
        {"wmetafile", other},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

std::span<const TRtfParser::WordEntry> TRtfParser::TextWords()
{
    static constexpr WordAction underline = &SetFlag<&State::underline>;
    // \cb, \chcbpat and \highlight share one State member, so a format holds a single background
    // whichever word gave it.
    static constexpr WordAction background = &SetValue<&State::background>;
    // Em, en and quarter-em spaces all become an ordinary space.
    static constexpr WordAction space = &EmitChar<u' '>;
    static constexpr WordAction endParagraph = [](TRtfParser& p, WordParam) { p.EndParagraph(); };
    static constexpr WordEntry kWords[] = {
        {"ansi", [](TRtfParser& p, WordParam) { p.docCodePage_ = 1252; }},
        {"ansicpg", [](TRtfParser& p, WordParam a) { p.docCodePage_ = a.value; }},
        {"b", &SetFlag<&State::bold>},
        {"bullet", &EmitChar<0x2022>},
        {"cb", background},
        {"cell", [](TRtfParser& p, WordParam) { p.EndCell(); }},
        {"cellx",
         [](TRtfParser& p, WordParam a) {
             // A cell's shade is read before the \cellx that completes the cell, so it waits in
             // pendingShade_. \clcbpat3\cellx2000\cellx4000 gives the cells {2000, 3} and {4000,
             // -1}, where -1 is no shade. Cells beyond the column limit are dropped.
             if (static_cast<int>(p.rowDef_.size()) < TRtfReader::kMaxTableColumns)
                 p.rowDef_.push_back(CellDef{a.value, p.pendingShade_});
             // Cleared for a dropped cell too, so that a shade never passes to the next one.
             p.pendingShade_ = -1;
         }},
        {"cf", &SetValue<&State::color>},
        {"chcbpat", background},
        {"clcbpat", [](TRtfParser& p, WordParam a) { p.pendingShade_ = a.value; }},
        {"deff", [](TRtfParser& p, WordParam a) { p.defaultFont_ = a.value; }},
        {"emdash", &EmitChar<0x2014>},
        {"emspace", space},
        {"endash", &EmitChar<0x2013>},
        {"enspace", space},
        {"f", &SetValue<&State::font>},
        {"fi", &SetValue<&State::firstIndent>},
        {"fs",
         [](TRtfParser& p, WordParam a) { p.st_.fontSize = a.has ? std::clamp(a.value, 2, 1000) : 24; }},
        {"highlight", background},
        {"i", &SetFlag<&State::italic>},
        {"intbl", [](TRtfParser& p, WordParam) { p.st_.inTable = true; }},
        {"ldblquote", &EmitChar<0x201C>},
        {"li", &SetValue<&State::leftIndent>},
        {"line", &EmitChar<QChar::LineSeparator>},
        {"lquote", &EmitChar<0x2018>},
        {"nosupersub", [](TRtfParser& p, WordParam) { p.st_.vertical = 0; }},
        {"par", endParagraph},
        {"pard", [](TRtfParser& p, WordParam) { p.ResetParagraphFormat(); }},
        {"pc", [](TRtfParser& p, WordParam) { p.docCodePage_ = 437; }},
        {"plain", [](TRtfParser& p, WordParam) { p.ResetCharacterFormat(); }},
        {"qc", &SetAlignment<Qt::AlignHCenter>},
        {"qj", &SetAlignment<Qt::AlignJustify>},
        {"ql", &SetAlignment<Qt::AlignLeft>},
        {"qmspace", space},
        {"qr", &SetAlignment<Qt::AlignRight>},
        {"rdblquote", &EmitChar<0x201D>},
        {"ri", &SetValue<&State::rightIndent>},
        {"row", [](TRtfParser& p, WordParam) { p.EndRow(); }},
        {"rquote", &EmitChar<0x2019>},
        {"sa", &SetValue<&State::spaceAfter>},
        {"sb", &SetValue<&State::spaceBefore>},
        {"sect", endParagraph},
        {"strike", &SetFlag<&State::strike>},
        {"sub", [](TRtfParser& p, WordParam a) { p.st_.vertical = a.On() ? 2 : 0; }},
        {"super", [](TRtfParser& p, WordParam a) { p.st_.vertical = a.On() ? 1 : 0; }},
        {"tab", &EmitChar<u'\t'>},
        {"trowd",
         [](TRtfParser& p, WordParam) {
             // The \cellx words that follow append to rowDef_, so a new row definition has to
             // start from an empty list, with no shade waiting and left alignment.
             p.rowDef_.clear();
             p.pendingShade_ = -1;
             p.rowAlign_ = Qt::AlignLeft;
         }},
        {"trqc", [](TRtfParser& p, WordParam) { p.rowAlign_ = Qt::AlignHCenter; }},
        {"trqr", [](TRtfParser& p, WordParam) { p.rowAlign_ = Qt::AlignRight; }},
        {"u", [](TRtfParser& p, WordParam a) { p.UnicodeChar(a.value); }},
        {"uc", [](TRtfParser& p, WordParam a) { p.st_.uc = std::clamp(a.value, 0, 10); }},
        {"ul", underline},
        {"uld", underline},
        {"uldash", underline},
        {"uldb", underline},
        {"ulnone", [](TRtfParser& p, WordParam) { p.st_.underline = false; }},
        {"ulw", underline},
    };
    static_assert(std::ranges::is_sorted(kWords, {}, &WordEntry::word));
    return kWords;
}

// Carries out one control word. Words that open a destination are looked up first, and the rest in
// the table of the current destination, so the same word can act differently or not at all
// depending on where it stands: \f selects a font in the text but starts an entry in the font
// table.
void TRtfParser::Word(std::string_view w, bool hasParam, int param)
{
    // The \* mark applies to the next word only. It is taken and cleared before any return, so a
    // word that is ignored still uses it up.
    const bool starred = st_.starred;
    st_.starred = false;
    if (st_.dest == Dest::Skip)
        return;
    const WordParam arg{hasParam, param};
    // This lookup comes before the test for \*, so a destination known here is handled the same
    // with or without the mark. It also runs inside tables and pictures, where OpenTable and
    // StartPicture turn a misplaced destination into Skip.
    if (const WordEntry* destination = Find(DestinationWords(), w)) {
        destination->action(*this, arg);
        return;
    }
    const WordEntry* entry = nullptr;
    switch (st_.dest) {
        case Dest::Normal:
            // After \* even a word we know starts an optional destination we do not.
            if (starred) {
                // So {\*\b text} is left out as a whole and does not come out as bold text.
                st_.dest = Dest::Skip;
                return;
            }
            entry = Find(TextWords(), w);
            break;
        case Dest::FontTable:
            // Font entries need the number of the current font and their own rule for \*, so a
            // method takes the place of a table.
            FontTableWord(w, arg, starred);
            return;
        case Dest::ColorTable:
            // An entry's parts only; nothing in it opens a destination.
            entry = Find(ColorTableWords(), w);
            // Returning here bypasses the \* rule at the end, so an unknown marked word does not
            // stop the colours after it from being read.
            if (!entry)
                return;
            break;
        case Dest::Picture:
            entry = Find(PictureWords(), w);
            break;
        case Dest::Skip:
            return;
    }
    // In a picture this drops groups such as {\*\blipuid ...}, whose hex digits would otherwise be
    // taken for picture data. A known picture word is carried out even after \*.
    if (entry)
        entry->action(*this, arg);
    else if (starred)
        st_.dest = Dest::Skip;
    // Every other word changes nothing we show.
}

void TRtfParser::FontTableWord(std::string_view w, WordParam arg, bool starred)
{
    // A format worked out from the earlier font entries may no longer fit once they change.
    formatCached_ = false;
    if (w == "f" && static_cast<int>(fonts_.size()) < TRtfReader::kMaxFonts) {
        // Later words refer to the entry by this number. Assigning a fresh FontEntry means a font
        // number defined twice keeps nothing of its first definition.
        fontEntry_ = arg.value;
        fonts_[arg.value] = FontEntry{};
    } else if (w == "fcharset" && fontEntry_ >= 0) {
        const int cp = CharsetCodePage(arg.value);
        // \cpg is the more exact statement and wins in either order: it overwrites, while
        // \fcharset fills in only a page still 0. Both \fcharset0\cpg1251 and \cpg1251\fcharset0
        // end at 1251.
        if (fonts_[fontEntry_].codePage == 0)
            fonts_[fontEntry_].codePage = cp;
    } else if (w == "cpg" && fontEntry_ >= 0) {
        fonts_[fontEntry_].codePage = arg.value;
    } else if (starred) {
        // Keeps marked groups such as {\*\falt ...} and {\*\panose ...} from being read as part of
        // the font's name.
        st_.dest = Dest::Skip;
    }
}

void TRtfParser::OpenTable(Dest table)
{
    // A table inside another destination is not the document's.
    if (st_.dest != Dest::Normal) {
        st_.dest = Dest::Skip;
        return;
    }
    st_.dest = table;
    // A second colour table replaces the first; appended, its colours would have the wrong numbers
    // for \cf. Fonts carry their own numbers, so their list is not emptied.
    if (table == Dest::ColorTable) {
        colors_.clear();
        colorSet_ = false;
    }
}

void TRtfParser::StartPicture()
{
    // One picture at a time, and only in the text.
    if (st_.dest != Dest::Normal || pictDepth_ >= 0) {
        st_.dest = Dest::Skip;
        return;
    }
    st_.dest = Dest::Picture;
    // Records the group depth at which the picture starts. A value of 0 or more also marks a
    // picture as open, which the test above relies on.
    pictDepth_ = static_cast<int>(stack_.size());
    // Nothing of the previous picture may carry over. The waiting half byte is -1 when there is
    // none, because 0 is a valid hex digit, and the scales start at 100 percent for pictures that
    // give none.
    pictKind_ = PictKind::None;
    pictData_.clear();
    pictTooLarge_ = false;
    pictNibble_ = -1;
    picwGoal_ = pichGoal_ = 0;
    scaleX_ = scaleY_ = 100;
}

void TRtfParser::UnicodeChar(int param)
{
    const int code = param < 0 ? param + 65536 : param;
    if (code > 0 && code <= 0xFFFF)
        Emit(static_cast<char16_t>(code));
    ucSkip_ = st_.uc;
}

void TRtfParser::ResetCharacterFormat()
{
    // \plain keeps the destination, the \uc count and the paragraph.
    const State keep = st_;
    // Starting from a fresh State resets every member not copied back below. A new character
    // property is therefore covered by itself, but a new paragraph property has to join the list,
    // or \plain would lose it.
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

void TRtfParser::ResetParagraphFormat()
{
    // The character format stays as it is. Table membership ends here, so a cell's paragraph has
    // to give \intbl after \pard, not before it.
    st_.align = Qt::AlignLeft;
    st_.leftIndent = st_.rightIndent = st_.firstIndent = 0;
    st_.spaceBefore = st_.spaceAfter = 0;
    st_.inTable = false;
}

}  // namespace qvx::rtf
