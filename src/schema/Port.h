/*
 * Declares a port of an array controller that keeps the 16-bit port number it was built with and
 * joins the device tree, BMICForwardDevice forwarding and the operation registry through its
 * bases; identity, unique id and visitor dispatch are declared here but defined elsewhere.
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

// A port of an array controller.
class Port : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Port>,
             public BMICForwardDevice,
             public Core::DeviceOperationRegistry<Port>
{
public:
    Port(const std::string& unused, std::uint16_t portNumber);
    Port(const Port& other) = default;

    std::uint16_t GetPortNumber() const { return m_portNumber; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // Set by the constructor and read back unchanged by GetPortNumber; nothing here assigns it
    // again.
    std::uint16_t m_portNumber;
};

} // namespace Schema
