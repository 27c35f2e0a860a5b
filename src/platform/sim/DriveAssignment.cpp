// The drives of a controller's logical drives: data, failed, spare and active
// spare drives in the configuration and status answers.
#include "platform/sim/DriveAssignment.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Role = DriveAssignment::Role;

// A drive map of the reply in its 32-bit and 16-byte forms.
struct MapPlace
{
    // Byte offset of the 32-bit map, which holds drives 0 to 31.
    std::size_t word;
    // Byte offset of the 16-byte map, which holds drives 0 to 127.
    std::size_t big;
};

namespace ConfigurationField
{
// Offset of the little-endian count of member drives. It is only written when at least one member
// is found, so a logical drive with no members keeps the base answer's count.
constexpr std::size_t AssignedDrives = 10; // 16-bit
constexpr std::size_t ConfigurationFlags = 57;
// Bit of the configuration flags byte that says the original configuration can be read with 0x55.
constexpr std::uint8_t HasOriginalConfiguration = 0x02;
constexpr MapPlace DriveAssignment{46, 98};
constexpr MapPlace SpareAssignment{52, 114};
} // namespace ConfigurationField

namespace StatusField
{
constexpr MapPlace DriveFailure{1, 539};
constexpr MapPlace ActiveSpare{494, 827};
} // namespace StatusField

constexpr std::uint8_t SenseOriginalConfiguration = 0x55;
constexpr std::size_t WordMapDrives = 32;
constexpr std::size_t BigMapDrives = 128;

// Sets bit number % 8 of byte offset + number / 8, ORed into what is already there. A drive number
// at or past the map's size, or a byte past the reply's end, is skipped without error. Example:
// drive 10 in the 32-bit drive assignment map at 46 sets bit 2 of byte 47.
void setBit(std::vector<std::uint8_t>& reply, std::size_t offset, std::size_t drives, std::uint16_t number)
{
    if (number < drives && offset + number / 8 < reply.size())
    {
        Io::writeU8(reply, offset + number / 8,
                    static_cast<std::uint8_t>(Io::readU8(reply, offset + number / 8) | (1u << (number % 8))));
    }
}

// Each drive goes into both forms. A drive numbered 32 to 127 appears only in the 16-byte map:
// drive 40 at 98 sets bit 0 of byte 103. Drives from 128 on appear in neither map.
void setDrive(std::vector<std::uint8_t>& reply, const MapPlace& place, std::uint16_t number)
{
    setBit(reply, place.word, WordMapDrives, number);
    setBit(reply, place.big, BigMapDrives, number);
}

// The drives of the controller assigned to the logical drive the call
// addresses (unit byte low, extension byte high).
std::vector<const Target*> assignedDrives(const BmicCall& call)
{
    // Example: unit 0x05 and extension 0x01 address logical drive 0x105, which is 261.
    const auto number = static_cast<std::uint16_t>(call.unit | (call.extension << 8));
    std::vector<const Target*> drives;
    for (const Target* target : call.cdb.machine.targetsOf(call.cdb.adapter))
    {
        // Targets without an assignment belong to no logical drive and are never returned; the
        // order is that of targetsOf.
        if (target->assignment && target->assignment->logicalDrive == number)
        {
            drives.push_back(target);
        }
    }
    return drives;
}

// Writes the drives of the roles into the configuration reply: members in
// the drive assignment map (and their count), spares in the spare map.
void writeConfiguration(std::vector<std::uint8_t>& reply, const std::vector<const Target*>& drives,
                        std::initializer_list<Role> members, std::initializer_list<Role> spares)
{
    namespace F = ConfigurationField;
    // Drives whose role is in neither list, such as Previous in the live configuration, are left
    // out. Bits already set by the base answer are never cleared.
    std::uint16_t count = 0;
    for (const Target* drive : drives)
    {
        const Role role = drive->assignment->role;
        if (std::find(members.begin(), members.end(), role) != members.end())
        {
            ++count;
            setDrive(reply, F::DriveAssignment, drive->deviceIndex);
        }
        else if (std::find(spares.begin(), spares.end(), role) != spares.end())
        {
            setDrive(reply, F::SpareAssignment, drive->deviceIndex);
        }
    }
    if (count != 0)
    {
        Io::writeLe16(reply, F::AssignedDrives, count);
    }
}

bool hasPrevious(const std::vector<const Target*>& drives)
{
    return std::any_of(drives.begin(), drives.end(),
                       [](const Target* drive) { return drive->assignment->role == Role::Previous; });
}

BmicHandler configuration(BmicHandler base)
{
    return [base](const BmicCall& call)
    {
        CdbResult result = base(call);
        const std::vector<const Target*> drives = assignedDrives(call);
        // A failed base answer, or a logical drive with no assigned drives, is returned untouched,
        // so logical drives without assignments read exactly as the base handler gives them.
        if (result.scsiStatus != 0 || drives.empty())
        {
            return result;
        }
        writeConfiguration(result.data, drives, {Role::Data, Role::Failed}, {Role::Spare, Role::ActiveSpare});
        if (hasPrevious(drives))
        {
            namespace F = ConfigurationField;
            // ORed in so the base answer's other flag bits stay as they were.
            Io::writeU8(result.data, F::ConfigurationFlags,
                        static_cast<std::uint8_t>(Io::readU8(result.data, F::ConfigurationFlags) |
                                                  F::HasOriginalConfiguration));
        }
        return result;
    };
}

// The configuration before the transformation: that of the logical drive,
// with the drives it had as its members and no spares.
BmicHandler originalConfiguration(BmicHandler base)
{
    return [base](const BmicCall& call)
    {
        // The previous drives are checked before the base handler runs. A logical drive without
        // any, whether it exists or not, is refused with INVALID FIELD and the base is never
        // called.
        const std::vector<const Target*> drives = assignedDrives(call);
        if (!hasPrevious(drives))
        {
            return CdbResult::invalidField();
        }
        // The base is the 0x50 handler, so the original configuration has the same layout as the
        // live one.
        CdbResult result = base(call);
        if (result.scsiStatus != 0)
        {
            return result;
        }
        // Previous drives count as members here, next to data and failed ones. Spares, active or
        // not, are not added.
        writeConfiguration(result.data, drives, {Role::Data, Role::Failed, Role::Previous}, {});
        return result;
    };
}

BmicHandler status(BmicHandler base)
{
    return [base](const BmicCall& call)
    {
        CdbResult result = base(call);
        if (result.scsiStatus != 0)
        {
            return result;
        }
        // Failed drives set bits in the failure map and active spares in the active-spare map.
        // Data, spare and previous drives change nothing in the status answer.
        for (const Target* drive : assignedDrives(call))
        {
            if (drive->assignment->role == Role::Failed)
            {
                setDrive(result.data, StatusField::DriveFailure, drive->deviceIndex);
            }
            if (drive->assignment->role == Role::ActiveSpare)
            {
                setDrive(result.data, StatusField::ActiveSpare, drive->deviceIndex);
            }
        }
        return result;
    };
}

} // namespace

std::optional<DriveAssignment> driveAssignmentOf(const nlohmann::json& drive, const std::string& where)
{
    // A non-object drive, or one without an "assignment" key, has no assignment. Past this point
    // the function either yields an assignment or throws.
    if (!drive.is_object() || !drive.contains("assignment"))
    {
        return std::nullopt;
    }
    const nlohmann::json& a = drive["assignment"];
    // An "assignment" that is not an object leaves number null, so it throws the same error as a
    // missing logicalDrive.
    const nlohmann::json number =
        a.is_object() ? a.value("logicalDrive", nlohmann::json()) : nlohmann::json();
    // Negative, fractional and non-numeric values fail is_number_unsigned. Values above 0xFFFF
    // fail the range check, since the logical drive number is 16 bits.
    if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 0xFFFF)
    {
        throw TopologyError(where +
                            ": \"assignment\" needs the \"logicalDrive\" number the drive belongs to");
    }
    DriveAssignment assignment;
    assignment.logicalDrive = static_cast<std::uint16_t>(number.get<std::uint64_t>());
    // A missing role means data. A role that is not a string becomes an empty name and so throws
    // below.
    const nlohmann::json role = a.value("role", nlohmann::json("data"));
    const std::string name = role.is_string() ? role.get<std::string>() : std::string();
    if (name == "data")
    {
        assignment.role = Role::Data;
    }
    else if (name == "failed")
    {
        assignment.role = Role::Failed;
    }
    else if (name == "spare")
    {
        assignment.role = Role::Spare;
    }
    else if (name == "activeSpare")
    {
        assignment.role = Role::ActiveSpare;
    }
    else if (name == "previous")
    {
        assignment.role = Role::Previous;
    }
    else
    {
        throw TopologyError(where +
                            ": an assignment's \"role\" is data, failed, spare, activeSpare or previous");
    }
    return assignment;
}

void installDriveAssignmentHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    namespace C = ControllerInfo;
    // Each wrapper captures the handler already installed under its code as its base and is
    // registered under the same code. This must therefore run after the controller information
    // handlers. Without a 0x50 handler, 0x50 is not wrapped and 0x55 is not added.
    if (BmicHandler base = table.bmic(Controller, C::SenseLogicalDriveConfiguration))
    {
        table.addBmic(Controller, C::SenseLogicalDriveConfiguration, configuration(base));
        // 0x55 is built on the plain 0x50 base, not on the wrapped configuration, so it carries
        // none of configuration()'s flag or spare bits.
        table.addBmic(Controller, SenseOriginalConfiguration, originalConfiguration(base));
    }
    if (BmicHandler base = table.bmic(Controller, C::SenseLogicalDriveStatus))
    {
        table.addBmic(Controller, C::SenseLogicalDriveStatus, status(base));
    }
}

} // namespace Platform::Sim
