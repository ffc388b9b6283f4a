#pragma once
// The program's source of a new computer's traffic values: the default
// traffic of the logical model and the minimum traffic of the element
// options. Until the logical model exists, its value at creation is used.

#include "workbench/PlacingDefaults.h"

namespace qvx {

class TLogicalModel;

class TElementPlacingDefaults final : public IPlacingDefaults {
public:
    // The logical model made later in the start-up order; null: none yet.
    void SetLogicalModel(const TLogicalModel* model) { FModel = model; }

    std::int32_t DefComputerTraffic() const override;
    std::int32_t OptionMinTraffic() const override;

private:
    const TLogicalModel* FModel = nullptr;
};

}  // namespace qvx
