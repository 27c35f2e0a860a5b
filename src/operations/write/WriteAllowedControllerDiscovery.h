#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"

#include <string>

namespace Operations
{

// Sets which RAID controllers discovery may take (AllowedControllerMask):
// ATTR_NAME_MASK_TYPE (ATTR_VALUE_MASK_TYPE_ENABLED: only the named
// controllers; ..._DISABLED: all but the named ones) and any number of
// ATTR_NAME_CONTROLLER_NAME arguments. Each run replaces the whole mask; a
// missing or unknown mask type fails the run and keeps the mask as it was.
// The new mask applies from the next discovery.
class WriteAllowedControllerDiscovery : public Schema::VisitorModRoot,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher
{
public:
    WriteAllowedControllerDiscovery();

    // The mask type's two values, the current one marked, and every
    // controller name the identification data knows, the listed ones marked
    // current.
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
