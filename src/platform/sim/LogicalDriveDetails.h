#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class Machine;

// What a RAID controller reports of one logical drive beyond its layout: the
// rest of its configuration, its identity, its part in SSD caching, the
// progress of a running change and its surface analysis
// (docs/architecture.md, "Arrays and logical drives"). The defaults describe
// a healthy data logical drive whose parity, where it has one, is
// initialised.
struct LogicalDriveDetails
{
    // Configuration. A signature of 0 stands for one derived from the
    // logical drive's number; the other signature names the partner of a
    // split mirror set (0: none).
    std::uint32_t signature = 0;
    std::uint32_t otherSignature = 0;
    std::uint16_t stripeBlocks = 512;
    // The start of every logical drive is aligned to 2^(exponent + 9) bytes.
    std::uint8_t alignExponent = 11;
    // Start on each drive, in blocks; none: right after the logical drives
    // of lower numbers that share a data drive with it, aligned.
    std::optional<std::uint64_t> dataOffset;
    bool hidden = false;
    bool bootDisabled = false;
    // The backup half of a split mirror set, with the packed time stamp of
    // the split (0: none).
    bool splitMirrorBackup = false;
    std::uint32_t backupTimestamp = 0;
    bool driveTypeMix = false;
    // The controller's cache serves it not (its bit in the cache-disabled
    // map).
    bool cacheDisabled = false;
    // Volume label; the identify reply's page 0x83 identifier is the one the
    // logical drive reports itself (its WWID and LUN address).
    std::string label;

    // SSD caching: role 0 none, 1 cache logical unit, 2 primary (cached)
    // logical unit, with the other unit of the pair and the pair's
    // statistics and settings pages.
    struct LuCache
    {
        std::uint8_t role = 0;
        std::uint16_t other = 0;
        std::uint8_t algorithm = 1;
        std::uint8_t writePolicy = 3;
        std::uint32_t lineBlocks = 128;
        std::uint8_t state = 1;
        std::uint32_t dirtyLines = 0;
        std::uint32_t startingDirtyLines = 0;
        std::uint8_t requestedWritePolicy = 3;
        std::uint8_t writePolicyReason = 0;
    } luCache;

    // Status: blocks left of a rebuild, expansion or parity initialisation;
    // the drive being rebuilt (a device index) and the replacement drives.
    std::uint64_t blocksLeft = 0;
    std::optional<std::uint16_t> rebuildingDrive;
    std::vector<std::uint16_t> replacementDrives;
    std::uint8_t encryptionFlags = 0;
    std::uint8_t additionalEncryptionFlags = 0;
    bool pathFailure = false;
    bool mediaExchanged = false;
    bool expandFailure = false;
    std::uint16_t missingDrives = 0;
    std::uint8_t spareStatus = 0;
    // The erase word of Sense Drive Erase Progress (status, pattern,
    // percentage).
    std::uint16_t eraseWord = 0;

    // Surface analysis: the status byte (bit 2 parity initialised, bit 0
    // done, bit 7 running, bit 1 failed, bits 4 and 5 uncorrected errors),
    // the parity initialisation percentage and the counters.
    std::uint8_t surfaceStatus = 0x05;
    std::uint8_t parityPercent = 0;
    std::uint32_t passTime = 0;
    std::uint32_t passCount = 0;
    std::uint32_t blocksReassigned = 0;
};

// Reads the detail keys of a logical drive entry ("signature",
// "otherSignature", "stripeBlocks", "alignExponent", "dataOffset", "hidden",
// "bootDisabled", "splitMirrorBackup", "backupTimestamp", "driveTypeMix",
// "cacheDisabled", "label", "luCache", "blocksLeft", "rebuildingDrive",
// "replacementDrives", "encryptionFlags", "additionalEncryptionFlags",
// "pathFailure", "mediaExchanged", "expandFailure", "missingDrives",
// "spareStatus", "eraseWord", "surface"); drives are named by their device
// ids. TopologyError for anything else.
LogicalDriveDetails readLogicalDriveDetails(const nlohmann::json& object, const Machine& machine,
                                            const Adapter& adapter, const std::string& where);

} // namespace Platform::Sim
