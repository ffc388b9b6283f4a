#pragma once
// The document viewer: one of the three documents that lie beside the program,
// read-only, in a scroll box, with an OK button kept in the middle.

#include <QDialog>
#include <QString>

class QPushButton;
class QScrollArea;
class QStatusBar;
class QTextEdit;

namespace qvx {

class TfrmTaskDescript : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 470;
    static constexpr int kViewWidth = 590;
    static constexpr int kViewHeight = 2000;
    // Until a document is shown; then one line of its text.
    static constexpr int kScrollStep = 4;

    explicit TfrmTaskDescript(QWidget* parent = nullptr);
    ~TfrmTaskDescript() override;

    // Set by the caller before each showing.
    const QString& CaptionSuffix() const { return FCaptionSuffix; }
    void SetCaptionSuffix(const QString& suffix) { FCaptionSuffix = suffix; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

    // The folder the documents are read from; the program's folder unless set.
    const QString& ProgramFolder() const { return FProgramFolder; }
    void SetProgramFolder(const QString& folder);
    QString DocumentPath() const;

    // Caption and document for the coming showing. A document that cannot be
    // read is reported, and the viewer shows an empty page.
    void FormShow();
    // Keeps the OK button in the middle of the panel.
    void Panel1Resize();
    // Sets suffix and file, then shows the viewer modally; answers its result.
    int ShowDocument(const QString& captionSuffix, const QString& fileName);

    QWidget* Panel1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QTextEdit* reTaskDescript = nullptr;
    QPushButton* btnOK = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitViewToDocument();
    void StepByLines();

    QString FCaptionSuffix;
    QString FFileName;
    QString FProgramFolder;
};

// The three documents of the work, the user's guide, and the commands that show them.
enum class TDocument { Task, Calc, PhysCalc, Guide };

struct TDocumentEntry {
    QString captionSuffix;
    QString fileName;
};
TDocumentEntry DocumentEntry(TDocument document);
// What the document buttons of the main and logical design windows run.
int ShowDocument(TfrmTaskDescript& viewer, TDocument document);

}  // namespace qvx
