#pragma once
// A read-only edit that shows one field of the data source's current record
// and follows every move and change of it.

#include "platform/dataset/FieldDataLink.h"

#include <QLineEdit>
#include <memory>

namespace qvx {

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(TDataSource* source);
    const QString& DataField() const { return link_->FieldName(); }
    void SetDataField(const QString& name);
    TField* Field() const { return link_->Field(); }

private:
    void ShowField();
    std::unique_ptr<TFieldDataLink> link_;
};

}  // namespace qvx
