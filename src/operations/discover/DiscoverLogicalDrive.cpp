/*
 * Publishes a LogicalDrive below an array for each logical drive the array holds. Usually it
 * copies the entries the array already stores, with their numbers and device paths. When the
 * running re-enumeration started at this array, it rebuilds the list from the array's logical
 * drive map instead. In that case it looks up each device path through a LogicalDriveNameMap of
 * the nearest array controller above the array.
 */
#include "operations/discover/DiscoverLogicalDrive.h"

#include "commands/LogicalDriveNameMap.h"
#include "core/ReenumerateContext.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/LogicalDrive.h"

#include <cstdint>
#include <optional>

namespace Operations
{

namespace
{

// The re-enumeration running the operation started at this device.
bool startedAt(const Core::DeviceOperation& operation, const Core::Device& device)
{
    // There is no context outside a re-enumeration, and then this is false. A context without a
    // source device id is also false.
    const Common::shared_ptr<Core::ReenumerateContext> context = operation.getContext();
    return context && context->hasValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID) &&
           context->getValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID) ==
               device.getAttributeString(ATTR_NAME_UNIQUE_ID);
}

// The array controller above the array; null when there is none.
Schema::ArrayController* controllerAbove(const Core::Device& device)
{
    // Walks up through the parents to the root. The nearest ArrayController wins.
    for (Common::shared_ptr<Core::Device> parent = device.GetParent(); parent; parent = parent->GetParent())
    {
        if (auto* controller = dynamic_cast<Schema::ArrayController*>(parent.get()))
        {
            return controller;
        }
    }
    return nullptr;
}

} // namespace

DiscoverLogicalDrive::DiscoverLogicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverLogicalDrive::name() const
{
    return OPERATION_DISCOVER_LOGICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverLogicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new CommonDiscoveryFilter());
}

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array)
{
    const auto publishDrive = [this, &array](std::uint16_t number, const std::string& devicePath)
    { publish(array, Common::shared_ptr<Core::Device>(new Schema::LogicalDrive(number, devicePath))); };

    if (!startedAt(*this, array))
    {
        for (const Schema::LogicalDriveEntry& entry : array.GetLogicalDrives())
        {
            publishDrive(entry.number, entry.devicePath);
        }
        return Core::OperationReturn();
    }

    // Only this array is walked: its own map says which logical drives it
    // holds now.
    Schema::ArrayController* controller = controllerAbove(array);
    // This stays empty when no controller is found. Every drive then gets an empty device path but
    // is still published.
    std::optional<LogicalDriveNameMap> names;
    if (controller != nullptr)
    {
        names.emplace(controller->ConcreteSCSIDevice::devicePath());
    }
    const DriveMap& logicalDrives = array.GetLogicalDriveMap();
    // Drive numbers are 16-bit, so set bits above 0xFFFF are never published. For example, bit
    // 70000 is skipped even if it is set.
    for (std::uint64_t number = 0; number < logicalDrives.bitCount() && number <= 0xFFFF; ++number)
    {
        if (!logicalDrives.isSet(number))
        {
            continue;
        }
        std::string devicePath;
        if (names)
        {
            // A number missing from the name map leaves devicePath empty, and the drive is still
            // published.
            const auto found = names->find(static_cast<std::uint16_t>(number));
            if (found != names->end())
            {
                devicePath = found->second;
            }
        }
        publishDrive(static_cast<std::uint16_t>(number), devicePath);
    }
    return Core::OperationReturn();
}

} // namespace Operations
