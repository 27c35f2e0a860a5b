#pragma once

#include "platform/sim/Device.h"
#include "platform/sim/DrivePersona.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

class Adapter;

// One way from the adapter to a device: the adapter port, the SAS address the
// device shows on that path, and the expander it hangs on (none when it is
// cabled to the adapter itself). A dual-ported drive has one path per domain.
struct TargetPath
{
    std::string port;            // adapter port name, e.g. "1E"
    std::uint8_t adapterPhy = 0; // first adapter phy of that port
    std::string expander;        // device id of the expander it hangs on; empty = the adapter
    std::uint8_t expanderPhy = 0;
    bool virtualPhy = false; // reached through a virtual phy of its expander (an expander's own SEP)
    Address8 sasAddress{};
    std::uint8_t box = 0; // enclosure (box) number on that port
};

// A device behind an adapter: SEP, expander, drive, tape drive or logical
// drive.
class Target : public Device
{
public:
    using Device::Device;

    Adapter* adapter = nullptr; // the adapter it is found through
    std::string enclosure;      // id of its enclosure; empty for devices outside one

    std::vector<TargetPath> paths;

    // Addresses a controller uses for it.
    Address8 lunAddress{}; // 8-byte LUN address (array controllers)
    ScsiAddress scsiAddress;
    std::uint16_t deviceIndex = 0;

    // Location: port, box and bay (bay 0 for devices without one).
    std::string locationPort;
    std::uint8_t box = 0;
    std::uint8_t bay = 0;

    // Drives and logical drives.
    std::uint64_t blockCount = 0;
    std::uint32_t blockSize = 512;
    std::uint16_t logicalDriveNumber = 0;
    // A host-managed zoned disk: its controller lists it among its non-disk
    // devices.
    bool zoned = false;
    // A drive's condition and abilities beyond its identity.
    DrivePersona persona;
    // A solid-state drive: rotation rate 1 wherever it reports one, and a
    // wear-levelling log.
    bool isSolidState() const { return persona.solidState; }
    // A SATA drive (behind a host bus adapter, behind the adapter's
    // translation layer: it lists the ATA information page and its logs are
    // read through ATA pass-through).
    bool isSata() const { return persona.interface == DrivePersona::Interface::Sata; }
    // The VERSION of its standard INQUIRY (6: SPC-4).
    std::uint8_t inquiryVersion = 6;
    // The ACTIVATE MICROCODE field (0 to 3) of its Extended INQUIRY Data
    // page; none: the drive has no such page.
    std::optional<std::uint8_t> activateMicrocode;

    // Expanders.
    std::uint8_t phyCount = 0;

    // INQUIRY peripheral device type of the device.
    std::uint8_t peripheralType() const;
    // True for a device its controller lists as non-disk: a tape drive or a
    // zoned disk.
    bool nonDisk() const { return kind == DeviceKind::TapeDrive || zoned; }
    // True when one of its paths shows this SAS address.
    bool hasSasAddress(const Address8& address) const;
};

} // namespace Platform::Sim
