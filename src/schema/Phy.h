/*
 * Declares the phy device, which receives controller commands through its BMIC forwarding base and
 * is identified only by its 16-bit number.
 */
#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A phy of a drive, expander or controller port.
class Phy : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Phy>,
            public BMICForwardDevice,
            public Core::DeviceOperationRegistry<Phy>
{
public:
    explicit Phy(std::uint16_t phyNumber);
    Phy(const Phy& other) = default;

    // Fixed at construction; IsSameDevice and BuildUniqueId both depend on it.
    std::uint16_t GetPhyNumber() const { return m_phyNumber; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // The constructor also publishes this as ATTR_NAME_PHY_NUMBER.
    std::uint16_t m_phyNumber;
};

} // namespace Schema
