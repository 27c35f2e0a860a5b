// The capability of the controller information operation: the RAID levels a
// RAID-mode controller can build, each with its stripe sizes.
#include "operations/read/ReadArrayControllerInfo.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/ArrayController.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Operations
{

namespace
{

// Default stripe sizes (blocks, as decimal texts) per group of levels, and
// the two flags that choose the maximum sizes.
struct StripeDefaults
{
    const char* raid0;
    const char* raid1;
    const char* raid10;
    const char* raid5;
    const char* raid6;
    const char* raid50;
    const char* raid60;
    // 512 rather than 128 blocks for the parity levels when the controller
    // publishes no maximum.
    bool wide;
    // A cap of 2048 rather than 512 blocks on the RAID 0/1 maximum.
    bool large;
};

// The first match wins: the catalogue's own controller name, then firmware family groups, then a
// fallback with 32-block parity defaults and neither flag set. The catalogue name and the Mantiro
// group yield identical values.
StripeDefaults stripeDefaults(const std::string& name, const std::string& family)
{
    auto familyIn = [&family](std::initializer_list<std::string_view> families)
    { return std::find(families.begin(), families.end(), family) != families.end(); };
    if (name == Catalogue::ownStripeDefaultsControllerName())
    {
        return {"256", "256", "256", "128", "32", "32", "32", true, false};
    }
    if (familyIn(
            {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL}))
    {
        return {"512", "512", "512", "128", "128", "32", "32", true, false};
    }
    if (familyIn({ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN}))
    {
        return {"512", "512", "512", "512", "512", "512", "512", true, false};
    }
    if (familyIn(
            {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA,
             ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN}))
    {
        return {"512", "512", "512", "512", "512", "512", "512", true, true};
    }
    if (familyIn({ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO,
                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL,
                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TASKEL}) ||
        name == Catalogue::mantiroStripeDefaultsControllerName())
    {
        return {"256", "256", "256", "128", "32", "32", "32", true, false};
    }
    return {"256", "256", "256", "32", "32", "32", "32", false, false};
}

// A single-valued string class with a closed range and no action; it serves as the RAID class and
// as both stripe size classes.
Common::shared_ptr<Core::Capability> sizeClass(const char* attributeName)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        attributeName, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_ACTION_NONE,
        ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

// The array controller the device is or sits below; null when there is none
// or it is not one in RAID mode.
Schema::ArrayController* raidModeController(const Common::shared_ptr<Core::Device>& device)
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(device);
    if (!controller || controller->getAttributeString(ATTR_NAME_TYPE) != ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
    {
        return nullptr;
    }
    return dynamic_cast<Schema::ArrayController*>(controller.get());
}

} // namespace

Common::shared_ptr<Core::Capability>
ReadArrayControllerInfo::capability(Common::shared_ptr<Core::Device> device)
{
    Schema::ArrayController* controller = raidModeController(device);
    // Only the controller device itself, in RAID mode, gets RAID levels. Any device below it, or a
    // controller not in RAID mode, gets an empty capability.
    if (controller == nullptr || controller != dynamic_cast<Schema::ArrayController*>(device.get()) ||
        !controller->IsRaidMode())
    {
        return Common::shared_ptr<Core::Capability>(new Core::Capability());
    }
    return raidLevelCapability(device);
}

Common::shared_ptr<Core::Capability>
ReadArrayControllerInfo::raidLevelCapability(Common::shared_ptr<Core::Device> device)
{
    // The RAID mode is not checked here, so a direct caller gets levels for any array controller
    // it finds; without one, the empty root is returned.
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    Schema::ArrayController* controller = raidModeController(device);
    if (controller == nullptr)
    {
        return root;
    }
    const StripeDefaults defaults =
        stripeDefaults(controller->getAttributeString(ATTR_NAME_CONTROLLER_NAME),
                       controller->getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY));

    // When the RAID 0/1 maximum is non-zero, each maximum is capped: RAID 0/1 at 512, or 2048 for
    // large families, and parity at 2048, so 4096 becomes 2048. When it reads 0, fixed values
    // replace all three, and any published parity maximums are ignored.
    std::uint16_t m01 = controller->getAttribute(ATTR_NAME_RAID_01_STRIPE_SIZE).asUnsignedShort();
    std::uint16_t m45 = controller->getAttribute(ATTR_NAME_RAID_45_STRIPE_SIZE).asUnsignedShort();
    std::uint16_t m6 = controller->getAttribute(ATTR_NAME_RAID_6_STRIPE_SIZE).asUnsignedShort();
    if (m01 != 0)
    {
        m01 = std::min<std::uint16_t>(m01, defaults.large ? 2048 : 512);
        m45 = std::min<std::uint16_t>(m45, 2048);
        m6 = std::min<std::uint16_t>(m6, 2048);
    }
    else
    {
        m01 = 512;
        m45 = m6 = defaults.wide ? 512 : 128;
    }

    // Minimums stay 16 blocks unless the controller reports minimum strip sizes as supported and
    // has published the value.
    std::uint16_t min01 = 16;
    std::uint16_t minParity = 16;
    if (controller->isAttributeTrue(ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED))
    {
        if (controller->hasAttribute(ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE))
        {
            min01 = controller->getAttribute(ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE).asUnsignedShort();
        }
        if (controller->hasAttribute(ATTR_NAME_MIN_PARITY_STRIP_SIZE))
        {
            minParity = controller->getAttribute(ATTR_NAME_MIN_PARITY_STRIP_SIZE).asUnsignedShort();
        }
    }

    // RAID 0, 1 and 10 always appear, and the ADM variants only with advanced mirroring. Parity
    // levels need parity RAID support plus their own flag: 5 and 50 share the 4/5 maximum, and 6
    // and 60 share the RAID 6 maximum.
    const Common::shared_ptr<Core::Capability> raid = sizeClass(ATTR_NAME_RAID);
    publishCapability(*root, raid);
    stripeSizeCapability(*raid, ATTR_VALUE_RAID_0, min01, m01, defaults.raid0);
    stripeSizeCapability(*raid, ATTR_VALUE_RAID_1, min01, m01, defaults.raid1);
    if (controller->IsAdvancedMirroringSupported())
    {
        stripeSizeCapability(*raid, ATTR_VALUE_RAID_1ADM, min01, m01, defaults.raid1);
    }
    stripeSizeCapability(*raid, ATTR_VALUE_RAID_10, min01, m01, defaults.raid10);
    if (controller->IsAdvancedMirroringSupported())
    {
        stripeSizeCapability(*raid, ATTR_VALUE_RAID_10ADM, min01, m01, defaults.raid10);
    }
    if (controller->IsParityRaidSupported())
    {
        if (controller->IsRaid5Supported())
        {
            stripeSizeCapability(*raid, ATTR_VALUE_RAID_5, minParity, m45, defaults.raid5);
        }
        if (controller->isAttributeTrue(ATTR_NAME_IS_ADG_SUPPORTED))
        {
            stripeSizeCapability(*raid, ATTR_VALUE_RAID_6, minParity, m6, defaults.raid6);
        }
        if (controller->isAttributeTrue(ATTR_NAME_RAID_50_SUPPORTED))
        {
            stripeSizeCapability(*raid, ATTR_VALUE_RAID_50, minParity, m45, defaults.raid50);
        }
        if (controller->isAttributeTrue(ATTR_NAME_RAID_60_SUPPORTED))
        {
            stripeSizeCapability(*raid, ATTR_VALUE_RAID_60, minParity, m6, defaults.raid60);
        }
    }
    return root;
}

void ReadArrayControllerInfo::stripeSizeCapability(Core::Capability& raidClass, const std::string& level,
                                                   std::uint16_t minimum, std::uint16_t maximum,
                                                   const std::string& defaultText)
{
    // Each level becomes an instance under the RAID class with two parallel classes, blocks and
    // kilobytes, filled entry by entry with the same default flag.
    const Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(level, false, false));
    publishCapability(raidClass, instance);
    const Common::shared_ptr<Core::Capability> blocks = sizeClass(ATTR_NAME_STRIPE_SIZE);
    const Common::shared_ptr<Core::Capability> kilobytes = sizeClass(ATTR_NAME_STRIPE_SIZE_KB);
    publishCapability(*instance, blocks);
    publishCapability(*instance, kilobytes);
    // A minimum of 0 has no doubling sequence: it counts as 1 block.
    for (std::uint64_t size = std::max<std::uint16_t>(minimum, 1); size <= maximum; size *= 2)
    {
        // The default is matched by decimal text, so a default outside the doubling sequence flags
        // nothing. For example, minimum 16, maximum 512 and default "256" give 16, 32, …, 512
        // blocks, with 256 (128 KB) flagged. The 64-bit counter cannot overflow before passing any
        // 16-bit maximum.
        const bool isDefault = uint64ToString(size) == defaultText;
        publishCapability(*blocks, Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                       static_cast<unsigned long long>(size), isDefault, false)));
        publishCapability(*kilobytes, Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                          static_cast<unsigned long long>(size / 2), isDefault, false)));
    }
}

} // namespace Operations
