#include "labwork/ui/frmTaskDescript.h"

#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

namespace qvx {
namespace {

class TaskDescriptTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setApplicationName(QStringLiteral("Quorvex")); }
};

QString Source(const QString& name)
{
    QFile f(QStringLiteral(QVX_SOURCE_DIR "/data/docs/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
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
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

int TableCount(QTextDocument& doc)
{
    int n = 0;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        n += qobject_cast<QTextTable*>(f) != nullptr;
    return n;
}

struct DocCase {
    TDocument document;
    const char* name;
    const char* suffix;
};

TEST_F(TaskDescriptTest, ShipsThreeDocumentsThatReadAsTheirSources)
{
    const DocCase cases[] = {
        {TDocument::Task, "task", ": текст задания"},
        {TDocument::Calc, "calc", ": расчетные данные"},
        {TDocument::PhysCalc, "fcalc", ": расчетные данные"},
    };
    TfrmTaskDescript viewer;
    viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
    for (const DocCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Source(QString::fromLatin1(c.name));
        const QString heading = source.section(u'\n', 0, 0).mid(2).trimmed();
        test::ScopedScriptedUi ui;
        ui->answerModal([&](QWidget* w) {
            EXPECT_EQ(w, &viewer);
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Quorvex") + QString::fromUtf8(c.suffix));
            QTextDocument& doc = *viewer.reTaskDescript->document();
            const QTextBlock first = doc.firstBlock();
            EXPECT_EQ(first.text(), heading);
            for (auto it = first.begin(); !it.atEnd(); ++it)
                EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold)
                    << it.fragment().text().toStdString();
            EXPECT_GE(TableCount(doc), 1);
            const QString text = doc.toPlainText();
            EXPECT_FALSE(text.contains(u'\\'));
            EXPECT_FALSE(text.contains(u'{'));
            const QStringList shown = Words(text);
            // Sub- and superscript marks join their letters to the word before.
            const QStringList written = Words(QString(source)
                                                  .remove(QStringLiteral("_{"))
                                                  .remove(QStringLiteral("^{"))
                                                  .remove(u'}')
                                                  .remove(QStringLiteral("**")));
            qsizetype i = 0;
            while (i < shown.size() && i < written.size() && shown[i] == written[i])
                ++i;
            EXPECT_EQ(i, written.size())
                << "first difference at word " << i << ": shown \"" << shown.value(i).toStdString()
                << "\", written \"" << written.value(i).toStdString() << "\"";
            EXPECT_EQ(shown.size(), written.size());
            viewer.show();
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
    EXPECT_EQ(viewer.CaptionSuffix(), QStringLiteral(": текст задания"));
    EXPECT_EQ(viewer.FileName(), QStringLiteral("task.rtf"));
    viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
    test::ScopedScriptedUi ui;
    QString calcHeading;
    ui->answerModal([&](QWidget*) {
        calcHeading = viewer.reTaskDescript->document()->firstBlock().text();
        return 1;
    });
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
    viewer.SetProgramFolder(dir.path());
    test::ScopedScriptedUi ui;
    ui->answerMessage(mbOK);
    bool opened = false;
    ui->answerModal([&](QWidget*) {
        opened = true;
        EXPECT_TRUE(viewer.reTaskDescript->document()->isEmpty());
        return 1;
    });
    EXPECT_EQ(viewer.ShowDocument(QStringLiteral(": текст задания"), QStringLiteral("task.rtf")), 1);
    EXPECT_TRUE(opened);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Quorvex"));
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->messages[0].text.contains(QStringLiteral("task.rtf")));
}

TEST_F(TaskDescriptTest, OkStaysCentredAsTheViewerIsResized)
{
    TfrmTaskDescript viewer;
    viewer.show();
    for (int width : {620, 901, 1200, 777, 400}) {
        SCOPED_TRACE(width);
        viewer.resize(width, 470);
        QApplication::processEvents();
        const int panel = viewer.Panel1->width();
        EXPECT_EQ(viewer.btnOK->x(), qRound(panel / 2.0 - viewer.btnOK->width() / 2.0));
        EXPECT_EQ(viewer.btnOK->geometry().bottom(), viewer.Panel1->height() - 9);
    }
    QTest::mouseClick(viewer.btnOK, Qt::LeftButton);
    EXPECT_EQ(viewer.result(), int(QDialog::Accepted));
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace qvx
