#include "analysis/ui/frmLogError.h"

#include "analysis/ModelCheck.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvx {

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
}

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

void TfrmLogError::AddLine(const QString& text, const void* object)
{
    auto* item = new QListWidgetItem(text, lbLogError);
    item->setSizeHint(QSize(0, kItemHeight));
    item->setData(kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

void TfrmLogError::SetLines(const std::vector<TLogLine>& lines)
{
    Clear();
    for (const TLogLine& l : lines)
        AddLine(l.Text, l.Object);
}

void TfrmLogError::SetLines(const QStringList& lines)
{
    Clear();
    for (const QString& l : lines)
        AddLine(l, nullptr);
}

void TfrmLogError::ShowLines(const QString& caption, const QStringList& lines)
{
    setWindowTitle(caption);
    SetLines(lines);
}

void TfrmLogError::Clear()
{
    lbLogError->clear();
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
    const QListWidgetItem* item = lbLogError->item(row);
    return item ? reinterpret_cast<const void*>(item->data(kObjectRole).value<quintptr>()) : nullptr;
}

int TfrmLogError::ShowModal()
{
    if (parentWidget()) {
        // Centred on the owner window.
        const QRect owner = parentWidget()->window()->geometry();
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
