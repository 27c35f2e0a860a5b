/*
 * Lists the external logical devices the operating system layer shows for one array controller and
 * turns each device path into a remote volume published below that controller. The volume's values
 * all come from parsing its path, and no command is sent to the controller.
 */
#include "operations/discover/DiscoverRemoteVolumes.h"

#include "commands/LogicalDriveNameMap.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverRemoteVolumeFilter.h"
#include "schema/ArrayController.h"
#include "schema/RemoteVolume.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Operations
{

using Interface::SysMod::SysModDeviceRecord;

DiscoverRemoteVolumes::DiscoverRemoteVolumes() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverRemoteVolumes::name() const
{
    return OPERATION_DISCOVER_REMOTE_VOLUMES;
}

Core::DeviceOperation::EnAction DiscoverRemoteVolumes::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverRemoteVolumes::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverRemoteVolumeFilter());
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller)
{
    // The map is built from the controller's own SCSI device path, so only devices listed under
    // this controller are walked.
    const LogicalDriveNameMap logicalDevices(controller.ConcreteSCSIDevice::devicePath());
    for (const std::string& path : logicalDevices.cissLogicalDevices())
    {
        const SysModDeviceRecord::Fields fields = SysModDeviceRecord::parse(path);
        const Common::shared_ptr<Core::Device> volume(new Schema::RemoteVolume());
        volume->addAttribute(
            Core::Attribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, fields[SysModDeviceRecord::Identifier]));
        volume->addAttribute(Core::Attribute(
            ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
            Core::AttributeValue(static_cast<unsigned short>(SysModDeviceRecord::cissTargetByte(path)))));
        volume->addAttribute(
            Core::Attribute(ATTR_NAME_VOLUME_NUMBER, fields[SysModDeviceRecord::DeviceIndex]));
        // Each volume is published as soon as it is built, and nothing found by an earlier
        // enumeration is copied over.
        publish(controller, volume);
    }
    return Core::OperationReturn();
}

} // namespace Operations
