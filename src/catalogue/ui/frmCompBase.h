#pragma once
// The catalogue editor: editable grids over every catalogue table except the
// computer templates, the work-area size of the drawing and the change of
// the administrator password. Records are written when posted; the OK
// button only closes the window. Over a read-only catalogue the grids edit
// nothing and the status bar says so.

#include <QDialog>
#include <QSize>
#include <functional>

class QPushButton;
class QSpinBox;
class QLabel;
class QStatusBar;
class QTabWidget;

namespace qvx {

class TAdminSettings;
class TdmComponents;
class TDBGrid;
class TDBNavigator;
class TfrmChangePassword;
class TfrmInputPassword;

class TfrmCompBase : public QDialog {
    Q_OBJECT
public:
    // Made before the data module exists: the grids are joined to it by
    // SetDataModule.
    explicit TfrmCompBase(QWidget* parent = nullptr);
    ~TfrmCompBase() override;

    void SetDataModule(TdmComponents* dm);
    // What "Сменить пароль" needs; without them the button is disabled.
    void SetPasswordChange(TfrmChangePassword* dialog, const TAdminSettings* settings);

    // "Сменить пароль": the password change flow.
    void BitBtn2Click();
    // "Сохранить копию каталога...": a writable copy in a folder the teacher picks,
    // offered as the lab-wide catalogue.
    void btnCopyCatalogueClick();

    QTabWidget* PageControl1;
    TDBGrid* grdCableT;
    TDBNavigator* navCableT;
    TDBGrid* grdCableM;
    TDBNavigator* navCableM;
    TDBGrid* grdHub;
    TDBNavigator* navHub;
    TDBGrid* grdSwitch;
    TDBNavigator* navSwitch;
    TDBGrid* grdTask;
    TDBNavigator* navTask;
    QSpinBox* seFrameWidth;
    QSpinBox* seFrameHeight;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    QStatusBar* StatusBar1;
    // Which catalogue is being edited, and whether it can be changed at all.
    QLabel* lblCatalogueFolder;
    QPushButton* btnCopyCatalogue;

    // Closing the window in any way first posts what is being edited; a record
    // that cannot be posted keeps the window open.
    void done(int result) override;

private:
    bool PostPendingEdits();
    TdmComponents* dm_ = nullptr;
    TfrmChangePassword* changePassword_ = nullptr;
    const TAdminSettings* settings_ = nullptr;
};

// Behind "Настройки": asks for the administrator
// password until it is right or the dialog is cancelled, then shows the
// catalogue editor with the current work-area size. When the editor closes,
// whatever way, the size in its spin edits is kept in the settings and handed
// to `applyWorkArea` (the desktop's ScrWidth/ScrHeight and the sheet). True
// when the editor was shown.
bool OpenCatalogueEditor(TfrmInputPassword& input, TfrmCompBase& editor, const TAdminSettings& settings,
                         QSize workArea, const std::function<void(QSize)>& applyWorkArea);

}  // namespace qvx
