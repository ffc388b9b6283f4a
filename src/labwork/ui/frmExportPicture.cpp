/*
 * Builds the dialog that asks in what form the drawing is exported, and answers the choice
 * afterwards. The constructor makes a radio button for each PNG scale and one for SVG, consulting
 * `fits` only there. The checked button is the sole state: Choose sets it, Format and Scale read
 * it back. Choose therefore belongs before the showing and the two getters after it.
 */
#include "labwork/ui/frmExportPicture.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qvx {

TfrmExportPicture::TfrmExportPicture(QSize area, const std::function<bool(int scale)>& fits, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportPicture"));
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(": экспорт рисунка"));
    auto* layout = new QVBoxLayout(this);
    // The caption gives the resulting size: an area of 800 × 600 at 2× reads 1600 × 1200. A
    // refused scale stays visible but disabled.
    auto png = [&](const char* name, int scale) {
        auto* button = new QRadioButton(QStringLiteral("Рисунок PNG, %1× (%2 × %3 точек)")
                                            .arg(scale)
                                            .arg(area.width() * scale)
                                            .arg(area.height() * scale),
                                        this);
        button->setObjectName(QLatin1String(name));
        button->setEnabled(fits(scale));
        layout->addWidget(button);
        return button;
    };
    rbPng1 = png("rbPng1", 1);
    rbPng2 = png("rbPng2", 2);
    rbPng4 = png("rbPng4", 4);
    // SVG does not depend on `fits`, so it can stand in as the first choice when 2× is refused.
    rbSvg = new QRadioButton(QStringLiteral("Рисунок SVG (векторный, надписи текстом)"), this);
    rbSvg->setObjectName(QStringLiteral("rbSvg"));
    layout->addWidget(rbSvg);
    (rbPng2->isEnabled() ? rbPng2 : rbSvg)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TPictureFormat TfrmExportPicture::Format() const
{
    return rbSvg->isChecked() ? TPictureFormat::Svg : TPictureFormat::Png;
}

int TfrmExportPicture::Scale() const
{
    if (rbPng4->isChecked())
        return 4;
    if (rbPng2->isChecked())
        return 2;
    return 1;
}

// Code can check even a disabled button, hence the isEnabled test. A PNG scale other than 2 or 4
// selects 1×; for SVG the scale is ignored.
void TfrmExportPicture::Choose(TPictureFormat format, int scale)
{
    QRadioButton* button = format == TPictureFormat::Svg ? rbSvg
                           : scale == 4                  ? rbPng4
                           : scale == 2                  ? rbPng2
                                                         : rbPng1;
    if (button->isEnabled())
        button->setChecked(true);
}

}  // namespace qvx
