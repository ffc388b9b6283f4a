#pragma once
// The options window: shows the element options and lets them be copied
// from a computer template of the catalogue. It stores nothing itself; OK
// is applied by EditElementOptions.

#include "platform/dataset/DataSource.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace qvx {

class TdmComponents;
class TDBGrid;
class TDBNavigator;
class TRxLookupEdit;
struct TElementOptions;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    TfrmOptions(TdmComponents& dm, TElementOptions& options, QWidget* parent = nullptr);
    ~TfrmOptions() override;

    void TabSheet1Show();
    void TabSheet2Show();
    void rleCableTypeChange(TRxLookupEdit& sender);
    void rleCableTypeCloseUp(TRxLookupEdit& sender);
    void btnApplyCableTemplateClick() {}
    void btnApplyCompTemplateClick();

    // The window's own sources: the computer templates and the cable marks.
    TDataSource DataSource1;
    TDataSource DataSource3;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLineEdit* lblCableType;
    QLineEdit* lblCableMark;
    TRxLookupEdit* rleCableType;
    TRxLookupEdit* rleCableMark;
    QPushButton* btnApplyCableTemplate;
    TDBGrid* grdCableTemplate;
    TDBNavigator* navCableTemplate;
    QLineEdit* lblMaxTraffic;
    QDoubleSpinBox* seMaxCompTraffic;
    QLineEdit* lblMinTraffic;
    QDoubleSpinBox* seMinCompTraffic;
    QPushButton* btnApplyCompTemplate;
    TDBGrid* grdCompTemplate;
    TDBNavigator* navCompTemplate;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FollowCableType();
    TdmComponents& dm_;
    TElementOptions& options_;
};

// Behind "Начальные параметры": shows the window and,
// on OK, stores its values into the options. True when they were stored.
bool EditElementOptions(TfrmOptions& form, TElementOptions& options);

}  // namespace qvx
