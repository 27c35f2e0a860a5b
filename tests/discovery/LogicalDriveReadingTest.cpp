// The logical drive and array reads over a simulated controller that holds
// every RAID level, an SSD-cached logical drive with its cache, a split
// mirror set, a rebuild, an expansion, a parity initialisation and a surface
// scan: what a re-enumeration publishes, the progress read performed by
// name, and the rules for replies and values that must not be trusted.
#include "EnclosureDiscovery.h"

#include "core/DeviceOperation.h"
#include "operations/GoldenFile.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/HandlerTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::attributeText;
using DiscoveryTest::EnclosureDiscoveryTest;

std::string bays(const std::string& enclosure, int first, int last)
{
    std::string list;
    for (int bay = first; bay <= last; ++bay)
    {
        list += (bay > first ? ", " : "") + std::string("\"raid1.") + enclosure + ".bay" +
                std::to_string(bay) + "\"";
    }
    return "[" + list + "]";
}

std::string enclosure(const std::string& id)
{
    std::string drives;
    for (int bay = 1; bay <= 24; ++bay)
    {
        drives += (bay > 1 ? ", " : "") + std::string("{\"bay\": ") + std::to_string(bay) + "}";
    }
    return R"({"id": "raid1.)" + id + R"(", "bays": 24, "ports": ["1E"], "drives": [)" + drives + "]}";
}

std::string controllerTopology(const std::string& controller, const std::string& logicalDrives)
{
    return R"({"adapters": [{"id": "raid1", "kind": "raidController",
                "ports": [{"name": "1E", "phys": 4}],
                "enclosures": [)" +
           enclosure("enc1") + ", " + enclosure("enc2") + R"(],
                "controller": )" +
           controller + R"(,
                "logicalDrives": [)" +
           logicalDrives + "]}]}";
}

// Every RAID level; logical drive 1 rebuilds its second drive, 2 expands, 3
// initialises its parity, 4 runs a surface scan that met an error, 9 is
// encrypted and cached by 10, 11 and 12 are the halves of a split mirror set
// (12 the hidden, time-stamped backup).
const std::string EveryLevel = controllerTopology(
    R"({"encryption": {"supported": true, "enabled": true}, "ssdCaching": {"supported": true}})",
    R"({"number": 0, "raid": "0", "blocks": 4000000, "label": "BOOT", "drives": )" + bays("enc1", 1, 2) +
        R"(},
       {"number": 1, "raid": "1", "blocks": 2000000, "drives": )" +
        bays("enc1", 3, 4) + R"(, "unitStatus": 5, "blocksLeft": 500000, "rebuildingDrive": )" +
        bays("enc1", 4, 4) + R"(, "replacementDrives": )" + bays("enc1", 4, 4) + R"(},
       {"number": 2, "raid": "5", "blocks": 4000000, "drives": )" +
        bays("enc1", 5, 7) +
        R"(, "unitStatus": 10, "blocksLeft": 1000000},
       {"number": 3, "raid": "6", "blocks": 4000000, "drives": )" +
        bays("enc1", 8, 11) +
        R"(, "surface": {"status": 0, "parityPercent": 42}},
       {"number": 4, "raid": "10", "blocks": 4000000, "drives": )" +
        bays("enc1", 12, 15) +
        R"(, "surface": {"status": 37, "passTime": 120, "passCount": 3, "blocksReassigned": 2}},
       {"number": 5, "raid": "50", "parityGroups": 2, "blocks": 8000000, "drives": )" +
        bays("enc1", 16, 21) + R"(},
       {"number": 6, "raid": "60", "parityGroups": 2, "blocks": 8000000, "drives": )" +
        bays("enc1", 22, 24).substr(0, bays("enc1", 22, 24).size() - 1) + ", " +
        bays("enc2", 1, 5).substr(1) + R"(},
       {"number": 7, "raid": "1adm", "blocks": 1000000, "drives": )" +
        bays("enc2", 6, 8) + R"(},
       {"number": 8, "raid": "10adm", "blocks": 2000000, "drives": )" +
        bays("enc2", 9, 14) + R"(},
       {"number": 9, "raid": "5", "blocks": 4000000, "encryptionFlags": 1, "drives": )" +
        bays("enc2", 15, 17) +
        R"(, "luCache": {"role": "primary", "other": 10, "dirtyLines": 500, "startingDirtyLines": 2000}},
       {"number": 10, "raid": "1", "blocks": 500000, "drives": )" +
        bays("enc2", 18, 19) +
        R"(, "luCache": {"role": "cache", "other": 9, "dirtyLines": 500, "startingDirtyLines": 2000}},
       {"number": 11, "raid": "0", "blocks": 2000000, "signature": 4369, "otherSignature": 8738, "drives": )" +
        bays("enc2", 20, 21) + R"(},
       {"number": 12, "raid": "0", "blocks": 2000000, "signature": 8738, "otherSignature": 4369,
        "splitMirrorBackup": true, "hidden": true, "backupTimestamp": 2117926393, "drives": )" +
        bays("enc2", 22, 23) + "}");

class LogicalDriveReading : public EnclosureDiscoveryTest
{
protected:
    explicit LogicalDriveReading(const std::string& topology = EveryLevel) : EnclosureDiscoveryTest(topology)
    {
    }

    shared_ptr<Device> logicalDrive(unsigned number) const
    {
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        {
            if (device->getAttributeString(ATTR_NAME_DRIVE_NUMBER) == std::to_string(number))
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }
    shared_ptr<Device> arrayOf(unsigned logicalDriveNumber) const
    {
        const shared_ptr<Device> drive = logicalDrive(logicalDriveNumber);
        return drive ? drive->GetParent() : shared_ptr<Device>();
    }
    shared_ptr<Device> controller() const { return controllerOf("raid1"); }

    // Every array, logical drive and group with its attributes, in unique id
    // order, and the controller's counts.
    std::string tableOfReads() const
    {
        std::map<std::string, std::string> entries;
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                 ATTR_VALUE_TYPE_MIRROR_GROUP, ATTR_VALUE_TYPE_PARITY_GROUP})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                std::ostringstream text;
                for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
                {
                    text << "  " << it->first << " = " << it->second.toString() << "\n";
                }
                entries[device->GetUniqueId()] = text.str();
            }
        }
        std::ostringstream table;
        for (const auto& [id, text] : entries)
        {
            table << id << "\n" << text;
        }
        table << "controller\n";
        for (auto it = controller()->attributesBegin(); it != controller()->attributesEnd(); ++it)
        {
            const std::string& name = it->first;
            if (name.find("_COUNT") != std::string::npos || name.find("CACHEABLE") != std::string::npos ||
                name == ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING)
            {
                table << "  " << name << " = " << it->second.toString() << "\n";
            }
        }
        return table.str();
    }

    Core::OperationReturn performByName(const shared_ptr<Device>& device, const std::string& name)
    {
        const shared_ptr<Core::DeviceOperation> operation = device->getOperation(name);
        if (!operation)
        {
            Core::OperationReturn refused;
            refused.setAttribute(Core::Attribute(ATTR_NAME_STATUS, "<not offered>"));
            return refused;
        }
        return device->PerformOperation(operation);
    }
};

TEST_F(LogicalDriveReading, AReenumerationPublishesTheTableOfEveryArrayAndLogicalDrive)
{
    reenumerate();
    const std::string table = tableOfReads();
    OperationsTest::expectGolden(table, std::filesystem::path(__FILE__).parent_path() / "golden" /
                                            "LogicalDriveReading.txt");
    // A second re-enumeration finds the same objects and values.
    std::map<std::string, const Device*> objects;
    for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
    {
        objects[device->GetUniqueId()] = device.get();
    }
    reenumerate();
    EXPECT_EQ(tableOfReads(), table);
    for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
    {
        EXPECT_EQ(objects[device->GetUniqueId()], device.get()) << device->GetUniqueId();
    }
}

// The table's key rows, so that a golden file written over a fault does not
// hide it.
TEST_F(LogicalDriveReading, LevelsGroupsTypesAndProgressAreThoseTheControllerReports)
{
    reenumerate();
    const std::vector<std::pair<unsigned, const char*>> levels{
        {0, ATTR_VALUE_RAID_0},  {1, ATTR_VALUE_RAID_1},    {2, ATTR_VALUE_RAID_5},
        {3, ATTR_VALUE_RAID_6},  {4, ATTR_VALUE_RAID_10},   {5, ATTR_VALUE_RAID_50},
        {6, ATTR_VALUE_RAID_60}, {7, ATTR_VALUE_RAID_1ADM}, {8, ATTR_VALUE_RAID_10ADM}};
    for (const auto& [number, level] : levels)
    {
        ASSERT_TRUE(logicalDrive(number)) << number;
        EXPECT_EQ(attributeText(logicalDrive(number), ATTR_NAME_RAID), level) << number;
    }
    // Groups appear below the levels that have them, in the first pass.
    for (const unsigned number : {1u, 4u, 5u, 6u, 7u, 8u})
    {
        EXPECT_FALSE(childrenOfType(logicalDrive(number), ATTR_VALUE_TYPE_MIRROR_GROUP).empty() &&
                     childrenOfType(logicalDrive(number), ATTR_VALUE_TYPE_PARITY_GROUP).empty())
            << number;
    }
    struct Row
    {
        unsigned logicalDrive;
        bool ofArray; // the row is of the logical drive's array
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {1, false, ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
        {1, false, ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "75.000000"},
        {2, false, ATTR_NAME_EXPAND_PERCENT_COMPLETE, "75.000000"},
        {3, false, ATTR_NAME_PARITY_INITIALIZATION_STATUS,
         ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS},
        {3, false, ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, "42"},
        {4, false, ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
         ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS},
        {4, false, ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, "3"},
        {9, false, ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE},
        {9, false, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON},
        {10, false, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
        {10, true, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE},
        {11, false, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY},
        {12, false, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP},
        {11, true, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY},
        {12, true, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP},
        {12, false, ATTR_NAME_BACKUP_TIMESTAMP, "2019-12-31 23:57"},
        {0, false, ATTR_NAME_LOGICAL_DRIVE_NAME, "BOOT"},
        {1, true, ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE},
    };
    for (const Row& row : rows)
    {
        const shared_ptr<Device> device =
            row.ofArray ? arrayOf(row.logicalDrive) : logicalDrive(row.logicalDrive);
        EXPECT_EQ(attributeText(device, row.name), row.value) << row.logicalDrive << " " << row.name;
    }

    EXPECT_EQ(attributeText(controller(), ATTR_NAME_ARRAY_COUNT), "13");
    EXPECT_EQ(attributeText(controller(), ATTR_NAME_CACHE_ARRAY_COUNT), "1");
    EXPECT_EQ(attributeText(controller(), ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT), "1");
    EXPECT_EQ(attributeText(controller(), ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT), "10");
    EXPECT_EQ(attributeText(controller(), ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT), "1");
    EXPECT_EQ(attributeText(controller(), ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT), "3");
}

// The cache's flush progress is the fraction of the starting dirty lines
// written back, from 0 to 1 despite the attribute's name: 1500 of 2000 gives
// 0.750000. The counts are taken as they come, so more dirty lines than at
// the start give a negative fraction.
TEST_F(LogicalDriveReading, TheCacheFlushProgressIsAFraction)
{
    reenumerate();
    EXPECT_EQ(attributeText(logicalDrive(10), ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "0.750000");
    EXPECT_EQ(attributeText(logicalDrive(9), ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "0.750000");

    auto& drives = m_machine.adapter("raid1").controllerState.logicalDrives;
    drives[9].details.luCache.dirtyLines = 0;
    drives[10].details.luCache.dirtyLines = 2500;
    reenumerate();
    EXPECT_EQ(attributeText(logicalDrive(9), ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "1.000000");
    EXPECT_EQ(attributeText(logicalDrive(10), ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "-0.250000");
}

TEST_F(LogicalDriveReading, TheProgressReadPerformedByNameGivesTheTabledProgress)
{
    reenumerate();
    auto& drives = m_machine.adapter("raid1").controllerState.logicalDrives;
    drives[1].details.blocksLeft = 250000;
    drives[2].details.blocksLeft = 400000;
    const Core::OperationReturn rebuild = performByName(logicalDrive(1), OPERATION_READ_EXPAND_REBUILD_INFO);
    ASSERT_TRUE(rebuild.isSuccess());
    EXPECT_EQ(rebuild.getAttributeString(ATTR_NAME_REBUILD_PERCENT_COMPLETE), "87.500000");
    EXPECT_EQ(rebuild.getAttributeString(ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "250000");
    EXPECT_EQ(rebuild.getAttributeString(ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE), "87.500000");
    EXPECT_EQ(attributeText(logicalDrive(1), ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "250000");
    const Core::OperationReturn expand = performByName(logicalDrive(2), OPERATION_READ_EXPAND_REBUILD_INFO);
    ASSERT_TRUE(expand.isSuccess());
    EXPECT_EQ(expand.getAttributeString(ATTR_NAME_EXPAND_PERCENT_COMPLETE), "90.000000");
    EXPECT_EQ(expand.getAttributeString(ATTR_NAME_BLOCKS_LEFT_TO_EXPAND), "400000");
    // A drive that neither rebuilds nor expands is not offered the read.
    EXPECT_EQ(performByName(logicalDrive(0), OPERATION_READ_EXPAND_REBUILD_INFO)
                  .getAttributeString(ATTR_NAME_STATUS),
              "<not offered>");
}

// A logical drive being erased: the erase word gives the state, and while
// queued or erasing the pattern and the percentage.
TEST_F(LogicalDriveReading, AnErasingDriveReportsItsEraseWord)
{
    struct Case
    {
        std::uint16_t word;
        const char* status;
        const char* pattern;
        const char* percent;
    };
    const Case cases[] = {
        {0x0522, ATTR_VALUE_ERASE_STATUS_ERASING, ATTR_VALUE_ERASE_PATTERN_2, "5"},
        {0x0003, ATTR_VALUE_ERASE_STATUS_COMPLETED, "<absent>", "<absent>"},
        {0x00E1, ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_ERASE_PATTERN_2, "0"},
        {0x0006, ATTR_VALUE_ERASE_STATUS_ERASING, "<absent>", "<absent>"},
    };
    reenumerate();
    auto& state = m_machine.adapter("raid1").controllerState.logicalDrives[0];
    state.unitStatus = 15;
    for (const Case& c : cases)
    {
        state.details.eraseWord = c.word;
        ASSERT_TRUE(performByName(logicalDrive(0), OPERATION_READ_LOGICAL_DRIVE_INFO).isSuccess());
        EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ERASE_STATUS), c.status) << c.word;
        EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ERASE_PATTERN), c.pattern) << c.word;
        EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ERASE_PERCENT_COMPLETE), c.percent) << c.word;
    }
    // Not erasing: no erase attributes after the run.
    state.unitStatus = 0;
    ASSERT_TRUE(performByName(logicalDrive(0), OPERATION_READ_LOGICAL_DRIVE_INFO).isSuccess());
    EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ERASE_STATUS), "<absent>");
}

// The boot target: the drive's unique identifier is one of the controller's
// boot volumes, and only a controller that reports boot volumes names one.
TEST_F(LogicalDriveReading, ABootVolumeOfTheControllerIsTheBootTarget)
{
    reenumerate();
    const shared_ptr<Device> drive = logicalDrive(0);
    const std::string identifier = attributeText(drive, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    ASSERT_EQ(identifier.size(), 32u);
    controller()->setAttribute(Core::Attribute(ATTR_NAME_BOOT_VOLUME_SECONDARY, identifier));
    ASSERT_TRUE(performByName(drive, OPERATION_READ_LOGICAL_DRIVE_INFO).isSuccess());
    EXPECT_EQ(attributeText(drive, ATTR_NAME_BOOT_TARGET), "<absent>");
    controller()->setAttribute(Core::Attribute(ATTR_NAME_BOOT_VOLUME_PRIMARY, std::string(32, '0')));
    ASSERT_TRUE(performByName(drive, OPERATION_READ_LOGICAL_DRIVE_INFO).isSuccess());
    EXPECT_EQ(attributeText(drive, ATTR_NAME_BOOT_TARGET), ATTR_VALUE_BOOT_TARGET_TRUE);
    EXPECT_EQ(attributeText(logicalDrive(1), ATTR_NAME_BOOT_TARGET), "<absent>");
}

// More blocks left than the drive holds (a figure the controller should not
// report) is no progress, never a wrapped difference.
TEST_F(LogicalDriveReading, BlocksLeftBeyondTheTotalCountAsNoProgress)
{
    m_machine.adapter("raid1").controllerState.logicalDrives[1].details.blocksLeft = 5000000;
    m_machine.adapter("raid1").controllerState.logicalDrives[2].details.blocksLeft = 9000000;
    reenumerate();
    EXPECT_EQ(attributeText(logicalDrive(1), ATTR_NAME_REBUILD_PERCENT_COMPLETE), "0.000000");
    EXPECT_EQ(attributeText(logicalDrive(2), ATTR_NAME_EXPAND_PERCENT_COMPLETE), "0.000000");
    const Core::OperationReturn rebuild = performByName(logicalDrive(1), OPERATION_READ_EXPAND_REBUILD_INFO);
    EXPECT_EQ(rebuild.getAttributeString(ATTR_NAME_REBUILD_PERCENT_COMPLETE), "0.000000");
}

// A configuration read that fails ends in the result: nothing is decoded
// from the reply that did not come, and the later steps are skipped.
TEST_F(LogicalDriveReading, AFailedConfigurationReadEndsInTheResultNotInAttributes)
{
    reenumerate();
    const shared_ptr<Device> drive = logicalDrive(4);
    for (const char* name : {ATTR_NAME_RAID, ATTR_NAME_STRIPE_SIZE, ATTR_NAME_SIGNATURE})
    {
        drive->removeAttribute(name);
    }
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::ArrayConfig::SenseLogicalDriveConfiguration, 0x04, 0x44, 0x00, -1));
    const Core::OperationReturn result = performByName(drive, OPERATION_READ_LOGICAL_DRIVE_INFO);
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "4");
    for (const char* name : {ATTR_NAME_RAID, ATTR_NAME_STRIPE_SIZE, ATTR_NAME_SIGNATURE, ATTR_NAME_STATE})
    {
        EXPECT_FALSE(drive->hasAttribute(name)) << name;
    }
    // The status read was skipped: the progress is what the last run left.
    EXPECT_EQ(attributeText(drive, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
}

// A surface status whose per-logical-drive arrays hold fewer entries than
// the logical drive's number gives that drive nothing from them.
TEST_F(LogicalDriveReading, SurfaceEntriesBeyondTheReplysCountAreNotRead)
{
    auto& handlers = m_machine.machine().handlers();
    const auto surface = handlers.bmic(Platform::Sim::DeviceKind::RaidController,
                                       Platform::Sim::ControllerInfo::SenseSurfaceStatus);
    handlers.addBmic(Platform::Sim::DeviceKind::RaidController,
                     Platform::Sim::ControllerInfo::SenseSurfaceStatus,
                     [surface](const Platform::Sim::BmicCall& call)
                     {
                         Platform::Sim::CdbResult result = surface(call);
                         Platform::StorageIo::writeLe16(result.data, 1426, 4);
                         return result;
                     });
    reenumerate();
    EXPECT_EQ(attributeText(logicalDrive(3), ATTR_NAME_PARITY_INITIALIZATION_STATUS),
              ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS);
    for (const char* name : {ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
                             ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, ATTR_NAME_PARITY_INITIALIZATION_STATUS})
    {
        EXPECT_EQ(attributeText(logicalDrive(4), name), "<absent>") << name;
    }
}

// An array whose logical drive names no drives: no data drive, so no blocks
// per drive (never the all-ones value) and no alignment unit.
class DrivelessArray : public LogicalDriveReading
{
protected:
    DrivelessArray() : LogicalDriveReading(controllerTopology("{}", R"({"number": 0, "raid": "5"})")) {}
};

TEST_F(DrivelessArray, PublishesNoBlocksPerDrive)
{
    reenumerate();
    ASSERT_TRUE(arrayOf(0));
    EXPECT_EQ(attributeText(arrayOf(0), ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "0");
    EXPECT_EQ(attributeText(arrayOf(0), ATTR_NAME_ALIGNMENT_SIZE), "0");
    EXPECT_EQ(attributeText(arrayOf(0), ATTR_NAME_FREE_BLOCKS), "0");
}

// Logical drives that reach past the usable blocks of the drives: the array
// is full, and the used figures never wrap below zero.
class OverfullArray : public LogicalDriveReading
{
protected:
    OverfullArray()
        : LogicalDriveReading(controllerTopology(
              "{}", R"({"number": 0, "raid": "0", "blocks": 4000000, "dataOffset": 4000000000, "drives": )" +
                        bays("enc1", 1, 2) + "}"))
    {
    }
};

TEST_F(OverfullArray, CountsAsFullWithoutWrapping)
{
    reenumerate();
    const shared_ptr<Device> array = arrayOf(0);
    ASSERT_TRUE(array);
    EXPECT_EQ(attributeText(array, ATTR_NAME_FREE_BLOCKS), "0");
    EXPECT_EQ(attributeText(array, ATTR_NAME_FREE_KB), "0");
    EXPECT_EQ(attributeText(array, ATTR_NAME_USED_KB), attributeText(array, ATTR_NAME_TOTAL_KB));
    EXPECT_EQ(attributeText(array, ATTR_NAME_PERCENT_USED), "100.00");
    EXPECT_EQ(attributeText(array, ATTR_NAME_PERCENT_FREE), "0.00");
}

// An array with room left reports the share its logical drives use.
TEST_F(LogicalDriveReading, AnArrayWithRoomReportsTheShareItsLogicalDrivesUse)
{
    reenumerate();
    const shared_ptr<Device> array = arrayOf(0);
    const double used = std::stod(attributeText(array, ATTR_NAME_PERCENT_USED));
    EXPECT_GT(used, 0.0);
    EXPECT_LT(used, 1.0);
    EXPECT_EQ(attributeText(array, ATTR_NAME_ARRAY_LABEL), "A");
    EXPECT_EQ(attributeText(array, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
}

// A controller whose I/O can bypass it and that cannot mix encryption with
// it: an encrypted logical drive on such an array is warned of in the run
// that first reads it encrypted.
class BypassingController : public LogicalDriveReading
{
protected:
    BypassingController()
        : LogicalDriveReading(controllerTopology(
              R"({"featurePages": false, "encryption": {"supported": true, "enabled": true}})",
              R"({"number": 0, "raid": "0", "ioBypass": true, "encryptionFlags": 1, "drives": )" +
                  bays("enc1", 1, 2) + "}"))
    {
        constexpr std::uint32_t IoBypass = 1u << 17;
        DiscoveryTest::addEvenMoreControllerFlags(m_machine.machine(), IoBypass);
    }
};

TEST_F(BypassingController, WarnsOfEncryptionWithBypassInTheFirstRun)
{
    reenumerate();
    ASSERT_EQ(attributeText(controller(), ATTR_NAME_ENCRYPTION_VELTRO_MIXING_SUPPORTED),
              ATTR_VALUE_ENCRYPTION_VELTRO_MIXING_SUPPORTED_FALSE);
    ASSERT_EQ(attributeText(arrayOf(0), ATTR_NAME_ACCELERATION_MODE),
              ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
    EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ENCRYPTION_VELTRO_MIXING_WARNING),
              ATTR_VALUE_ENCRYPTION_VELTRO_MIXING_WARNING_TRUE);
    // Encryption switched off: the warning goes in the same run.
    m_machine.adapter("raid1").controllerState.logicalDrives[0].details.encryptionFlags = 0;
    reenumerate();
    EXPECT_EQ(attributeText(logicalDrive(0), ATTR_NAME_ENCRYPTION_VELTRO_MIXING_WARNING), "<absent>");
}

} // namespace
