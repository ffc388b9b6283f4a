#pragma once
// The property frame of a computer group: the traffic of one computer and
// the number of computers.

#include "catalogue/ui/fmeComputerProperty.h"

class QSpinBox;

namespace qvx {

class TfmeCompGroupProperty : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{432, 106};
    explicit TfmeCompGroupProperty(QWidget* parent = nullptr);

    void LoadCount(int count);
    int Count() const;

    TfmeComputerProperty* fmeComp;
    QLineEdit* lblCount;
    QSpinBox* seNodeCount;
};

}  // namespace qvx
