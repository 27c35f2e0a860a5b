/*
 * Drives controller commands against a simulated machine that holds one RAID controller, and
 * checks from the command log how each command sizes its reply. A test registers a handler per
 * opcode with declare() or addBmic(), builds a fresh ConcreteBMICDevice with controller(), runs a
 * command, and reads the CDB fields back through sent() and sentLengths(). The device keeps one
 * reply length per opcode, read through remembered(). The tests check when that length is probed,
 * grown, shared between commands or refused. clearLog() between steps keeps each expectation to
 * the commands of that step.
 */
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandClasses.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/LogicalDriveCommand.h"
#include "platform/SystemError.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Target.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Interface::SysMod::ConcreteBMICDevice;
using Interface::SysMod::Command::BMICRequest;
using Platform::Sim::BmicCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
using Platform::Sim::RequestKind;
using Bytes = std::vector<std::uint8_t>;

// One adapter with id raid1; sent() filters the log by that id and controller() builds its path on
// it.
constexpr const char* Topology = R"json({"adapters": [{"id": "raid1", "kind": "raidController"}]})json";

// The last byte of every structure a test controller sends back, so that a
// reply cut short shows.
constexpr std::uint8_t EndMark = 0xE7;

// What the controller saw of one controller command.
struct Sent
{
    // Decoded from the logged CDB: byte 0, byte 1, bytes 2–5 big-endian, byte 6, bytes 7–8
    // big-endian and byte 9, in field order, plus the data the command wrote out.
    std::uint8_t cdb0;
    std::uint8_t unit;
    std::uint32_t index;
    std::uint8_t opcode;
    std::uint16_t length;
    std::uint8_t extension;
    Bytes dataOut;
};

class ControllerCommands : public ::testing::Test
{
protected:
    // A controller whose reply to the opcode is a structure of `total` bytes
    // that declares its total length at `lengthAt` (when given; `declared`
    // in place of the true length when given); it sends as much of it as the
    // command has room for.
    void declare(std::uint8_t opcode, std::uint32_t total, std::size_t lengthAt = SIZE_MAX,
                 std::optional<std::uint32_t> declared = std::nullopt)
    {
        // value_or replaces only an absent value, so an explicit 0 is written as 0 into the
        // structure instead of falling back to total.
        const std::uint32_t value = declared.value_or(total);
        m_sim.machine().handlers().addBmic(
            DeviceKind::RaidController, opcode,
            [total, lengthAt, value](const BmicCall& call)
            {
                Bytes structure(total, 0x5A);
                // The length goes in only when an offset was given and all four bytes fit inside
                // the structure; otherwise the reply declares nothing.
                if (lengthAt != SIZE_MAX && lengthAt + 4 <= total)
                {
                    for (std::size_t i = 0; i < 4; ++i)
                    {
                        // Little-endian: 1300 = 0x514 is stored as 0x14, 0x05, 0x00, 0x00.
                        structure[lengthAt + i] = static_cast<std::uint8_t>(value >> (8 * i));
                    }
                }
                // The mark is placed before truncation, so a reply cut to the command's capacity
                // loses it. For example, a 1300-byte structure read with 1024 bytes of room
                // arrives without the mark.
                structure.back() = EndMark;
                structure.resize(std::min<std::size_t>(structure.size(), call.cdb.dataInCapacity));
                return CdbResult::good(structure);
            });
    }

    // Every controller command of the test so far.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> result;
        for (const auto& entry : m_sim.machine().log().entries(RequestKind::Bmic, "raid1"))
        {
            const Bytes& c = entry.command;
            // The shifts rebuild the big-endian index (bytes 2–5) and length (bytes 7–8) from the
            // raw CDB.
            result.push_back({c[0], c[1],
                              static_cast<std::uint32_t>(c[2] << 24 | c[3] << 16 | c[4] << 8 | c[5]), c[6],
                              static_cast<std::uint16_t>(c[7] << 8 | c[8]), c[9], entry.dataOut});
        }
        return result;
    }

    std::vector<std::uint16_t> sentLengths() const
    {
        std::vector<std::uint16_t> lengths;
        for (const auto& s : sent())
        {
            lengths.push_back(s.length);
        }
        return lengths;
    }

    void clearLog() { m_sim.machine().log().clear(); }

    // Asks the device for the length it keeps under this opcode alone; nothing else in the request
    // is set, so the kept length is per opcode, not per command or drive.
    std::uint32_t remembered(ConcreteBMICDevice& device, std::uint8_t opcode)
    {
        BMICRequest request;
        request.m_opcode = opcode;
        return device.replyLength(request);
    }

    // Each call builds a new device, so no reply length settled by an earlier device carries over.
    // The defaults 32 and 128 sit exactly at the limits tested for logical-drive status.
    ConcreteBMICDevice controller(std::uint16_t maxLogical = 32, std::uint16_t maxPhysical = 128) const
    {
        return ConcreteBMICDevice(m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"),
                                  maxLogical, maxPhysical);
    }

    SysModTest::SimulatedMachine m_sim{Topology};
};

TEST_F(ControllerCommands, IdentifyControllerIsSentOnceWhenTheDeclaredLengthFits)
{
    struct Case
    {
        std::uint32_t declared;
        std::uint32_t remembered;
    };
    // Declared 0 keeps 1024; 800 is remembered though the read used 1024; 1024 matches the
    // default.
    for (const Case c : {Case{0, 1024}, Case{800, 800}, Case{1024, 1024}})
    {
        clearLog();
        auto device = controller();
        // A declared length of 0 keeps the default.
        declare(0x11, c.declared == 0 ? 1024 : c.declared, 196, c.declared);

        SenseControllerCommand<IdentifyControllerTrait> identify;
        ASSERT_TRUE(identify.execute(device)) << c.declared;
        EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{1024})) << c.declared;
        EXPECT_EQ(remembered(device, 0x11), c.remembered) << c.declared;
        // The reply buffer stays at the 1024 sent even when a shorter length is declared and
        // remembered.
        EXPECT_EQ(identify.reply().byteSize(), 1024u);
        // The mark at declared − 1, for example byte 799, shows the whole structure arrived in the
        // one read.
        EXPECT_EQ(identify.reply().bytes()[(c.declared == 0 ? 1024 : c.declared) - 1], EndMark);
    }
}

TEST_F(ControllerCommands, IdentifyControllerIsSentAgainWhenTheDeclaredLengthDoesNotFit)
{
    auto device = controller();
    // 1300 exceeds the 1024 default, so the first read is cut and its declared length forces a
    // second one.
    declare(0x11, 1300, 196);

    SenseControllerCommand<IdentifyControllerTrait> first;
    ASSERT_TRUE(first.execute(device));
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{1024, 1300}));
    ASSERT_EQ(first.reply().byteSize(), 1300u);
    EXPECT_EQ(first.reply().bytes()[1299], EndMark);
    // The declared length is read from offset 196, where the layout test places
    // dwTotalStructureLength.
    EXPECT_EQ(first.reply()->dwTotalStructureLength.value(), 1300u);
    EXPECT_EQ(remembered(device, 0x11), 1300u);

    // The length is settled: the next read goes out once, at its full size.
    clearLog();
    SenseControllerCommand<IdentifyControllerTrait> second;
    ASSERT_TRUE(second.execute(device));
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{1300}));
    EXPECT_EQ(second.reply().bytes()[1299], EndMark);
}

TEST_F(ControllerCommands, AFailedProbeKeepsTheDefaultLengthAndIsTheAnswer)
{
    auto device = controller();
    // Every identify read fails with a check condition, so the first read is never followed by a
    // second.
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x11,
                                       [](const BmicCall&)
                                       { return CdbResult::checkCondition(0x05, 0x20, 0); });

    SenseControllerCommand<IdentifyControllerTrait> identify;
    EXPECT_FALSE(identify.execute(device));
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{1024}));
    EXPECT_EQ(remembered(device, 0x11), 1024u);
    // SCSI status 2 is CHECK CONDITION; the sense key given to the handler comes back unchanged.
    EXPECT_EQ(identify.scsiStatus(), 2);
    EXPECT_EQ(identify.senseKey(), 5);
}

TEST_F(ControllerCommands, AShorterRememberedLengthDoesNotCutALongerDeclaredReply)
{
    auto device = controller();
    // The cache structures of opcode 0xC1 declare 600 at offset 16, more than the 512 the first
    // command reads.
    declare(0xC1, 600, 16);

    // A logical-unit cache page settles 512 for the opcode, no probe.
    SenseControllerCacheConfigSettings settings(0);
    ASSERT_TRUE(settings.execute(device));
    // The settings command is not re-sent, even though its cut reply declares 600.
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{512}));
    EXPECT_EQ(remembered(device, 0xC1), 512u);

    // The cache status declares more than that: it is read again in full,
    // and the opcode's length grows with it.
    clearLog();
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> status;
    ASSERT_TRUE(status.execute(device));
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{512, 600}));
    ASSERT_EQ(status.reply().byteSize(), 600u);
    EXPECT_EQ(status.reply().bytes()[599], EndMark);
    EXPECT_EQ(remembered(device, 0xC1), 600u);

    clearLog();
    SenseControllerCacheRamInfo ramInfo;
    ASSERT_TRUE(ramInfo.execute(device));
    // Another command on opcode 0xC1 now starts at the grown 600 and needs no second read.
    EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{600}));
}

TEST_F(ControllerCommands, ALengthBeyondWhatACommandCarriesFailsTheCommand)
{
    struct Case
    {
        const char* what;
        std::uint32_t rememberedBefore; // 0: not settled yet
        std::vector<std::uint16_t> sent;
    };
    const Case cases[] = {
        {"declared by the probe", 0, {2048}},
        {"declared to a settled read", 2048, {2048}},
        // Remembered from elsewhere: refused before anything is sent.
        {"remembered above 64 KiB", 0x10000, {}},
    };
    for (const Case& c : cases)
    {
        clearLog();
        auto device = controller();
        if (c.rememberedBefore != 0)
        {
            BMICRequest request;
            request.m_opcode = 0x66;
            // Plants a length as if another command had already settled it for opcode 0x66.
            device.setReplyLength(request, c.rememberedBefore);
        }
        declare(0x66, 2048, 704);
        m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x66,
                                           [](const BmicCall& call)
                                           {
                                               Bytes reply(call.cdb.dataInCapacity, 0);
                                               // Byte 706 = 0x01 makes the little-endian length at
                                               // 704 equal to 0x00010000 = 65536. That is one past
                                               // 0xFFFF, the most the two CDB length bytes can
                                               // hold.
                                               reply[704 + 2] = 0x01; // 0x10000 bytes
                                               return CdbResult::good(reply);
                                           });

        SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
        EXPECT_FALSE(subsystem.execute(device)) << c.what;
        // The refusal comes from the buffer check, InsufficientBuffer, not from a SCSI status, and
        // the command counts as not completed.
        EXPECT_FALSE(subsystem.completed()) << c.what;
        EXPECT_EQ(subsystem.lowLevelStatus(), Platform::SystemError::InsufficientBuffer) << c.what;
        EXPECT_EQ(sentLengths(), c.sent) << c.what;
        EXPECT_LE(subsystem.reply().byteSize(), 2048u) << c.what << ": the buffer never grows past the limit";
        // A refused length is never remembered: the opcode keeps 2048 after a probe, or whatever
        // was planted before.
        EXPECT_EQ(remembered(device, 0x66), c.rememberedBefore == 0 ? 2048u : c.rememberedBefore) << c.what;
    }
}

TEST_F(ControllerCommands, LogicalDriveStatusIsProbedOnlyAbove32LogicalOr128PhysicalDrives)
{
    struct Case
    {
        std::uint16_t maxLogical;
        std::uint16_t maxPhysical;
        std::uint32_t declared;
        std::vector<std::uint16_t> lengths;
    };
    // Above either limit, the first 3584-byte read is only a probe and is always followed by a
    // real read. That holds even when the declared 3584 already fits. At or below the limits, a
    // second read happens only when more is declared.
    const Case cases[] = {
        {32, 128, 3584, {3584}},
        {32, 128, 4000, {3584, 4000}}, // never probed, but the declared rest
                                       // is read
        {33, 128, 3584, {3584, 3584}},
        {32, 129, 3584, {3584, 3584}},
        {33, 129, 4000, {3584, 4000}},
    };
    for (const auto& c : cases)
    {
        clearLog();
        auto device = controller(c.maxLogical, c.maxPhysical);
        declare(0x12, c.declared, 1020);

        // Drive 0x0102 splits into 0x02 in the unit byte and 0x01 in the extension byte.
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(0x0102);
        ASSERT_TRUE(status.execute(device)) << c.maxLogical << "/" << c.maxPhysical;
        EXPECT_EQ(sentLengths(), c.lengths) << c.maxLogical << "/" << c.maxPhysical;
        EXPECT_EQ(status.reply().bytes()[c.declared - 1], EndMark);
        EXPECT_EQ(remembered(device, 0x12), c.declared);
        for (const auto& s : sent())
        {
            // The drive number over the unit and extension bytes; index 0.
            EXPECT_EQ(s.unit, 0x02);
            EXPECT_EQ(s.extension, 0x01);
            EXPECT_EQ(s.index, 0u);
        }

        // Settled: the next read of the opcode goes out once.
        clearLog();
        // Another drive number reuses the opcode's settled length, since lengths are kept per
        // opcode, not per drive.
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> again(0);
        ASSERT_TRUE(again.execute(device));
        EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.declared)}));
    }
}

TEST_F(ControllerCommands, CommandsThatShareAnOpcodeShareItsLengthButNeverShrinkTheirBuffer)
{
    // One 17-byte structure with no declared length; the handler lives in m_sim, so it serves both
    // blocks, while each block gets a fresh device.
    declare(0xEE, 17);
    {
        auto device = controller();
        GetPowerMode power(1);
        ASSERT_TRUE(power.execute(device));
        GetDefaultPowerMode defaultPower(3);
        ASSERT_TRUE(defaultPower.execute(device));
        // The power mode read settles 17, and the default power mode command, run second, adopts
        // it.
        EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{17, 17}));
        EXPECT_EQ(defaultPower.reply().byteSize(), 17u);
        EXPECT_EQ(remembered(device, 0xEE), 17u);
    }
    clearLog();
    {
        auto device = controller();
        GetDefaultPowerMode defaultPower(3);
        ASSERT_TRUE(defaultPower.execute(device));
        GetPowerMode power(1);
        ASSERT_TRUE(power.execute(device));
        // In reverse order the default power mode command settles 1. The power mode command still
        // reads its own 17 and does not lower its buffer, and the remembered length stays 1.
        EXPECT_EQ(sentLengths(), (std::vector<std::uint16_t>{1, 17}));
        EXPECT_EQ(power.reply().byteSize(), 17u);
        EXPECT_EQ(remembered(device, 0xEE), 1u);
    }
}

TEST_F(ControllerCommands, EachFormFillsItsControllerCommand)
{
    // Each opcode answers 16 bytes with no declared length, so every form is sent exactly once.
    // The expected lengths are then the forms' own allocation lengths, for example 3072, not the
    // 16 bytes returned.
    for (const std::uint8_t opcode : {0x15, 0x1E, 0x80, 0x61, 0xA0, 0xC1, 0x78, 0xD4, 0x98, 0x16})
    {
        declare(opcode, 16);
    }
    auto device = controller();

    struct Case
    {
        const char* what;
        std::function<bool()> execute;
        Sent expected;
    };
    // dwElapsed must land at bytes 4–7 of the 512 written bytes, as the final check shows.
    auto maintenance = Common::copy_ptr<MAINTENANCE_OPERATION>::element(512);
    maintenance->dwElapsed = 0x01020304;
    auto initiate = Common::copy_ptr<OFA_INITIATE_DATA>::element(16);
    // Reads go out with CDB byte 0 = 0x26, writes with 0x27. Argument bytes are packed into the
    // index: 0x0105 gives index 0x05000000 with extension 0x01, and 0x0205, 0xAA, 0xBB give
    // 0x05AABB00 with extension 0x02.
    const Case cases[] = {
        {"physical drive",
         [&] { return SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1>(0x0105).execute(device); },
         {0x26, 0, 0x05000000, 0x15, 3072, 0x01, {}}},
        {"encryption report",
         [&]
         {
             return SenseEncryptionClass<SenseControllerCommand<SenseEncryptionIKEKStatusTrait>,
                                         SenseEncryptionIKEKStatusTrait, 7>()
                 .execute(device);
         },
         {0x26, 0, 7, 0x1E, 512, 0, {}}},
        {"I2C", [&] { return SenseI2CInfo().execute(device); }, {0x26, 0, 0x10000, 0x80, 256, 0, {}}},
        {"feature pages",
         [&] { return GetSenseFeaturePages().execute(device); },
         {0x26, 0, 0xFFFF0000, 0x61, 512, 0, {}}},
        {"MNP statistics",
         [&] { return SenseMNPStatistics(0x0205, 0xAA, 0xBB).execute(device); },
         {0x26, 0, 0x05AABB00, 0xA0, 512, 0x02, {}}},
        {"cache RAM",
         [&] { return SenseControllerCacheRamInfo().execute(device); },
         {0x26, 1, 0x30000, 0xC1, 512, 0, {}}},
        {"cache statistics",
         [&] { return SenseControllerCacheConfigStatistics(9).execute(device); },
         {0x26, 1, 0x10009, 0xC1, 512, 0, {}}},
        {"sensors",
         [&] { return SenseSensorInfoTemps(0x42).execute(device); },
         {0x26, 0, 0, 0x78, 1516, 0x42, {}}},
        {"initiate activation",
         [&] { return SetOFAInitiate(initiate).execute(device); },
         {0x27, 0, 2, 0xD4, 16, 0, Bytes(16, 0)}},
        {"pause",
         [&] { return NoTransferControllerCommand<PauseBackgroundActivityTrait>(0, 0, 7).execute(device); },
         {0x27, 0, 0, 0x98, 7, 0, {}}},
    };
    for (const auto& c : cases)
    {
        // Cleared per case so that each form's single command is the only log entry checked.
        clearLog();
        ASSERT_TRUE(c.execute()) << c.what;
        const auto s = sent();
        ASSERT_EQ(s.size(), 1u) << c.what;
        EXPECT_EQ(s[0].cdb0, c.expected.cdb0) << c.what;
        EXPECT_EQ(s[0].unit, c.expected.unit) << c.what;
        EXPECT_EQ(s[0].index, c.expected.index) << c.what;
        EXPECT_EQ(s[0].opcode, c.expected.opcode) << c.what;
        EXPECT_EQ(s[0].length, c.expected.length) << c.what;
        EXPECT_EQ(s[0].extension, c.expected.extension) << c.what;
        EXPECT_EQ(s[0].dataOut, c.expected.dataOut) << c.what;
    }

    // A write sends the caller's structure as it stands, little-endian.
    clearLog();
    ASSERT_TRUE(SetControllerCommand<SetMaintenanceTrait>(maintenance).execute(device));
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].length, 512);
    ASSERT_EQ(s[0].dataOut.size(), 512u);
    // 0x01020304 stored little-endian reads 04 03 02 01.
    EXPECT_EQ(Bytes(s[0].dataOut.begin() + 4, s[0].dataOut.begin() + 8), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

TEST(ControllerDriveMaps, DrivesPresentAt128And129PhysicalDevicesOfTheSimulatedController)
{
    SysModTest::SimulatedMachine sim(R"json({"adapters": [{"id": "raid1", "kind": "raidController",
        "ports": [{"name": "1I", "phys": 4}],
        "enclosures": [{"id": "raid1.enc1", "ports": ["1I"], "drives": [{"bay": 1}, {"bay": 2}]}]}]})json");
    sim.target("raid1.enc1.bay1").deviceIndex = 5;
    // bay2 at device index 128 lies one past the 128 bits of the basic present map.
    sim.target("raid1.enc1.bay2").deviceIndex = 128; // only the extended map has room for it

    struct Case
    {
        std::uint16_t devices;
        std::vector<std::uint16_t> lengths;
        std::uint64_t bits;
        std::uint64_t present;
    };
    // Above 128 devices the reply grows by three extended maps of 17 bytes.
    for (const Case& c : {Case{128, {1024}, 128, 1}, Case{129, {1024, 1024 + 3 * 17}, 136, 2}})
    {
        sim.machine().log().clear();
        // Both the simulated adapter and the device get the same limit, so only 129 crosses the
        // 128 threshold that triggers the probe.
        sim.adapter("raid1").maxPhysicalDevices = c.devices;
        ConcreteBMICDevice device(sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"), 32,
                                  c.devices);

        SenseControllerCommand<IdentifyControllerTrait> identify;
        ASSERT_TRUE(identify.execute(device)) << c.devices;
        std::vector<std::uint16_t> lengths;
        for (const auto& entry : sim.machine().log().entries(RequestKind::Bmic, "raid1"))
        {
            lengths.push_back(static_cast<std::uint16_t>(entry.command[7] << 8 | entry.command[8]));
        }
        EXPECT_EQ(lengths, c.lengths) << c.devices;

        // The map is built from the device and the reply together, so the same reply yields 128 or
        // 136 bits depending on the device's physical limit.
        const IdentifyControllerDrivePresentMap present(device, identify.reply());
        EXPECT_EQ(present.bitCount(), c.bits) << c.devices;
        EXPECT_EQ(present.count(), c.present) << c.devices;
        EXPECT_TRUE(present.isSet(5)) << c.devices;
        EXPECT_EQ(present.isSet(128), c.devices > 128) << c.devices;
    }
}

} // namespace
