#pragma once

#include "commands/ControllerIdentityLayouts.h"
#include "common/CopyPtr.h"
#include "core/AttributeSource.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"

#include <string>

namespace Operations
{

// Finds the RAID controllers the operating system lists as array controllers
// and publishes them below the root in ascending location order: an
// ArrayController for a controller that answers its identify command, a
// FailedArrayController for one the operating system reports unhealthy or
// that does not answer. A controller that the identification does not name,
// or whose name the allowed-controller mask refuses, is left out. Commands
// are sent on a transport of the discovery's own and only their success is
// tested: the result is always a success.
class DiscoverArrayController : public Core::DeviceOperation, public Schema::VisitorModRoot
{
public:
    DiscoverArrayController();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

// True when the first device path's location text (field 5) sorts before the
// second's: byte by byte, the shorter text first when one starts the other;
// "UNKNOWN" counts as "S:0".
bool compareAdapterLocations(const std::string& first, const std::string& second);

// The running firmware version of the identify reply: its four characters;
// for a controller of the KTA_ORBEL family written as a version number
// ("0250" gives "2.50", "1234" gives "12.34") when they are four once
// trimmed.
std::string formatControllerFirmwareVersion(const std::string& controllerName,
                                            const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify);

// The controller's identity across re-enumerations: the decimal CRC-32 of
// the trimmed location text, ":", the PCI location, ":", the instance id,
// cut to 255 characters in a zero-filled 256-byte block.
std::string controllerKey(const std::string& location, const std::string& pciLocation,
                          const std::string& instanceId);

// The slot a controller's identify reply reports: the decimal text of its
// extended or its one-byte slot field, or "UNKNOWN" when no reply was read.
struct IdentifySlot
{
    std::string text = "UNKNOWN";
    bool fromOneByteField = true;

    // A slot number the controller gave: read, and not the field's no-slot
    // value (255 or 65535).
    bool isSlot() const;
};

// Sets the attributes that follow from the location text ("S:slot",
// "T:blade slot:slot", "M:root port:slot:cabinet:blade:mezzanine",
// "C:cabinet:cell:I/O cabinet:I/O bay:I/O chassis:slot" or "UNKNOWN") and the
// identify slot: ATTR_NAME_BLADE_SLOT, ATTR_NAME_SLOT, and the cabinet, cell,
// I/O, blade, root port and mezzanine attributes of the C and M forms. A slot
// that nothing reports is ATTR_VALUE_SLOT_UNKNOWN.
void publishControllerLocation(Core::AttributeSource& device, const std::string& locationText,
                               const IdentifySlot& identifySlot);

// Sets ATTR_NAME_STATUS of a failed controller from the operating system's
// status text ("FAILED_COMMUNICATION" when its identify failed) and, for a
// lockup, ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE from the hexadecimal
// digits after "FAILED:" (none when they are not hexadecimal).
void publishFailedControllerStatus(Core::AttributeSource& device, const std::string& statusText);

} // namespace Operations
