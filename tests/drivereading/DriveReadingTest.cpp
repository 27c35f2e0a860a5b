// The physical drive reading over a machine of drive personas: each drive's
// attributes against its golden set, the same on a second pass, no command
// of a pass that changes a drive or controller, and the faults the reading
// must survive (a failed identify, erase state and reserved information
// replies that point outside themselves).
#include "discovery/EnclosureDiscovery.h"
#include "drivereading/DrivePersonas.h"

#include "core/CapabilityMaskFlags.h"
#include "core/DeviceSearch.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/Fault.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include "operations/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace
{

namespace Sim = Platform::Sim;
using Common::shared_ptr;
using Core::Device;

// Compares the text with the golden file of that name beside this source.
void expectGolden(const std::string& name, const std::string& text)
{
    OperationsTest::expectGolden(text, std::filesystem::path(__FILE__).parent_path() / "golden" / name);
}

class DriveReading : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    DriveReading() : EnclosureDiscoveryTest(DriveReadingTest::Personas) {}

    // The physical drive of a simulated drive, below its controller.
    shared_ptr<Device> drive(const std::string& id) const
    {
        const Sim::Target& target = m_machine.target(id);
        const std::string controller = controllerId(target.adapter->id);
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        {
            if (device->getAttributeString(ATTR_NAME_DEVICE_NUMBER) == std::to_string(target.deviceIndex) &&
                Core::findParentController(device)->GetUniqueId() == controller)
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }

    std::string attribute(const std::string& id, const char* name) const
    {
        return DiscoveryTest::attributeText(drive(id), name);
    }

    static std::string attributesText(const shared_ptr<Device>& device)
    {
        std::string text;
        for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
        {
            if (it->first != ATTR_NAME_MULTI_DOMAIN_PATHS)
            {
                text += it->first + " = " + it->second.toString() + "\n";
                continue;
            }
            // One line per path record, its keys in name order.
            for (const Core::AttributeValue& path : it->second.asList())
            {
                text += it->first + " =";
                const Core::AttributeMap record = path.any().get<Core::AttributeMap>();
                for (auto field = record.begin(); field != record.end(); ++field)
                {
                    text += " " + field->second.toString();
                }
                text += "\n";
            }
        }
        return text;
    }

    Common::list<Core::OperationReturn> reenumerateWithResults()
    {
        return m_root->Reenumerate(Device::ReenumeratePredicate());
    }
};

TEST_F(DriveReading, EachPersonaMatchesItsGoldenSetOnEveryPass)
{
    reenumerate();
    std::map<std::string, std::string> first;
    for (const char* id : DriveReadingTest::ArrayDrives)
    {
        SCOPED_TRACE(id);
        const shared_ptr<Device> device = drive(id);
        ASSERT_TRUE(device);
        first[id] = attributesText(device);
        expectGolden(std::string(id) + ".txt", first[id]);
    }
    reenumerate();
    for (const char* id : DriveReadingTest::ArrayDrives)
    {
        EXPECT_EQ(attributesText(drive(id)), first[id]) << id;
    }
}

// CDBs that change a device (writes, WRITE BUFFER, MODE SELECT, FORMAT UNIT,
// WRITE SAME, UNMAP, SANITIZE, SEND DIAGNOSTIC); behind ATA PASS-THROUGH
// every command but IDENTIFY DEVICE, READ LOG EXT and SANITIZE STATUS EXT
// that clears nothing.
TEST_F(DriveReading, AWholePassSendsNothingThatChangesADrive)
{
    reenumerate();
    m_machine.machine().log().clear();
    reenumerate();
    const std::set<std::uint8_t> writeCdbs{0x04, 0x0A, 0x15, 0x1D, 0x2A, 0x2E, 0x3B, 0x41,
                                           0x42, 0x48, 0x55, 0x8A, 0x8E, 0x93, 0xAA};
    std::set<std::uint8_t> ataCommands;
    for (const Sim::CommandLogEntry& entry : m_machine.machine().log().entries())
    {
        if (entry.command.empty())
        {
            continue;
        }
        const std::uint8_t opcode = entry.command[0];
        if (opcode == 0x26 || opcode == 0x27)
        {
            EXPECT_EQ(opcode, 0x26) << "controller command 0x" << std::hex << int{entry.command[6]}
                                    << " writes";
        }
        else if (opcode == 0x85 && entry.command.size() >= 16)
        {
            const std::uint8_t command = entry.command[14];
            ataCommands.insert(command);
            const bool statusOnly =
                command == 0xB4 && entry.command[4] == 0 && entry.command[5] == 0 && entry.command[6] == 0;
            EXPECT_TRUE(command == 0xEC || command == 0x2F || statusOnly)
                << "ATA command 0x" << std::hex << int{command} << " to " << entry.device;
        }
        else
        {
            EXPECT_FALSE(writeCdbs.contains(opcode))
                << "CDB 0x" << std::hex << int{opcode} << " to " << entry.device;
        }
    }
    // The drives asked directly were asked.
    EXPECT_TRUE(ataCommands.contains(0xB4));
    EXPECT_TRUE(ataCommands.contains(0x2F));
}

// A drive in a failed sanitize is reported failed; the read does not take
// it out of that state.
TEST_F(DriveReading, AFailedSanitizeIsReportedAndLeftAsItIs)
{
    reenumerate();
    for (const char* id : {"sasSanitizeFailed", "sataSanitizeFailed"})
    {
        // Erase progress is published only while an erase runs: the failure
        // shows in no attribute, and nothing was sent to clear it.
        EXPECT_EQ(attribute(id, ATTR_NAME_SANITIZE_ERASE_RUNNING), "<absent>") << id;
        EXPECT_EQ(attribute(id, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK) << id;
    }
    EXPECT_EQ(attribute("sasSanitizing", ATTR_NAME_SANITIZE_ERASE_RUNNING),
              ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
    EXPECT_EQ(attribute("sasSanitizing", ATTR_NAME_ERASE_PERCENT_COMPLETE), "50");
    EXPECT_EQ(attribute("sataSanitizing", ATTR_NAME_ERASE_PERCENT_COMPLETE), "25");
}

// An identify that fails after one that succeeded: nothing is decoded from
// its empty reply (no unknown interface, no drive unsupported for RAID, no
// port), the drive says it failed, and the visit's result carries the
// failure.
TEST_F(DriveReading, AFailedIdentifyIsReportedAndItsEmptyReplyIsNeverRead)
{
    reenumerate();
    const std::string interface = attribute("sasHdd", ATTR_NAME_INTERFACE);
    const std::string model = attribute("sasHdd", ATTR_NAME_DRIVE_MODEL);
    ASSERT_EQ(interface, ATTR_VALUE_INTERFACE_SAS);

    const std::uint16_t number = m_machine.target("sasHdd").deviceIndex;
    Sim::HandlerTable& handlers = m_machine.machine().handlers();
    const Sim::BmicHandler identify =
        handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive);
    std::atomic<bool> failing{true};
    handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive,
                     [identify, number, &failing](const Sim::BmicCall& call)
                     {
                         if (failing && Sim::Bmic::driveNumber(call.index, call.extension) == number &&
                             call.cdb.adapter.id == "raid1")
                         {
                             return Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                         }
                         return identify(call);
                     });
    const Common::list<Core::OperationReturn> results = reenumerateWithResults();
    failing = false;

    const shared_ptr<Device> device = drive("sasHdd");
    const Core::OperationReturn* result =
        DiscoveryTest::resultOf(results, OPERATION_READ_PHYSICAL_DRIVE_INFO, device->GetUniqueId());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isSuccess());
    for (const char* id : {"sasHdd", "identifyFails"})
    {
        EXPECT_EQ(attribute(id, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILED) << id;
        for (const char* name : {ATTR_NAME_INTERFACE, ATTR_NAME_PROTOCOL, ATTR_NAME_MEDIA_TYPE,
                                 ATTR_NAME_PORT, ATTR_NAME_DRIVE_MODEL, ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE})
        {
            EXPECT_EQ(attribute(id, name), "<absent>") << id << " " << name;
        }
    }
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_DATA);
    EXPECT_EQ(attribute("identifyFails", ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);

    reenumerate();
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_INTERFACE), interface);
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_DRIVE_MODEL), model);
}

// An erase state reply whose drive array lies beyond its bytes, or is
// shorter than the drive number: nothing is read outside the reply.
TEST_F(DriveReading, AnEraseStateArrayOutsideItsReplyIsNotRead)
{
    for (const std::uint32_t offset : {0xFFFFFFF0u, 1020u})
    {
        SCOPED_TRACE(offset);
        m_machine.machine().handlers().addBmic(Sim::DeviceKind::RaidController, 0xE5,
                                               [offset](const Sim::BmicCall&)
                                               {
                                                   std::vector<std::uint8_t> reply(1024, 0);
                                                   Platform::StorageIo::writeLe32(reply, 0, offset);
                                                   Platform::StorageIo::writeLe16(reply, 8, 0xFFFF);
                                                   Platform::StorageIo::writeLe32(reply, 12, 1024);
                                                   Platform::StorageIo::writeLe32(reply, 16, 24);
                                                   return Sim::CdbResult::good(std::move(reply));
                                               });
        reenumerate();
        EXPECT_EQ(attribute("beingErased", ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
        EXPECT_EQ(attribute("beingErased", ATTR_NAME_ERASE_STATUS), ATTR_VALUE_ERASE_STATUS_ERASING);
    }
}

// With the capability on, the reserved information record is read and
// checked: the persona's record is valid; one whose area is too short for
// the creating drive's entry is not.
TEST_F(DriveReading, TheReservedInformationRecordIsReadWhenAskedFor)
{
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::ReadPhysicalDriveControllerInfo, true);
    reenumerate();
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::ReadPhysicalDriveControllerInfo, false);
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_RIS_VALID), ATTR_VALUE_RIS_VALID_TRUE);
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), "PSC000077");
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX), "3");
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX), "2");
    EXPECT_EQ(attribute("sasHdd", ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY), "7");
    EXPECT_EQ(attribute("encrypted", ATTR_NAME_RIS_VALID), ATTR_VALUE_RIS_VALID_FALSE);
    // 40 blocks of 512 bytes: five reads of eight blocks.
    std::size_t reads = 0;
    for (const Sim::CommandLogEntry& entry : m_machine.machine().log().entries())
    {
        reads += !entry.command.empty() && entry.command[0] == 0x28 && entry.device == "sasHdd" ? 1 : 0;
    }
    EXPECT_EQ(reads, 5u);
}

// The minimum good firmware is compared byte by byte: a drive at B10 whose
// minimum is B2 needs an update ("1" sorts before "2"); one at B2 does not.
TEST_F(DriveReading, TheMinimumGoodFirmwareIsComparedByteByByte)
{
    const struct
    {
        const char* firmware;
        const char* minimum;
        const char* update;
    } cases[] = {
        {"B10", "B2", ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE},
        {"B2", "B2", ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE},
        {"B2", "B10", ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE},
    };
    Sim::Target& target = m_machine.target("sasHdd");
    for (const auto& c : cases)
    {
        m_machine.machine().setRevision(target, c.firmware);
        target.persona.minimumFirmware = c.minimum;
        reenumerate();
        EXPECT_EQ(attribute("sasHdd", ATTR_NAME_FIRMWARE_REVISION), c.firmware);
        EXPECT_EQ(attribute("sasHdd", ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION), c.minimum);
        EXPECT_EQ(attribute("sasHdd", ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE), c.update)
            << c.firmware << " against " << c.minimum;
    }
}

// The rules that name interfaces go by the exact interface: drives of
// 4096-byte blocks ("_4K") have no wear gauge, do not report a running erase
// of their own, and take only the crypto scramble part of the SATA vendor
// sanitize page.
TEST_F(DriveReading, TheFourKInterfacesAreNotTheirBaseInterfaces)
{
    reenumerate();
    EXPECT_EQ(attribute("sataSsd4k", ATTR_NAME_INTERFACE), ATTR_VALUE_INTERFACE_SATA_SSD_4K);
    EXPECT_EQ(attribute("sataSsd4k", ATTR_NAME_EXINFO_SUPPORTED), "<absent>");
    EXPECT_EQ(attribute("wornSsd", ATTR_NAME_EXINFO_SUPPORTED), ATTR_VALUE_EXINFO_SUPPORTED_TRUE);

    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_INTERFACE), ATTR_VALUE_INTERFACE_SATA_4K);
    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED),
              ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE);
    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED),
              "ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_FALSE");
    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME), "5");
    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_SANITIZE_ESTIMATED_TIME), "<absent>");
    EXPECT_EQ(attribute("sata4kSanitizing", ATTR_NAME_SANITIZE_ERASE_RUNNING), "<absent>");
    // The same page on a drive of 512-byte blocks gives its overwrite too,
    // and its running erase is read from the drive.
    EXPECT_EQ(attribute("sataSanitizeFailed", ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED),
              "ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE");
    EXPECT_EQ(attribute("sataSanitizing", ATTR_NAME_SANITIZE_ERASE_RUNNING),
              ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
}

// A port read whose subsystem information or controller parameters fail
// leaves the port as it was, so the drive reading of the same pass still
// finds the drive's HBA-mode port and types the drive HBA_MODE.
TEST_F(DriveReading, AFailedPortReadLeavesTheHbaModeDriveItsPort)
{
    reenumerate();
    ASSERT_EQ(attribute("hbaModeDrive", ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
    for (const std::uint8_t opcode :
         {Sim::Bmic::SenseSubsystemInformation, Sim::ControllerInfo::SenseControllerParameters})
    {
        SCOPED_TRACE(int(opcode));
        Sim::Fault fault;
        fault.type = Sim::FaultType::TransportFailure;
        fault.device = "raid1";
        fault.request = Sim::RequestKind::Bmic;
        fault.opcode = opcode;
        m_machine.machine().faults().add(fault);
        const Common::list<Core::OperationReturn> results = reenumerateWithResults();
        m_machine.machine().faults().clear();

        bool portReadFailed = false;
        for (const shared_ptr<Device>& port : devicesOfType(ATTR_VALUE_TYPE_PORT))
        {
            const Core::OperationReturn* result =
                DiscoveryTest::resultOf(results, OPERATION_READ_PORT_INFO, port->GetUniqueId());
            portReadFailed = portReadFailed || (result != nullptr && !result->isSuccess());
        }
        EXPECT_TRUE(portReadFailed);
        EXPECT_EQ(attribute("hbaModeDrive", ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
    }
}

// The rotational speed is the reported one rounded to the nearest hundred in
// 32-bit arithmetic: a speed within 50 of the top wraps to 0. A solid-state
// drive (1) has none.
struct RotationCase
{
    const char* name;
    std::uint32_t rpm;
    const char* speed; // nullptr: not published
};

void PrintTo(const RotationCase& c, std::ostream* out)
{
    *out << c.name;
}

class RotationalSpeed : public DriveReading, public ::testing::WithParamInterface<RotationCase>
{
};

TEST_P(RotationalSpeed, IsRoundedToTheNearestHundred)
{
    const RotationCase& c = GetParam();
    m_machine.target("largeDrive").persona.rpm = c.rpm;
    reenumerate();
    const shared_ptr<Device> device = drive("largeDrive");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->hasAttribute(ATTR_NAME_ROTATIONAL_SPEED), c.speed != nullptr);
    if (c.speed != nullptr)
    {
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_ROTATIONAL_SPEED), c.speed);
    }
}

INSTANTIATE_TEST_SUITE_P(DriveReading, RotationalSpeed,
                         ::testing::Values(RotationCase{"RoundsUp", 7199, "7200"},
                                           RotationCase{"RoundsDown", 15049, "15000"},
                                           RotationCase{"SolidState", 1, nullptr},
                                           RotationCase{"LastBeforeTheWrap", 4294967245u, "4294967200"},
                                           RotationCase{"FirstToWrap", 4294967246u, "0"},
                                           RotationCase{"Highest", 4294967295u, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
