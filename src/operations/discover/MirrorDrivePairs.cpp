/*
 * Reads a logical drive's Mirror Drive Pair Info and pairs it with the data drive map of the array
 * above it. read gathers the data drives first and then copies the reply's whole table, so word
 * can later look up any data drive by its number.
 */
#include "operations/discover/MirrorDrivePairs.h"

#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "schema/Array.h"
#include "schema/LogicalDrive.h"

namespace Operations
{

const Schema::Array* arrayAbove(const Core::Device& device)
{
    // Walks up parent by parent until a parent is empty, so the nearest array wins.
    for (Common::shared_ptr<Core::Device> parent = device.GetParent(); parent; parent = parent->GetParent())
    {
        if (const auto* array = dynamic_cast<const Schema::Array*>(parent.get()))
        {
            return array;
        }
    }
    return nullptr;
}

std::optional<MirrorDrivePairs> MirrorDrivePairs::read(Schema::LogicalDrive& logicalDrive,
                                                       Core::OperationReturn& result)
{
    const Schema::Array* array = arrayAbove(logicalDrive);
    if (array == nullptr)
    {
        return std::nullopt;
    }
    const std::uint16_t number = Schema::getLogicalDriveNumber(logicalDrive);
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairInfo(number);
    // Besides a failed send, an unsuccessful result or a missing reply also ends the read with
    // nothing.
    if (!executeAndReport(pairInfo, logicalDrive, result) || !result.isSuccess() || !pairInfo.reply())
    {
        return std::nullopt;
    }

    MirrorDrivePairs pairs;
    const DriveMap& data = array->GetDataDriveMap();
    // Bits are visited in order, so m_drives comes out ascending. One drive at or past 256
    // abandons the whole read rather than leaving a partial list.
    for (std::uint64_t drive = 0; drive < data.bitCount(); ++drive)
    {
        if (!data.isSet(drive))
        {
            continue;
        }
        if (drive >= TableDrives)
        {
            Common::Log::printf(Common::Log::Discovery,
                                "Logical drive %u: drive %llu of its array lies beyond the mirror drive pair "
                                "table; no mirror or parity group is made.",
                                static_cast<unsigned>(number), static_cast<unsigned long long>(drive));
            return std::nullopt;
        }
        pairs.m_drives.push_back(static_cast<std::uint16_t>(drive));
    }
    const MIRROR_DRIVE_PAIR_INFO& reply = *pairInfo.reply();
    // All 256 words are copied, not only those of the data drives, so word takes any drive number
    // below 256.
    pairs.m_words.reserve(TableDrives);
    for (std::size_t drive = 0; drive < TableDrives; ++drive)
    {
        pairs.m_words.push_back(reply.pwPairedDrive[drive].value());
    }
    return pairs;
}

} // namespace Operations
