/*
 * Checks the viewer of the four RTF documents and the documents themselves. Most expectations come
 * from other files: the texts in data/docs give the words and headings, and the hub catalogue
 * gives the rows of one table. A test points the viewer at a folder, queues a scripted answer that
 * runs in place of the modal loop, and opens a document; the answer then inspects the loaded text,
 * its layout or the scroll bar. The documents must have been built into the binary folder
 * beforehand, since both the viewer and the byte checks read them there.
 */
#include "labwork/ui/frmTaskDescript.h"

#include "ScriptedUiServices.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>

#include "platform/CodePage.h"

#include <functional>

namespace qvx {
namespace {

class TaskDescriptTest : public ::testing::Test {
protected:
    // Window titles and message captions begin with the application name, and the tests compare
    // them with literal texts, so the name is fixed before each test.
    void SetUp() override { QApplication::setApplicationName(QStringLiteral("Quorvex")); }
};

// Reads the UTF-8 text of a document from the source tree, which serves as the expected content of
// the RTF file of the same name.
QString Source(const QString& name)
{
    return QString::fromUtf8(
        test::ReadFile(QStringLiteral(QVX_SOURCE_DIR "/data/docs/") + name + QStringLiteral(".txt")));
}

// The words of a text in order: letters and digits, whatever the marks between them.
QStringList Words(const QString& text)
{
    QStringList words;
    QString word;
    for (const QChar ch : text) {
        if (ch.isLetterOrNumber()) {
            word += ch;
        } else if (!word.isEmpty()) {
            // A word ends at the first character that is neither letter nor digit, and a run of
            // such marks adds no empty words: "a-1, b" gives a, 1 and b.
            words.append(word);
            word.clear();
        }
    }
    // A text that ends in a letter or digit has no mark after its last word, so that word is added
    // here.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

int TableCount(QTextDocument& doc)
{
    int n = 0;
    // The cast gives null for a frame that is not a table, so only tables are counted. Just the
    // direct children of the root frame are visited; a table nested in a cell would not count.
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        n += qobject_cast<QTextTable*>(f) != nullptr;
    return n;
}

struct DocCase {
    TDocument document;
    const char* name;
    const char* suffix;
};

// Later tests take entries by position, 0 for the task and 2 for the physical calculation, so the
// order must be kept. The two calculation documents share one caption, so the title alone does not
// tell which of them is shown.
const DocCase kDocuments[] = {
    {TDocument::Task, "task", ": текст задания"},
    {TDocument::Calc, "calc", ": расчетные данные"},
    {TDocument::PhysCalc, "fcalc", ": расчетные данные"},
    {TDocument::Guide, "guide", ": справка"},
};

QByteArray ShippedBytes(const char* name)
{
    return test::ReadFile(QStringLiteral(QVX_BIN_DIR "/") + QString::fromLatin1(name) +
                          QStringLiteral(".rtf"));
}

// The document as the viewer lays it out.
void Show(TfrmTaskDescript& viewer, const DocCase& c, const std::function<void()>& inViewer)
{
    // The callback returns nothing because the ASSERT macros inside it need a void function, and
    // this helper adds the dialog result itself. A failed ASSERT leaves only the callback, not the
    // test that called the helper.
    viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
    test::ScopedScriptedUi ui;
    ui->answerModal([&](QWidget*) {
        inViewer();
        return int(QDialog::Accepted);
    });
    ShowDocument(viewer, c.document);
    // A document that could not be opened would be reported in a message box, so an empty list
    // means that it was loaded.
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(TaskDescriptTest, ShipsTheDocumentsThatReadAsTheirSources)
{
    const auto& cases = kDocuments;
    // One viewer shows the documents one after another, so each must fully replace the one before.
    TfrmTaskDescript viewer;
    viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
    for (const DocCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Source(QString::fromLatin1(c.name));
        // The heading is the first line of the source without its first two characters, which are
        // the heading mark and not shown in the viewer.
        const QString heading = source.section(u'\n', 0, 0).mid(2).trimmed();
        test::ScopedScriptedUi ui;
        ui->answerModal([&](QWidget* w) {
            EXPECT_EQ(w, &viewer);
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Quorvex") + QString::fromUtf8(c.suffix));
            QTextDocument& doc = *viewer.reTaskDescript->document();
            const QTextBlock first = doc.firstBlock();
            EXPECT_EQ(first.text(), heading);
            // A block may consist of several fragments with formats of their own, so each one is
            // checked: the whole heading must be bold.
            for (auto it = first.begin(); !it.atEnd(); ++it)
                EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold)
                    << it.fragment().text().toStdString();
            EXPECT_GE(TableCount(doc), 1);
            const QString text = doc.toPlainText();
            // A backslash or a brace in the shown text would be RTF markup that was taken for
            // content.
            EXPECT_FALSE(text.contains(u'\\'));
            EXPECT_FALSE(text.contains(u'{'));
            const QStringList shown = Words(text);
            // Sub- and superscript marks join their letters to the word before.
            const QStringList written = Words(QString(source)
                                                  .remove(QStringLiteral("_{"))
                                                  .remove(QStringLiteral("^{"))
                                                  .remove(u'}')
                                                  .remove(QStringLiteral("**")));
            // Counts the words on which both lists agree from the start, so that a failure names
            // the first difference. Reaching the end of the written list shows that no word is
            // lost or changed, and the equal sizes below show that none is added. The value call
            // gives an empty string past the end, so the message is valid even when one list is
            // shorter.
            qsizetype i = 0;
            while (i < shown.size() && i < written.size() && shown[i] == written[i])
                ++i;
            EXPECT_EQ(i, written.size())
                << "first difference at word " << i << ": shown \"" << shown.value(i).toStdString()
                << "\", written \"" << written.value(i).toStdString() << "\"";
            EXPECT_EQ(shown.size(), written.size());
            viewer.show();
            // Showing the window only queues the layout work. The events must be processed before
            // the scroll range and the pictures are taken.
            QApplication::processEvents();
            viewer.grab().save(QStringLiteral("/tmp/qvx_viewer_%1.png").arg(QString::fromLatin1(c.name)));
            QScrollBar* bar = viewer.ScrollBox1->verticalScrollBar();
            EXPECT_GT(bar->maximum(), 0);  // a long document scrolls in the box
            bar->setValue(bar->maximum() / 2);
            viewer.grab().save(
                QStringLiteral("/tmp/qvx_viewer_%1_middle.png").arg(QString::fromLatin1(c.name)));
            viewer.hide();
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(ShowDocument(viewer, c.document), int(QDialog::Accepted));
        EXPECT_TRUE(ui->messages.empty());
    }
}

TEST_F(TaskDescriptTest, CalcThenTaskShowsTheTask)
{
    TfrmTaskDescript viewer;
    // Before a document has been asked for, the viewer already stands at the task text.
    EXPECT_EQ(viewer.CaptionSuffix(), QStringLiteral(": текст задания"));
    EXPECT_EQ(viewer.FileName(), QStringLiteral("task.rtf"));
    viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
    test::ScopedScriptedUi ui;
    QString calcHeading;
    // The heading is copied out while the first document is open, because the second one replaces
    // it in the same text widget.
    ui->answerModal([&](QWidget*) {
        calcHeading = viewer.reTaskDescript->document()->firstBlock().text();
        return 1;
    });
    // Answers are used in the order they were queued, so this one belongs to the second opening.
    // It must find the task's title and text, with nothing left of the calculation.
    ui->answerModal([&](QWidget*) {
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Quorvex: текст задания"));
        EXPECT_EQ(viewer.reTaskDescript->document()->firstBlock().text(),
                  Source(QStringLiteral("task")).section(u'\n', 0, 0).mid(2).trimmed());
        return 1;
    });
    ShowDocument(viewer, TDocument::Calc);
    EXPECT_EQ(calcHeading, Source(QStringLiteral("calc")).section(u'\n', 0, 0).mid(2).trimmed());
    ShowDocument(viewer, TDocument::Task);
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(TaskDescriptTest, MissingDocumentIsReportedAndTheViewerStillOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TfrmTaskDescript viewer;
    // The folder is empty, so opening the file fails while the folder itself is valid.
    viewer.SetProgramFolder(dir.path());
    test::ScopedScriptedUi ui;
    // Two answers are needed: this one for the error message, and the next one for the viewer,
    // which opens with an empty document in spite of the failure.
    ui->answerMessage(mbOK);
    bool opened = false;
    ui->answerModal([&](QWidget*) {
        opened = true;
        EXPECT_TRUE(viewer.reTaskDescript->document()->isEmpty());
        return 1;
    });
    // The returned 1 is the number given by the modal answer, so the missing file does not change
    // the result of the showing.
    EXPECT_EQ(viewer.ShowDocument(QStringLiteral(": текст задания"), QStringLiteral("task.rtf")), 1);
    EXPECT_TRUE(opened);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Quorvex"));
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    // The message has to name the file that is missing, so that a user knows which one to look
    // for.
    EXPECT_TRUE(ui->messages[0].text.contains(QStringLiteral("task.rtf")));
    EXPECT_TRUE(ui->messages[0].text.startsWith(QStringLiteral("Не удалось открыть файл")))
        << ui->messages[0].text.toStdString();
}

TEST_F(TaskDescriptTest, TableCellsNeverBreakInsideAWord)
{
    TfrmTaskDescript viewer;
    for (const DocCase& c : kDocuments) {
        SCOPED_TRACE(c.name);
        Show(viewer, c, [&] {
            QTextDocument& doc = *viewer.reTaskDescript->document();
            // Counted so that the test cannot pass by finding no table cells at all.
            int cells = 0;
            for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
                auto* table = qobject_cast<QTextTable*>(frame);
                if (!table)
                    continue;
                for (int r = 0; r < table->rows(); ++r)
                    for (int col = 0; col < table->columns(); ++col) {
                        const QTextTableCell cell = table->cellAt(r, col);
                        ++cells;
                        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                            const QTextBlock block = it.currentBlock();
                            const QTextLayout* layout = block.layout();
                            ASSERT_NE(layout, nullptr);
                            const QString text = block.text();
                            // The last line of a block is left out because it ends with the text
                            // and not at a break, so a block that fits on one line needs no check.
                            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                                const QTextLine line = layout->lineAt(i);
                                // The position is counted from the start of the block, and the
                                // character there begins the next line. If "порт концентратора"
                                // breaks after the blank, end is 5 and the character before it is
                                // a blank, which is allowed; a break with a letter or digit on
                                // both sides would lie inside a word.
                                const int end = line.textStart() + line.textLength();
                                ASSERT_GT(end, 0);
                                ASSERT_LT(end, text.size());
                                EXPECT_FALSE(text[end - 1].isLetterOrNumber() && text[end].isLetterOrNumber())
                                    << "\"" << text.left(end).toStdString() << "|"
                                    << text.mid(end).toStdString() << "\"";
                            }
                        }
                    }
            }
            EXPECT_GT(cells, 0);
        });
    }
}

// The hub table of the physical design's order of calculation lists every
// model the program ships, with its ports and delays.
TEST_F(TaskDescriptTest, HubTableListsTheShippedHubs)
{
    QStringList shipped;
    for (const QString& line :
         QString::fromUtf8(test::ReadFile(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue/Hubs.csv")))
             .split(u'\n')) {
        // Empty lines, comment lines and the header line carry no hub.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(QStringLiteral("HID")))
            continue;
        const QStringList f = line.trimmed().split(u',');
        ASSERT_EQ(f.size(), 8);
        // A port count of 0 means there are no ports of that kind, so the document shows a dash
        // there and not the delay from the catalogue.
        const auto delay = [&](int count, int value) {
            return f[count] == u"0" ? QStringLiteral("—") : f[value];
        };
        // Builds the row as the document's table shows it: the model, the three port counts in one
        // cell, then three delays. If fields 2 to 7 are 8, 10, 0, 0, 1, 5, the cells after the
        // model are "8 / 0 / 1", "10", a dash and "5".
        shipped << QStringList{f[1], f[2] + " / " + f[4] + " / " + f[6], delay(2, 3), delay(4, 5),
                               delay(6, 7)}
                       .join(QStringLiteral(" | "));
    }
    // An unreadable catalogue would give no rows, and this stops the test there. The number has to
    // be changed together with the catalogue.
    ASSERT_EQ(shipped.size(), 10);

    TfrmTaskDescript viewer;
    QStringList listed;
    Show(viewer, kDocuments[2], [&] {
        for (QTextFrame* frame : viewer.reTaskDescript->document()->rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            // The table is recognised by the text of its first cell, so renaming that column
            // heading in the document would leave the list empty and fail the comparison.
            if (!table ||
                table->cellAt(0, 0).firstCursorPosition().block().text() != QStringLiteral("Модель"))
                continue;
            // Row 0 holds the column headings. Only the first paragraph of each cell is read, so
            // the cells must consist of one paragraph.
            for (int r = 1; r < table->rows(); ++r) {
                QStringList cells;
                for (int col = 0; col < table->columns(); ++col)
                    cells << table->cellAt(r, col).firstCursorPosition().block().text();
                listed << cells.join(QStringLiteral(" | "));
            }
        }
    });
    // Lists are compared in order, so the document must keep the hubs in the catalogue's order.
    EXPECT_EQ(listed, shipped);
}

// Every character beyond ASCII is written as \uN with its code-page byte
// beside it, so that readers of either form show the Cyrillic.
TEST_F(TaskDescriptTest, DocumentsCarryUnicodeBesideTheCodePageBytes)
{
    // Group 1 is the signed decimal code and group 3 the two hex digits of the byte. Where a
    // question mark stands in place of the byte, group 3 is empty.
    const QRegularExpression pair(QStringLiteral("\\\\u(-?\\d+)(\\\\'([0-9a-f]{2})|\\?)"));
    for (const DocCase& c : kDocuments) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = ShippedBytes(c.name);
        // This control word tells a reader that one replacement character follows each Unicode
        // escape and is to be skipped by readers that know the escape.
        EXPECT_TRUE(rtf.contains("\\uc1"));
        const QString text = QString::fromLatin1(rtf);
        int escapes = 0;
        for (auto it = pair.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++escapes;
            const int code = m.captured(1).toInt();
            // RTF writes the code as a signed 16-bit number, so codes from 0x8000 up appear
            // negative and need 0x10000 added: -3 stands for 0xFFFD.
            const char16_t ch = char16_t(code < 0 ? code + 0x10000 : code);
            const auto byte = UnicodeToCodePage(TCodePage::Cp1251, ch);
            if (byte)
                EXPECT_EQ(m.captured(3).toInt(nullptr, 16), int(*byte)) << code;
            else
                EXPECT_TRUE(m.captured(3).isEmpty()) << code;
        }
        // A pattern that matched nothing would let the loop pass without a single check.
        EXPECT_GT(escapes, 100);
        // No code-page byte stands alone: each follows its \uN.
        EXPECT_EQ(text.count(QStringLiteral("\\'")),
                  text.count(QRegularExpression(QStringLiteral("\\\\u-?\\d+\\\\'"))));
    }
}

// A wheel notch moves the text by a few lines, as Qt's views do.
TEST_F(TaskDescriptTest, AWheelNotchScrollsThreeLines)
{
    TfrmTaskDescript viewer;
    Show(viewer, kDocuments[0], [&] {
        viewer.show();
        QApplication::processEvents();
        // The height of a line of body text.
        const QTextDocument& doc = *viewer.reTaskDescript->document();
        double line = 0;
        // Looks for the first block that is not bold and has more than two lines, and takes the
        // height of its second line. The search stops as soon as a height is found; if there is
        // none, the ASSERT below ends the callback.
        for (QTextBlock b = doc.begin(); b.isValid() && line == 0; b = b.next())
            if (b.charFormat().fontWeight() != QFont::Bold && b.layout() && b.layout()->lineCount() > 2)
                line = b.layout()->lineAt(1).height();
        ASSERT_GT(line, 10);
        QScrollBar* bar = viewer.ScrollBox1->verticalScrollBar();
        ASSERT_EQ(bar->value(), 0);
        QWidget* view = viewer.reTaskDescript->viewport();
        const QPointF at(100, 100);
        // Qt counts wheel turns in eighths of a degree, so 120 is one notch of 15 degrees, and the
        // minus sign scrolls towards the end of the text.
        QWheelEvent notch(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event goes to the text widget's viewport, where the pointer would be, yet it is the
        // bar of the surrounding scroll box that must move.
        QApplication::sendEvent(view, &notch);
        // The expected distance uses the application's wheel setting, so it holds where that is
        // not three lines. Two pixels are allowed for rounding, as line heights are fractions
        // while the bar counts whole pixels.
        EXPECT_NEAR(bar->value(), QApplication::wheelScrollLines() * line, 2.0);
        viewer.hide();
    });
}

TEST_F(TaskDescriptTest, OkStaysCentredAsTheViewerIsResized)
{
    TfrmTaskDescript viewer;
    viewer.show();
    // The widths go up and down, and both odd and even ones occur, so centring is checked after
    // growing and shrinking and where half a pixel has to be rounded.
    for (int width : {620, 901, 1200, 777, 400}) {
        SCOPED_TRACE(width);
        viewer.resize(width, 470);
        QApplication::processEvents();
        const int panel = viewer.Panel1->width();
        // The halves are taken as fractions and rounded once at the end. With a panel of 901 and a
        // button of 80 the place is 410.5, rounded to 411, where whole-number division would give
        // 410.
        EXPECT_EQ(viewer.btnOK->x(), qRound(panel / 2.0 - viewer.btnOK->width() / 2.0));
        // The bottom of a QRect is its last row, y + height - 1, so a difference of 9 leaves 8
        // free pixels under the button.
        EXPECT_EQ(viewer.btnOK->geometry().bottom(), viewer.Panel1->height() - 9);
    }
    // After the resizing the button must still accept the dialog and close it.
    QTest::mouseClick(viewer.btnOK, Qt::LeftButton);
    EXPECT_EQ(viewer.result(), int(QDialog::Accepted));
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace qvx
