/*
 * Shows an RTF document read-only in a scroll box with an OK button below. ShowDocument stores
 * caption and file name, then FormShow loads the file, sizes the text view to the whole document
 * and derives the scroll step from its lines, and only then does the dialog run. The text view
 * never scrolls itself: it is made as tall as its text, and the surrounding box moves it. Resizing
 * the panel repeats the layout and the fitting. One viewer can show different documents in turn,
 * as each showing reads its file again.
 */
#include "labwork/ui/frmTaskDescript.h"

#include "platform/DataFolders.h"
#include "platform/RtfReader.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qvx {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonArea = 41;  // the strip under the scroll box that holds OK
constexpr int kViewMargin = 4;

// A panel that tells its owner when it has been resized.
class TResizePanel : public QWidget {
public:
    // The callback must not be empty: resizeEvent calls it without a test, and an empty
    // std::function throws.
    TResizePanel(QWidget* parent, std::function<void()> onResize)
        : QWidget(parent), FOnResize(std::move(onResize))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        FOnResize();
    }

private:
    std::function<void()> FOnResize;
};

}  // namespace

TfrmTaskDescript::TfrmTaskDescript(QWidget* parent)
    : QDialog(parent),
      FCaptionSuffix(QStringLiteral(": текст задания")),
      FFileName(QStringLiteral("task.rtf"))
{
    setObjectName(QStringLiteral("frmTaskDescript"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    // Beside the program, installed, or where the user or the lab put them.
    SetProgramFolder(FindDataFolder(TDataKind::Documents).path);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Panel1Resize uses the scroll box, the view and the button, which are created further down.
    // That works because Qt holds back the resize event of a hidden widget until it is shown, so
    // keep the panel hidden during construction.
    Panel1 = new TResizePanel(this, [this] { Panel1Resize(); });
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    ScrollBox1 = new QScrollArea(Panel1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The box must leave the view's size alone, since FitViewToDocument sets it.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    // A bar that is always there keeps the visible width the same for short and long documents.
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->verticalScrollBar()->setSingleStep(kScrollStep);
    ScrollBox1->verticalScrollBar()->setTracking(true);

    reTaskDescript = new QTextEdit;
    reTaskDescript->setObjectName(QStringLiteral("reTaskDescript"));
    reTaskDescript->setReadOnly(true);
    reTaskDescript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reTaskDescript->setFrameShape(QFrame::NoFrame);
    reTaskDescript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reTaskDescript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reTaskDescript->document()->setDocumentMargin(kViewMargin);
    reTaskDescript->resize(kViewWidth, kViewHeight);
    // The view has no scroll bars of its own: the wheel scrolls the box.
    reTaskDescript->viewport()->installEventFilter(this);
    // The scroll area takes ownership of the view, which was created without a parent.
    ScrollBox1->setWidget(reTaskDescript);

    btnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->resize(kButtonWidth, kButtonHeight);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    resize(kWidth, kHeight);
}

TfrmTaskDescript::~TfrmTaskDescript() = default;

// The stored folder uses "/" and ends with one, so DocumentPath can simply append the file name:
// "C:\Lab" becomes "C:/Lab/" on Windows.
void TfrmTaskDescript::SetProgramFolder(const QString& folder)
{
    FProgramFolder = QDir::fromNativeSeparators(folder);
    if (!FProgramFolder.endsWith(u'/'))
        FProgramFolder += u'/';
}

QString TfrmTaskDescript::DocumentPath() const
{
    return FProgramFolder + FFileName;
}

// The order matters: the view is fitted to the text just loaded, and StepByLines needs the lines
// which that fitting has laid out.
void TfrmTaskDescript::FormShow()
{
    setWindowTitle(QApplication::applicationName() + FCaptionSuffix);
    QString error;
    // A failed read does not stop the showing; the message comes first, then the viewer opens.
    if (!TRtfReader::ReadFile(DocumentPath(), *reTaskDescript->document(), &error))
        ShowMessage(QApplication::applicationName(), error, MsgIcon::Error);
    // Set again after the load and before the fitting, because the margin counts in the document's
    // size.
    reTaskDescript->document()->setDocumentMargin(kViewMargin);
    ScrollBox1->verticalScrollBar()->setValue(0);
    FitViewToDocument();
    StepByLines();
}

void TfrmTaskDescript::StepByLines()
{
    // The wheel and the arrows move the box by lines of the text, as Qt's own
    // views do (a notch is QApplication::wheelScrollLines() lines): the
    // typical line is the median of the document's lines.
    std::vector<int> heights;
    const QTextDocument* doc = reTaskDescript->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* layout = b.layout())
            for (int i = 0; i < layout->lineCount(); ++i)
                heights.push_back(static_cast<int>(std::lround(layout->lineAt(i).height())));
    // The fallback when no line has been laid out: the line spacing of the default font.
    int step = QFontMetrics(doc->defaultFont()).lineSpacing();
    if (!heights.empty()) {
        // nth_element puts the median in its place without sorting the rest. Heights 16, 30, 16,
        // 40, 16 give index 2 and so 16: a few tall headings do not enlarge the step. With an even
        // count the upper of the two middle values is taken.
        std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2),
                         heights.end());
        step = heights[heights.size() / 2];
    }
    // Never below kScrollStep, so that very small lines still move the box noticeably.
    ScrollBox1->verticalScrollBar()->setSingleStep(std::max(step, kScrollStep));
}

void TfrmTaskDescript::FitViewToDocument()
{
    // The page is as long as the document, so the end of a long one is never cut off.
    QTextDocument* doc = reTaskDescript->document();
    // The width comes first, since the wrapping decides the height. A text 812.4 high gives a view
    // of 813; one of 150 in a box 400 high gives 400, so the view fills the box.
    doc->setTextWidth(kViewWidth);
    const int height =
        std::max(static_cast<int>(std::ceil(doc->size().height())), ScrollBox1->viewport()->height());
    reTaskDescript->resize(kViewWidth, height);
}

// The box is placed before FitViewToDocument, which reads its viewport height. Both max calls keep
// a very low panel from producing negative values.
void TfrmTaskDescript::Panel1Resize()
{
    const int w = Panel1->width();
    const int h = Panel1->height();
    ScrollBox1->setGeometry(0, 0, w, std::max(0, h - kButtonArea));
    // A panel 620 wide gives 310 - 37.5 = 272.5, rounded to 273. At a height of 448 the button's
    // top is 448 - 41 + (41 - 25) / 2 = 415.
    const int left = static_cast<int>(std::lround(w / 2.0 - btnOK->width() / 2.0));
    btnOK->move(left, std::max(0, h - kButtonArea + (kButtonArea - btnOK->height()) / 2));
    FitViewToDocument();
}

int TfrmTaskDescript::ShowDocument(const QString& captionSuffix, const QString& fileName)
{
    SetCaptionSuffix(captionSuffix);
    SetFileName(fileName);
    FormShow();
    return UiServices().showModal(this);
}

// The wheel event goes to the box's bar, which applies the step set by StepByLines; returning true
// keeps the view from handling it as well.
bool TfrmTaskDescript::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == reTaskDescript->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(ScrollBox1->verticalScrollBar(), event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Calc and PhysCalc share a caption and differ only in the file. Task leaves the switch for the
// last return, which also answers any value outside the enumeration.
TDocumentEntry DocumentEntry(TDocument document)
{
    switch (document) {
        case TDocument::Calc:
            return {QStringLiteral(": расчетные данные"), QStringLiteral("calc.rtf")};
        case TDocument::PhysCalc:
            return {QStringLiteral(": расчетные данные"), QStringLiteral("fcalc.rtf")};
        case TDocument::Guide:
            return {QStringLiteral(": справка"), QStringLiteral("guide.rtf")};
        case TDocument::Task:
            break;
    }
    return {QStringLiteral(": текст задания"), QStringLiteral("task.rtf")};
}

int ShowDocument(TfrmTaskDescript& viewer, TDocument document)
{
    const TDocumentEntry entry = DocumentEntry(document);
    return viewer.ShowDocument(entry.captionSuffix, entry.fileName);
}

}  // namespace qvx
