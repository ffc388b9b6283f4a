#pragma once
// The properties dialog "Характеристики" of a figure or a link: the item's
// picture, its kind and identifier, and the property frame of its kind
// (catalogue choices or plain numbers). Made once at start-up; each showing
// makes the frame anew and frees it when the dialog closes. What OK does is
// TItemPropertyRules'.

#include "drawing/DrawingNotice.h"

#include <QDialog>
#include <QPoint>
#include <QSize>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qvx {

class TdmComponents;
class TfmeCableProperty;
class TfmeCompGroupProperty;
class TfmeComputerProperty;
class TfmeHubProperty;
class TfmeSwitchProperty;
class TImageList;
class TItemPropertyRules;
class TWorkbenchController;
struct TFigureEntry;
struct TLinkEntry;

class TfrmItemProperty : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{442, 250};
    static constexpr QPoint kFramePos{5, 55};
    // Longest link name the drawing stream keeps.
    static constexpr int kLinkNameLength = 20;

    // Made before the data module exists: SetDataModule joins it.
    explicit TfrmItemProperty(QWidget* parent = nullptr);
    ~TfrmItemProperty() override;

    // The catalogue the hub, switch and cable frames choose from; without it
    // those items show no frame and keep their catalogue values.
    void SetDataModule(TdmComponents* dm) { FDataModule = dm; }

    // Shows the dialog modally for an item of the controller's desktop and,
    // on OK, applies it. True when confirmed; nothing happens for none.
    bool Execute(TWorkbenchController& controller, TDrawingItem item);

    // The frame while the dialog is up, of whichever kind; none otherwise.
    QFrame* PropertyFrame() const { return FFrame; }
    TfmeComputerProperty* ComputerFrame() const { return FComputerFrame; }
    TfmeCompGroupProperty* GroupFrame() const { return FGroupFrame; }
    TfmeHubProperty* HubFrame() const { return FHubFrame; }
    TfmeSwitchProperty* SwitchFrame() const { return FSwitchFrame; }
    TfmeCableProperty* CableFrame() const { return FCableFrame; }

    QFrame* Panel1;
    QFrame* pnlPicture;
    QLabel* imgPicture;
    QLineEdit* lblName;
    QLineEdit* edName;
    QLineEdit* lblLongName;
    QLineEdit* edLongName;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void ShowPicture(const TImageList* images, int imageIndex);
    void MakeFrame(const TItemPropertyRules& rules);
    TFigureEntry FigureEntry() const;
    TLinkEntry LinkEntry() const;
    void FreeFrame();

    TdmComponents* FDataModule = nullptr;
    QFrame* FFrame = nullptr;
    TfmeComputerProperty* FComputerFrame = nullptr;
    TfmeCompGroupProperty* FGroupFrame = nullptr;
    TfmeHubProperty* FHubFrame = nullptr;
    TfmeSwitchProperty* FSwitchFrame = nullptr;
    TfmeCableProperty* FCableFrame = nullptr;
};

// "Свойства ..." of the context menus: the dialog for the controller's
// context item. True when it was confirmed.
bool ShowItemProperties(TfrmItemProperty& dialog, TWorkbenchController& controller);

}  // namespace qvx
