/*
 * Shows one modal dialog for any item of the drawing and hands what was entered to the rules that
 * apply it. Execute() fills the fixed fields, has MakeFrame() build the frame for the item's kind,
 * runs the dialog, and on OK collects an entry from the fields and the frame. The dialog object is
 * reused between showings, so the frame pointers are shared state that FreeFrame() must reset
 * before each new frame. Hub, switch and cable frames also need the data module to have been set
 * beforehand.
 */
#include "workbench/ui/frmItemProperty.h"

#include "catalogue/ui/CatalogueLook.h"
#include "catalogue/ui/fmeCableProperty.h"
#include "catalogue/ui/fmeCompGroupProperty.h"
#include "catalogue/ui/fmeComputerProperty.h"
#include "catalogue/ui/fmeHubProperty.h"
#include "catalogue/ui/fmeSwitchProperty.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/CodePage.h"
#include "platform/ImageList.h"
#include "platform/UiServices.h"
#include "workbench/ItemPropertyRules.h"
#include "workbench/WorkbenchController.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

namespace qvx {

namespace {

// Identifiers are stored in code page 1251: a character without a byte
// there is refused as it is typed rather than lost when the drawing is saved.
class TCp1251Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // There is no intermediate state: one character outside the code page makes the whole
        // input invalid, so a paste holding such a character is refused entirely.
        return CanEncode(TCodePage::Cp1251, input) ? Acceptable : Invalid;
    }
};

// Column widths of the hub grid inside this dialog: model, then count and
// delay of each port class; the delay columns grow to their titles, and the
// model column leaves them room.
const std::vector<int> kHubColumnWidths = {125, 31, 45, 31, 45, 31, 45};

constexpr QSize kPictureBox{46, 46};
constexpr QSize kButtonSize{75, 25};

}  // namespace

TfrmItemProperty::TfrmItemProperty(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemProperty"));
    setWindowTitle(QStringLiteral("Характеристики"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Positions below are fixed coordinates within this size, so the window must not be resizable.
    setFixedSize(kClientSize);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(QRect(QPoint(0, 0), kClientSize));

    pnlPicture = new QFrame(Panel1);
    pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
    pnlPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlPicture->setGeometry(QRect(QPoint(6, 2), kPictureBox));
    imgPicture = new QLabel(pnlPicture);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    // contentsRect() leaves out the frame's border, so it is read only after the frame style and
    // geometry have been set.
    imgPicture->setGeometry(pnlPicture->contentsRect());
    imgPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblName = NewLabelField(QStringLiteral("Название компонента"), Panel1);
    lblLongName = NewLabelField(QStringLiteral("Идентификатор"), Panel1);
    // The label fields are as wide as their texts need (at least as designed);
    // the edits beside them keep the right edge and take what is left.
    const int labelWidth = std::max({132, LabelFieldWidth(*lblName), LabelFieldWidth(*lblLongName)});
    // With labels 132 wide the edits start at 56 + 132 + 2 = 190 and are 436 - 190 = 246 wide;
    // with labels 150 wide they start at 208 and are 228 wide. Both end at 436.
    const int editLeft = 56 + labelWidth + 2;
    const int editWidth = 436 - editLeft;
    lblName->setGeometry(56, 8, labelWidth, 21);
    edName = new QLineEdit(Panel1);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setGeometry(editLeft, 8, editWidth, 21);
    edName->setReadOnly(true);
    PaintSilver(edName);

    lblLongName->setGeometry(56, 29, labelWidth, 21);
    edLongName = new QLineEdit(Panel1);
    edLongName->setObjectName(QStringLiteral("edLongName"));
    edLongName->setGeometry(editLeft, 29, editWidth, 21);
    // QLineEdit does not take ownership of a validator, so the edit is made its parent to have it
    // freed.
    edLongName->setValidator(new TCp1251Validator(edLongName));
    PaintEditable(edLongName);

    btnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(QRect(QPoint(272, 218), kButtonSize));
    btnOK->setDefault(true);
    // Accepting only closes the dialog; the changes are applied in Execute() after the modal call
    // returns.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Russian, as in every other dialog of the program.
    btnCancel = new QPushButton(QStringLiteral("Отмена"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(QRect(QPoint(356, 218), kButtonSize));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmItemProperty::~TfrmItemProperty()
{
    FreeFrame();
}

void TfrmItemProperty::ShowPicture(const TImageList* images, int imageIndex)
{
    // The box is cleared each time, then gets the item's picture at (1, 1).
    QImage picture(imgPicture->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. With no image list the cleared picture is still
    // set, so the previous item's picture does not stay.
    picture.fill(Qt::transparent);
    if (images) {
        // The painter lives in this inner block so that it has finished before the image is turned
        // into a pixmap.
        QPainter painter(&picture);
        images->Draw(painter, 1, 1, imageIndex);
    }
    imgPicture->setPixmap(QPixmap::fromImage(picture));
}

// Expects FreeFrame() to have run: a typed pointer left from an earlier item would be read by
// FigureEntry() or LinkEntry(). Each branch sets one typed pointer and FFrame to the same object.
// FFrame stays null for the None kind, and for hub, switch and cable when no data module is set.
void TfrmItemProperty::MakeFrame(const TItemPropertyRules& rules)
{
    const TDrawingItem item = rules.Item();
    switch (rules.FrameKind()) {
        case TPropertyFrameKind::Group: {
            FGroupFrame = new TfmeCompGroupProperty(Panel1);
            // The casts here and for the computer are unchecked; they rely on FrameKind() matching
            // the real class of the figure.
            FGroupFrame->LoadCount(static_cast<const TCompGroup*>(item.Figure)->Count);
            FFrame = FGroupFrame;
            break;
        }
        case TPropertyFrameKind::Computer: {
            FComputerFrame = new TfmeComputerProperty(Panel1);
            FComputerFrame->LoadTraffic(static_cast<const TComputer*>(item.Figure)->Traffic);
            FFrame = FComputerFrame;
            break;
        }
        case TPropertyFrameKind::Hub:
            if (FDataModule) {
                FHubFrame = new TfmeHubProperty(*FDataModule, Panel1);
                FHubFrame->SetColumnWidths(kHubColumnWidths);
                FHubFrame->Load(item.Figure->DeviceID());
                FFrame = FHubFrame;
            }
            break;
        case TPropertyFrameKind::Switch:
            if (FDataModule) {
                FSwitchFrame = new TfmeSwitchProperty(*FDataModule, Panel1);
                FSwitchFrame->Load(item.Figure->DeviceID());
                FFrame = FSwitchFrame;
            }
            break;
        case TPropertyFrameKind::Cable:
            if (FDataModule) {
                FCableFrame = new TfmeCableProperty(*FDataModule, Panel1);
                FCableFrame->Load(std::uint8_t(item.Link->CableKind()), item.Link->CableMark(),
                                  item.Link->Length);
                FFrame = FCableFrame;
            }
            break;
        case TPropertyFrameKind::None:
            break;
    }
    if (FFrame) {
        FFrame->move(kFramePos);
        FFrame->show();
    }
}

// At most one typed frame exists at a time, so only its fields are filled and the rest keep their
// defaults. For a hub shown without a data module, only Caption is set.
TFigureEntry TfrmItemProperty::FigureEntry() const
{
    TFigureEntry entry;
    entry.Caption = edLongName->text();
    if (FGroupFrame)
        entry.Count = FGroupFrame->Count();
    if (FComputerFrame)
        entry.TrafficMbit = FComputerFrame->seComputerSpeed->value();
    if (FHubFrame)
        entry.DeviceID = FHubFrame->ChosenDeviceID();
    if (FSwitchFrame)
        entry.DeviceID = FSwitchFrame->ChosenDeviceID();
    return entry;
}

TLinkEntry TfrmItemProperty::LinkEntry() const
{
    TLinkEntry entry;
    entry.LinkName = edLongName->text();
    // Without a cable frame only the name is taken from the dialog, and the cable fields keep
    // their defaults.
    if (FCableFrame) {
        entry.CableKind = FCableFrame->CableTypeValue();
        entry.CableMark = FCableFrame->CableMarkValue();
        entry.Length = FCableFrame->CableLength();
    }
    return entry;
}

void TfrmItemProperty::FreeFrame()
{
    // The frame is deleted once, through FFrame; the typed pointers are aliases of it and are just
    // cleared. Deleting a child widget takes it off its parent, so Panel1 will not delete it
    // again. With no frame this does nothing.
    delete FFrame;
    FFrame = nullptr;
    FComputerFrame = nullptr;
    FGroupFrame = nullptr;
    FHubFrame = nullptr;
    FSwitchFrame = nullptr;
    FCableFrame = nullptr;
}

bool TfrmItemProperty::Execute(TWorkbenchController& controller, TDrawingItem item)
{
    if (item.IsNone())
        return false;
    TItemPropertyRules rules(controller, item);

    ShowPicture(controller.Desktop().ImageList(), rules.ImageIndex());
    edName->setText(rules.KindName());
    // The limit is set before the text because QLineEdit cuts text to the current limit. After a
    // link, with its limit of 20, a figure's 30-character identifier would otherwise lose its last
    // 10 characters.
    edLongName->setMaxLength(item.IsLink() ? kLinkNameLength : 32767);
    edLongName->setText(rules.Identifier());
    FreeFrame();
    MakeFrame(rules);
    edLongName->setFocus();

    const bool confirmed = UiServices().showModal(this) == QDialog::Accepted;
    // The entries are read from the frame's controls, so this has to come before the FreeFrame()
    // below. After Cancel nothing is read or applied.
    if (confirmed) {
        if (item.IsFigure())
            rules.ApplyFigure(FigureEntry());
        else
            rules.ApplyLink(LinkEntry());
    }
    FreeFrame();
    return confirmed;
}

bool ShowItemProperties(TfrmItemProperty& dialog, TWorkbenchController& controller)
{
    // The step is kept in a named local so that it lasts until the function returns and spans the
    // changes made by Execute(); a temporary would end before the dialog opened.
    const auto edit = controller.BeginStep(step::Properties());
    return dialog.Execute(controller, controller.ContextItem());
}

}  // namespace qvx
