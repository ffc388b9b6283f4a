#pragma once
// Values a newly placed computer takes from other parts of the program: the
// default traffic of the logical model and the minimum traffic of the
// element options. Until those sources are wired in, their values at creation
// are used.

#include <cstdint>

namespace qvx {

struct IPlacingDefaults {
    virtual ~IPlacingDefaults() = default;
    // Traffic of a new computer, bit/s.
    virtual std::int32_t DefComputerTraffic() const = 0;
    // Minimum traffic of a new computer, bit/s.
    virtual std::int32_t OptionMinTraffic() const = 0;
};

// The values both sources hold right after they are created.
class TCreationPlacingDefaults final : public IPlacingDefaults {
public:
    static constexpr std::int32_t kDefComputerTraffic = 10;
    static constexpr std::int32_t kOptionMinTraffic = 0;
    std::int32_t DefComputerTraffic() const override { return kDefComputerTraffic; }
    std::int32_t OptionMinTraffic() const override { return kOptionMinTraffic; }
};

}  // namespace qvx
