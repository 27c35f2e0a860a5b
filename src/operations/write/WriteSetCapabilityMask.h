#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"

#include <string>

namespace Operations
{

// Enables or disables the capability words (Core::CapabilityMaskFlags): one
// argument per word, ATTR_NAME_CAPABILITY_MASK_<word> with
// ATTR_VALUE_CAPABILITY_MASK_<word>_ENABLE or _DISABLE, taken in the order
// set. An argument of another name or tag, or a value that is neither of its
// word's two, fails the run there: the arguments before it have taken
// effect, it and those after it have not. No argument at all is a success.
class WriteSetCapabilityMask : public Schema::VisitorModRoot,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher
{
public:
    WriteSetCapabilityMask();

    // One class per word, in the words' order, each with its _ENABLE and
    // _DISABLE values, the word's state marked current.
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
