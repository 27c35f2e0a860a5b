/*
 * Tells whether a controller programs modules, by its firmware family. Also publishes the argument
 * capabilities of a module image flash in two forms: a firmware file name, or a registered buffer
 * handle with a byte count. Each argument is an open, single-valued, absolute class holding one
 * empty-text instance, and the size class also states MaximumImageSize as its maximum value. Each
 * builder returns a new root capability with its arguments published under it.
 */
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
    // True for either of two firmware families; any other family value gives false.
    return controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK) ||
           controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL);
}

namespace
{

// An open class of one argument whose one instance is the empty text.
Common::shared_ptr<Core::Capability> openClass(Core::CapabilityPublisher& publisher, const char* name,
                                               const char* instanceType, bool emptyIsDefault)
{
    const Common::shared_ptr<Core::Capability> argument(
        new Core::CapabilityClass(name, instanceType, ATTR_VALUE_CARDINALITY_SINGLE,
                                  ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    // emptyIsDefault marks the empty instance as the default; only the file name class passes
    // true.
    publisher.publishCapability(*argument, Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                               std::string(), emptyIsDefault, false)));
    return argument;
}

} // namespace

Common::shared_ptr<Core::Capability> fileCapability(Core::CapabilityPublisher& publisher)
{
    // A fresh root is made on each call, so every publication gets its own argument tree.
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    publisher.publishCapability(
        *root, openClass(publisher, ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_VALUE_INSTANCE_TYPE_FILE, true));
    return root;
}

Common::shared_ptr<Core::Capability> bufferCapability(Core::CapabilityPublisher& publisher)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // The image handle is text (the handle of a registered image).
    publisher.publishCapability(
        *root, openClass(publisher, ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, false));
    const Common::shared_ptr<Core::Capability> size =
        openClass(publisher, ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, false);
    // MaximumImageSize is written as text into the size class, advertising the largest byte count
    // the flash accepts.
    size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::uintToString(MaximumImageSize)));
    publisher.publishCapability(*root, size);
    return root;
}

} // namespace Operations::ModuleImageFlash
