// Deferred drive updates on the simulated machine: the image sent in
// segments, queued, run at the controller's reboot, and its status read back.
#include "AllocationMeter.h"
#include "ControllerFlash.h"

#include "commands/InquiryCommands.h"
#include "common/Log.h"
#include "common/OutputBufferRegistry.h"
#include "common/OutputStream.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/read/SenseDeferredUpdate.h"
#include "operations/write/PhysicalDriveWriteDeferredUpdate.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/FirmwareImage.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ControllerFlashTest;
using AroundFlashTest::perform;
using AroundFlashTest::reasonOf;
using AroundFlashTest::verdictOn;
using Operations::PhysicalDriveWriteDeferredUpdate;
using Operations::SenseDeferredUpdate;
using Bytes = std::vector<std::uint8_t>;

// Opcodes of the BMIC commands the deferred update uses; sentWith selects commands by them, and
// the checksum test sends the first one by hand.
constexpr std::uint8_t WriteDeferredUpdate = 0x36;
constexpr std::uint8_t SetDeferredUpdateStatus = 0x37;
constexpr std::uint8_t SenseDeferredUpdateStatus = 0x27;

// Drive bays of raid1's first enclosure: 1 reports SPC-3 (no reset is
// decided), 2 activates after a hard reset, 3 activates itself, 4 has no
// Extended INQUIRY page.
std::string deferredTopology(const std::string& version)
{
    // An empty version leaves the controller without a deferred-update version, which
    // DeferredUpdateWithoutVersion relies on.
    return builtInWith(
        [&version](nlohmann::json& machine)
        {
            nlohmann::json& raid = machine["adapters"][0];
            if (!version.empty())
            {
                raid["controller"]["deferredUpdateVersion"] = version;
            }
            // drives[0] to drives[2] are bays 1 to 3; bay 4 keeps the topology's defaults.
            nlohmann::json& drives = raid["enclosures"][0]["drives"];
            drives[0]["inquiryVersion"] = 5;
            drives[1]["activateMicrocode"] = 2;
            drives[2]["activateMicrocode"] = 1;
        });
}

// Reads four bytes at `at` as little-endian, e.g. 0x10 0x00 0x00 0x00 gives 16; at() throws
// std::out_of_range past the end.
std::uint32_t le32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes.at(at)} | std::uint32_t{bytes.at(at + 1)} << 8 |
           std::uint32_t{bytes.at(at + 2)} << 16 | std::uint32_t{bytes.at(at + 3)} << 24;
}

class DeferredUpdateFixture : public ControllerFlashFixture
{
protected:
    // Defaults to "0102"; the empty version passed by DeferredUpdateWithoutVersion leaves the
    // controller without one.
    explicit DeferredUpdateFixture(const std::string& version = "0102")
        : ControllerFlashFixture(deferredTopology(version))
    {
    }

    // Output buffers live in a global registry, so the ones this test registered are removed
    // before the base teardown runs.
    void TearDown() override
    {
        for (const std::string& handle : m_outputs)
        {
            Common::OutputBufferRegistry::remove(handle);
        }
        ControllerFlashFixture::TearDown();
    }

    // The simulated drive in bay `bay` of raid1's first enclosure.
    Platform::Sim::Target& simDrive(unsigned bay) const
    {
        // Looks only at targets of the fixture's adapter in enclosure raid1.enc1; throws when that
        // bay holds no drive.
        for (Platform::Sim::Target* target : machine().targetsOf(adapter()))
        {
            if (target->enclosure == "raid1.enc1" && target->bay == bay)
            {
                return *target;
            }
        }
        throw std::runtime_error("no drive in that bay");
    }

    // Matches the schema device to the simulated drive by parent controller and by device number,
    // the drive's deviceIndex as decimal text; with no match it records a failure and returns a
    // null pointer.
    shared_ptr<Device> drive(unsigned bay) const
    {
        const std::string number = Common::uintToString(simDrive(bay).deviceIndex);
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        {
            if (Core::findParentArrayController(device) == controller() &&
                device->getAttributeString(ATTR_NAME_DEVICE_NUMBER) == number)
            {
                // The identity is applied on every lookup, but identify keeps any attribute
                // already set, so a change a test made survives later calls.
                identify(device, simDrive(bay));
                return device;
            }
        }
        ADD_FAILURE() << "no drive device for bay " << bay;
        return shared_ptr<Device>();
    }

    // The identity the drive information reading gives a drive, from what
    // the drive reports; kept when a test changed it.
    static void identify(const shared_ptr<Device>& device, const Platform::Sim::Target& target)
    {
        // The model is the vendor padded with spaces to 8 characters, then the product: "AB" gets
        // six spaces, and a vendor of 8 or more characters gets none.
        const std::pair<const char*, std::string> identity[] = {
            {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS},
            {ATTR_NAME_DRIVE_MODEL, target.vendor +
                                        std::string(8 - std::min<std::size_t>(8, target.vendor.size()), ' ') +
                                        target.product},
            {ATTR_NAME_FIRMWARE_REVISION, target.revision},
            {ATTR_NAME_SERIAL_NUMBER, target.serial}};
        for (const auto& [name, value] : identity)
        {
            // An attribute already present is left as it is.
            if (!device->hasAttribute(name))
            {
                device->setAttribute(Core::Attribute(name, value));
            }
        }
    }

    // The revision the drive reports in its standard INQUIRY.
    static std::string reportedRevision(const shared_ptr<Device>& device)
    {
        // Value-initialised, so any byte the INQUIRY leaves unset reads zero.
        std::array<std::uint8_t, ReportStandardInquiry::Size> data{};
        ReportStandardInquiry inquiry(data);
        // A reference dynamic_cast: it throws std::bad_cast when the device is not a
        // ConcreteSCSIDevice.
        auto& scsi = dynamic_cast<Interface::SysMod::ConcreteSCSIDevice&>(*device);
        EXPECT_TRUE(inquiry.execute(scsi));
        // Bytes 32 to 35 of the standard INQUIRY data, the four-character revision.
        return std::string(data.begin() + 32, data.begin() + 36);
    }

    // A firmware image for the simulated drives, `length` bytes in all.
    Bytes driveImage(std::size_t length, const std::string& revision = "0200") const
    {
        // length counts the header, so it must be at least HeaderSize; the payload is a pattern of
        // length − HeaderSize bytes.
        return Platform::Sim::FirmwareImage::build(
            simDrive(1).product, revision, patternImage(length - Platform::Sim::FirmwareImage::HeaderSize));
    }

    Arguments imageArguments(const Bytes& image)
    {
        // The size is taken before the image is registered and passed as decimal text.
        const std::size_t size = image.size();
        return {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                {ATTR_NAME_BUFFER_SIZE, std::to_string(size)}};
    }

    std::string outputBuffer(std::size_t size)
    {
        // The handle is kept so TearDown can remove it.
        m_outputs.push_back(Common::OutputBufferRegistry::add(size));
        return m_outputs.back();
    }

    std::vector<SentBmic> sentWith(std::uint8_t opcode) const
    {
        std::vector<SentBmic> sent;
        // Keeps the commands with the given opcode, in the order sent, moving them out of the
        // result of sentBmic().
        for (SentBmic& command : sentBmic())
        {
            if (command.opcode == opcode)
            {
                sent.push_back(std::move(command));
            }
        }
        return sent;
    }

    std::vector<std::string> instructionTags(unsigned bay) const
    {
        // Decodes the image the simulated controller holds for the drive: a little-endian record
        // count at byte 196, then 40-byte records from byte 204.
        const Bytes image = machine().deferredUpdates().image("raid1", simDrive(bay).deviceIndex);
        std::vector<std::string> tags;
        for (std::uint32_t i = 0; i < le32(image, 196); ++i)
        {
            // Record i starts at 204 + 40 × i; the third, i = 2, at 284.
            const std::size_t at = 204 + 40 * i;
            // A record starting with 'C' is read as a controller step: a 1 in byte 24 is a sleep
            // with its milliseconds little-endian in bytes 25 and 26, any other value a reset.
            if (image.at(at) == 'C')
            {
                tags.push_back(image.at(at + 24) == 1
                                   ? "sleep " + std::to_string(image[at + 25] | image[at + 26] << 8)
                                   : "reset");
            }
            else
            {
                // Otherwise byte 24 is the drive command's opcode, and for write buffer byte 25 is
                // its mode; any opcode but the three named ones is tagged test unit ready.
                const std::uint8_t opcode = image.at(at + 24);
                tags.push_back(opcode == 0x3B   ? "write buffer " + std::to_string(image[at + 25])
                               : opcode == 0x03 ? "request sense"
                               : opcode == 0x1B ? "start"
                                                : "test unit ready");
            }
        }
        return tags;
    }

private:
    // Handles from outputBuffer, removed at teardown.
    std::vector<std::string> m_outputs;
};

class DeferredUpdate : public DeferredUpdateFixture
{
};

TEST_F(DeferredUpdate, ImageGoesInSegmentsIsQueuedAndUpdatesTheDriveAtTheReboot)
{
    // 100000 bytes of firmware, default mode and transfer size: four pieces of up to 32768 bytes.
    const Bytes firmware = driveImage(100000);
    const std::uint16_t number = simDrive(1).deviceIndex;
    const Core::OperationReturn result =
        perform<PhysicalDriveWriteDeferredUpdate>(drive(1), imageArguments(firmware));
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);

    const std::vector<SentBmic> segments = sentWith(WriteDeferredUpdate);
    // The 100524-byte image needs 4 segments of 32768, since 3 hold only 98304.
    ASSERT_EQ(segments.size(), 4u);
    for (std::uint32_t s = 1; s <= 4; ++s)
    {
        const SentBmic& segment = segments[s - 1];
        // Byte 1 holds the segment number 1 to 4, byte 2 the count 4, the top byte the low byte of
        // the drive's index; its high byte goes in the extension. For index 0x0102, segment 2
        // reads 0x02040200 with extension 1.
        EXPECT_EQ(segment.index, s << 8 | 4u << 16 | std::uint32_t{number & 0xFFu} << 24);
        EXPECT_EQ(segment.extension, number >> 8);
        EXPECT_EQ(segment.data.size(), 32768u);
    }
    // 204 + 8 records + the firmware, zero-filled to the end of the last
    // segment.
    const Bytes image = machine().deferredUpdates().image("raid1", number);
    // 204 + 8 × 40 = 524 bytes before the firmware, then its 100000.
    ASSERT_EQ(image.size(), 100524u);
    EXPECT_TRUE(std::equal(firmware.begin(), firmware.end(), image.begin() + 524));
    // The last segment carries 100524 − 3 × 32768 = 2220 image bytes; all bytes after them must be
    // zero.
    EXPECT_TRUE(std::all_of(segments[3].data.begin() + 2220, segments[3].data.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
    // One request sense, four write buffers in mode 7, one for each piece, then the closing steps;
    // bay 1 gets no reset.
    EXPECT_EQ(instructionTags(1),
              (std::vector<std::string>{"request sense", "write buffer 7", "write buffer 7", "write buffer 7",
                                        "write buffer 7", "sleep 2000", "start", "test unit ready"}));
    // The queue command names the drive by the low byte of its index, in the index's top byte.
    const std::vector<SentBmic> queue = sentWith(SetDeferredUpdateStatus);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].index, std::uint32_t{number & 0xFFu} << 24);
    EXPECT_EQ(queue[0].data, (Bytes{2, 0, 0, 0}));
    EXPECT_TRUE(machine().deferredUpdates().queued("raid1", number));
    // Until the reboot the drive still runs its old revision.
    EXPECT_EQ(machine().revision(simDrive(1)), "0103");

    // The reboot runs the queued program, which hands each piece to the drive.
    machine().deferredUpdates().reboot(machine(), "raid1");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
    for (const Platform::Sim::DriveFirmware::Piece& piece : machine().driveFirmware().pieces(simDrive(1).id))
    {
        EXPECT_EQ(piece.mode, 7);
        pieces.emplace_back(piece.offset, piece.length);
    }
    // 100000 = 3 × 32768 + 1696.
    EXPECT_EQ(pieces, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                          {0, 32768}, {32768, 32768}, {65536, 32768}, {98304, 1696}}));
    // Joined in order, the pieces give back the firmware exactly.
    EXPECT_EQ(machine().driveFirmware().receivedImage(simDrive(1).id), firmware);
    EXPECT_EQ(machine().revision(simDrive(1)), "0200");
    // Both the simulator's record and the drive's own INQUIRY answer show the new revision.
    EXPECT_EQ(reportedRevision(drive(1)), "0200");

    // The status record: the image's status section, now telling the
    // update done, and its request section.
    machine().log().clear();
    // 156 bytes, the status record's exact size.
    const std::string buffer = outputBuffer(156);
    const Core::OperationReturn status = perform<SenseDeferredUpdate>(
        drive(1), {{ATTR_NAME_BUFFER_ADDRESS, buffer}, {ATTR_NAME_BUFFER_SIZE, "156"}});
    ASSERT_TRUE(status.isSuccess());
    const Bytes record = *Common::OutputBufferRegistry::read(buffer);
    EXPECT_EQ(le32(record, 8), Platform::Sim::DeferredDriveUpdates::Done);
    // Record bytes 44 to 155 match image bytes 92 to 203.
    EXPECT_TRUE(std::equal(record.begin() + 44, record.end(), image.begin() + 92));
    const std::vector<SentBmic> sense = sentWith(SenseDeferredUpdateStatus);
    ASSERT_EQ(sense.size(), 1u);
    // The status is read, not written.
    EXPECT_FALSE(sense[0].write);
    EXPECT_EQ(sense[0].index, std::uint32_t{number & 0xFFu} << 24);
}

struct ModeCase
{
    const char* name;
    // Empty: the argument is left out.
    std::string mode;     // empty: the default
    std::string transfer; // empty: the default
    // Expected (offset, length) of each piece the drive receives, mode 0x0F deliveries left out.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
    // Expected instruction tags of the queued image.
    std::vector<std::string> program;
};

class DeferredUpdateModes : public DeferredUpdateFixture, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(DeferredUpdateModes, DeliverTheTabledPiecesAndActivate)
{
    const ModeCase& c = GetParam();
    // Every case sends 100000 bytes of firmware.
    Arguments arguments = imageArguments(driveImage(100000));
    if (!c.mode.empty())
    {
        arguments.push_back({ATTR_NAME_SCSI_WRITE_BUFFER_MODE, c.mode});
    }
    if (!c.transfer.empty())
    {
        arguments.push_back({ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, c.transfer});
    }
    ASSERT_TRUE(perform<PhysicalDriveWriteDeferredUpdate>(drive(1), arguments).isSuccess());
    EXPECT_EQ(instructionTags(1), c.program);
    machine().deferredUpdates().reboot(machine(), "raid1");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
    for (const Platform::Sim::DriveFirmware::Piece& piece : machine().driveFirmware().pieces(simDrive(1).id))
    {
        // Mode 0x0F deliveries are dropped, so the mode 14 case compares only its four data
        // pieces; its write buffer 15 shows in the program instead.
        if (piece.mode != 0x0F)
        {
            pieces.emplace_back(piece.offset, piece.length);
        }
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(machine().revision(simDrive(1)), "0200");
}

// The three steps every program in these tests ends with.
const std::vector<std::string> Closing = {"sleep 2000", "start", "test unit ready"};

// Appends Closing to a program's opening steps.
std::vector<std::string> program(std::vector<std::string> start)
{
    start.insert(start.end(), Closing.begin(), Closing.end());
    return start;
}

// Mode 5 sends the whole image as one piece whatever the transfer size; 65536 splits 100000 into
// 65536 + 34464; mode 14 keeps the default 32768 and adds a write buffer 15; 263 mod 256 gives
// mode 7, and 50000 gives two equal pieces.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeferredUpdateModes,
    ::testing::Values(
        ModeCase{
            "WholeImageInModeFive", "5", "1000", {{0, 100000}}, program({"request sense", "write buffer 5"})},
        ModeCase{"PiecesOfSixtyFourKiB",
                 "7",
                 "65536",
                 {{0, 65536}, {65536, 34464}},
                 program({"request sense", "write buffer 7", "write buffer 7"})},
        ModeCase{"DeferredActivationInModeFourteen",
                 "14",
                 "",
                 {{0, 32768}, {32768, 32768}, {65536, 32768}, {98304, 1696}},
                 program({"request sense", "write buffer 14", "write buffer 14", "write buffer 14",
                          "write buffer 14", "write buffer 15"})},
        ModeCase{"ModeTakenModuloTwoHundredFiftySix",
                 "263",
                 "50000",
                 {{0, 50000}, {50000, 50000}},
                 program({"request sense", "write buffer 7", "write buffer 7"})}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(DeferredUpdate, ResetFollowsHowTheDriveActivatesMicrocode)
{
    // 1000 bytes fit one piece, so each program holds one write buffer.
    const Bytes firmware = driveImage(1000);
    // Each bay gets its own queued image, read back bay by bay below.
    for (unsigned bay : {2u, 3u, 4u})
    {
        ASSERT_TRUE(
            perform<PhysicalDriveWriteDeferredUpdate>(drive(bay), imageArguments(firmware)).isSuccess());
    }
    EXPECT_EQ(instructionTags(2), program({"request sense", "write buffer 7", "reset"}));
    EXPECT_EQ(instructionTags(3), program({"request sense", "write buffer 7"}));
    // No Extended INQUIRY page: the class is not known.
    EXPECT_EQ(instructionTags(4), program({"request sense", "write buffer 7", "sleep 10000", "reset"}));

    // A SATA drive takes its microcode at once: its page is not read.
    const shared_ptr<Device> sata = drive(2);
    // Only the interface changes; this is bay 2, which otherwise gets a reset.
    sata->setAttribute(Core::Attribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA));
    // Cleared so the check below sees only the SATA write's commands.
    machine().log().clear();
    ASSERT_TRUE(perform<PhysicalDriveWriteDeferredUpdate>(sata, imageArguments(firmware)).isSuccess());
    EXPECT_EQ(instructionTags(2), program({"request sense", "write buffer 7"}));
    for (const Platform::Sim::CommandLogEntry& entry : machine().log().entries())
    {
        // Every command logged since the clear is checked; none may carry these opcode and page
        // bytes.
        EXPECT_FALSE(entry.command.size() >= 3 && entry.command[0] == 0x12 && entry.command[2] == 0x86);
    }
}

TEST_F(DeferredUpdate, RefusedArgumentsSendNothing)
{
    struct Case
    {
        const char* what;
        Arguments arguments;
        const char* status;
        const char* argument;
    };
    // 1000 bytes, small enough for one segment.
    const Bytes firmware = driveImage(1000);
    // More than 255 segments of 32768 bytes.
    const Bytes large = driveImage(255 * 32768);
    // Valid image arguments plus a transfer size of 0.
    Arguments zeroTransfer = imageArguments(firmware);
    zeroTransfer.push_back({ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "0"});
    // With no arguments at all the missing one reported is BUFFER_SIZE, so the size is checked
    // before the address. "IMAGE:0" is a handle never registered.
    const Case cases[] = {
        {"no arguments", {}, ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_SIZE},
        {"no size",
         {{ATTR_NAME_BUFFER_ADDRESS, registerImage(firmware)}},
         ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         ATTR_NAME_BUFFER_SIZE},
        {"unknown handle",
         {{ATTR_NAME_BUFFER_ADDRESS, "IMAGE:0"}, {ATTR_NAME_BUFFER_SIZE, "1000"}},
         ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         ATTR_NAME_BUFFER_ADDRESS},
        {"transfer size 0", zeroTransfer, ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE},
        {"too many segments", imageArguments(large), ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         ATTR_NAME_BUFFER_SIZE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases go to the same drive.
        const Core::OperationReturn result = perform<PhysicalDriveWriteDeferredUpdate>(drive(1), c.arguments);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argument);
    }
    // Checked once after the loop: no case sent any BMIC.
    EXPECT_TRUE(sentBmic().empty());
    EXPECT_FALSE(machine().deferredUpdates().queued("raid1", simDrive(1).deviceIndex));
}

// The segment count follows from the image's size and the transfer size:
// an image that needs more than 255 segments is refused before its program
// is built (no INQUIRY chooses its reset), holding not even a part of it.
TEST_F(DeferredUpdate, TooManySegmentsAreRefusedBeforeTheProgramIsBuilt)
{
    // With pieces of one byte every firmware byte adds a 40-byte record:
    // about 21 MB of image, 640 segments.
    const Bytes firmware = driveImage(512 * 1024);
    // One-byte pieces make 524288 records of 40 bytes, about 21 MB, about 640 segments.
    Arguments arguments = imageArguments(firmware);
    // A transfer size of 1 gives one piece per firmware byte.
    arguments.push_back({ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "1"});
    machine().log().clear();

    // Records the peak allocation from here on.
    const AllocationMeter meter;
    const Core::OperationReturn result = perform<PhysicalDriveWriteDeferredUpdate>(drive(1), arguments);
    // Under 65536 bytes, an eighth of the firmware, so neither the records nor the image were
    // built.
    EXPECT_LT(meter.peak(), firmware.size() / 8);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BUFFER_SIZE);
    // An empty log shows that no command went out, not even the INQUIRY that would choose the
    // reset.
    EXPECT_TRUE(machine().log().entries().empty());
}

// Only the reset a drive asks for is not known before the image is built:
// when its records make one segment more than 255, the built image is
// refused; without them the same firmware fills the 255 segments exactly.
TEST_F(DeferredUpdate, AResetThatMakesOneSegmentTooManyIsRefusedAfterTheBuild)
{
    // 204 + 40 x (request sense, 255 pieces, the closing three) + firmware
    // = 255 x 32768.
    const Arguments arguments = imageArguments(driveImage(255 * 32768 - 204 - 40 * 259));
    // Bay 4 tells no activation: a pause and a reset, 80 bytes more.
    const Core::OperationReturn refused = perform<PhysicalDriveWriteDeferredUpdate>(drive(4), arguments);
    // Bay 4's two extra records make the image 255 × 32768 + 80 bytes, 256 segments: refused only
    // once built.
    EXPECT_EQ(refused.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(refused.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BUFFER_SIZE);
    // The refused image sent no segment.
    EXPECT_TRUE(sentWith(WriteDeferredUpdate).empty());

    // Bay 3 activates by itself.
    ASSERT_TRUE(perform<PhysicalDriveWriteDeferredUpdate>(drive(3), arguments).isSuccess());
    // With no reset records the same firmware makes 204 + 40 × 259 + 8345276 = 8355840 bytes,
    // exactly 255 segments; the refused call added none.
    EXPECT_EQ(sentWith(WriteDeferredUpdate).size(), 255u);
    // The last segment is full, so the stored image has no padding.
    EXPECT_EQ(machine().deferredUpdates().image("raid1", simDrive(3).deviceIndex).size(), 255u * 32768);
}

// A log stream that counts the bytes written to it and keeps none.
class CountingStream : public Common::OutputStream
{
public:
    // Counts without storing, so the log costs no memory of its own while the test measures
    // allocations.
    void write(std::span<const std::uint8_t> bytes) override { written += bytes.size(); }

    // Total bytes written to the stream.
    std::size_t written = 0;
};

// The largest updates the segment count allows, in pieces of one byte (41
// image bytes per firmware byte) and of the default size, and one whose
// first segment is refused while the log takes the image's dump (ten times
// its records). Each run holds a small multiple of the image it sends,
// the simulated controller's copy of the segments and its command log
// included.
TEST_F(DeferredUpdate, AnAcceptedUpdateHoldsASmallMultipleOfItsImage)
{
    struct Case
    {
        const char* what;
        // Firmware length in bytes, header included.
        std::size_t firmware;
        std::uint32_t transfer;
        bool refused;
    };
    // 200000 one-byte pieces make an 8200364-byte image, 251 segments; 8000000 bytes in 32768-byte
    // pieces make 245; the refused case's image is 820364 bytes.
    const Case cases[] = {
        {"pieces of one byte", 200000, 1, false},
        {"pieces of the default size", 8000000, 32768, false},
        {"first segment refused, dump logged", 20000, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Arguments arguments = imageArguments(driveImage(c.firmware));
        arguments.push_back({ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, std::to_string(c.transfer)});
        // Request sense, the pieces, the closing three; no reset for this
        // drive.
        const std::size_t image =
            204 + 40 * (1 + (c.firmware + c.transfer - 1) / c.transfer + 3) + c.firmware;
        machine().log().clear();
        // Owned by the shared_ptr handed to Log; the raw pointer is used only before
        // removeAllStreams.
        auto* log = new CountingStream();
        Common::Log::addStream(0x1FFF, shared_ptr<Common::OutputStream>(log));
        if (c.refused)
        {
            // Only the refused case adds a fault on WriteDeferredUpdate.
            machine().faults().add(
                Platform::Sim::Bmic::checkCondition("raid1", WriteDeferredUpdate, 0x05, 0x24, 0, 1));
        }

        std::size_t peak = 0;
        {
            // Measures while alive; the block ends it before the checks below run.
            const AllocationMeter meter;
            // Success is expected exactly when no fault was added.
            EXPECT_EQ(perform<PhysicalDriveWriteDeferredUpdate>(drive(1), arguments).isSuccess(), !c.refused);
            peak = meter.peak();
        }
        // Read before removeAllStreams, which may release the stream.
        const std::size_t logged = log->written;
        Common::Log::removeAllStreams();
        EXPECT_EQ(sentWith(WriteDeferredUpdate).size(),
                  c.refused ? 1u : PhysicalDriveWriteDeferredUpdate::segmentCount(image));
        // The peak stays within 8 times the image, the simulator's copies and log included.
        EXPECT_LE(peak, 8 * image);
        if (c.refused)
        {
            // The image's dump reached the log and outgrew the image, yet the peak stayed bound:
            // the stream kept none of it.
            EXPECT_GT(logged, image);
        }
        else
        {
            // The stored image has exactly the computed size.
            EXPECT_EQ(machine().deferredUpdates().image("raid1", simDrive(1).deviceIndex).size(), image);
        }
    }
}

TEST_F(DeferredUpdate, ARefusedSegmentEndsTheTransferAndQueuesNothing)
{
    // The controller answers the first WriteDeferredUpdate with a check condition.
    machine().faults().add(
        Platform::Sim::Bmic::checkCondition("raid1", WriteDeferredUpdate, 0x05, 0x24, 0, 1));
    const Core::OperationReturn result =
        perform<PhysicalDriveWriteDeferredUpdate>(drive(1), imageArguments(driveImage(100000)));
    EXPECT_FALSE(result.isSuccess());
    // The transfer stops at the refused segment; the other three of the four are never sent.
    EXPECT_EQ(sentWith(WriteDeferredUpdate).size(), 1u);
    // No queue command follows a failed transfer.
    EXPECT_TRUE(sentWith(SetDeferredUpdateStatus).empty());
    EXPECT_FALSE(machine().deferredUpdates().queued("raid1", simDrive(1).deviceIndex));
}

TEST_F(DeferredUpdate, StatusBufferMustHoldTheRecordExactly)
{
    // Queues an update for bay 1, so a status record exists.
    ASSERT_TRUE(
        perform<PhysicalDriveWriteDeferredUpdate>(drive(1), imageArguments(driveImage(1000))).isSuccess());
    // Clears the write's commands, so the check after the loop sees only the status reads.
    machine().log().clear();
    struct Case
    {
        const char* what;
        std::string handle;
        std::string size;
        const char* argument;
    };
    // Only the exact decimal size is taken: 155 and 157 fail, and so does "0x9C", the same 156 in
    // hexadecimal. A buffer registered with 100 bytes is refused by its address, though the size
    // text is right.
    const Case cases[] = {
        {"155", outputBuffer(156), "155", ATTR_NAME_BUFFER_SIZE},
        {"157", outputBuffer(157), "157", ATTR_NAME_BUFFER_SIZE},
        {"hexadecimal", outputBuffer(156), "0x9C", ATTR_NAME_BUFFER_SIZE},
        {"buffer too small", outputBuffer(100), "156", ATTR_NAME_BUFFER_ADDRESS},
        {"unknown handle", "OUTPUT:0", "156", ATTR_NAME_BUFFER_ADDRESS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Core::OperationReturn result = perform<SenseDeferredUpdate>(
            drive(1), {{ATTR_NAME_BUFFER_ADDRESS, c.handle}, {ATTR_NAME_BUFFER_SIZE, c.size}});
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argument);
    }
    EXPECT_TRUE(sentBmic().empty());

    // Queued, not yet run.
    const std::string buffer = outputBuffer(156);
    ASSERT_TRUE(perform<SenseDeferredUpdate>(
                    drive(1), {{ATTR_NAME_BUFFER_ADDRESS, buffer}, {ATTR_NAME_BUFFER_SIZE, "156"}})
                    .isSuccess());
    // Before any reboot the record tells the update queued.
    EXPECT_EQ(le32(*Common::OutputBufferRegistry::read(buffer), 8),
              Platform::Sim::DeferredDriveUpdates::Queued);
}

TEST_F(DeferredUpdate, CapabilityTree)
{
    // Mode 5 takes no transfer size and a buffer size up to 16777215; modes 7, 14 and 239 take a
    // transfer size up to 131072, default 32768, and a buffer size up to 4294967295. Mode 7 is the
    // default.
    EXPECT_EQ(
        AroundFlashTest::capabilityOutline<PhysicalDriveWriteDeferredUpdate>(drive(1)),
        "class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
        "  value ''\n"
        "class ATTR_NAME_SCSI_WRITE_BUFFER_MODE ATTR_VALUE_INSTANCE_TYPE_STRING "
        "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
        "  value '5'\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "16777215\n"
        "      value ''\n"
        "  value '7' default current\n"
        "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 131072\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n"
        "  value '14'\n"
        "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 131072\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n"
        "  value '239'\n"
        "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 131072\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n");
}

class DeferredUpdateWithoutVersion : public DeferredUpdateFixture
{
protected:
    // The empty version leaves deferredUpdateVersion unset in the topology.
    DeferredUpdateWithoutVersion() : DeferredUpdateFixture("") {}
};

TEST_F(DeferredUpdateWithoutVersion, BothOperationsAreUnavailable)
{
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(drive(1))),
              ATTR_VALUE_UNAVAILABLE_REASON_PLOV_VERSION_NOT_AVAILABLE);
    EXPECT_EQ(reasonOf(verdictOn<SenseDeferredUpdate>(drive(1))),
              ATTR_VALUE_UNAVAILABLE_REASON_PLOV_VERSION_NOT_AVAILABLE);
}

TEST_F(DeferredUpdate, FiltersJudgeTheDriveKindAndTheControllerState)
{
    const shared_ptr<Device> sas = drive(1);
    // With the default topology a SAS drive may do both.
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(sas)), "allowed");
    EXPECT_EQ(reasonOf(verdictOn<SenseDeferredUpdate>(sas)), "allowed");

    // Under a SAS-only version a SATA drive may not be written, while a SAS SSD with 4K sectors
    // may still have its status read.
    controller()->setAttribute(Core::Attribute(ATTR_NAME_PLOV_VERSION, ATTR_VALUE_PLOV_VERSION_SAS_ONLY));
    sas->setAttribute(Core::Attribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA));
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(sas)),
              ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_PLOV);
    sas->setAttribute(Core::Attribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD_4K));
    EXPECT_EQ(reasonOf(verdictOn<SenseDeferredUpdate>(sas)), "allowed");

    // A drive in HBA mode: its record may be read, no update written.
    sas->setAttribute(Core::Attribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE));
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(sas)),
              ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA);
    EXPECT_EQ(reasonOf(verdictOn<SenseDeferredUpdate>(sas)), "allowed");
    // With no drive type at all, the write is refused with a reason of its own.
    sas->removeAttribute(ATTR_NAME_DRIVE_TYPE);
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(sas)),
              ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE);
    // Set to a type the write accepts, so the activation check below is reached.
    sas->setAttribute(Core::Attribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));

    // An activation about to start: only the status stays available.
    controller()->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING));
    EXPECT_EQ(reasonOf(verdictOn<PhysicalDriveWriteDeferredUpdate>(sas)),
              ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
    EXPECT_EQ(reasonOf(verdictOn<SenseDeferredUpdate>(sas)), "allowed");
}

} // namespace

namespace
{

// The controller's own check of an image: a changed byte anywhere breaks a
// checksum, and the image is refused with its last segment.
TEST_F(DeferredUpdate, ControllerRefusesAnImageWhoseChecksumsDoNotHold)
{
    // A valid image of 204 + 5 × 40 + 1000 = 1404 bytes, one segment.
    ASSERT_TRUE(
        perform<PhysicalDriveWriteDeferredUpdate>(drive(1), imageArguments(driveImage(1000))).isSuccess());
    const Bytes good = machine().deferredUpdates().image("raid1", simDrive(1).deviceIndex);
    // The image is sent for bay 2's drive, which holds none yet, so a stored image shows as a
    // non-empty one.
    const std::uint16_t other = simDrive(2).deviceIndex;
    Platform::Sim::Adapter& raid = *machine().adapter("raid1");
    // Calls the simulated controller's handler directly, past the operation and its own checks, so
    // a damaged image reaches the controller.
    const auto send = [&](const Bytes& image)
    {
        // The image, zero-filled to one full 32768-byte segment; it must not be longer.
        Bytes segment(32768, 0);
        std::copy(image.begin(), image.end(), segment.begin());
        // Segment 1 of 1, so every send is also the last segment, the one the image is refused
        // with.
        const std::uint32_t index = 1u << 8 | 1u << 16 | std::uint32_t{other & 0xFFu} << 24;
        // The index goes big-endian into bytes 2 to 5 and the opcode into byte 6; bytes 7 and 8
        // form the length 0x8000 = 32768, and byte 9 is the high byte of the drive index.
        const Bytes cdb = {0x27,
                           0,
                           static_cast<std::uint8_t>(index >> 24),
                           static_cast<std::uint8_t>(index >> 16),
                           static_cast<std::uint8_t>(index >> 8),
                           static_cast<std::uint8_t>(index),
                           WriteDeferredUpdate,
                           0x80,
                           0,
                           static_cast<std::uint8_t>(other >> 8)};
        const Platform::Sim::CdbCall call{machine(), raid, raid, cdb, Platform::Sim::DataDirection::Out,
                                          segment,   0};
        // The same fields the CDB carries, handed to the handler already parsed.
        const Platform::Sim::BmicCall bmic{
            call, WriteDeferredUpdate, true, 0, index, 0x8000, static_cast<std::uint8_t>(other >> 8)};
        return machine().handlers().bmic(Platform::Sim::DeviceKind::RaidController,
                                         WriteDeferredUpdate)(bmic);
    };
    // Offsets spread over the image, its last byte included.
    for (const std::size_t at : {std::size_t{60}, std::size_t{150}, std::size_t{230}, good.size() - 1})
    {
        SCOPED_TRACE(at);
        Bytes changed = good;
        // Flips the lowest bit: one changed bit must be enough.
        changed[at] ^= 0x01;
        EXPECT_NE(send(changed).scsiStatus, 0);
        // A refused image is not stored.
        EXPECT_TRUE(machine().deferredUpdates().image("raid1", other).empty());
    }
    // The unchanged image is accepted and stored byte for byte.
    EXPECT_EQ(send(good).scsiStatus, 0);
    EXPECT_EQ(machine().deferredUpdates().image("raid1", other), good);
}

} // namespace
