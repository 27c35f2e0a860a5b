/*
 * Turns one logical drive entry of the topology JSON into LogicalDriveDetails, leaving the
 * struct's default for each absent key. Each number is read through TopologyJson::number with an
 * upper bound, and values out of range or of the wrong type are reported through fail with the
 * "where" path. Nested objects get ", luCache" or ", surface" added to that path. Drive names are
 * turned into device indexes by readDriveList.
 */
#include "platform/sim/LogicalDriveDetails.h"

#include "platform/sim/ArrayLayout.h"
#include "platform/sim/TopologyJson.h"

#include <nlohmann/json.hpp>

namespace Platform::Sim
{

namespace
{

using Json = nlohmann::json;
using TopologyJson::fail;
using TopologyJson::flag;
using TopologyJson::number;

// Passes T's largest value as the limit, for example 255 for uint8_t and 65535 for uint16_t.
// T(~T{0}) is needed because ~ on a promoted uint8_t gives the int -1.
template <class T>
T bounded(const Json& object, const char* key, T fallback, const std::string& where)
{
    return static_cast<T>(number(object, key, fallback, static_cast<std::uint64_t>(T(~T{0})), where));
}

LogicalDriveDetails::LuCache readLuCache(const Json& object, const std::string& where)
{
    LogicalDriveDetails::LuCache cache;
    // The role defaults to "cache", so a "luCache" object without "role" gives role 1. Role 0
    // remains only when "luCache" is absent, and any other text fails.
    const std::string role = TopologyJson::text(object, "role", "cache", where);
    if (role == "cache")
    {
        cache.role = 1;
    }
    else if (role == "primary")
    {
        cache.role = 2;
    }
    else
    {
        fail(where, "\"role\" must be cache or primary");
    }
    // Settings fall back to the LuCache defaults and counters fall back to 0, which matches those
    // defaults too.
    cache.other = bounded<std::uint16_t>(object, "other", 0, where);
    cache.algorithm = bounded<std::uint8_t>(object, "algorithm", cache.algorithm, where);
    cache.writePolicy = bounded<std::uint8_t>(object, "writePolicy", cache.writePolicy, where);
    cache.lineBlocks = bounded<std::uint32_t>(object, "lineBlocks", cache.lineBlocks, where);
    cache.state = bounded<std::uint8_t>(object, "state", cache.state, where);
    cache.dirtyLines = bounded<std::uint32_t>(object, "dirtyLines", 0, where);
    cache.startingDirtyLines = bounded<std::uint32_t>(object, "startingDirtyLines", 0, where);
    cache.requestedWritePolicy =
        bounded<std::uint8_t>(object, "requestedWritePolicy", cache.requestedWritePolicy, where);
    cache.writePolicyReason = bounded<std::uint8_t>(object, "writePolicyReason", 0, where);
    return cache;
}

} // namespace

LogicalDriveDetails readLogicalDriveDetails(const Json& object, const Machine& machine,
                                            const Adapter& adapter, const std::string& where)
{
    LogicalDriveDetails d;
    d.signature = bounded<std::uint32_t>(object, "signature", 0, where);
    d.otherSignature = bounded<std::uint32_t>(object, "otherSignature", 0, where);
    d.stripeBlocks = bounded<std::uint16_t>(object, "stripeBlocks", d.stripeBlocks, where);
    // The limit is 54 rather than the type's 255. logicalDriveExtent shifts 1 by exponent + 9, and
    // 54 + 9 = 63 is the largest shift a 64-bit value takes.
    d.alignExponent = static_cast<std::uint8_t>(number(object, "alignExponent", d.alignExponent, 54, where));
    // Set only when the key is present. Otherwise the optional stays empty, and logicalDriveExtent
    // places the drive after its lower-numbered neighbours.
    if (object.contains("dataOffset"))
    {
        d.dataOffset = number(object, "dataOffset", 0, ~0ULL, where);
    }
    d.hidden = flag(object, "hidden", false, where);
    d.bootDisabled = flag(object, "bootDisabled", false, where);
    d.splitMirrorBackup = flag(object, "splitMirrorBackup", false, where);
    d.backupTimestamp = bounded<std::uint32_t>(object, "backupTimestamp", 0, where);
    d.driveTypeMix = flag(object, "driveTypeMix", false, where);
    d.cacheDisabled = flag(object, "cacheDisabled", false, where);
    d.label = TopologyJson::text(object, "label", "", where);
    // The identify reply copies the label into its 512-byte buffer at offset 30, so the length is
    // checked here.
    if (d.label.size() > 64)
    {
        fail(where, "\"label\" holds at most 64 characters");
    }
    // Without this key the cache role stays 0, and the drive is not part of an SSD caching pair.
    if (object.contains("luCache"))
    {
        if (!object["luCache"].is_object())
        {
            fail(where, "\"luCache\" must be an object");
        }
        d.luCache = readLuCache(object["luCache"], where + ", luCache");
    }
    // The whole 64-bit range is allowed.
    d.blocksLeft = number(object, "blocksLeft", 0, ~0ULL, where);
    // Read as a drive list, so the key can use the same drive naming as "replacementDrives". More
    // than one drive fails, and an empty list leaves rebuildingDrive unset.
    const std::vector<std::uint16_t> rebuilding =
        readDriveList(object, "rebuildingDrive", machine, adapter, where);
    if (rebuilding.size() > 1)
    {
        fail(where, "\"rebuildingDrive\" names one drive");
    }
    if (!rebuilding.empty())
    {
        d.rebuildingDrive = rebuilding.front();
    }
    d.replacementDrives = readDriveList(object, "replacementDrives", machine, adapter, where);
    d.encryptionFlags = bounded<std::uint8_t>(object, "encryptionFlags", 0, where);
    d.additionalEncryptionFlags = bounded<std::uint8_t>(object, "additionalEncryptionFlags", 0, where);
    d.pathFailure = flag(object, "pathFailure", false, where);
    d.mediaExchanged = flag(object, "mediaExchanged", false, where);
    d.expandFailure = flag(object, "expandFailure", false, where);
    d.missingDrives = bounded<std::uint16_t>(object, "missingDrives", 0, where);
    d.spareStatus = bounded<std::uint8_t>(object, "spareStatus", 0, where);
    d.eraseWord = bounded<std::uint16_t>(object, "eraseWord", 0, where);
    // Only keys inside "surface" change these fields. An absent status keeps 0x05, meaning parity
    // initialised and analysis done.
    if (object.contains("surface"))
    {
        const Json& surface = object["surface"];
        if (!surface.is_object())
        {
            fail(where, "\"surface\" must be an object");
        }
        const std::string at = where + ", surface";
        d.surfaceStatus = bounded<std::uint8_t>(surface, "status", d.surfaceStatus, at);
        d.parityPercent = bounded<std::uint8_t>(surface, "parityPercent", 0, at);
        d.passTime = bounded<std::uint32_t>(surface, "passTime", 0, at);
        d.passCount = bounded<std::uint32_t>(surface, "passCount", 0, at);
        d.blocksReassigned = bounded<std::uint32_t>(surface, "blocksReassigned", 0, at);
    }
    return d;
}

} // namespace Platform::Sim
