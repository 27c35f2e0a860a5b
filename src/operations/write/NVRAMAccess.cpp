/*
 * Finds which NVRAMs a controller offers through its NVRAM pass-through, and publishes them as a
 * capability. It also decides whether the NVRAM read and write are available. It learns the ids by
 * sending Sense Bus Parameters for buses 0 and 1, and it adds the board id for two families.
 * `capability` turns the id list into an id class under a root, or a root carrying only an
 * unavailable reason. The filter runs `verdict` first, then `applyCapabilityRule` on that root, so
 * the capability's reason only shows when every earlier rule allowed the operation.
 */
#include "operations/write/NVRAMAccess.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/FlashFilterChain.h"
#include "schema/ArrayController.h"

namespace Operations::NVRAMAccess
{

namespace
{

// The controller firmware the read needs, at least.
constexpr float MinimumReadFirmware = 0.02f;

constexpr const char* SupportedFamilies[] = {
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN,
};

// A failed sense counts as a bus without bays, so its id is not offered.
bool busHasBays(Schema::ArrayController& controller, std::uint8_t bus)
{
    SenseControllerCommand<SenseBusParametersTrait> sense(bus);
    if (!sense.execute(controller))
    {
        return false;
    }
    return sense.reply()->bBayCount != 0;
}

} // namespace

bool offersControllerBoardId(const Core::Device& controller)
{
    return controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS) ||
           controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN);
}

std::vector<std::uint8_t> i2cIds(const Common::shared_ptr<Core::Device>& device, bool withControllerBoardId)
{
    std::vector<std::uint8_t> ids;
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    if (controller == nullptr)
    {
        return ids;
    }
    // Example: bus 0 has bays, bus 1 has none, and the family is PRONTIS with the board id asked
    // for. The result is {4, 8}.
    for (std::uint8_t bus : {std::uint8_t{0}, std::uint8_t{1}})
    {
        if (busHasBays(*controller, bus))
        {
            ids.push_back(static_cast<std::uint8_t>(Bus0Id + bus));
        }
    }
    if (withControllerBoardId && offersControllerBoardId(*controller))
    {
        ids.push_back(ControllerBoardId);
    }
    return ids;
}

Common::shared_ptr<Core::Capability>
capability(Core::CapabilityPublisher& publisher,
           const std::vector<Common::shared_ptr<Core::Capability>>& classes,
           const std::vector<std::uint8_t>& ids)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // Without ids, the requested classes are not published either. The root then carries only the
    // reason, which `applyCapabilityRule` turns into the verdict.
    if (ids.empty())
    {
        root->setAttribute(
            Core::Attribute(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND));
        return root;
    }
    for (const Common::shared_ptr<Core::Capability>& capabilityClass : classes)
    {
        publisher.publishCapability(*root, capabilityClass);
    }
    const Common::shared_ptr<Core::Capability> idClass(new Core::CapabilityClass(
        ATTR_NAME_BMIC_I2C_ID, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    for (std::uint8_t id : ids)
    {
        // Each id becomes one instance, published as an integer value in the same order as `ids`.
        publisher.publishCapability(*idClass,
                                    Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                        Core::AttributeValue(static_cast<int>(id)), false, false)));
    }
    publisher.publishCapability(*root, idClass);
    return root;
}

Core::FilterReturn verdict(const Common::shared_ptr<Core::Device>& device, bool strictActivation,
                           bool firmwareRule)
{
    // A controller already refused by the shared flash rules keeps that reason: the family and
    // firmware checks only run on an allowed verdict.
    Core::FilterReturn verdict = controllerFlashVerdict(device, strictActivation);
    if (!verdict.isAllowed())
    {
        return verdict;
    }
    bool supported = false;
    for (const char* family : SupportedFamilies)
    {
        supported = supported || device->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
    }
    if (!supported)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
    }
    else if (firmwareRule && device->hasAttribute(ATTR_NAME_FIRMWARE_VERSION) &&
             Common::leadingDecimalNumber(device->getAttributeString(ATTR_NAME_FIRMWARE_VERSION)) <
                 MinimumReadFirmware)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    }
    return verdict;
}

void applyCapabilityRule(const Core::Capability& capability, Core::FilterReturn& verdict)
{
    // Only an allowed verdict is replaced, so an earlier reason always wins over the capability's.
    if (verdict.isAllowed() && capability.hasAttribute(ATTR_NAME_UNAVAILABLE_REASON))
    {
        verdict.setUnavailable(capability.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON));
    }
}

} // namespace Operations::NVRAMAccess
