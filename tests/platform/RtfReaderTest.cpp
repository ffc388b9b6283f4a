/*
 * Feeds small RTF sources to TRtfReader and examines the QTextDocument it fills: the text,
 * character and paragraph formats, tables, pictures, and the errors for files that cannot be read.
 * Most tests go through Load and then look at the document with the helpers FormatAt, Tables,
 * CellText and Pictures. Damaged or oversized input is expected to yield whatever text can be had,
 * whereas input that is not RTF is refused with a message.
 */
#include "platform/RtfReader.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <memory>

namespace qvx {
namespace {

// A failed read is recorded with its message and the document is still returned. EXPECT is used
// because gtest's fatal ASSERT needs a function returning void.
std::unique_ptr<QTextDocument> Load(const QByteArray& rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    QString error;
    EXPECT_TRUE(TRtfReader::Read(rtf, *doc, &error)) << error.toStdString();
    return doc;
}

// The character format at a position of the text (the character after it).
QTextCharFormat FormatAt(const QTextDocument& doc, int position)
{
    // QTextCursor takes a non-const document; the cursor here just reads, so the cast changes
    // nothing.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // charFormat() describes the character before the cursor, hence the step past the wanted one:
    // position 0 puts the cursor at 1.
    c.setPosition(position + 1);
    return c.charFormat();
}

struct TextCase {
    // Shown by SCOPED_TRACE when the case fails.
    const char* name;
    QByteArray rtf;
    QString text;
};

// The cases cover how bytes become characters, what is hidden, and how broken input is survived.
// The page of the current font decides a byte's meaning: \'e0 is one Cyrillic letter under
// \fcharset204 and another under \cpg866. A font's own page overrides \ansicpg, and \deff chooses
// the font before a \f appears.
TEST(RtfReader, ReadsTextOfEveryKind)
{
    const TextCase cases[] = {
        {"plain", "{\\rtf1 Hello}", "Hello"},
        {"paragraphs", "{\\rtf1 a\\par b\\\r\nc}", "a\nb\nc"},
        {"line ends in the source are no text", "{\\rtf1 a\r\nb}", "ab"},
        {"cp1251 through ansicpg", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
         QStringLiteral("Привет")},
        {"raw cp1251 bytes", "{\\rtf1\\ansi\\ansicpg1251 \xc4\xe0}", QStringLiteral("Да")},
        {"fcharset204 overrides ansi",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}\\f0 \\'e0\\'e1}",
         QStringLiteral("аб")},
        {"cpg866 of a font", "{\\rtf1\\ansi{\\fonttbl{\\f1\\cpg866 Courier;}}\\f1 \\'a0\\'a1\\'e0}",
         QStringLiteral("абр")},
        {"fcharset0 is cp1252",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e9\\'80}",
         QStringLiteral("é€")},
        {"deff picks the default font's page",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\'e0}",
         QStringLiteral("а")},
        {"unicode with uc1", "{\\rtf1 \\u1055?\\u1088?}", QStringLiteral("Пр")},
        {"unicode beside its code-page byte",
         "{\\rtf1\\ansi\\ansicpg1251\\uc1 \\u1055\\'cf\\u1088\\'f0 \\'e0}", QStringLiteral("Пр а")},
        {"unicode with uc2 skips two bytes", "{\\rtf1\\uc2\\u1071\\'3f\\'3fx}", QStringLiteral("Яx")},
        {"unicode with uc0", "{\\rtf1\\uc0\\u1071 x}", QStringLiteral("Яx")},
        {"uc is per group", "{\\rtf1{\\uc0\\u1071}\\u1071?}", QStringLiteral("ЯЯ")},
        {"negative unicode, surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("\U0001F600")},
        {"lone surrogate", "{\\rtf1 \\u-10179?x}", QStringLiteral("\uFFFDx")},
        {"skipped destinations",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
         "{\\info{\\title T}}{\\*\\generator X;}{\\*\\unknown zzz}A{\\header H}{\\footer F}B}",
         "AB"},
        {"field result shown, instruction not",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"escaped specials", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
        {"symbols", "{\\rtf1 a\\line b\\tab c\\emdash\\endash\\bullet\\~d}", QStringLiteral("a\nb\tc—–• d")},
        {"quotes, spaces and sections",
         "{\\rtf1\\lquote a\\rquote\\ldblquote b\\rdblquote\\emspace\\enspace\\qmspace c\\sect d}",
         QStringLiteral("‘a’“b”   c\nd")},
        {"a known word after \\* starts a skipped destination", "{\\rtf1 a{\\*\\b hidden}b}", "ab"},
        {"bad hex", "{\\rtf1 a\\'zzb\\'4}", "azzb"},
        {"unclosed groups", "{\\rtf1 a{\\b b", "ab"},
        {"text after the document's end", "{\\rtf1 a}}junk", "a"},
        {"bin skipped in text", "{\\rtf1 a\\bin3 {{{b}", "ab"},
        {"huge bin", "{\\rtf1 a\\bin999999999 xyz}", "a"},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"huge parameters", "{\\rtf1\\fs99999999999999999999 a\\li-99999999999 b}", "ab"},
        {"deep nesting is read over",
         "{\\rtf1 " + QByteArray(5000, '{') + "deep" + QByteArray(5000, '}') + "after}", "after"},
        {"nesting within the limit", "{\\rtf1 " + QByteArray(100, '{') + "x" + QByteArray(100, '}') + "}",
         "x"},
        {"control characters dropped",
         "{\\rtf1 a\\'01\x02\\'7f"
         "b}",
         "ab"},
        {"leading BOM and blanks", "\xEF\xBB\xBF \r\n{\\rtf1 ok}", "ok"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = Load(c.rtf);
        EXPECT_EQ(doc->toPlainText(), c.text);
    }
}

TEST(RtfReader, RefusesWhatIsNotRtf)
{
    // Empty input, text without an opening brace, and a group whose first word is not \rtf.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtx1 a}")}) {
        QTextDocument doc;
        // Old text is put in first, so that the empty document below proves that a refused read
        // clears it.
        doc.setPlainText(QStringLiteral("old"));
        QString error;
        EXPECT_FALSE(TRtfReader::Read(bytes, doc, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(doc.isEmpty());
    }
}

TEST(RtfReader, CharacterFormats)
{
    // Each format is set on a single letter, so the letter's index in the text checked below is
    // the position passed to FormatAt.
    const auto doc = Load(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "n{\\b b}{\\i i}{\\ul u}{\\strike s}\\b x\\b0 y{\\fs40 z}{\\cf1 r}{\\cf2\\highlight1 h}"
        "{\\b\\i\\plain p}{\\super S}{\\sub s}{\\ul\\ulnone q}}");
    ASSERT_EQ(doc->toPlainText(), "nbiusxyzrhpSsq");
    const QTextCharFormat n = FormatAt(*doc, 0);
    EXPECT_EQ(n.fontWeight(), QFont::Normal);
    EXPECT_FALSE(n.fontItalic());
    // The size when no \fs has been given.
    EXPECT_DOUBLE_EQ(n.fontPointSize(), 12.0);
    // Without a colour command no brush is set, so the text keeps the default colour of whoever
    // draws it.
    EXPECT_FALSE(n.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(FormatAt(*doc, 1).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(*doc, 2).fontItalic());
    EXPECT_TRUE(FormatAt(*doc, 3).fontUnderline());
    EXPECT_TRUE(FormatAt(*doc, 4).fontStrikeOut());
    EXPECT_EQ(FormatAt(*doc, 5).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(*doc, 6).fontWeight(), QFont::Normal);
    // \fs counts half-points: 40 is 20 points.
    EXPECT_DOUBLE_EQ(FormatAt(*doc, 7).fontPointSize(), 20.0);
    // The colour table starts with an empty entry, the lone semicolon, which takes index 0; \cf1
    // is therefore red and \cf2 blue.
    EXPECT_EQ(FormatAt(*doc, 8).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(*doc, 9).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(FormatAt(*doc, 9).background().color(), QColor(255, 0, 0));
    // \plain drops the bold and italic set just before it in the same group.
    EXPECT_EQ(FormatAt(*doc, 10).fontWeight(), QFont::Normal);
    EXPECT_FALSE(FormatAt(*doc, 10).fontItalic());
    EXPECT_EQ(FormatAt(*doc, 11).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(FormatAt(*doc, 12).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_FALSE(FormatAt(*doc, 13).fontUnderline());
}

// Each spelling of a character format the documents may use.
TEST(RtfReader, CharacterFormatsOfEverySpelling)
{
    struct FormatCase {
        const char* rtf;
        // A plain function pointer, so the checks must be lambdas without captures.
        bool (*holds)(const QTextCharFormat&);
    };
    const auto underlined = [](const QTextCharFormat& f) { return f.fontUnderline(); };
    const auto shaded = [](const QTextCharFormat& f) { return f.background().color() == QColor(0, 128, 0); };
    // In the last case \fs has no number and gives the 12 points of the default, although the
    // surrounding group has set 20.
    const FormatCase cases[] = {
        {"\\ul", underlined},
        {"\\uld", underlined},
        {"\\uldb", underlined},
        {"\\ulw", underlined},
        {"\\uldash", underlined},
        {"\\highlight1", shaded},
        {"\\cb1", shaded},
        {"\\chcbpat1", shaded},
        {"\\super\\nosupersub",
         [](const QTextCharFormat& f) { return f.verticalAlignment() == QTextCharFormat::AlignNormal; }},
        {"\\ul\\ul0", [](const QTextCharFormat& f) { return !f.fontUnderline(); }},
        {"\\fs", [](const QTextCharFormat& f) { return f.fontPointSize() == 12.0; }},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        // The space after the spelling ends the control word and is not part of the text, which is
        // why the document holds a single x.
        const auto doc =
            Load(QByteArray("{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}{\\fs40 ") + c.rtf + " x}}");
        ASSERT_EQ(doc->toPlainText(), "x");
        EXPECT_TRUE(c.holds(FormatAt(*doc, 0)));
    }
}

TEST(RtfReader, FontNamesFromTheTable)
{
    // The second font carries a nested \panose group before its name. Neither that group nor the
    // closing semicolon may end up in the family name.
    const auto doc = Load(
        "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern{\\*\\panose 0}Courier New;}}"
        "\\f0 a\\f1 b}");
    EXPECT_EQ(FormatAt(*doc, 0).fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(FormatAt(*doc, 1).fontFamilies().toStringList(), QStringList{"Courier New"});
}

TEST(RtfReader, ParagraphFormats)
{
    // Each \pard starts from the default paragraph again, so the margins and alignment of one
    // paragraph must not reach the next, and the last one is left-aligned without saying so.
    const auto doc = Load(
        "{\\rtf1\\pard\\qc centre\\par\\pard\\qr right\\par\\pard\\qj\\li720\\fi-360\\sa150 just"
        "\\par\\pard left}");
    QTextBlock b = doc->firstBlock();
    EXPECT_EQ(b.text(), "centre");
    // The alignment flags may hold a vertical part as well, so the horizontal bits are compared
    // alone.
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    b = b.next();
    EXPECT_EQ(b.text(), "just");
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // Lengths are in twips, 1440 to the inch, and become pixels at 96 to the inch, a division by
    // 15: 720 gives 48, -360 gives -24 and 150 gives 10.
    EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(b.blockFormat().textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(b.blockFormat().bottomMargin(), 10.0);
    b = b.next();
    EXPECT_EQ(b.text(), "left");
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// Looks at the direct children of the root frame, so a table nested in another would not be
// listed. The cast passes over frames that are not tables.
QList<QTextTable*> Tables(QTextDocument& doc)
{
    QList<QTextTable*> tables;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            tables.append(t);
    return tables;
}

// Selects from the first to the last position of the cell. selectedText() puts U+2029 where a new
// paragraph starts, which is why the expected text of a cell with two paragraphs contains that
// character.
QString CellText(QTextTable* t, int row, int col)
{
    QTextCursor c = t->cellAt(row, col).firstCursorPosition();
    c.setPosition(t->cellAt(row, col).lastPosition(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

TEST(RtfReader, SimpleTables)
{
    // The first row has a shaded cell and a cell of two paragraphs. The second row defines two
    // cells but fills three. The text before and after must stay outside the table.
    const auto doc = Load(
        "{\\rtf1{\\colortbl;\\red200\\green200\\blue200;}before\\par"
        "\\trowd\\trqc\\clcbpat1\\cellx1500\\cellx4500\\pard\\intbl {\\b A}\\cell B\\par b2\\cell\\row"
        "\\trowd\\cellx1500\\cellx4500\\pard\\intbl C\\cell D\\cell E\\cell\\row"
        "\\pard after\\par}");
    const QList<QTextTable*> tables = Tables(*doc);
    ASSERT_EQ(tables.size(), 1);
    QTextTable* t = tables.front();
    ASSERT_EQ(t->rows(), 2);
    // A row with more cells than the first one widens the table.
    ASSERT_EQ(t->columns(), 3);
    EXPECT_EQ(CellText(t, 0, 0), "A");
    EXPECT_EQ(CellText(t, 0, 1), QStringLiteral("B\u2029b2"));
    EXPECT_EQ(CellText(t, 1, 0), "C");
    EXPECT_EQ(CellText(t, 1, 1), "D");
    EXPECT_EQ(CellText(t, 1, 2), "E");
    EXPECT_EQ(t->format().alignment(), Qt::AlignHCenter);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_GE(widths.size(), 2);
    // \cellx gives the right edge of a cell, not its width: 1500 twips make 100 pixels, and the
    // second cell runs from 1500 to 4500, which is 3000 twips or 200 pixels.
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100.0);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 200.0);
    EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(200, 200, 200));
    // \trowd begins a new row definition, so the shading of the first row must not carry over.
    EXPECT_EQ(t->cellAt(1, 0).format().background().style(), Qt::NoBrush);
    EXPECT_EQ(doc->firstBlock().text(), "before");
    // The table's last position is still inside its last cell; one further is the block that
    // follows the table.
    const QTextBlock afterTable = doc->findBlock(t->lastPosition() + 1);
    EXPECT_EQ(afterTable.text(), "after");
}

TEST(RtfReader, TableCellsAreBounded)
{
    // The row is defined once, with a cell edge every 100 twips, and the 400 rows after it reuse
    // that definition.
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 0; i < 100; ++i)
        rtf += "\\cellx" + QByteArray::number((i + 1) * 100);
    QByteArray row = "\\intbl";
    for (int i = 0; i < 100; ++i)
        row += " c\\cell";
    row += "\\row";
    for (int i = 0; i < 400; ++i)
        rtf += row;
    rtf += "}";
    const auto doc = Load(rtf);
    int cells = 0;
    // The limit on cells holds for the document as a whole, so the cells of every table found are
    // added up.
    for (QTextTable* t : Tables(*doc)) {
        EXPECT_LE(t->columns(), TRtfReader::kMaxTableColumns);
        cells += t->rows() * t->columns();
    }
    EXPECT_LE(cells, TRtfReader::kMaxTableCells);
    // Nothing of the text is lost: rows beyond the budget become paragraphs.
    EXPECT_EQ(doc->toPlainText().count(u'c'), 40000);
}

// Makes the picture data at run time with Qt's own image writers, so no binary sample has to be
// kept.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// The format holds the size at which the picture is shown, the image the pixels as stored; the two
// may differ.
struct PictureFound {
    QTextImageFormat format;
    QImage image;
};

// Walks the blocks and their fragments in text order. An image fragment carries just a name, which
// is the key of the picture among the document's resources.
std::vector<PictureFound> Pictures(QTextDocument& doc)
{
    std::vector<PictureFound> found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                // If nothing is stored under the name, value() gives a null image, and the size
                // checks of the caller fail.
                found.push_back(
                    {f, doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>()});
            }
    return found;
}

TEST(RtfReader, PngAndJpegPictures)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QByteArray png = Encoded(image, "PNG");
    const QByteArray jpeg = Encoded(image, "JPEG");
    // Hex with line breaks and a stray character, as writers wrap it.
    QByteArray hex = png.toHex();
    // The later offset is filled first; the other way round, the blank at 4 would shift the place
    // of the line break.
    hex.insert(10, "\r\n");
    hex.insert(4, " ");
    // Of the two forms of the first picture, \shppict is read and \nonshppict skipped. The JPEG
    // follows \bin as raw bytes, whose count has to be exact because they may contain braces. The
    // metafile kinds give no picture, and the letters around them show that the text goes on.
    const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw3\\pich2\\picwgoal600\\pichgoal300 " +
                           hex +
                           "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\jpegblip\\picscalex200\\bin" +
                           QByteArray::number(jpeg.size()) + " " + jpeg + "}c{\\pict\\emfblip 0102}}";
    const auto doc = Load(rtf);
    const std::vector<PictureFound> pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 2u);
    // The goal sizes are twips: 600 / 15 = 40 and 300 / 15 = 20 pixels, whatever the size of the
    // image itself.
    EXPECT_DOUBLE_EQ(pictures[0].format.width(), 40.0);
    EXPECT_DOUBLE_EQ(pictures[0].format.height(), 20.0);
    EXPECT_EQ(pictures[0].image.size(), QSize(3, 2));
    // Colours are compared for the PNG alone, since JPEG is lossy.
    EXPECT_EQ(pictures[0].image.pixelColor(1, 1), QColor(10, 200, 30));
    // Without a goal size the image's own width counts, here scaled by 200 percent: 3 pixels
    // become 6.
    EXPECT_DOUBLE_EQ(pictures[1].format.width(), 6.0);
    EXPECT_EQ(pictures[1].image.size(), QSize(3, 2));
    // Each picture occupies one object replacement character in the text; these are taken out to
    // compare the letters.
    EXPECT_EQ(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), "abc");
}

TEST(RtfReader, DamagedPicturesAreLeftOut)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png = Encoded(image, "PNG");
    const QByteArray cut = png.left(png.size() / 2).toHex();
    // Four kinds of damage: a PNG cut in half, digits that are not hex, PNG data announced as JPEG
    // with an odd digit at its end, and a \bin count that runs past the end of the source.
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip " + cut +
                           "}b{\\pict\\pngblip zz\\'41}c{\\pict\\jpegblip " + png.toHex() +
                           "0}d{\\pict\\pngblip\\bin99999 }";
    const auto doc = Load(rtf);
    // The half-decoded PNG may or may not give a picture; no crash, the text remains.
    EXPECT_TRUE(doc->toPlainText().remove(QChar::ObjectReplacementCharacter).startsWith("abcd"));
}

TEST(RtfReader, FilesAreCheckedBeforeReading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTextDocument doc;
    QString error;
    // A missing file and a folder are refused with different reasons, so the user can tell a wrong
    // name from a wrong kind of path.
    EXPECT_FALSE(TRtfReader::ReadFile(dir.filePath("missing.rtf"), doc, &error));
    // Russian, as every message the student meets.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось открыть файл"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("Файл не найден.")));
    EXPECT_TRUE(error.contains("missing.rtf"));
    EXPECT_FALSE(TRtfReader::ReadFile(dir.path(), doc, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("Это не обычный файл.")));

    // The two escapes are cp1251 bytes, so the text comes out right only if \ansicpg is honoured
    // when reading from a file too.
    const QString ok = test::WriteFile(dir, "ok.rtf", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}");
    EXPECT_TRUE(TRtfReader::ReadFile(ok, doc, &error));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Да"));

    // The file opens normally and is refused for its contents, with another message than for a
    // file that cannot be opened.
    const QString text = test::WriteFile(dir, "text.rtf", "just text");
    EXPECT_FALSE(TRtfReader::ReadFile(text, doc, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("не является документом RTF")));
}

}  // namespace
}  // namespace qvx
