#pragma once
// The program's source of a new computer's traffic values: the minimum
// traffic of the element options; the default traffic keeps its value at
// creation until the logical model supplies its own.

#include "workbench/PlacingDefaults.h"

namespace qvx {

class TElementPlacingDefaults final : public IPlacingDefaults {
public:
    std::int32_t DefComputerTraffic() const override;
    std::int32_t OptionMinTraffic() const override;
};

}  // namespace qvx
