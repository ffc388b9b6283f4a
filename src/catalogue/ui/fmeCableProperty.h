#pragma once
// The property frame of a link: cable type and mark chosen from the
// catalogue, the length, and the delay per metre of the chosen mark.
// Choosing a cable type selects that type's first mark. The lookups work on
// the shared catalogue tables, so a choice moves their current records.

#include <QFrame>
#include <cstdint>

class QDoubleSpinBox;
class QLineEdit;

namespace qvx {

class TdmComponents;
class TRxLookupEdit;
class TDBEdit;

class TfmeCableProperty : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{433, 120};
    explicit TfmeCableProperty(TdmComponents& dm, QWidget* parent = nullptr);

    // Positions the cable tables at the link's kind and mark and shows them
    // with its length. A kind or mark missing from the catalogue stays as
    // the chooser's value, so reading back gives the link's own numbers.
    void Load(std::uint8_t cableKind, std::uint8_t cableMark, double length);
    // The chosen values as the lookups hold them (decimal text, empty when none).
    QString CableTypeValue() const;
    QString CableMarkValue() const;
    double CableLength() const;

    void rleCableTypeChange(TRxLookupEdit& sender);
    void rleCableTypeCloseUp(TRxLookupEdit& sender);
    void rleCableMarkChange(TRxLookupEdit&) {}
    void rleCableMarkCloseUp(TRxLookupEdit&) {}

    QLineEdit* lblCableType;
    QLineEdit* lblCableMark;
    QLineEdit* lblCableLength;
    QLineEdit* lblDelay;
    TRxLookupEdit* rleCableType;
    TRxLookupEdit* rleCableMark;
    QDoubleSpinBox* seCableLength;
    TDBEdit* DBEdit1;

private:
    void FollowCableType();
    TdmComponents& dm_;
};

}  // namespace qvx
