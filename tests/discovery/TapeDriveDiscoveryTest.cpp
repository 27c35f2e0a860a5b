// Tape drives of an array controller: one cabled to the controller, one in
// a bay of a dual-domain enclosure (whose second path has failed), found by
// the re-enumeration or by the operation run on the controller or on a
// drive cage that holds the enclosure's device numbers.
#include "EnclosureDiscovery.h"

#include "commands/DriveMap.h"
#include "operations/discover/DiscoverTapeDrive.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SpecialInquiryHandlers.h"
#include "schema/DriveCage.h"
#include "schema/TapeDrive.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;
namespace Sim = Platform::Sim;

// Checks how tape-drive discovery on a simulated RAID controller builds TapeDrive children from a
// JSON machine with two tapes cabled to port 3I and an enclosure tape in bay 3 whose second path
// has failed. The TapeDriveDiscovery fixture finds the controller, locates tapes by device number,
// and runs Operations::DiscoverTapeDrive directly on a controller or on a drive cage built from a
// DriveMap. It also swaps BMIC handlers to edit or refuse replies, and renders the BMIC log as
// read and write lines. Tests re-enumerate, then compare attributes, object identity across
// passes, and the exact commands sent.
constexpr const char* TapeMachine = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}, {"name": "3I", "phys": 4}],
    "enclosures": [{"id": "raid1.enc1", "bays": 4, "ports": ["1E", "2E"], "failedPaths": [1],
                    "drives": [{"bay": 1}, {"bay": 3, "kind": "tapeDrive", "serial": "TAPE-IN-BOX"}]}],
    "devices": [{"id": "raid1.tape", "kind": "tapeDrive", "port": "3I", "serial": "TAPE-DIRECT"},
                {"id": "raid1.tape2", "kind": "tapeDrive", "port": "3I", "phy": 1, "vendor": "OTHERCO",
                 "product": "LT-9", "revision": "B7"}]
  }]
})";

std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    // Missing attributes read as "<absent>", so expected values can test for them like any other
    // text.
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// A drive map of 16 bytes with the given device numbers marked.
class CageMap : public DriveMap
{
public:
    // Sizes the map through describe with 16, allocates it, then sets each given device number.
    explicit CageMap(std::initializer_list<std::uint16_t> numbers)
    {
        describe(0, 16, false, 0);
        allocate();
        for (std::uint16_t n : numbers)
        {
            set(n);
        }
    }
};

class TapeDriveDiscovery : public EnclosureDiscoveryTest
{
protected:
    static std::vector<shared_ptr<Device>> tapesBelow(const shared_ptr<Device>& parent)
    {
        return childrenOfType(parent, ATTR_VALUE_TYPE_TAPE_DRIVE);
    }

    TapeDriveDiscovery() : EnclosureDiscoveryTest(TapeMachine) {}

    shared_ptr<Device> controller() const
    {
        const auto controllers = devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        // Takes the first array controller; the topology defines only raid1.
        return controllers.empty() ? shared_ptr<Device>() : controllers.front();
    }

    // The simulator's device index for a target id, the same device number the discovery records
    // and puts into tape ids.
    std::uint16_t number(const char* id) const { return m_machine.target(id).deviceIndex; }

    shared_ptr<Device> tapeNumbered(const shared_ptr<Device>& parent, std::uint16_t n) const
    {
        for (const shared_ptr<Device>& tape : tapesBelow(parent))
        {
            // The reference dynamic_cast throws std::bad_cast if a child of tape type is not a
            // Schema::TapeDrive.
            if (dynamic_cast<const Schema::TapeDrive&>(*tape).GetDeviceNumber() == n)
            {
                return tape;
            }
        }
        return shared_ptr<Device>();
    }

    static Core::OperationReturn discoverTapes(const shared_ptr<Device>& parent)
    {
        // Runs the discovery on this parent alone, outside any re-enumeration, and hands back its
        // own result.
        return parent->PerformOperation(
            shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive()));
    }

    // A drive cage below the controller that holds the enclosure's devices.
    shared_ptr<Device> cageOfEnclosure()
    {
        // Bus 0, cage 1 on port 1E, with both enclosure bay numbers marked: the bay-1 drive as
        // well as the tape.
        const shared_ptr<Device> cage(
            new Schema::DriveCage(0, 1, "1E", CageMap{number("raid1.enc1.bay1"), number("raid1.enc1.bay3")}));
        controller()->addDevice(cage);
        return cage;
    }

    // Answers the special inquiry as the standard reply edited by the
    // function.
    void editSpecialInquiry(std::function<void(std::vector<std::uint8_t>&, const Sim::Target&)> edit)
    {
        // Replaces the controller's special inquiry handler for the rest of the test; the lambda
        // holds its own copy of edit.
        m_machine.machine().handlers().addBmic(
            Sim::DeviceKind::RaidController, Sim::SpecialInquiry::Opcode,
            [edit](const Sim::BmicCall& call)
            {
                const Sim::Target* device = Sim::SpecialInquiry::addressedDevice(
                    call.cdb.machine, call.cdb.adapter, Sim::Bmic::driveNumber(call.index, call.extension));
                // A number that addresses no simulated device is refused with an invalid-field
                // result instead of being edited.
                if (!device)
                {
                    return Sim::CdbResult::invalidField();
                }
                // The edit works on the normal reply, so only the bytes it touches differ.
                std::vector<std::uint8_t> reply = Sim::SpecialInquiry::reply(call.cdb.machine, *device);
                edit(reply, *device);
                return Sim::CdbResult::good(std::move(reply));
            });
    }

    // The controller commands the machine served since the log was cleared:
    // opcode and the index's box byte (low byte) or device number (high
    // byte).
    std::vector<std::string> controllerCommands() const
    {
        std::vector<std::string> commands;
        for (const Sim::CommandLogEntry& entry : m_machine.machine().log().entries(Sim::RequestKind::Bmic))
        {
            // Commands shorter than 10 bytes, or with byte 0 other than 0x26 (read) or 0x27
            // (write), are left out.
            if (entry.command.size() < 10 || (entry.command[0] != 0x26 && entry.command[0] != 0x27))
            {
                continue;
            }
            char text[32];
            // Prints byte 6 as the opcode, then bytes 2 and 5; a search of the second box shows as
            // "read 65 00/01".
            std::snprintf(text, sizeof(text), "%s %02X %02X/%02X",
                          entry.command[0] == 0x27 ? "write" : "read", entry.command[6], entry.command[2],
                          entry.command[5]);
            commands.push_back(text);
        }
        return commands;
    }
};

TEST_F(TapeDriveDiscovery, TapeCabledToTheControllerIsItsChildWithItsIdentity)
{
    reenumerate();
    const shared_ptr<Device> owner = controller();
    // Precondition for the rest: the first pass found the controller.
    ASSERT_TRUE(owner);
    const std::uint16_t n = number("raid1.tape");
    const shared_ptr<Device> tape = tapeNumbered(owner, n);
    ASSERT_TRUE(tape);
    // The enclosure tape has a device number too, yet it must not also appear directly below the
    // controller.
    EXPECT_FALSE(tapeNumbered(owner, number("raid1.enc1.bay3"))) << "it sits behind an enclosure";
    // Tape ids join the controller id, ",TD:" and the device number.
    EXPECT_EQ(tape->GetUniqueId(), owner->GetUniqueId() + ",TD:" + std::to_string(n));

    const Sim::Target& target = m_machine.target("raid1.tape");
    // Box and bay 0 mark a tape cabled straight to a port; the text fields keep the inquiry's
    // fixed widths of 8, 16 and 4 characters, padded with trailing spaces.
    const std::map<std::string, std::string> expected = {
        {ATTR_NAME_DEVICE_NUMBER, std::to_string(n)},
        {ATTR_NAME_PORT, "3I"},
        {ATTR_NAME_BOX, "0"},
        {ATTR_NAME_BAY, "0"},
        {ATTR_NAME_WWID, Sim::addressToHex(target.wwid)},
        {ATTR_NAME_VENDOR_ID, "SIMSTOR "},
        {ATTR_NAME_PRODUCT_ID, "ST-700          "},
        {ATTR_NAME_REVISION_LEVEL, "A120"},
        {ATTR_NAME_VORNAX_VENDOR_ID, "SIMSTOR "},
        {ATTR_NAME_VORNAX_PRODUCT_ID, "ST-700          "},
        {ATTR_NAME_VORNAX_REVISION_LEVEL, "A120"},
        {ATTR_NAME_SERIAL_NUMBER, "TAPE-DIRECT"},
        {ATTR_NAME_ORVEL_MODE, ATTR_VALUE_ORVEL_MODE_NOT_SUPPORTED},
        {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
        {ATTR_NAME_MULTI_DOMAIN_STATUS, ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
    };
    for (const auto& [name, value] : expected)
    {
        EXPECT_EQ(attribute(tape, name.c_str()), value) << name;
    }
    const shared_ptr<Device> other = tapeNumbered(owner, number("raid1.tape2"));
    ASSERT_TRUE(other);
    // Shorter topology values get the same padding: the 7-character vendor gains one space and
    // "B7" gains two.
    EXPECT_EQ(attribute(other, ATTR_NAME_VENDOR_ID), "OTHERCO ");
    EXPECT_EQ(attribute(other, ATTR_NAME_REVISION_LEVEL), "B7  ");

    // Found again: the same objects under the same ids.
    reenumerate();
    // The second pass must hand back the same shared objects, compared by pointer, and add no
    // duplicates.
    EXPECT_EQ(tapeNumbered(owner, n), tape);
    EXPECT_EQ(tapeNumbered(owner, number("raid1.tape2")), other);
    EXPECT_EQ(tapesBelow(owner).size(), 2u);
}

// The enclosure's tape belongs to the drive cage that holds its number, with
// its box, bay and both paths, the second one failed.
TEST_F(TapeDriveDiscovery, TapeBehindAnEnclosureBelongsToItsDriveCage)
{
    reenumerate();
    // The cage is added by hand after the pass, so its tapes come only from the direct
    // discoverTapes call.
    const shared_ptr<Device> cage = cageOfEnclosure();
    const Core::OperationReturn result = discoverTapes(cage);
    EXPECT_TRUE(result.isSuccess());
    const std::vector<shared_ptr<Device>> tapes = tapesBelow(cage);
    ASSERT_EQ(tapes.size(), 1u) << "the drive in bay 1 is no tape; the other tapes are the controller's";
    const shared_ptr<Device>& tape = tapes.front();
    const std::uint16_t n = number("raid1.enc1.bay3");
    // The id is built from the controller's id even though the cage is the parent.
    EXPECT_EQ(tape->GetUniqueId(), controller()->GetUniqueId() + ",TD:" + std::to_string(n));
    EXPECT_EQ(attribute(tape, ATTR_NAME_PORT), "1E");
    // Box 1 and bay 3 come from the enclosure; port 1E is its first path.
    EXPECT_EQ(attribute(tape, ATTR_NAME_BOX), "1");
    EXPECT_EQ(attribute(tape, ATTR_NAME_BAY), "3");
    EXPECT_EQ(attribute(tape, ATTR_NAME_SERIAL_NUMBER), "TAPE-IN-BOX");
    EXPECT_EQ(attribute(tape, ATTR_NAME_MULTI_DOMAIN_STATUS), ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);

    std::vector<std::string> described;
    // Each path is an attribute map; in list order the 1E path is well and active, and the 2E path
    // is failed and inactive, matching failedPaths [1] in the topology.
    for (const Core::AttributeValue& path : tape->getAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS).asList())
    {
        Core::AttributeMap map = path.any().get<Core::AttributeMap>();
        described.push_back(map[ATTR_NAME_PORT].toString() + " box " + map[ATTR_NAME_BOX].toString() +
                            " bay " + map[ATTR_NAME_BAY].toString() + " " +
                            map[ATTR_NAME_MULTI_DOMAIN_STATUS].toString() + " " +
                            map[ATTR_NAME_IS_PATH_ACTIVE].toString());
    }
    EXPECT_EQ(described,
              (std::vector<std::string>{
                  "1E box 1 bay 3 ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ATTR_VALUE_IS_PATH_ACTIVE_TRUE",
                  "2E box 1 bay 3 ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE "
                  "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}));
}

// With drives counted per bus the cage takes the 16 numbers of its bus and
// cage bytes, whatever its own map says.
TEST_F(TapeDriveDiscovery, DrivesPerBusNumberTheCagesDevices)
{
    reenumerate();
    // Keeps the original identify handler so the wrapper can call it and change one byte of its
    // reply.
    const Sim::BmicHandler identify =
        m_machine.machine().handlers().bmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyController);
    m_machine.machine().handlers().addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyController,
                                           [identify](const Sim::BmicCall& call)
                                           {
                                               Sim::CdbResult result = identify(call);
                                               // at() range-checks this write into the wrapped
                                               // identify reply.
                                               result.data.at(53) = 16; // drives per bus
                                               return result;
                                           });
    // Bus 0, cage 0: numbers 0 to 15, the tapes among them.
    const shared_ptr<Device> cage(new Schema::DriveCage(0, 0, "1E", CageMap{}));
    controller()->addDevice(cage);
    EXPECT_TRUE(discoverTapes(cage).isSuccess());
    // The two direct tapes and the enclosure tape all have numbers 0 to 15, so the empty map still
    // yields all three.
    EXPECT_EQ(tapesBelow(cage).size(), 3u);

    // Bus 16 starts at number 256, beyond the controller's bitmap: no device
    // of its cage is the tapes of numbers 0 to 15.
    const shared_ptr<Device> farCage(new Schema::DriveCage(16, 0, "1E", CageMap{}));
    controller()->addDevice(farCage);
    EXPECT_TRUE(discoverTapes(farCage).isSuccess());
    // Success with no tapes: a cage beyond the bitmap is not an error.
    EXPECT_TRUE(tapesBelow(farCage).empty());
}

// The box search asks for boxes from 0 up until the controller's count of
// enclosures answered; then come the inquiry and the identify of each tape.
// Nothing is written.
TEST_F(TapeDriveDiscovery, ControllerCommandsOfOneRun)
{
    reenumerate();
    // Clearing the log after the pass leaves only this run's commands.
    m_machine.machine().log().clear();
    EXPECT_TRUE(discoverTapes(controller()).isSuccess());
    // Only the device number's low byte is rendered, as the log format prints byte 2.
    const auto low = [](std::uint16_t n)
    {
        char text[8];
        std::snprintf(text, sizeof(text), "%02X", n & 0xFF);
        return std::string(text);
    };
    const std::string tape = low(number("raid1.tape"));
    const std::string tape2 = low(number("raid1.tape2"));
    // One opcode-11 read, then opcode 65 for boxes 00 and 01, then opcode 92 and 15 for each
    // direct tape in turn; the enclosure tape is never addressed from the controller.
    EXPECT_EQ(controllerCommands(),
              (std::vector<std::string>{"read 11 00/00", "read 65 00/00", "read 65 00/01",
                                        "read 92 " + tape + "/00", "read 15 " + tape + "/00",
                                        "read 92 " + tape2 + "/00", "read 15 " + tape2 + "/00"}));
}

// Two whole re-enumerations of the machine send the controller no write.
TEST_F(TapeDriveDiscovery, ReenumerationWritesNothing)
{
    reenumerate();
    reenumerate();
    const std::vector<std::string> commands = controllerCommands();
    // The guard keeps the loop from passing on an empty log.
    ASSERT_FALSE(commands.empty());
    for (const std::string& command : commands)
    {
        // rfind from position 0 is a prefix test: every line must start with "read ".
        EXPECT_EQ(command.rfind("read ", 0), 0u) << command;
    }
}

struct DeviceTypeCase
{
    const char* name;
    std::uint8_t deviceType;
    // Whether raid1.tape must exist below the controller after the pass.
    bool created;
};

void PrintTo(const DeviceTypeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TapeDeviceType : public TapeDriveDiscovery, public ::testing::WithParamInterface<DeviceTypeCase>
{
};

TEST_P(TapeDeviceType, DecidesWhetherTheDeviceIsATapeDrive)
{
    const std::uint8_t type = GetParam().deviceType;
    // Only the device-type byte is overwritten, in the reply for every device the controller is
    // asked about.
    editSpecialInquiry([type](std::vector<std::uint8_t>& reply, const Sim::Target&)
                       { reply[Sim::SpecialInquiry::DeviceType] = type; });
    reenumerate();
    // Per the cases, 0x01, 0x04, 0x07, 0x81 and 0x87 make a tape, while 0x00 and 0x08 do not.
    EXPECT_EQ(static_cast<bool>(tapeNumbered(controller(), number("raid1.tape"))), GetParam().created);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TapeDeviceType,
    ::testing::Values(DeviceTypeCase{"Sequential", 0x01, true}, DeviceTypeCase{"WriteOnce", 0x04, true},
                      DeviceTypeCase{"Optical", 0x07, true}, DeviceTypeCase{"SequentialWithBit7", 0x81, true},
                      DeviceTypeCase{"OpticalWithBit7", 0x87, true}, DeviceTypeCase{"Disk", 0x00, false},
                      DeviceTypeCase{"MediumChanger", 0x08, false}),
    [](const ::testing::TestParamInfo<DeviceTypeCase>& info) { return std::string(info.param.name); });

struct OrvelCase
{
    const char* name;
    const char* vendor; // 8 bytes
    // Three bytes copied into the vendor-specific area of the reply.
    const char* vendorBytes;
    // Byte 0 of the standard inquiry part of the reply.
    std::uint8_t peripheralType;
    // Expected mode and status attribute values.
    const char* mode;
    const char* status;
};

void PrintTo(const OrvelCase& c, std::ostream* out)
{
    *out << c.name;
}

class TapeOrvelMode : public TapeDriveDiscovery, public ::testing::WithParamInterface<OrvelCase>
{
};

TEST_P(TapeOrvelMode, FollowsVendorAndPeripheralType)
{
    const OrvelCase c = GetParam();
    editSpecialInquiry(
        [c](std::vector<std::uint8_t>& reply, const Sim::Target&)
        {
            // The vendor field starts at byte 8 of the standard inquiry; exactly 8 bytes are
            // copied, so the NUL-padded case writes its NULs instead of stopping at the first one.
            std::memcpy(&reply[Sim::SpecialInquiry::StandardInquiry + 8], c.vendor, 8);
            std::memcpy(&reply[Sim::SpecialInquiry::VendorSpecific], c.vendorBytes, 3);
            reply[Sim::SpecialInquiry::StandardInquiry] = c.peripheralType;
        });
    reenumerate();
    const shared_ptr<Device> tape = tapeNumbered(controller(), number("raid1.tape"));
    ASSERT_TRUE(tape);
    EXPECT_EQ(attribute(tape, ATTR_NAME_ORVEL_MODE), c.mode);
    EXPECT_EQ(attribute(tape, ATTR_NAME_STATUS), c.status);
    // No NUL may survive in the vendor id, even when the reply pads with NULs.
    EXPECT_EQ(attribute(tape, ATTR_NAME_VENDOR_ID).find('\0'), std::string::npos);
}

// Per the cases, the first vendor with bytes DR- and type 5 is enabled and gets the mode status,
// while type 1 gives only supported-disabled; the other vendor with type 0x25 is enabled too; NUL
// padding or DX- bytes give not supported.
INSTANTIATE_TEST_SUITE_P(
    Vendors, TapeOrvelMode,
    ::testing::Values(OrvelCase{"ZkOptical", "ZK      ", "DR-", 5, ATTR_VALUE_ORVEL_MODE_SUPPORTED_ENABLED,
                                ATTR_VALUE_STATUS_OK_ORVEL_MODE},
                      OrvelCase{"ZkSequential", "ZK      ", "DR-", 1,
                                ATTR_VALUE_ORVEL_MODE_SUPPORTED_DISABLED, ATTR_VALUE_STATUS_OK},
                      OrvelCase{"VornaxOptical", "VORNAX  ", "DR-", 0x25,
                                ATTR_VALUE_ORVEL_MODE_SUPPORTED_ENABLED, ATTR_VALUE_STATUS_OK_ORVEL_MODE},
                      OrvelCase{"ZkPaddedWithNuls", "ZK\0\0\0\0\0\0", "DR-", 5,
                                ATTR_VALUE_ORVEL_MODE_NOT_SUPPORTED, ATTR_VALUE_STATUS_OK},
                      OrvelCase{"ZkOtherDrive", "ZK      ", "DX-", 5, ATTR_VALUE_ORVEL_MODE_NOT_SUPPORTED,
                                ATTR_VALUE_STATUS_OK}),
    [](const ::testing::TestParamInfo<OrvelCase>& info) { return std::string(info.param.name); });

// A tape whose inquiry fails is passed over; the others are still examined.
TEST_F(TapeDriveDiscovery, FailedInquiryPassesOverThatDeviceOnly)
{
    const std::uint16_t refused = number("raid1.tape");
    const Sim::BmicHandler inquiry =
        m_machine.machine().handlers().bmic(Sim::DeviceKind::RaidController, Sim::SpecialInquiry::Opcode);
    // Wraps the saved handler so that only raid1.tape's device number is refused, and every other
    // inquiry gets the normal reply.
    m_machine.machine().handlers().addBmic(Sim::DeviceKind::RaidController, Sim::SpecialInquiry::Opcode,
                                           [inquiry, refused](const Sim::BmicCall& call)
                                           {
                                               return Sim::Bmic::driveNumber(call.index, call.extension) ==
                                                              refused
                                                          ? Sim::CdbResult::invalidField()
                                                          : inquiry(call);
                                           });
    reenumerate();
    EXPECT_FALSE(tapeNumbered(controller(), refused));
    // The refusal of one device does not end the run for the other tape.
    EXPECT_TRUE(tapeNumbered(controller(), number("raid1.tape2")));
}

// A tape whose Identify Physical Drive fails is not made up from a zero
// reply: the failure is reported, a new one is not created and one found
// before is kept as it was. A failed Identify Controller keeps every tape.
TEST_F(TapeDriveDiscovery, FailedIdentifyKeepsWhatWasFoundAndMakesUpNothing)
{
    Sim::FaultInjector& faults = m_machine.machine().faults();
    // Identify physical drive is refused from the very first pass, so no tape was ever found.
    faults.add(Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyPhysicalDrive, 0x05, 0x24, 0x00, -1));
    reenumerate();
    ASSERT_TRUE(controller());
    EXPECT_TRUE(tapesBelow(controller()).empty());
    const Core::OperationReturn failed = discoverTapes(controller());
    // Run directly, the discovery reports the failure with the sense key attached.
    EXPECT_FALSE(failed.isSuccess());
    EXPECT_TRUE(failed.hasAttribute(ATTR_NAME_SCSI_SENSE_KEY));

    faults.clear();
    reenumerate();
    const shared_ptr<Device> tape = tapeNumbered(controller(), number("raid1.tape"));
    ASSERT_TRUE(tape);
    // Kept to check that a later failed identify leaves this value untouched.
    const std::string port = attribute(tape, ATTR_NAME_PORT);

    faults.add(Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyPhysicalDrive, 0x05, 0x24, 0x00, -1));
    reenumerate();
    EXPECT_EQ(tapeNumbered(controller(), number("raid1.tape")), tape);
    EXPECT_EQ(attribute(tape, ATTR_NAME_PORT), port);
    // The WWID is still the simulated target's, not a value taken from an empty reply.
    EXPECT_EQ(attribute(tape, ATTR_NAME_WWID), Sim::addressToHex(m_machine.target("raid1.tape").wwid));

    faults.clear();
    faults.add(Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyController, 0x05, 0x24, 0x00, -1));
    // The discoveries of the controller's own subtree: the root would give up
    // a controller that cannot identify itself, and its information reading
    // would hold its discoveries back.
    struct DiscoveriesOnly : Device::ReenumeratePredicate
    {
        // Declining every read leaves only the discoveries of the subtree to run.
        bool runRead(shared_ptr<Device>, const std::string&) const override { return false; }
    };
    const shared_ptr<Device> owner = controller();
    // Starts at the controller instead of the root, which would give up on a controller that
    // cannot identify itself.
    owner->Reenumerate(DiscoveriesOnly());
    EXPECT_EQ(tapeNumbered(owner, number("raid1.tape")), tape);
    // Both direct tapes are kept even though the identify controller read fails.
    EXPECT_EQ(tapesBelow(owner).size(), 2u);
    // Run directly, the discovery reports the failure while the objects stay.
    EXPECT_FALSE(discoverTapes(controller()).isSuccess());
}

} // namespace
