#pragma once
// The computer frame: the outgoing traffic k, bound to its TtvComputer.

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace qvx {

class TfrmNetModel;
struct TtvComputer;

class TfmePropComputer : public QWidget {
public:
    TfmePropComputer(TfrmNetModel& owner, TtvComputer& computer, QWidget* parent);
    QLabel* lblCaption = nullptr;
    QDoubleSpinBox* seComputerSpeed = nullptr;
    QPlainTextEdit* memAboutComputer = nullptr;
    QDoubleSpinBox* seComputerLength = nullptr;  // hidden

    void seComputerSpeedChange();
    void seComputerLengthChange();

private:
    TfrmNetModel& owner_;
    TtvComputer& computer_;
};

// The speed combo box items "10 МБит/с", "100 МБит/с", "1 ГБит/с" (Cyrillic с).
void FillSpeedItems(QComboBox& combo);
// A read-only, borderless memo of a property frame.
QPlainTextEdit* MakeFrameMemo(QWidget* parent);

}  // namespace qvx
