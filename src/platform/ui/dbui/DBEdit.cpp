/*
 * Keeps the text equal to the linked field's display text, with the link's data changes and a new
 * source both leading to ShowField.
 */
#include "platform/ui/dbui/DBEdit.h"

namespace qvx {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(std::make_unique<TFieldDataLink>())
{
    setReadOnly(true);
    link_->OnDataChange = [this] { ShowField(); };
}

TDBEdit::~TDBEdit()
{
    link_->OnDataChange = nullptr;
}

void TDBEdit::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    ShowField();
}

void TDBEdit::SetDataField(const QString& name)
{
    link_->SetFieldName(name);
}

void TDBEdit::ShowField()
{
    TField* field = link_->Field();
    // Without a field the edit is emptied.
    setText(field ? field->DisplayText() : QString());
}

}  // namespace qvx
