#pragma once
// The used-cable list (sgCableMark) as data: one row per distinct (cable
// kind, mark) pair of the drawing's live links, in the order the pairs first
// occur in component order. The window shows it; the final report reads it.

#include "drawing/LinkVocabulary.h"
#include "platform/Colors.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TDelayCatalogue;
class TFlowline;

struct TCableRow {
    TCableKind Kind = TCableKind::TwistedPair;  // carried with column 0
    std::uint8_t Mark = 0;                      // carried with column 1
    QString Letter;                             // "A" for the first data row, "B" for the second...
    QString MarkName;                           // CABLEMARK of the mark record
    QString Delay;                              // DELAYM rounded, halves to even
};

class TCableList {
public:
    static const QStringList& Header();  // "Тип", "Марка", "Задержка(бит/м)"
    static constexpr int kColumnWidths[3] = {30, 140, 100};

    const std::vector<TCableRow>& Rows() const { return rows_; }
    // Rows as "letter|mark|delay" texts, for comparisons.
    QStringList Lines() const;

    // Brings the rows up to date with the drawing: unless keepRows, all data
    // rows go first; then every live link whose pair no row carries yet adds
    // one. `except` is a link that is being deleted and no longer counts.
    void RefreshCableList(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue, bool keepRows,
                          const TFlowline* except = nullptr);

    // Called after every refresh; the window refreshes its grid.
    std::function<void()> OnChanged;

private:
    std::vector<TCableRow> rows_;
};

// The colour of a cable kind's swatch: kind 0 for a row without kind, kind 5
// for any kind above 4.
TColor CableSwatchColor(int kind);

}  // namespace qvx
