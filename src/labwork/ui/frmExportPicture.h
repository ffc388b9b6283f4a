#pragma once
// "Экспорт рисунка": the choice of what the drawing is exported as, an image
// (PNG at 1×, 2× or 4× the work area's pixel size) or a vector drawing (SVG).
// A scale whose image would be too large is not offered.

#include "labwork/DrawingPicture.h"

#include <QDialog>
#include <QSize>
#include <functional>

class QRadioButton;

namespace qvx {

class TfrmExportPicture : public QDialog {
    Q_OBJECT
public:
    // `area`: the work area in pixels; `fits`: whether a PNG of a scale may be made.
    TfrmExportPicture(QSize area, const std::function<bool(int scale)>& fits, QWidget* parent = nullptr);

    TPictureFormat Format() const;
    int Scale() const;  // of a PNG; 1 for SVG
    // Checks the button of a format and scale (an unavailable one leaves the choice as it is).
    void Choose(TPictureFormat format, int scale);

    QRadioButton* rbPng1 = nullptr;
    QRadioButton* rbPng2 = nullptr;
    QRadioButton* rbPng4 = nullptr;
    QRadioButton* rbSvg = nullptr;
};

}  // namespace qvx
