#pragma once
// The shared check-result window: a list of lines, each of which may carry an
// object, and an OK button. The physical and the logical check fill it.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;
class QPushButton;

namespace qvx {

struct TLogLine;

class TfrmLogError : public QDialog {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 17;

    explicit TfrmLogError(QWidget* parent = nullptr);

    QListWidget* lbLogError = nullptr;
    QPushButton* btnOK = nullptr;

    // The caption it takes on creation: title + ": проверка модели".
    static QString DefaultCaption();
    // Replaces the lines; each line's object is kept with it.
    void SetLines(const std::vector<TLogLine>& lines);
    void SetLines(const QStringList& lines);
    // Caption and lines at once, for callers with a caption of their own.
    void ShowLines(const QString& caption, const QStringList& lines);
    void Clear();
    QStringList Lines() const;
    const void* LineObject(int row) const;
    // Shows the window modally through the UI services and answers the result.
    int ShowModal();

private:
    // The lines in one insertion: a check may list thousands.
    void Fill(const QStringList& texts, std::vector<const void*> objects);

    // The object of each line, by row.
    std::vector<const void*> FObjects;
};

// The logical check's findings: the list replaced by them, then the window
// shown modally (its caption stays the shared one).
void ShowLogicalCheckLines(TfrmLogError& window, const QStringList& lines);

}  // namespace qvx
