/*
 * Rebuilds a controller's arrays from its logical drives. An ArrayWalk object holds the state for
 * one controller. readLogicalDrives sends Identify Controller, then the configuration and status
 * commands for each logical drive number, and merges each drive's record into the shared record
 * list through findOrAddArrayInfo. m_byNumber remembers which record took each logical drive.
 * m_dataUnion and m_spareUnion collect the data drives and the spares of every logical drive.
 * visit calls readLogicalDrives first and, on success, the steps that add the tree's arrays that
 * hold no logical drive, attach device paths and publish. On failure it only republishes the
 * arrays of the tree.
 */
#include "operations/discover/DiscoverArray.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/DriveMapSets.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/LogicalDriveMap.h"
#include "commands/LogicalDriveNameMap.h"
#include "commands/PhysicalDriveMap.h"
#include "common/List.h"
#include "common/Log.h"
#include "common/Map.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverArrayFilter.h"
#include "operations/discover/KeepChildren.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/LogicalDrive.h"

#include <cstdint>

namespace Operations
{

namespace
{

// The one-byte count value that sends the reader to the 16-bit extended count.
constexpr std::uint8_t ExtendedCountFollows = 255;
constexpr std::uint8_t RoamingSpares = 0x01;         // bMoreUnitFlags
constexpr std::uint8_t IoBypass = 0x08;              // bMoreUnitFlags
constexpr std::uint8_t OriginalConfiguration = 0x02; // bConfigurationFlags
// One array while the discovery runs: the union of its logical drives' maps.
struct ArrayInfo
{
    // logicalDrives holds the numbers of the merged logical drives. transientData holds drives of
    // an original configuration that are not in the current one.
    DriveMap logicalDrives;
    DriveMap data;
    DriveMap transientData;
    DriveMap spares;
    DriveMap activeSpares;
    DriveMap failed;
    Common::list<Schema::LogicalDriveEntry> entries;
    // Only 0 or 1 is stored.
    std::int32_t spareRebuildMode = 0;
    bool ioBypass = false;
};

using ArrayInfos = Common::list<ArrayInfo>;

// The record whose data drives the new one touches (the first in list order)
// takes it in, unless it is to be kept apart; a record that touches none is
// appended. Answers the record that now stands for the new one.
ArrayInfos::iterator findOrAddArrayInfo(ArrayInfos& records, const ArrayInfo& record, bool keepApart)
{
    // Merges into the first overlapping record only. Take records A{data 1,2} and B{data 5}: a new
    // record with data {2,5} joins A, and A and B stay separate records.
    for (auto it = records.begin(); it != records.end(); ++it)
    {
        if (!shareADrive(it->data, record.data))
        {
            continue;
        }
        // With keepApart the overlapping record is returned unchanged, so the new record is
        // dropped rather than merged.
        if (!keepApart)
        {
            addDrives(it->logicalDrives, record.logicalDrives);
            addDrives(it->data, record.data);
            addDrives(it->transientData, record.transientData);
            addDrives(it->spares, record.spares);
            addDrives(it->activeSpares, record.activeSpares);
            addDrives(it->failed, record.failed);
            // A merged array uses rebuild mode 1 if any of its logical drives does.
            if (record.spareRebuildMode == 1)
            {
                it->spareRebuildMode = 1;
            }
            // I/O bypass stays on only while every merged record has it.
            it->ioBypass = it->ioBypass && record.ioBypass;
        }
        return it;
    }
    records.push_back(record);
    auto last = records.end();
    // Steps back from end() to return the record just appended.
    return --last;
}

// Whether the status reply shows a logical drive whose rapid parity
// initialisation runs or waits.
bool inRapidParityInitialization(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
{
    const std::string text = Schema::logicalDriveStatusText(status);
    return text == ATTR_VALUE_STATUS_RPI_IN_PROGRESS || text == ATTR_VALUE_STATUS_RPI_QUEUED;
}

// The arrays below the controller, those a re-enumeration marked deleted
// included.
Common::list<Schema::Array*> arraysOf(Schema::ArrayController& controller)
{
    // Any child that is not a Schema::Array is skipped by the dynamic_cast.
    Common::list<Schema::Array*> arrays;
    for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
    {
        if (auto* array = dynamic_cast<Schema::Array*>(it->get()))
        {
            arrays.push_back(array);
        }
    }
    return arrays;
}

class ArrayWalk
{
public:
    ArrayWalk(DiscoverArray& operation, Schema::ArrayController& controller, Core::OperationReturn& result)
        : m_operation(operation), m_controller(controller), m_result(result),
          m_dataUnion(PhysicalDriveMap(controller)), m_spareUnion(PhysicalDriveMap(controller))
    {
    }

    // Reads every configured logical drive into the records; false when a
    // command failed (the result says which).
    bool readLogicalDrives()
    {
        SenseControllerCommand<IdentifyControllerTrait> identify(0);
        if (!executeAndReport(identify, m_controller, m_result) || !m_result.isSuccess() || !identify.reply())
        {
            return false;
        }
        const IDENTIFY_CONTROLLER& reply = *identify.reply();
        // If the one-byte count reads 255, the extended field gives the count: 255 with an
        // extended 300 means 300; a byte of 4 means 4.
        const unsigned count = reply.bConfiguredLogicalDrives == ExtendedCountFollows
                                   ? reply.wExtendedLogicalUnitCount.value()
                                   : reply.bConfiguredLogicalDrives;
        const unsigned limit = m_controller.maxLogicalDevices();
        unsigned taken = 0;
        // Logical drive numbers can be sparse, so the walk runs by number until it has taken count
        // drives. With a count of 2 and drives at 0 and 5, numbers 0 to 5 are read. Numbers
        // skipped for having no drives or for rapid parity initialisation do not count. The walk
        // also stops at the controller's limit or at the first failed command.
        for (unsigned number = 0; number < limit && taken < count && m_result.isSuccess(); ++number)
        {
            if (readLogicalDrive(static_cast<std::uint16_t>(number)))
            {
                ++taken;
            }
        }
        // readLogicalDrive answers false both for a skipped drive and for a failed command, so the
        // result decides which happened.
        return m_result.isSuccess();
    }

    // Adds the arrays of the tree that hold no logical drive, unless one of
    // their data drives belongs to an array found before.
    void keepArraysWithoutLogicalDrives()
    {
        for (Schema::Array* array : arraysOf(m_controller))
        {
            // Arrays with logical drives were already rebuilt from the commands, so only empty
            // ones are taken from the tree.
            if (array->GetLogicalDriveMap().count() != 0)
            {
                continue;
            }
            ArrayInfo record;
            record.logicalDrives = LogicalDriveMap(m_controller);
            record.data = array->GetDataDriveMap();
            record.transientData = emptyLike(array->GetDataDriveMap());
            record.spares = array->GetSpareDriveMap();
            record.activeSpares = PhysicalDriveMap(m_controller);
            record.failed = PhysicalDriveMap(m_controller);
            // A rebuild mode is kept only when the array has spares, as in readLogicalDrive.
            record.spareRebuildMode =
                array->GetSpareDriveMap().count() != 0 ? array->GetSpareRebuildMode() : 0;
            record.ioBypass = array->IsIoBypassEnabled();
            // keepApart is true here, so a tree array that shares a data drive with a rebuilt
            // array is dropped rather than merged into it.
            findOrAddArrayInfo(m_records, record, true);
        }
    }

    // Gives each array its logical drives with the device paths the
    // operating system knows for them, in ascending number.
    void nameLogicalDrives()
    {
        // Without logical drives the operating system's name map is not built at all.
        if (m_byNumber.empty())
        {
            return;
        }
        LogicalDriveNameMap names(m_controller.ConcreteSCSIDevice::devicePath());
        for (auto& byNumber : m_byNumber)
        {
            const std::uint16_t number = byNumber.first;
            const auto found = names.find(number);
            // A logical drive the name map does not hold gets an empty device path.
            byNumber.second->entries.push_back(
                Schema::LogicalDriveEntry{found != names.end() ? found->second : std::string(), number});
        }
    }

    void publishArrays()
    {
        // Numbers follow the record list: walk records in the order of their first logical drive,
        // then the tree's empty arrays.
        std::uint16_t arrayNumber = 0;
        for (ArrayInfo& record : m_records)
        {
            // Runs only after every logical drive has been read, when the unions are complete. A
            // drive that is data or a spare in any array is no longer transient; only drives
            // outside every current configuration stay.
            removeDrives(record.transientData, m_dataUnion);
            removeDrives(record.transientData, m_spareUnion);
            Common::shared_ptr<Core::Device> array(
                new Schema::Array(arrayNumber++, record.logicalDrives, record.data, record.transientData,
                                  record.spares, record.activeSpares, record.failed, record.entries,
                                  record.spareRebuildMode, record.ioBypass));
            m_operation.publish(m_controller, array);
        }
    }

    // Publishes a copy of every array of the tree, so that the arrays and
    // the logical drives below them stay as they are.
    void keepArrays() { keepChildren<Schema::Array>(m_operation, m_controller); }

private:
    // True when the logical drive is taken into an array.
    bool readLogicalDrive(std::uint16_t number)
    {
        // Both configuration and status are needed before deciding anything, because the rapid
        // parity check reads the status.
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
        if (!executeAndReport(configuration, m_controller, m_result) || !m_result.isSuccess() ||
            !configuration.reply())
        {
            return false;
        }
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!executeAndReport(status, m_controller, m_result) || !m_result.isSuccess() || !status.reply())
        {
            return false;
        }
        if (inRapidParityInitialization(status.reply()) &&
            !m_controller.attributeEquals(ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                                          ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE))
        {
            // The controller would have to be told to drop this logical
            // drive's configuration; a discovery changes nothing, so the
            // drive is only left out.
            Common::Log::printf(
                Common::Log::Discovery,
                "Logical drive %u waits for rapid parity initialisation, which the controller "
                "does not report as supported; it is left out of the arrays.",
                static_cast<unsigned>(number));
            return false;
        }
        const LOGICAL_DRIVE_CONFIG& config = *configuration.reply();
        // A number with no assigned drives is not configured: it is neither taken nor counted.
        if (config.wAssignedDrives.value() == 0)
        {
            return false;
        }

        ArrayInfo record;
        record.data = LogicalDriveConfigDriveAssignmentMap(m_controller, configuration.reply());
        record.spares = LogicalDriveConfigSpareAssignmentMap(m_controller, configuration.reply());
        record.activeSpares = LogicalDriveStatusActiveSpareMap(m_controller, status.reply());
        record.failed = LogicalDriveStatusDriveFailureMap(m_controller, status.reply());
        // The unions are filled before the original configuration is read, so the drives still
        // count even if that later command fails.
        addDrives(m_dataUnion, record.data);
        addDrives(m_spareUnion, record.spares);
        addDrives(m_spareUnion, record.activeSpares);

        record.transientData = emptyLike(record.data);
        // When the flag bit is set the controller also reports an original configuration. Its
        // drives not in the current set become transient: an original {1,2,3} against a current
        // {1,2} gives {3}.
        if ((config.bConfigurationFlags & OriginalConfiguration) != 0)
        {
            SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(number);
            if (!executeAndReport(original, m_controller, m_result) || !m_result.isSuccess() ||
                !original.reply())
            {
                return false;
            }
            addDrives(record.transientData,
                      LogicalDriveConfigDriveAssignmentMap(m_controller, original.reply()));
            removeDrives(record.transientData, record.data);
        }
        // The bool result converts to 1 or 0.
        record.spareRebuildMode = record.spares.count() != 0 && (config.bMoreUnitFlags & RoamingSpares) != 0;
        // I/O bypass needs both the controller's support attribute and the logical drive's own
        // flag bit.
        record.ioBypass = m_controller.attributeEquals(ATTR_NAME_IO_BYPASS_SUPPORTED,
                                                       ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE) &&
                          (config.bMoreUnitFlags & IoBypass) != 0;
        record.logicalDrives = LogicalDriveMap(m_controller);
        record.logicalDrives.set(number);
        // The record may be an existing one that this logical drive merged into; nameLogicalDrives
        // later adds the drive's entry through this iterator.
        m_byNumber[number] = findOrAddArrayInfo(m_records, record, false);
        return true;
    }

    DiscoverArray& m_operation;
    Schema::ArrayController& m_controller;
    Core::OperationReturn& m_result;
    ArrayInfos m_records;
    // Ordered by logical drive number, which gives the entries their ascending order.
    Common::map<std::uint16_t, ArrayInfos::iterator> m_byNumber;
    // Built from the controller's physical drive map, so both unions start with the controller's
    // drive map layout.
    DriveMap m_dataUnion;
    DriveMap m_spareUnion;
};

} // namespace

DiscoverArray::DiscoverArray() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverArray::name() const
{
    return OPERATION_DISCOVER_ARRAYS;
}

Core::DeviceOperation::EnAction DiscoverArray::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverArrayFilter());
}

// A failed walk publishes copies of the tree's arrays instead of the partial records, so arrays do
// not vanish because of one failed command.
Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    ArrayWalk walk(*this, controller, result);
    if (!walk.readLogicalDrives())
    {
        walk.keepArrays();
        return result;
    }
    walk.keepArraysWithoutLogicalDrives();
    walk.nameLogicalDrives();
    walk.publishArrays();
    return result;
}

} // namespace Operations
