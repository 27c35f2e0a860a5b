#include "operations/write/ModuleImageFlash.h"

#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Operations::ModuleImageFlash
{

bool programsModules(const Core::Device& controller)
{
    return controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK) ||
           controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL);
}

Common::shared_ptr<Core::Capability> fileCapability(Core::CapabilityPublisher& publisher)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    const Common::shared_ptr<Core::Capability> file(new Core::CapabilityClass(
        ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_VALUE_INSTANCE_TYPE_FILE, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    publisher.publishCapability(*file, Common::shared_ptr<Core::Capability>(
                                           new Core::CapabilityInstance(std::string(), true, false)));
    publisher.publishCapability(*root, file);
    return root;
}

Common::shared_ptr<Core::Capability> bufferCapability(Core::CapabilityPublisher& publisher)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // The image handle is text (the handle of a registered image).
    const Common::shared_ptr<Core::Capability> address(new Core::CapabilityClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    publisher.publishCapability(*address, Common::shared_ptr<Core::Capability>(
                                              new Core::CapabilityInstance(std::string(), false, false)));
    const Common::shared_ptr<Core::Capability> size(new Core::CapabilityClass(
        ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::uintToString(MaximumImageSize)));
    publisher.publishCapability(*size, Common::shared_ptr<Core::Capability>(
                                           new Core::CapabilityInstance(std::string(), false, false)));
    publisher.publishCapability(*root, address);
    publisher.publishCapability(*root, size);
    return root;
}

} // namespace Operations::ModuleImageFlash
