#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorExpander.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorSEP.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod
{
class BMICDevice;
}

namespace Operations
{

// Asks an array controller to query one of its physical devices again (a
// drive, SEP or expander, by its device number), or all of them when
// performed on the controller: one Perform Device Management command,
// whose status is the result. Publishes nothing; the tree learns the
// outcome at the next re-enumeration.
class RequeryPhysicalDevice : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorExpander,
                              public Schema::VisitorPhysicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher
{
public:
    // The device specifier that names every device of the controller.
    static constexpr std::uint32_t AllDevices = 0xFFFFFFFF;

    RequeryPhysicalDevice();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // The device's own number, or every device when it has none.
    static std::uint32_t deviceNumberOf(const Core::Device& device);
    Core::OperationReturn requery(Interface::SysMod::BMICDevice& transport, std::uint32_t deviceNumber);
};

} // namespace Operations
