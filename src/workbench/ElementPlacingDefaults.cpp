#include "workbench/ElementPlacingDefaults.h"

#include "catalogue/ElementOptions.h"

namespace qvx {

std::int32_t TElementPlacingDefaults::DefComputerTraffic() const
{
    return TCreationPlacingDefaults::kDefComputerTraffic;
}

std::int32_t TElementPlacingDefaults::OptionMinTraffic() const
{
    // Read at each placing: OK in the options window applies from the next computer on.
    return ElementOptions().OptionMinTraffic;
}

}  // namespace qvx
