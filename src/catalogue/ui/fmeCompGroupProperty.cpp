/*
 * Stacks a computer's traffic frame above a count box; the two are independent, the traffic going
 * through fmeComp and the number of computers through LoadCount and Count.
 */
#include "catalogue/ui/fmeCompGroupProperty.h"

#include "catalogue/ui/CatalogueLook.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace qvx {

TfmeCompGroupProperty::TfmeCompGroupProperty(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fmeCompGroupProperty"));
    setFixedSize(kSize);
    fmeComp = new TfmeComputerProperty(this);
    // Narrows the inner frame from its own 433 pixels to the 432 of this one.
    fmeComp->setFixedSize(kSize.width(), TfmeComputerProperty::kSize.height());
    lblCount = NewLabelField(QStringLiteral("Количество"), this);
    seNodeCount = new QSpinBox(this);
    seNodeCount->setObjectName(QStringLiteral("seNodeCount"));
    seNodeCount->setRange(1, 1000);
    seNodeCount->setValue(5);
    PaintEditable(seNodeCount);

    fmeComp->move(0, 0);
    auto* below = new QWidget(this);
    // The count row gets the height that the traffic frame leaves: 106 - 73 = 33 pixels.
    below->setGeometry(0, TfmeComputerProperty::kSize.height(), kSize.width(),
                       kSize.height() - TfmeComputerProperty::kSize.height());
    auto* grid = new QGridLayout(below);
    grid->setContentsMargins(9, 0, 9, 4);
    grid->addWidget(lblCount, 0, 0);
    grid->addWidget(seNodeCount, 0, 1);
}

void TfmeCompGroupProperty::LoadCount(int count)
{
    // The box limits the count to 1..1000, so loading 0 reads back as 1.
    seNodeCount->setValue(count);
}

int TfmeCompGroupProperty::Count() const
{
    return seNodeCount->value();
}

}  // namespace qvx
