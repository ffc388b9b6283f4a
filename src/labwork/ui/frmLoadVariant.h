#pragma once
// The variant dialog: the task table in a read-only grid. There is no
// cancel: however the dialog closes, the record current in the task table is
// the chosen variant.

#include <QDialog>

class QPushButton;
class QStatusBar;

namespace qvx {

class TDataSource;
class TDBGrid;

class TfrmLoadVariant : public QDialog {
    Q_OBJECT
public:
    // source: the task table's data source (dsTask).
    explicit TfrmLoadVariant(TDataSource& source, QWidget* parent = nullptr);
    ~TfrmLoadVariant() override;

    // Modally through the UI services.
    int ShowModal();

    TDBGrid* DBGrid1 = nullptr;
    QPushButton* btnOK = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

}  // namespace qvx
