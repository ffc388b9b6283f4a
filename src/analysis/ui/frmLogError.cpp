/*
 * Shows a list of text lines in a dialog and remembers an object pointer for each row. Both
 * SetLines() overloads end in Fill(), which replaces texts and pointers together, so that a row
 * number finds its object in FObjects. ShowModal() centres the dialog on its owner and runs it
 * through the UI services; the lines have to be set before that.
 */
#include "analysis/ui/frmLogError.h"

#include "analysis/ModelCheck.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvx {

TfrmLogError::TfrmLogError(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmLogError"));
    setSizeGripEnabled(true);
    setWindowTitle(DefaultCaption());
    resize(480, 300);

    lbLogError = new QListWidget(this);
    lbLogError->setObjectName(QStringLiteral("lbLogError"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(15);
    lbLogError->setFont(font);
    // The view then measures one item and uses its size for the rest, which keeps long lists
    // quick.
    lbLogError->setUniformItemSizes(true);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbLogError);
    layout->addLayout(buttons);
}

QString TfrmLogError::DefaultCaption()
{
    return QCoreApplication::applicationName() + QStringLiteral(": проверка модели");
}

// The caller passes one object per text, in the same order. Clear() comes first, so no pointer of
// the former lines stays behind.
void TfrmLogError::Fill(const QStringList& texts, std::vector<const void*> objects)
{
    Clear();
    lbLogError->addItems(texts);
    // Items are all as high as the first.
    if (QListWidgetItem* first = lbLogError->item(0))
        first->setSizeHint(QSize(0, kItemHeight));
    FObjects = std::move(objects);
}

void TfrmLogError::SetLines(const std::vector<TLogLine>& lines)
{
    QStringList texts;
    std::vector<const void*> objects;
    texts.reserve(qsizetype(lines.size()));
    objects.reserve(lines.size());
    for (const TLogLine& l : lines) {
        texts << l.Text;
        objects.push_back(l.Object);
    }
    Fill(texts, std::move(objects));
}

void TfrmLogError::SetLines(const QStringList& lines)
{
    // Plain lines get a null object each, which keeps the rows and FObjects equally long.
    Fill(lines, std::vector<const void*>(std::size_t(lines.size()), nullptr));
}

void TfrmLogError::ShowLines(const QString& caption, const QStringList& lines)
{
    setWindowTitle(caption);
    SetLines(lines);
}

void TfrmLogError::Clear()
{
    lbLogError->clear();
    FObjects.clear();
}

QStringList TfrmLogError::Lines() const
{
    QStringList lines;
    for (int i = 0; i < lbLogError->count(); ++i)
        lines << lbLogError->item(i)->text();
    return lines;
}

const void* TfrmLogError::LineObject(int row) const
{
    // A negative row, such as the -1 of a list without a current item, or one past the end answers
    // null, the same as a line without an object.
    return row >= 0 && std::size_t(row) < FObjects.size() ? FObjects[std::size_t(row)] : nullptr;
}

int TfrmLogError::ShowModal()
{
    if (parentWidget()) {
        // Centred on the owner window.
        const QRect owner = parentWidget()->window()->geometry();
        // For a 480 × 300 dialog rect().center() is (239, 149); with the owner's centre at (500,
        // 400) the dialog goes to (261, 251).
        move(owner.center() - rect().center());
    }
    return UiServices().showModal(this);
}

void ShowLogicalCheckLines(TfrmLogError& window, const QStringList& lines)
{
    window.SetLines(lines);
    window.ShowModal();
}

}  // namespace qvx
