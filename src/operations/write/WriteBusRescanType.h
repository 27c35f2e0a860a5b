#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"

#include <string>

namespace Operations
{

// Sets the bus rescan flags (BusRescanFlags.h) from ATTR_NAME_BUS_RESCAN_TYPE:
// ..._ALL_ENABLED sets both, ..._ALL_DISABLED clears both,
// ..._DISCOVERY_DISABLED clears only the discovery flag. A missing argument
// fails the run silently; an unknown value fails it and leaves the flags as
// they were. Every run with the argument logs the flags it leaves.
class WriteBusRescanType : public Schema::VisitorModRoot,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher
{
public:
    WriteBusRescanType();

    // The three values, ..._ALL_ENABLED as the default, the one matching the
    // flags as current.
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
