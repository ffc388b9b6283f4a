#pragma once
// The six throughput formulas of the logical worksheet, their result texts
// and the rules that store the worksheet inputs into the domains.

#include "logical/LogicalModel.h"

#include <QString>
#include <cstdint>

namespace qvx::worksheet {

// The speed factor S of a speed combo box: 100 for item 1, 1000 for item 2,
// 10 for item 0 and for no selection.
int SpeedFactor(int itemIndex);

long double F1(long double k, int speedItem);
long double F2(long double n, long double m, long double ci);
long double F3(long double load, int speedItem);
long double F4(long double workstations, long double ci, int speedItem);
long double F5(long double total);
long double F6(long double interGroup, std::int32_t networkSpeed);

// " МБ/c" with a Latin c.
inline const QString kRateSuffix = QStringLiteral(" МБ/c");
// A result: two decimals, digit groups, then the suffix.
QString ResultText(long double value, const QString& suffix = {});
// lblF6B: "100 МБит/c" for 1, "1 ГБит/c" for 2, "10 МБит/c" otherwise (Latin c).
QString NetworkSpeedLabel(int itemIndex);
// The integer part of an edit's value, held in the int32 range.
std::int32_t IntegerPart(long double value);

// Rows of the worksheet whose inputs are stored.
struct TRowF1 {
    long double k;
};
struct TRowF2 {
    long double n, m, ci;
};
struct TRowF3 {
    long double load;
};
struct TRowF4 {
    long double workstations, ci;
};
// F1 to F4 go into the current domain unless the edits are being filled; the
// root selected stores nothing.
void Store(TLogicalModel& model, const TRowF1& row, bool filling);
void Store(TLogicalModel& model, const TRowF2& row, bool filling);
void Store(TLogicalModel& model, const TRowF3& row, bool filling);
void Store(TLogicalModel& model, const TRowF4& row, bool filling);
// F5 and F6 go into every domain, always.
void StoreF5(TLogicalModel& model, long double value);
void StoreF6(TLogicalModel& model, long double value);

}  // namespace qvx::worksheet
