#include "workbench/ElementPlacingDefaults.h"

#include "catalogue/ElementOptions.h"
#include "logical/LogicalModel.h"

namespace qvx {

std::int32_t TElementPlacingDefaults::DefComputerTraffic() const
{
    // Read at each placing: the variant of the current work decides.
    return FModel ? FModel->DefComputerTraffic : TCreationPlacingDefaults::kDefComputerTraffic;
}

std::int32_t TElementPlacingDefaults::OptionMinTraffic() const
{
    // Read at each placing: OK in the options window applies from the next computer on.
    return ElementOptions().OptionMinTraffic;
}

}  // namespace qvx
