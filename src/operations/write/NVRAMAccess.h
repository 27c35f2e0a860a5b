#pragma once

#include "common/SharedPtr.h"
#include "core/Capability.h"
#include "core/CapabilityPublisher.h"
#include "core/Device.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"

#include <cstdint>
#include <vector>

namespace Operations
{

// What the NVRAM write and read share: the I2C ids of the NVRAMs a
// controller reaches through its NVRAM pass-through (opcode 0x46), the
// capability class that offers them and the availability rules.
namespace NVRAMAccess
{

// The NVRAM is 256 bytes; a read brings all of it, a write at most that.
constexpr std::uint32_t Size = 256;
// The I2C ids of the NVRAMs of bus 0 and bus 1 (offered when the bus has
// drive bays), and the one two controller families offer besides.
constexpr std::uint8_t Bus0Id = 4;
constexpr std::uint8_t Bus1Id = 5;
constexpr std::uint8_t ControllerBoardId = 8;

// The index word of the NVRAM pass-through: the I2C id in bits 31..24, 1 in
// bits 23..16 for a write.
constexpr std::uint32_t index(std::uint8_t i2cId, bool write)
{
    return static_cast<std::uint32_t>(i2cId) << 24 | (write ? 0x10000u : 0u);
}

// True on the controller families whose board NVRAM has the id 8.
bool offersControllerBoardId(const Core::Device& controller);

// The ids of the buses with drive bays (Sense Bus Parameters of bus 0 and 1;
// a bus whose command fails counts as having none), then 8 when asked for
// and the family offers it. A device that is not an array controller has
// none.
std::vector<std::uint8_t> i2cIds(const Common::shared_ptr<Core::Device>& device, bool withControllerBoardId);

// The capability's root: the classes of `classes` in order, then the
// ATTR_NAME_BMIC_I2C_ID class of the ids; without ids, no class and the
// reason ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND on the root.
Common::shared_ptr<Core::Capability>
capability(Core::CapabilityPublisher& publisher,
           const std::vector<Common::shared_ptr<Core::Capability>>& classes,
           const std::vector<std::uint8_t>& ids);

// The rules both operations share, in order: the controller status, the
// online firmware activation (a pending one refused only when strict), the
// controller family, and (read only) the firmware the read needs.
Core::FilterReturn verdict(const Common::shared_ptr<Core::Device>& device, bool strictActivation,
                           bool firmwareRule);

// The last rule: the reason the capability's root carries, if any.
void applyCapabilityRule(const Core::Capability& capability, Core::FilterReturn& verdict);

// The filter of the write and of the read: the shared rules, then the
// capability rule, which asks the controller for its buses on every test as
// the capability itself does.
template <class Operation, bool StrictActivation, bool FirmwareRule>
class NVRAMFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn result = verdict(device, StrictActivation, FirmwareRule);
        if (result.isAllowed())
        {
            applyCapabilityRule(*Operation().capability(device), result);
        }
        return result;
    }
};

} // namespace NVRAMAccess

} // namespace Operations
