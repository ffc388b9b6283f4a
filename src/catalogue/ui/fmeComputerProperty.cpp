/*
 * Shows a traffic held in bit/s as Mbit/s with three decimals and turns the entry back into whole
 * bits, so the finest step that survives a round trip is 1000 bit/s.
 */
#include "catalogue/ui/fmeComputerProperty.h"

#include "catalogue/ui/CatalogueLook.h"
#include "platform/NumberFormat.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <limits>

namespace qvx {

namespace {
// The largest entry whose bit/s still fit a 32-bit traffic.
constexpr double kMaxMbit = 2147.483;
}  // namespace

TfmeComputerProperty::TfmeComputerProperty(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fmeComputerProperty"));
    setFixedSize(kSize);
    lblTraffic = NewLabelField(QStringLiteral("Исходящий трафик (МБит/с) :"), this);
    seComputerSpeed = new QDoubleSpinBox(this);
    seComputerSpeed->setObjectName(QStringLiteral("seComputerSpeed"));
    seComputerSpeed->setLocale(QLocale::c());
    seComputerSpeed->setDecimals(3);
    seComputerSpeed->setSingleStep(0.001);
    seComputerSpeed->setRange(0.0, kMaxMbit);
    PaintEditable(seComputerSpeed);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblTraffic, 0, 0);
    grid->addWidget(seComputerSpeed, 0, 1);
    grid->setRowStretch(1, 1);
}

void TfmeComputerProperty::LoadTraffic(std::int32_t bitsPerSecond)
{
    // 1,234,567 bit/s is shown as 1.235 and comes back from Traffic as 1,235,000.
    seComputerSpeed->setValue(double(bitsPerSecond) / 1'000'000.0);
}

std::int32_t TfmeComputerProperty::Traffic() const
{
    // Multiplying a decimal entry held in binary can land just beside a whole number; rounding,
    // unlike truncation, restores it.
    const std::int64_t bits =
        RoundHalfEven(static_cast<long double>(seComputerSpeed->value()) * 1'000'000.0L);
    // The limits keep the narrowing cast in range; the largest entry, 2147.483, gives
    // 2,147,483,000 and stays just below the upper one.
    if (bits > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::max<std::int64_t>(bits, 0));
}

}  // namespace qvx
