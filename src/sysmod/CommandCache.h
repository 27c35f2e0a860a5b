#pragma once

#include "common/List.h"
#include "sysmod/ATARequest.h"
#include "sysmod/BMICRequest.h"
#include "sysmod/LogicalIORequest.h"
#include "sysmod/NVMERequest.h"
#include "sysmod/PhysicalDeviceAddressMap.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/SMPRequest.h"
#include "sysmod/StorageAdapterDiscoveryPredicate.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

class ScsiSender;

// The process-wide read cache between the concrete transports and the send
// entry points. It remembers the replies of read-type BMIC and SCSI commands
// and the adapter enumeration, so that a re-enumeration can answer repeated
// reads without going to the hardware. It is off until switched on; while it
// is off, or for a device that is not caching, every call goes straight
// through.
//
// State is kept per device instance id (field 3 of a device path): all paths
// of one adapter share it. Only successful replies are stored: the request
// reached the device, its SCSI status is 0 and the controller's command
// status reports success. Any command that is not a data-in read empties the
// state's entries and enumeration results before it is sent. Entries are
// never evicted otherwise.
//
// The callers serialise their work (re-enumeration, the device tree's lock);
// the cache's own lock keeps its bookkeeping whole and is held across a send
// or enumeration only while a caching device's entries are in use.
class CommandCache
{
public:
    static bool isEnabled();
    // A change of the switch empties every device state. Switching off also
    // clears the default per-device flag. Answers that flag.
    static bool setEnabled(bool enabled);
    // The caching flag given to device states made from now on.
    static bool isDeviceCachingDefault();
    static void setDeviceCachingDefault(bool caching);

    static bool hasDevice(const std::string& path);
    // Makes the path's state, caching by the default flag; an existing state
    // stays as it is.
    static void addDevice(const std::string& path);
    static bool isDeviceCaching(const std::string& path);
    // Switching a device off clears its entries first.
    static void setDeviceCaching(const std::string& path, bool caching);
    // The device holds at least one cached BMIC or SCSI reply.
    static bool hasEntries(const std::string& path);
    // Empties the device's cached replies and enumeration results; its
    // caching flag stays.
    static void clearDevice(const std::string& path);
    static void invalidateIfCaching(const std::string& path);

    // A controller command through the cache. With noCacheLookup the reply
    // is neither looked up nor stored; with noCacheStore a cached reply may
    // answer but a fresh one is not kept. A hit answers true without I/O.
    static bool sendBmic(const std::string& path, Command::BMICRequest& request, bool noCacheLookup,
                         bool noCacheStore);
    // A CDB command through the cache, keyed by the device's address and the
    // CDB without its allocation length.
    static bool sendScsi(const std::string& path, Command::SCSIRequest& request, bool noCacheLookup,
                         bool noCacheStore);
    // The same through a sender bound to the path (ScsiSender.h).
    static bool sendScsi(ScsiSender& sender, Command::SCSIRequest& request, bool noCacheLookup,
                         bool noCacheStore);

    // Straight through: never cached, never invalidating.
    static bool sendAta(const std::string& path, Command::ATARequest& request);
    // The first byte of the block is the state; an empty block sends nothing.
    static bool sendCsmi(const std::string& path, std::span<const std::uint8_t> request);
    static bool sendNvme(const std::string& path, Command::NVMERequest& request);
    static bool sendLogicalIo(const std::string& path, Command::LogicalIORequest& request);
    static bool sendRaw(const std::string& path, Command::SMPRequest& request);

    // Adapter discovery into the four lists (appended to). With the cache on,
    // the first enumeration that finds any adapter is kept unclassified, and
    // every call classifies the kept adapters by its own predicate: an
    // adapter one predicate refused or filed as another kind is filed as the
    // kind the next predicate gives. An adapter's path is completed (and
    // probed) once per kind; an array controller gets a state when its path
    // is first completed.
    static void enumerateAdapters(Common::list<std::string>& arrayControllers,
                                  Common::list<std::string>& csmiHbas, Common::list<std::string>& nvmeDevices,
                                  Common::list<std::string>& otherAdapters,
                                  Discovery::StorageAdapterDiscoveryPredicate& predicate);

    // The enumerations below an adapter. With the cache on and the device
    // caching, the first enumeration that finds anything is kept until the
    // device's state is cleared and every call answers from it; otherwise
    // each call enumerates. The outputs are replaced.
    //
    // The devices behind the adapter by kind. False when the adapter's list
    // could not be read (the map is then empty); a kept enumeration found
    // devices, so it answers true.
    static bool readUnmaskedPhysicalDevices(const std::string& path, ChildAddressMap& devices);
    // A controller's external logical devices, and its local ones by
    // logical drive number.
    static void readCissLogicalDevices(const std::string& path, Common::list<std::string>& externalDevices,
                                       LocalLogicalDriveMap& localDevices);
    // The disk device paths below the adapter.
    static void readAdapterDisks(const std::string& path, Common::list<std::string>& disks);
    static Common::list<std::string> adapterDiskPaths(const std::string& path);

    // Not cached: true when the caller's map holds the logical drive,
    // else whether the controller's record of it could be added.
    static bool findLocalLogicalDrive(const std::string& path, std::uint16_t number,
                                      LocalLogicalDriveMap& drives);
    static void addArrayControllerRecord(const std::string& path, std::uint16_t deviceIndex,
                                         Common::list<std::string>& records);
};

} // namespace Interface::SysMod
