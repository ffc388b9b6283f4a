#pragma once
// The property frame of a computer: its outgoing traffic in Mbit/s.

#include <QFrame>
#include <cstdint>

class QDoubleSpinBox;
class QLineEdit;

namespace qvx {

class TfmeComputerProperty : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{433, 73};
    explicit TfmeComputerProperty(QWidget* parent = nullptr);

    // Shows a traffic given in bit/s as Mbit/s.
    void LoadTraffic(std::int32_t bitsPerSecond);
    // The entry back in bit/s, rounded to the nearest whole bit.
    std::int32_t Traffic() const;

    QLineEdit* lblTraffic;
    QDoubleSpinBox* seComputerSpeed;
};

}  // namespace qvx
