/*
 * Changes the command cache settings at two levels. On the module root visit switches the whole
 * cache and the default caching flag; on an array controller it switches that controller's
 * caching, named by its transport's device path, and can empty its cached replies. The filter
 * offers the root always and a controller only while no firmware activation runs, the cache is
 * enabled and the controller's path is already in the cache. capability publishes the matching
 * classes for each level, with the current values read from CommandCache.
 */
#include "operations/write/WriteCacheSettings.h"

#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/RootSettingCapability.h"
#include "schema/FilterOFAStatus.h"
#include "sysmod/CommandCache.h"
#include "sysmod/ConcreteBMICDevice.h"

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Interface::SysMod::CommandCache;

// A running activation refuses, a pending one included.
constexpr int RefusePendingActivation = 1;

// The name of a controller in the cache: the device path of its transport;
// empty for any other device.
std::string cachePath(const Core::Device& device)
{
    const auto* transport = dynamic_cast<const Interface::SysMod::ConcreteBMICDevice*>(&device);
    // Only a ConcreteBMICDevice has a device path; for any other device the empty string is the
    // key used with CommandCache.
    return transport != nullptr ? transport->devicePath() : std::string();
}

class WriteCacheSettingsFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT))
        {
            // The root is always allowed, since its settings do not depend on any controller.
            return verdict;
        }
        if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        {
            // Every other type but an array controller is refused here, so visit only sees the
            // root and controllers.
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
        verdict = Schema::FilterOFAStatus(RefusePendingActivation).apply(device);
        // Decides even after a refusal above, whose comment stays.
        if (!CommandCache::isEnabled())
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED);
        }
        else if (verdict.isAllowed() && !CommandCache::hasDevice(cachePath(*device)))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED);
        }
        return verdict;
    }
};

bool argumentIs(const Core::DeviceOperation& operation, const char* name, const char* value)
{
    // False when the argument is absent, so an absent argument reads the same as any text other
    // than the value.
    return operation.hasArgument(name) && operation.getArgumentString(name) == value;
}

} // namespace

WriteCacheSettings::WriteCacheSettings() : Core::DeviceOperation(RunInPasses) {}

std::string WriteCacheSettings::name() const
{
    return OPERATION_WRITE_CACHE_SETTINGS;
}

Core::DeviceOperation::EnAction WriteCacheSettings::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Capability> WriteCacheSettings::capability(shared_ptr<Core::Device> device)
{
    RootSettingCapability tree;
    // The root gets the cache switch and the default-caching class; ENABLED is the default of
    // both, and current follows CommandCache.
    if (device && device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT))
    {
        const bool enabled = CommandCache::isEnabled();
        const auto cache = tree.addArgument(ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_CARDINALITY_SINGLE);
        tree.addValue(cache, ATTR_VALUE_COMMAND_CACHE_DISABLED, false, !enabled);
        tree.addValue(cache, ATTR_VALUE_COMMAND_CACHE_ENABLED, true, enabled);
        const bool caching = CommandCache::isDeviceCachingDefault();
        const auto byDefault =
            tree.addArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_CARDINALITY_SINGLE);
        tree.addValue(byDefault, ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED, false, !caching);
        tree.addValue(byDefault, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED, true, caching);
        return tree.root();
    }
    // A null device gives the empty path, whose caching state is then what the tree shows.
    const std::string path = device ? cachePath(*device) : std::string();
    const bool caching = CommandCache::isDeviceCaching(path);
    const auto deviceCache = tree.addArgument(ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_CARDINALITY_SINGLE);
    tree.addValue(deviceCache, ATTR_VALUE_DEVICE_CACHE_DISABLED, false, !caching);
    tree.addValue(deviceCache, ATTR_VALUE_DEVICE_CACHE_ENABLED, true, caching);
    // The clear choice is offered only when the controller already has cached entries; FALSE is
    // its default and neither value is marked current.
    if (CommandCache::hasEntries(path))
    {
        const auto clear = tree.addArgument(ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CARDINALITY_SINGLE);
        tree.addValue(clear, ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE, true, false);
        tree.addValue(clear, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE, false, false);
    }
    return tree.root();
}

Common::shared_ptr<Core::Filter> WriteCacheSettings::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCacheSettingsFilter());
}

Core::OperationReturn WriteCacheSettings::visit(Core::Device& device)
{
    Core::OperationReturn result;
    if (device.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT))
    {
        // Without the cache switch nothing is changed, even if a default is given.
        if (!hasArgument(ATTR_NAME_COMMAND_CACHE))
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_COMMAND_CACHE, result);
            return result;
        }
        // Switching the cache on needs the default stated.
        if (argumentIs(*this, ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED) &&
            !hasArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT))
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_DEVICE_CACHE_DEFAULT,
                                        result);
            return result;
        }
        // Switching the cache off clears the default; a default given in the
        // same call comes after.
        CommandCache::setEnabled(
            argumentIs(*this, ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED));
        // The default is applied only when given; when the cache is switched off without it, the
        // default is left to setEnabled.
        if (hasArgument(ATTR_NAME_DEVICE_CACHE_DEFAULT))
        {
            CommandCache::setDeviceCachingDefault(
                argumentIs(*this, ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED));
        }
        return result;
    }
    // Any other device type returns an empty result, which counts as success, without touching the
    // cache.
    if (!device.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        return result;
    }
    if (!hasArgument(ATTR_NAME_DEVICE_CACHE))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_DEVICE_CACHE, result);
        return result;
    }
    const std::string path = cachePath(device);
    // Any text other than the exact ENABLED value turns this controller's caching off.
    const bool caching = argumentIs(*this, ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED);
    // Turning caching off drops the controller's cached replies.
    CommandCache::setDeviceCaching(path, caching);
    // Clearing is only done while caching stays on; when it is switched off the replies are
    // dropped by setDeviceCaching already, and the clear argument is ignored.
    if (caching && argumentIs(*this, ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE))
    {
        CommandCache::invalidateIfCaching(path);
    }
    return result;
}

} // namespace Operations
