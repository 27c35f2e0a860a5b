// Firmware flashes of physical drives and tape drives behind a RAID
// controller on the simulated machine: the pieces the drive takes, its new
// revision, the refusals and the capability trees.
#include "ControllerFlash.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/WriteFlashPhysicalDrive.h"
#include "operations/write/WriteFlashTapeDrive.h"
#include "platform/sim/FirmwareImage.h"
#include "sysmod/LogCapture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{

using namespace ControllerFlashTest;
using AroundFlashTest::capabilityOutline;
using AroundFlashTest::perform;
using AroundFlashTest::reasonOf;
using AroundFlashTest::verdictOn;
using Operations::WriteFlashPhysicalDrive;
using Operations::WriteFlashTapeDrive;
using Bytes = std::vector<std::uint8_t>;
using Piece = std::tuple<bool, int, std::uint32_t, std::uint32_t>; // ATA, mode, offset, length

// raid1 with a SATA drive of 4096-byte blocks in bay 3 and a SATA drive in
// bay 4 of its first enclosure, and a tape drive cabled to it.
std::string driveTopology()
{
    // Builds the simulated machine from the built-in one, adjusted in place: drives [2] and [3] of
    // the first enclosure become SATA, so their bays are 3 and 4. Drive [2] gets 4096-byte blocks.
    // A tape drive device is added under the first adapter.
    return builtInWith(
        [](nlohmann::json& machine)
        {
            nlohmann::json& raid = machine["adapters"][0];
            raid["enclosures"][0]["drives"][2]["interface"] = "sata";
            raid["enclosures"][0]["drives"][2]["blockSize"] = 4096;
            raid["enclosures"][0]["drives"][3]["interface"] = "sata";
            // Replaces the adapter's whole device list with one tape drive, whose id "raid1.tape1"
            // is what simTape looks up by name.
            raid["devices"] = nlohmann::json::array(
                {{{"id", "raid1.tape1"}, {"kind", "tapeDrive"}, {"port", "2E"}, {"product", "ST-700"}}});
        });
}

// Gives each test the drive topology and ties the simulated targets to the discovered devices.
// Through it a test can send an image and then read back, from the simulator, the pieces, received
// image, revision and SCSI commands that reached a target.
class DriveFlashFixture : public ControllerFlashFixture
{
protected:
    DriveFlashFixture() : ControllerFlashFixture(driveTopology()) {}

    // Scans the adapter's targets linearly and returns the first whose enclosure id and bay both
    // match. It throws rather than returning null, so a wrong bay fails the test at once.
    Platform::Sim::Target& simDevice(const std::string& enclosure, unsigned bay) const
    {
        for (Platform::Sim::Target* target : machine().targetsOf(adapter()))
        {
            if (target->enclosure == enclosure && target->bay == bay)
            {
                return *target;
            }
        }
        throw std::runtime_error("no such device");
    }
    // Bays are counted from 1 here, so bay 3 is the JSON drives[2] and bay 4 is drives[3].
    Platform::Sim::Target& simDrive(unsigned bay) const { return simDevice("raid1.enc1", bay); }
    // Looks the tape up by the id given in driveTopology, not by enclosure and bay.
    Platform::Sim::Target& simTape() const { return *machine().target("raid1.tape1"); }

    // Pairs a bay with its discovered device: the device must sit under this fixture's controller
    // and carry a device number equal to the simulated target's deviceIndex, written as a decimal
    // string.
    shared_ptr<Device> drive(unsigned bay) const
    {
        const Platform::Sim::Target& target = simDrive(bay);
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        {
            if (Core::findParentArrayController(device) == controller() &&
                device->getAttributeString(ATTR_NAME_DEVICE_NUMBER) ==
                    Common::uintToString(target.deviceIndex))
            {
                // What the drive information reading tells of its interface.
                if (!device->hasAttribute(ATTR_NAME_INTERFACE))
                {
                    // The interface is set only when the device lacks one. A discovered value such
                    // as the 4096-block SATA interface is therefore kept, and only the plain SATA
                    // or SAS value is ever filled in here.
                    device->setAttribute(
                        Core::Attribute(ATTR_NAME_INTERFACE, target.isSata() ? ATTR_VALUE_INTERFACE_SATA
                                                                             : ATTR_VALUE_INTERFACE_SAS));
                }
                return device;
            }
        }
        // A non-fatal failure followed by a null pointer, so the calling test goes on and reports
        // its own failures too.
        ADD_FAILURE() << "no drive device for bay " << bay;
        return shared_ptr<Device>();
    }

    // Returns the first tape drive whose parent array controller is this fixture's controller. The
    // topology has just one.
    shared_ptr<Device> tape() const
    {
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_TAPE_DRIVE))
        {
            if (Core::findParentArrayController(device) == controller())
            {
                return device;
            }
        }
        ADD_FAILURE() << "no tape drive below the controller";
        return shared_ptr<Device>();
    }

    // Builds an image of exactly length bytes: the pattern payload is shortened by the header
    // size. So length must be at least HeaderSize, or the size_t subtraction wraps. Every image
    // carries revision "0900", which the success tests expect the target to report afterwards. An
    // empty product means the target's own product.
    static Bytes imageFor(const Platform::Sim::Target& target, std::size_t length,
                          const std::string& product = "")
    {
        return Platform::Sim::FirmwareImage::build(
            product.empty() ? target.product : product, "0900",
            patternImage(length - Platform::Sim::FirmwareImage::HeaderSize));
    }

    // Appends the buffer address returned by registerImage and the byte count as a decimal string
    // to any extra arguments. An empty image yields a size of "0".
    Arguments imageArguments(const Bytes& image, Arguments more = {})
    {
        const std::size_t size = image.size();
        more.push_back({ATTR_NAME_BUFFER_ADDRESS, registerImage(image)});
        more.push_back({ATTR_NAME_BUFFER_SIZE, std::to_string(size)});
        return more;
    }

    // Turns the simulator's record of delivered pieces into (ATA, mode, offset, length) tuples, in
    // the order recorded, so that they compare directly with the tables below.
    std::vector<Piece> piecesOf(const Platform::Sim::Target& target) const
    {
        std::vector<Piece> pieces;
        for (const Platform::Sim::DriveFirmware::Piece& piece : machine().driveFirmware().pieces(target.id))
        {
            pieces.emplace_back(piece.ata, piece.mode, piece.offset, piece.length);
        }
        return pieces;
    }

    // Counts the SCSI requests logged for this target since the log was last cleared. Loops clear
    // the log per case so each count covers one request.
    std::size_t scsiCommandsTo(const Platform::Sim::Target& target) const
    {
        return machine().log().entries(Platform::Sim::RequestKind::Scsi, target.id).size();
    }
};

// One row of the physical-drive table: the bay to flash, the image size, any arguments beyond
// address and size, and the pieces the drive must receive, in order.
struct DriveCase
{
    const char* name;
    unsigned bay;
    std::size_t imageSize;
    Arguments arguments;
    std::vector<Piece> pieces;
};

class DriveFlashes : public DriveFlashFixture, public ::testing::WithParamInterface<DriveCase>
{
};

// For each row, the whole image must arrive at the drive, cut exactly as tabled. The result must
// name the flashed drive's unique id. The drive must then report the image's revision, "0900".
TEST_P(DriveFlashes, DeliverTheTabledPiecesAndActivate)
{
    const DriveCase& c = GetParam();
    const Platform::Sim::Target& target = simDrive(c.bay);
    const Bytes image = imageFor(target, c.imageSize);
    const Core::OperationReturn result =
        perform<WriteFlashPhysicalDrive>(drive(c.bay), imageArguments(image, c.arguments));
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID),
              drive(c.bay)->getAttributeString(ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(piecesOf(target), c.pieces);
    EXPECT_EQ(machine().driveFirmware().receivedImage(target.id), image);
    EXPECT_EQ(machine().revision(target), "0900");
}

// The piece length used when no transfer size is given, for both the SCSI and the ATA paths.
constexpr std::uint32_t K32 = 32768;

// The piece tails follow from the sizes. 100000 bytes in K32 pieces give three full pieces and
// 100000 - 3 * 32768 = 1696. For 40000 bytes, mode 239 gives mode-14 pieces of 32768 and 7232,
// then a zero-length mode-15 piece. Mode 263 splits like mode 7. Mode 5 ignores the transfer size.
// On bay 4, an ATA subcommand wins over a SCSI mode given alongside.
INSTANTIATE_TEST_SUITE_P(
    Modes, DriveFlashes,
    ::testing::Values(
        DriveCase{
            "DefaultModeSeven",
            1,
            100000,
            {},
            {{false, 7, 0, K32}, {false, 7, K32, K32}, {false, 7, 2 * K32, K32}, {false, 7, 3 * K32, 1696}}},
        DriveCase{"ModeFiveWholeWhateverTheTransferSize",
                  1,
                  100000,
                  {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "5"}, {ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "1000"}},
                  {{false, 5, 0, 100000}}},
        DriveCase{"ModeTwoHundredSixtyThreeReadsAsSeven",
                  1,
                  40000,
                  {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "263"}, {ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "20000"}},
                  {{false, 7, 0, 20000}, {false, 7, 20000, 20000}}},
        DriveCase{"ModeTwoHundredThirtyNineDefersThenActivates",
                  1,
                  40000,
                  {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "239"}},
                  {{false, 14, 0, K32}, {false, 14, K32, 7232}, {false, 15, 0, 0}}},
        DriveCase{"AtaSubcommandThreeInBlocks",
                  4,
                  65536,
                  {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "3"},
                   {ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "5"}},
                  {{true, 3, 0, K32}, {true, 3, K32, K32}}},
        DriveCase{"AtaSubcommandSevenWhole",
                  4,
                  65536,
                  {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "7"}},
                  {{true, 7, 0, 65536}}},
        DriveCase{"AtaTwoHundredThirtyNine",
                  4,
                  65536,
                  {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "239"},
                   {ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, "16384"}},
                  {{true, 14, 0, 16384},
                   {true, 14, 16384, 16384},
                   {true, 14, 32768, 16384},
                   {true, 14, 49152, 16384},
                   {true, 15, 0, 0}}}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

class DriveFlash : public DriveFlashFixture
{
};

// Each bad request is refused as invalid, and no SCSI command reaches the drive. The argument name
// is the one blamed, or empty where the mode as a whole is refused.
TEST_F(DriveFlash, RefusalsSendNothing)
{
    struct Case
    {
        const char* what;
        unsigned bay;
        std::size_t imageSize;
        Arguments arguments;
        // An empty string means the result is expected to blame no single argument.
        const char* argument; // "" none
    };
    // 65000 bytes cannot be a whole number of blocks, while 65536 passes with a piece length of
    // 1000 refused instead. Mode 15 alone is refused too: the accepted modes send activation only
    // after mode-14 pieces.
    const Case cases[] = {
        {"ATA image not in blocks",
         4,
         65000,
         {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "3"}},
         ATTR_NAME_BUFFER_SIZE},
        {"ATA piece not in blocks",
         4,
         65536,
         {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "3"},
          {ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, "1000"}},
         ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE},
        {"transfer size 0",
         1,
         1000,
         {{ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "0"}},
         ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE},
        {"mode 3", 1, 1000, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "3"}}, ""},
        {"lone activation", 1, 1000, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "15"}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared per case so that scsiCommandsTo counts only this case's commands.
        machine().log().clear();
        const Core::OperationReturn result = perform<WriteFlashPhysicalDrive>(
            drive(c.bay), imageArguments(imageFor(simDrive(c.bay), c.imageSize), c.arguments));
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argument);
        EXPECT_EQ(scsiCommandsTo(simDrive(c.bay)), 0u);
    }
    // With no arguments at all, the missing buffer size is what gets reported, and nothing is
    // recorded as delivered.
    const Core::OperationReturn missing = perform<WriteFlashPhysicalDrive>(drive(1), {});
    EXPECT_EQ(missing.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(missing.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BUFFER_SIZE);
    EXPECT_TRUE(piecesOf(simDrive(1)).empty());
}

// The ATA path is taken whatever the drive's interface: a SAS drive does not
// know the ATA pass-through, refuses the first piece, and the result carries
// its answer.
TEST_F(DriveFlash, AnAtaSubcommandIsSentToADriveThatIsNotSata)
{
    // The fixture's fill-in makes bay 1 SAS, since that drive was left unchanged in driveTopology.
    ASSERT_EQ(drive(1)->getAttributeString(ATTR_NAME_INTERFACE), ATTR_VALUE_INTERFACE_SAS);
    const Core::OperationReturn result = perform<WriteFlashPhysicalDrive>(
        drive(1), imageArguments(imageFor(simDrive(1), 65536),
                                 {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "3"}}));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), "");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "32"); // invalid command operation code
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASCQ), "0");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID),
              drive(1)->getAttributeString(ATTR_NAME_UNIQUE_ID));

    // Exactly one command is sent, so the flash stops at the first refused piece. Bytes 0 and 14
    // are the ATA PASS-THROUGH(16) operation code and the DOWNLOAD MICROCODE command. The drive
    // records no piece and keeps its old revision.
    const auto sent = machine().log().entries(Platform::Sim::RequestKind::Scsi, simDrive(1).id);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GE(sent[0].command.size(), 16u);
    EXPECT_EQ(sent[0].command[0], 0x85);
    EXPECT_EQ(sent[0].command[14], 0x92);
    EXPECT_TRUE(piecesOf(simDrive(1)).empty());
    EXPECT_EQ(machine().revision(simDrive(1)), "0103");
}

TEST_F(DriveFlash, RefusedDownloadIsNotActivated)
{
    // An image for another product: the drive refuses it at its last piece.
    const Bytes image = imageFor(simDrive(1), 40000, "OTHER-PRODUCT");
    const Core::OperationReturn result = perform<WriteFlashPhysicalDrive>(
        drive(1), imageArguments(image, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "239"}}));
    // The two mode-14 pieces both reach the drive, but the failed last one ends the flash: no
    // mode-15 activation piece follows, and the revision stays unchanged.
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(piecesOf(simDrive(1)), (std::vector<Piece>{{false, 14, 0, K32}, {false, 14, K32, 7232}}));
    EXPECT_EQ(machine().revision(simDrive(1)), "0103");
}

// The ATA subcommand is offered for the two SATA interfaces exactly: a SATA
// drive of 4096-byte blocks ("_4K") is offered what a SAS drive is.
TEST_F(DriveFlash, CapabilityOffersTheAtaPathOnSataDrivesOnly)
{
    // drive(1) is SAS and drive(4) is plain SATA. drive(3) has the 4096-block SATA interface and
    // must get the SAS outline unchanged.
    const std::string sas = capabilityOutline<WriteFlashPhysicalDrive>(drive(1));
    const std::string sata = capabilityOutline<WriteFlashPhysicalDrive>(drive(4));
    EXPECT_EQ(sas.find(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND), std::string::npos);
    ASSERT_EQ(drive(3)->getAttributeString(ATTR_NAME_INTERFACE), ATTR_VALUE_INTERFACE_SATA_4K);
    EXPECT_EQ(capabilityOutline<WriteFlashPhysicalDrive>(drive(3)), sas);
    // rfind at position 0 succeeds only if the SATA outline starts with the whole SAS outline. The
    // rest is then compared exactly, as the ATA subtree appended after it.
    EXPECT_EQ(sata.rfind(sas, 0), 0u);
    // On the ATA path, subcommands 3, 14 and 239 take a piece length, defaulting to 32768.
    // Subcommand 7 sends the image whole and takes none. Each subcommand caps the buffer size at
    // 130560.
    EXPECT_EQ(
        sata.substr(sas.size()),
        "class ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
        "  value '3'\n"
        "    class ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "130560\n"
        "      value ''\n"
        "  value '7'\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "130560\n"
        "      value ''\n"
        "  value '14'\n"
        "    class ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "130560\n"
        "      value ''\n"
        "  value '239'\n"
        "    class ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "130560\n"
        "      value ''\n");
    // Mode 5 takes no transfer size, and its buffer size is capped at 16777215. Modes 7, 14 and
    // 239 share a piece length defaulting to 32768 and a buffer size cap of 4294967295. Mode 7 is
    // marked as both the default and the current value.
    EXPECT_EQ(
        sas,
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
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n"
        "  value '14'\n"
        "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n"
        "  value '239'\n"
        "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
        "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
        "      value '32768' default current\n"
        "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
        "4294967295\n"
        "      value ''\n");
}

TEST_F(DriveFlash, ActivationOnTheControllerMakesBothFlashesUnavailable)
{
    // Both flashes are checked as allowed first, so the later reason can only come from the
    // controller attribute set next.
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashPhysicalDrive>(drive(1))), "allowed");
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashTapeDrive>(tape())), "allowed");
    // Only the controller's attribute changes. The verdicts for the drive and the tape below it
    // must both turn to the activation reason.
    controller()->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING));
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashPhysicalDrive>(drive(1))),
              ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashTapeDrive>(tape())), ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
}

// One row of the tape table, like DriveCase with no bay. bufferId is the value byte 2 of every
// WRITE BUFFER command sent must carry.
struct TapeCase
{
    const char* name;
    std::size_t imageSize;
    Arguments arguments;
    std::vector<Piece> pieces;
    int bufferId;
};

class TapeFlashes : public DriveFlashFixture, public ::testing::WithParamInterface<TapeCase>
{
};

TEST_P(TapeFlashes, DeliverTheTabledPiecesAndActivate)
{
    const TapeCase& c = GetParam();
    const Bytes image = imageFor(simTape(), c.imageSize);
    const Core::OperationReturn result =
        perform<WriteFlashTapeDrive>(tape(), imageArguments(image, c.arguments));
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    EXPECT_EQ(piecesOf(simTape()), c.pieces);
    // Only commands of at least 10 bytes with operation code 0x3B, WRITE BUFFER, are checked. Any
    // other command logged for the tape is skipped.
    for (const Platform::Sim::CommandLogEntry& entry :
         machine().log().entries(Platform::Sim::RequestKind::Scsi, simTape().id))
    {
        if (entry.command.size() >= 10 && entry.command[0] == 0x3B)
        {
            EXPECT_EQ(entry.command[2], c.bufferId);
        }
    }
    EXPECT_EQ(machine().revision(simTape()), "0900");
}

// The default buffer id is 0 unless given. The defaults split 100000 bytes as the drive table
// does, into three 32768-byte pieces and 1696. Mode 4 sends the image whole. Mode 239 again ends
// with a zero-length mode-15 piece.
INSTANTIATE_TEST_SUITE_P(
    Modes, TapeFlashes,
    ::testing::Values(
        TapeCase{"ModeFourWithBufferIdTwo",
                 20000,
                 {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "4"}, {ATTR_NAME_SCSI_WRITE_BUFFER_ID, "2"}},
                 {{false, 4, 0, 20000}},
                 2},
        TapeCase{
            "Defaults",
            100000,
            {},
            {{false, 7, 0, K32}, {false, 7, K32, K32}, {false, 7, 2 * K32, K32}, {false, 7, 3 * K32, 1696}},
            0},
        TapeCase{"ModeSixInPieces",
                 20000,
                 {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "6"}, {ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "10000"}},
                 {{false, 6, 0, 10000}, {false, 6, 10000, 10000}},
                 0},
        TapeCase{"ModeTwoHundredThirtyNine",
                 40000,
                 {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "239"}, {ATTR_NAME_SCSI_WRITE_BUFFER_ID, "1"}},
                 {{false, 14, 0, K32}, {false, 14, K32, 7232}, {false, 15, 0, 0}},
                 1}),
    [](const ::testing::TestParamInfo<TapeCase>& info) { return std::string(info.param.name); });

// The log is not cleared, so the single count at the end covers both refused modes together.
TEST_F(DriveFlash, TapeRefusesOtherModes)
{
    for (const char* mode : {"1", "3"})
    {
        const Core::OperationReturn result = perform<WriteFlashTapeDrive>(
            tape(), imageArguments(imageFor(simTape(), 1000), {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode}}));
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    EXPECT_EQ(scsiCommandsTo(simTape()), 0u);
}

// An empty image is refused before the flash starts, on every path: a flash
// of nothing reported as a success would be a failure reported as one.
TEST_F(DriveFlash, AnEmptyImageIsRefused)
{
    // Covers both operations and both the WRITE BUFFER and ATA paths. bay is unused for the tape
    // row.
    struct Case
    {
        const char* what;
        bool tape;
        unsigned bay;
        Arguments arguments;
    };
    const Case cases[] = {
        {"drive, WRITE BUFFER mode 7", false, 1, {}},
        {"drive, WRITE BUFFER mode 239", false, 1, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "239"}}},
        {"drive, DOWNLOAD MICROCODE 3",
         false,
         4,
         {{ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, "3"}}},
        {"tape, WRITE BUFFER mode 7", true, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        machine().log().clear();
        // Captures flash-progress log lines for this case only. An empty capture shows that the
        // refusal came before the flash began, not during it.
        SysModTest::LogCapture log(Common::Log::FlashProgress);
        // imageArguments({}) registers an empty buffer and passes a size of "0". That size is the
        // argument the refusal must name.
        const Core::OperationReturn result =
            c.tape ? perform<WriteFlashTapeDrive>(tape(), imageArguments({}, c.arguments))
                   : perform<WriteFlashPhysicalDrive>(drive(c.bay), imageArguments({}, c.arguments));
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BUFFER_SIZE);
        EXPECT_EQ(scsiCommandsTo(c.tape ? simTape() : simDrive(c.bay)), 0u);
        // Refused before the flash starts.
        EXPECT_TRUE(log.lines().empty());
    }
}

// The tape flash as a client finds it: allowed by name and offered on the
// discovered tape drive.
class OfferedTapeFlash : public DriveFlashFixture
{
protected:
    // The tape flash is allowed by name before the base SetUp runs. The tape drive that SetUp
    // provides then offers the operation, which the test below fetches with getOperation.
    void SetUp() override
    {
        allowByName(ATTR_VALUE_TYPE_TAPE_DRIVE, OPERATION_WRITE_FLASH_TAPE_DRIVE);
        DriveFlashFixture::SetUp();
    }
};

// The capability shows 4096 as the piece length and its default, while a
// request without the argument sends pieces of 32768 bytes.
TEST_F(OfferedTapeFlash, ShowsAPieceLengthOf4096WhileARequestWithoutOneSends32768)
{
    // The outline must start with the buffer id class, whose default is 0 and whose maximum is
    // 255. The mode-4 subtree follows, which takes the address and size but no piece length.
    const std::string outline = offeredCapability(tape(), OPERATION_WRITE_FLASH_TAPE_DRIVE);
    EXPECT_EQ(outline.rfind("class ATTR_NAME_SCSI_WRITE_BUFFER_ID ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
                            "ATTR_VALUE_INSTANCE_RANGE_OPEN max 255\n"
                            "  value '0' default current\n"
                            "class ATTR_NAME_SCSI_WRITE_BUFFER_MODE ATTR_VALUE_INSTANCE_TYPE_STRING "
                            "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
                            "  value '4'\n"
                            "    class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING "
                            "ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
                            "      value ''\n"
                            "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
                            "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n"
                            "      value ''\n",
                            0),
              0u)
        << outline;
    // Each piece-splitting mode must show 4096 as its default and current piece length. The check
    // after the loop makes sure 32768 appears nowhere in the outline.
    for (const char* mode : {"6", "7", "14", "239"})
    {
        EXPECT_NE(
            outline.find("  value '" + std::string(mode) +
                         "'\n    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
                         "ATTR_VALUE_INSTANCE_RANGE_OPEN max 16777215\n      value '4096' default current\n"),
            std::string::npos)
            << "mode " << mode << "\n"
            << outline;
    }
    EXPECT_EQ(outline.find("32768"), std::string::npos);

    // Goes through the operation the device offers, setting only the address and size. No mode or
    // piece length is given, so the defaults of the request path apply, not those of the outline.
    const shared_ptr<Core::DeviceOperation> operation =
        tape()->getOperation(OPERATION_WRITE_FLASH_TAPE_DRIVE);
    ASSERT_TRUE(operation);
    const Bytes image = imageFor(simTape(), 40000);
    for (const auto& [name, value] : imageArguments(image))
    {
        operation->setArgument(name, Core::AttributeValue(value));
    }
    const Core::OperationReturn result = tape()->PerformOperation(operation);
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    // 40000 bytes go out in mode 7 as 32768 + 7232, so the request used 32768 despite the 4096
    // shown in the capability.
    EXPECT_EQ(piecesOf(simTape()), (std::vector<Piece>{{false, 7, 0, K32}, {false, 7, K32, 7232}}));
}

} // namespace
