/*
 * Edits a link's cable through two choosers, a length box and a delay field. Load moves the shared
 * cable tables and then fills the entries; later, a change or close-up of the type chooser copies
 * the current mark's key into the mark chooser. The delay is bound to the mark table itself, so it
 * follows the current row there, not the chooser's value.
 */
#include "catalogue/ui/fmeCableProperty.h"

#include "catalogue/DmComponents.h"
#include "catalogue/ui/CableLookups.h"
#include "catalogue/ui/CatalogueLook.h"
#include "platform/ui/dbui/DBEdit.h"
#include "platform/ui/dbui/RxLookupEdit.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>

namespace qvx {

TfmeCableProperty::TfmeCableProperty(TdmComponents& dm, QWidget* parent) : QFrame(parent), dm_(dm)
{
    setObjectName(QStringLiteral("fmeCableProperty"));
    setFixedSize(kSize);
    lblCableType = NewLabelField(QStringLiteral("Вид кабеля"), this);
    lblCableMark = NewLabelField(QStringLiteral("Марка кабеля"), this);
    lblCableLength = NewLabelField(QStringLiteral("Длина кабеля"), this);
    lblDelay = NewLabelField(QStringLiteral("Задержка (bt)"), this);

    rleCableType = NewCableTypeLookup(dm, this);
    rleCableType->OnChange = [this](TRxLookupEdit& e) { rleCableTypeChange(e); };
    rleCableType->OnCloseUp = [this](TRxLookupEdit& e) { rleCableTypeCloseUp(e); };

    rleCableMark = NewCableMarkLookup(dm, this);
    rleCableMark->OnChange = [this](TRxLookupEdit& e) { rleCableMarkChange(e); };
    rleCableMark->OnCloseUp = [this](TRxLookupEdit& e) { rleCableMarkCloseUp(e); };

    seCableLength = new QDoubleSpinBox(this);
    seCableLength->setObjectName(QStringLiteral("seCableLength"));
    // The C locale fixes the decimal separator as a point, whatever the system setting.
    seCableLength->setLocale(QLocale::c());
    seCableLength->setDecimals(1);
    seCableLength->setSingleStep(0.1);
    seCableLength->setRange(0.0, 1'000'000.0);
    PaintEditable(seCableLength);

    DBEdit1 = new TDBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(&dm.dsCableM);
    DBEdit1->SetDataField(QStringLiteral("DELAYM"));
    PaintSilver(DBEdit1);

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addWidget(lblCableType, 0, 0);
    grid->addWidget(rleCableType, 0, 1);
    grid->addWidget(lblCableMark, 1, 0);
    grid->addWidget(rleCableMark, 1, 1);
    grid->addWidget(lblCableLength, 2, 0);
    grid->addWidget(seCableLength, 2, 1);
    grid->addWidget(lblDelay, 3, 0);
    grid->addWidget(DBEdit1, 3, 1);
    grid->setColumnStretch(1, 1);
}

void TfmeCableProperty::Load(std::uint8_t cableKind, std::uint8_t cableMark, double length)
{
    // The type goes first because the mark table lists the marks of the current type; the other
    // way round, the mark would be sought among the previous type's rows.
    if (dm_.tblCableT.Active())
        dm_.tblCableT.Locate(QStringLiteral("CID"), QVariant(int(cableKind)));
    if (dm_.tblCableM.Active())
        dm_.tblCableM.Locate(QStringLiteral("MID"), QVariant(int(cableMark)));
    rleCableType->SetValue(QString::number(cableKind));
    // Set after the type, so a first mark filled in by the type's change handler cannot replace
    // the link's own mark.
    rleCableMark->SetValue(QString::number(cableMark));
    // One decimal is kept: 12.34 becomes 12.3, and a value outside 0 to 1,000,000 is moved to the
    // nearer limit.
    seCableLength->setValue(length);
}

QString TfmeCableProperty::CableTypeValue() const
{
    return rleCableType->Value();
}

QString TfmeCableProperty::CableMarkValue() const
{
    return rleCableMark->Value();
}

double TfmeCableProperty::CableLength() const
{
    return seCableLength->value();
}

void TfmeCableProperty::FollowCableType()
{
    // The qualified name is needed: this member has the same name and hides the free function that
    // takes two arguments.
    qvx::FollowCableType(dm_, *rleCableMark);
}

void TfmeCableProperty::rleCableTypeChange(TRxLookupEdit&)
{
    FollowCableType();
}

void TfmeCableProperty::rleCableTypeCloseUp(TRxLookupEdit&)
{
    FollowCableType();
}

}  // namespace qvx
