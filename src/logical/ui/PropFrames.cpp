// The three property frames of the logical window: small, so they share one source.
#include "logical/ui/fmePropComputer.h"
#include "logical/ui/fmePropDomain.h"
#include "logical/ui/fmePropSegment.h"
#include "logical/ui/frmNetModel.h"
#include "platform/NumberFormat.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace qvx {

// The order of the items is a contract: the frames turn the item index into a speed, and
// worksheet::SpeedFactor numbers its speeds the same way, 0 for 10, 1 for 100 and 2 for 1000.
// Reordering the items changes what a stored choice means.
void FillSpeedItems(QComboBox& combo)
{
    combo.addItems({QStringLiteral("10 МБит/с"), QStringLiteral("100 МБит/с"), QStringLiteral("1 ГБит/с")});
}

QPlainTextEdit* MakeFrameMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setStyleSheet(QStringLiteral("background: transparent;"));
    return memo;
}

namespace {

QDoubleSpinBox* MakeSpin(QWidget* parent, double min, double max, double step, int decimals)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setLocale(QLocale::c());  // "." is the program's decimal separator
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    return spin;
}

}  // namespace

// ----- network frame -----

TfmePropDomain::TfmePropDomain(TfrmNetModel& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setObjectName(QStringLiteral("fmePropDomain"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("Пропускная способность\nмеждоменного соединения :"), this);
    cbNetworkSpeed = new QComboBox(this);
    cbNetworkSpeed->setObjectName(QStringLiteral("cbNetworkSpeed"));
    FillSpeedItems(*cbNetworkSpeed);
    memAboutDomain = MakeFrameMemo(this);
    memAboutDomain->setObjectName(QStringLiteral("memAboutDomain"));
    layout->addWidget(lblCaption);
    layout->addWidget(cbNetworkSpeed);
    layout->addWidget(memAboutDomain, 1);
    {
        // The model's speed is put in with signals blocked and before the handler is connected, so
        // that merely opening the frame does not report a change of the model.
        const QSignalBlocker block(cbNetworkSpeed);
        cbNetworkSpeed->setCurrentIndex(SpeedItemIndex(owner_.Model().NetworkSpeed));
    }
    connect(cbNetworkSpeed, &QComboBox::currentIndexChanged, this, [this] { cbNetworkSpeedChange(); });
}

void TfmePropDomain::cbNetworkSpeedChange()
{
    // The new speed has to be in the model before ShowNetworkInfo runs, because that call ends by
    // recalculating the formulas. It also rewrites the memo with the domain count.
    const int index = cbNetworkSpeed->currentIndex();
    owner_.Model().NetworkSpeed = index == 0   ? TLogicalModel::kSpeed10
                                  : index == 1 ? TLogicalModel::kSpeed100
                                               : TLogicalModel::kSpeed1000;
    owner_.Model().Changed();
    owner_.ShowNetworkSpeedLabel(index);
    owner_.ShowNetworkInfo(owner_.Model().Root(), memAboutDomain);
}

// ----- domain frame -----

TfmePropSegment::TfmePropSegment(TfrmNetModel& owner, TtvSegment& segment, QWidget* parent)
    : QWidget(parent), owner_(owner), segment_(segment)
{
    // The frame keeps a reference to the node's TtvSegment and writes straight into it, so the
    // frame must be destroyed before the segment is. The window ensures this order by dropping the
    // frame ahead of a tree replacement.
    setObjectName(QStringLiteral("fmePropSegment"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("Пропускная способность\nвнутри сегмента :"), this);
    cbSegmentSpeed = new QComboBox(this);
    cbSegmentSpeed->setObjectName(QStringLiteral("cbSegmentSpeed"));
    FillSpeedItems(*cbSegmentSpeed);
    seSegmentLength = MakeSpin(this, 1, 5000, 0.1, 1);
    seSegmentLength->setObjectName(QStringLiteral("seSegmentLength"));
    seSegmentLength->hide();
    memAboutSegment = MakeFrameMemo(this);
    memAboutSegment->setObjectName(QStringLiteral("memAboutSegment"));
    layout->addWidget(lblCaption);
    layout->addWidget(cbSegmentSpeed);
    layout->addWidget(seSegmentLength);
    layout->addWidget(memAboutSegment, 1);
    {
        // The spin box limits the length to 1 to 5000 with one decimal, so it may show something
        // other than the stored value. Blocking its signals keeps that adjusted number out of the
        // segment until the spin box itself changes.
        const QSignalBlocker b1(seSegmentLength);
        const QSignalBlocker b2(cbSegmentSpeed);
        seSegmentLength->setValue(double(segment_.SegmentLength));
        cbSegmentSpeed->setCurrentIndex(SpeedItemIndex(segment_.SegmentSpeed));
    }
    // The combo box was filled silently, so the window has to be told the domain's speed here;
    // later changes reach it through cbSegmentSpeedChange.
    owner_.SelectSpeedItems(cbSegmentSpeed->currentIndex());
    connect(cbSegmentSpeed, &QComboBox::currentIndexChanged, this, [this] { cbSegmentSpeedChange(); });
    connect(seSegmentLength, &QDoubleSpinBox::valueChanged, this, [this] { seSegmentLengthChange(); });
}

void TfmePropSegment::cbSegmentSpeedChange()
{
    const int index = cbSegmentSpeed->currentIndex();
    segment_.SegmentSpeed = SpeedOfItem(index);
    owner_.Model().Changed();
    owner_.SelectSpeedItems(index);
    // No memo is passed, since the speed affects neither the identifier nor the station count
    // shown there; the call is made for the recalculation.
    owner_.ShowDomainInfo(owner_.Model().tvNet.Selected());
}

void TfmePropSegment::seSegmentLengthChange()
{
    segment_.SegmentLength = seSegmentLength->value();
    owner_.Model().Changed();
    owner_.ShowDomainInfo(owner_.Model().tvNet.Selected());
}

// ----- computer frame -----

TfmePropComputer::TfmePropComputer(TfrmNetModel& owner, TtvComputer& computer, QWidget* parent)
    : QWidget(parent), owner_(owner), computer_(computer)
{
    setObjectName(QStringLiteral("fmePropComputer"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("Исходящий трафик (k) :"), this);
    // k times 10 Mbit/s must stay an int32 of bit/s.
    const double maxK = std::floor(double(std::numeric_limits<std::int32_t>::max()) / 1e7 * 1000.0) / 1000.0;
    // The bound comes to 214.748: 2147483647 / 1e7 is 214.7483647, cut down to three decimals.
    // Rounding up to 214.749 would allow 2147490000 bit/s, which no longer fits the int32 Traffic.
    seComputerSpeed = MakeSpin(this, 0, maxK, 0.001, 3);
    seComputerSpeed->setObjectName(QStringLiteral("seComputerSpeed"));
    seComputerLength = MakeSpin(this, 1, 500, 0.1, 1);
    seComputerLength->setObjectName(QStringLiteral("seComputerLength"));
    seComputerLength->hide();
    memAboutComputer = MakeFrameMemo(this);
    memAboutComputer->setObjectName(QStringLiteral("memAboutComputer"));
    layout->addWidget(lblCaption);
    layout->addWidget(seComputerSpeed);
    layout->addWidget(seComputerLength);
    layout->addWidget(memAboutComputer, 1);
    {
        const QSignalBlocker b1(seComputerSpeed);
        const QSignalBlocker b2(seComputerLength);
        // Three decimals of k are coarser than the stored bit/s: the default Traffic of 10 is k =
        // 0.000001 and shows as 0. With signals blocked the 10 survives opening the frame; it is
        // replaced once the user changes k.
        seComputerSpeed->setValue(double(computer_.Traffic / TLogicalModel::kTrafficUnit));
        seComputerLength->setValue(double(computer_.FragmentLength));
    }
    connect(seComputerSpeed, &QDoubleSpinBox::valueChanged, this, [this] { seComputerSpeedChange(); });
    connect(seComputerLength, &QDoubleSpinBox::valueChanged, this, [this] { seComputerLengthChange(); });
}

void TfmePropComputer::seComputerSpeedChange()
{
    // Rounding comes before the cast because a decimal k is rarely exact in binary, and plain
    // truncation could lose one bit/s. With the unit of 10 Mbit/s, k = 0.25 is stored as 2500000.
    // The spin box range keeps the product inside int32.
    computer_.Traffic = std::int32_t(RoundHalfEven(seComputerSpeed->value() * TLogicalModel::kTrafficUnit));
    owner_.Model().Changed();
    owner_.ShowComputerInfo(owner_.Model().tvNet.Selected());
}

void TfmePropComputer::seComputerLengthChange()
{
    computer_.FragmentLength = seComputerLength->value();
    owner_.Model().Changed();
    owner_.ShowComputerInfo(owner_.Model().tvNet.Selected());
}

}  // namespace qvx
