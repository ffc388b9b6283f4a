#pragma once
// A numeric edit with a fixed number of decimals: typed text is read as a
// number ("." is the decimal separator), assigned values are shown in the
// edit's display format ("0.000" for three decimals).

#include <QLineEdit>

namespace qvx {

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(int decimals, QWidget* parent = nullptr);
    int Decimals() const { return decimals_; }
    // The typed value; text that is no number reads as 0. Until the text is
    // edited, the value last assigned, whole: a value with more decimals than
    // the edit shows is stored back unchanged.
    long double Value() const;
    // Shows the value in the display format; textChanged follows only when the text changes.
    void SetValue(long double value);

private:
    int decimals_;
    long double assigned_ = 0;
    QString assignedText_;
};

}  // namespace qvx
