/*
 * Discovers the phys of expanders, physical drives, SEPs and tape drives from an Identify Physical
 * Drive reply. Each visit passes the device to createPhys both as the parent for new phys and as
 * the command transport, together with its controller index. createPhys finds the array controller
 * above the device's parent and issues the identify. It bounds the phy count by the reply's size
 * and table length, then publishes one Phy per entry with its status. When something is attached,
 * the Phy also gets its link rates and the attached device's data. A failed identify keeps the
 * earlier phys and returns the failure.
 */
#include "operations/discover/DiscoverPhy.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/WriteDiscoverPhyFilter.h"
#include "schema/Expander.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/Phy.h"
#include "schema/PhysicalDrive.h"
#include "schema/PhysicalDriveTexts.h"
#include "schema/SEP.h"
#include "schema/TapeDrive.h"

#include <algorithm>

namespace Operations
{

namespace
{

// Every per-phy table in the reply has this many entries, so no phy number may reach it.
constexpr std::size_t PhyTableEntries = sizeof(PHYSICAL_DRIVE_STATUS::bPHYConnectedDeviceType);
// Attached device type meaning the phy has nothing connected.
constexpr std::uint8_t NothingAttached = 0xFF;

// The phys a reply describes: its count, at most the entries of its phy
// tables, and only phys whose entries in every table lie within the reply's
// bytes (the last table ends furthest out).
std::size_t phyCount(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply)
{
    // bNegotiatedPhysicalLinkRate is taken as the last table, so the bytes past its offset bound
    // how many entries arrived, at one byte per entry. Example: a reply ending 10 bytes after that
    // offset covers phys 0 to 9, even if wPHYCount says 16.
    constexpr std::size_t LastTable = offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedPhysicalLinkRate);
    const std::size_t size = reply.byteSize();
    // A reply shorter than the offset gives zero phys instead of an unsigned wrap.
    const std::size_t received = size > LastTable ? size - LastTable : 0;
    return std::min<std::size_t>({static_cast<std::uint16_t>(reply->wPHYCount), PhyTableEntries, received});
}

} // namespace

DiscoverPhy::DiscoverPhy() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPhy::name() const
{
    return OPERATION_DISCOVER_PHYS;
}

Core::DeviceOperation::EnAction DiscoverPhy::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverPhy::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDiscoverPhyFilter());
}

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander)
{
    // Expanders and SEPs are addressed by device index; drives and tape drives by device number.
    return createPhys(expander, expander, expander.GetDeviceIndex());
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive& drive)
{
    return createPhys(drive, drive, drive.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& sep)
{
    return createPhys(sep, sep, sep.GetDeviceIndex());
}

Core::OperationReturn DiscoverPhy::visit(Schema::TapeDrive& tapeDrive)
{
    return createPhys(tapeDrive, tapeDrive, tapeDrive.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::createPhys(Core::Device& device, BMICForwardDevice& transport,
                                              std::uint16_t index)
{
    const Common::shared_ptr<Core::Device> parent = device.GetParent();
    // A device without a parent is identified with an empty controller pointer.
    const Common::shared_ptr<Core::Device> controller =
        parent ? Core::findParentArrayController(parent) : Common::shared_ptr<Core::Device>();
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
    const Core::OperationReturn result = Schema::identifyPhysicalDrive(controller, transport, index, reply);
    if (!result.isSuccess())
    {
        // Nothing says what the phys are now: those found before stay.
        keepChildren<Schema::Phy>(*this, device);
        return result;
    }
    const PHYSICAL_DRIVE_STATUS& drive = *reply;
    const std::size_t count = phyCount(reply);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Phy numbers follow table position, starting at 0.
        const auto number = static_cast<std::uint16_t>(i);
        const Common::shared_ptr<Core::Device> phy(new Schema::Phy(number));
        const std::uint8_t attached = drive.bPHYConnectedDeviceType[i];
        if (attached == NothingAttached)
        {
            // A phy with nothing attached gets only its status; link rates and attached-device
            // data are left off.
            phy->addAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED));
        }
        else
        {
            phy->addAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
            phy->addAttribute(
                Core::Attribute(ATTR_NAME_NEGOTIATED_LINK_RATE,
                                Schema::negotiatedLinkRateText(drive.bNegotiatedLogicalLinkRate[i])));
            phy->addAttribute(Core::Attribute(
                ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE,
                Schema::negotiatedPhysicalLinkRateText(drive.bNegotiatedPhysicalLinkRate[i])));
            phy->addAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_LINK_RATE,
                                              Schema::maximumLinkRateText(drive.bMaxLinkRate[i])));
            phy->setAttribute(
                Core::Attribute(ATTR_NAME_ATTACHED_DEVICE_TYPE, Core::AttributeValue(attached)));
            // The attached device's index is the controller's index for it, read from this phy's
            // entry.
            phy->setAttribute(Core::Attribute(
                ATTR_NAME_ATTACHED_BMIC_INDEX,
                Core::AttributeValue(static_cast<std::uint16_t>(drive.wPHYToAttachedDeviceIndex[i]))));
        }
        // Each phy is published below the visited device itself, not below its controller.
        publish(device, phy);
    }
    // Here result is always the successful identify's result.
    return result;
}

} // namespace Operations
