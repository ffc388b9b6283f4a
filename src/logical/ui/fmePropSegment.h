#pragma once
// The domain frame: the capacity inside the domain, bound to its TtvSegment.

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace qvx {

class TfrmNetModel;
struct TtvSegment;

class TfmePropSegment : public QWidget {
public:
    TfmePropSegment(TfrmNetModel& owner, TtvSegment& segment, QWidget* parent);
    QLabel* lblCaption = nullptr;
    QComboBox* cbSegmentSpeed = nullptr;
    QPlainTextEdit* memAboutSegment = nullptr;
    QDoubleSpinBox* seSegmentLength = nullptr;  // hidden

    void cbSegmentSpeedChange();
    void seSegmentLengthChange();

private:
    TfrmNetModel& owner_;
    TtvSegment& segment_;
};

}  // namespace qvx
