// The physical drive device, Identify Physical Drive against the simulated
// controller, and the texts published for its reply fields.

#include "SchemaTestSupport.h"

#include "commands/LayoutTestBuffer.h"

#include "commands/PhysicalDriveLayouts.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "platform/sim/Machine.h"
#include "schema/DriveCage.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "schema/PhysicalDriveTexts.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;
using SchemaTest::attach;
using SchemaTest::devicePath;
using SchemaTest::make;

DevicePtr drive(std::uint16_t number, std::int32_t type)
{
    // Builds a drive whose path uses the number both as index and in the name "D<number>", so
    // drive(12, t) is named "D12". The type code goes to the constructor unchecked, which lets
    // tests pass codes outside the mapped range.
    return make<Schema::PhysicalDrive>(devicePath("PD", number, "D" + std::to_string(number)), number, type);
}

TEST(PhysicalDrive, DriveTypeCodes)
{
    // Codes 5 and 6 reuse the texts of codes 0 and 1, so the text alone cannot tell them apart.
    // The loop therefore also checks that GetDriveType returns the raw code.
    const std::pair<std::int32_t, const char*> codes[] = {
        {0, ATTR_VALUE_DRIVE_TYPE_DATA},
        {1, ATTR_VALUE_DRIVE_TYPE_SPARE},
        {2, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED},
        {3, ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
        {4, ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING},
        {5, ATTR_VALUE_DRIVE_TYPE_DATA},
        {6, ATTR_VALUE_DRIVE_TYPE_SPARE},
        {7, ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID},
    };
    for (const auto& [code, text] : codes)
    {
        const DevicePtr device = drive(1, code);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_DRIVE_TYPE), text) << code;
        EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive&>(*device).GetDriveType(), code);
    }
    // Codes outside 0 to 7, on either side, leave the drive type attribute unset rather than
    // publishing a fallback text.
    EXPECT_FALSE(drive(1, 8)->hasAttribute(ATTR_NAME_DRIVE_TYPE));
    EXPECT_FALSE(drive(1, -1)->hasAttribute(ATTR_NAME_DRIVE_TYPE));
}

TEST(PhysicalDrive, RediscoveredDriveKeepsItsObjectAndTakesOnlyTheNewState)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = attach(root, SchemaTest::controller());
    DevicePtr kept = attach(controller, drive(12, 0));
    // The serial is set only on the kept object, so the test can tell whether rediscovery clears
    // it.
    kept->setAttribute(Core::Attribute(ATTR_NAME_SERIAL_NUMBER, "old"));

    DevicePtr fresh = drive(12, 1);
    // A second drive with the same number under the same controller is refused, and false comes
    // back. The existing object stays in the tree and takes the newcomer's state: its serial is
    // gone and code 1 makes its type spare.
    EXPECT_FALSE(controller->addDevice(fresh));
    EXPECT_FALSE(kept->hasAttribute(ATTR_NAME_SERIAL_NUMBER));
    EXPECT_EQ(kept->getAttributeString(ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_DRIVE_TYPE_SPARE);
    EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive&>(*kept).GetDriveType(), 1);
    // The unique id is the same one built for the first drive, so identity survives the
    // rediscovery.
    EXPECT_EQ(kept->getAttributeString(ATTR_NAME_UNIQUE_ID), "AC:K1,PD:12");
}

TEST(PhysicalDrive, IdNamesTheControllerOrAdapterNotTheCage)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = attach(root, SchemaTest::controller());
    // A drive under a cage still gets an id made of the controller above it and its own number,
    // with no cage part.
    DevicePtr cage = attach(controller, make<Schema::DriveCage>(1, 0, "1E", DriveMap()));
    EXPECT_EQ(attach(cage, drive(12, 0))->GetUniqueId(), "AC:K1,PD:12");

    // The adapter's part of the id comes from its marketing name "H", giving "HBA:H,PD:3".
    DevicePtr adapter = make<Schema::HostBusAdapter>(devicePath("HBA", 0, ""));
    adapter->setAttribute(Core::Attribute(ATTR_NAME_MARKETING_NAME, "H"));
    adapter = attach(root, adapter);
    EXPECT_EQ(attach(adapter, drive(3, 0))->GetUniqueId(), "HBA:H,PD:3");
}

// Identify Physical Drive through the simulated controller's own transport.
class IdentifyPhysicalDrive : public ::testing::Test
{
protected:
    std::vector<std::uint8_t> lastControllerCommand() const
    {
        // Only BMIC requests are read, and the last one wins. With none logged, the result is
        // empty, so callers check the size before indexing.
        const auto entries = m_sim.machine().log().entries(Platform::Sim::RequestKind::Bmic);
        return entries.empty() ? std::vector<std::uint8_t>() : entries.back().command;
    }

    Core::OperationReturn identify(std::uint16_t number)
    {
        // m_reply is replaced before every call, so reads after the call see only this call's
        // reply. The controller serves both as the device and as its own BMIC transport.
        m_reply = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>();
        return Schema::identifyPhysicalDrive(
            m_controller, dynamic_cast<Interface::SysMod::BMICDevice&>(*m_controller), number, m_reply);
    }

    SysModTest::SimulatedMachine m_sim;
    // The path comes from m_sim, so the commands land in m_sim's request log. Members initialise
    // in declaration order, so m_sim must stay declared above this line.
    DevicePtr m_controller = make<Schema::ArrayController>(
        m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"), 32, 128, "K1");
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> m_reply;
};

TEST_F(IdentifyPhysicalDrive, AddressesTheDriveByItsNumberAndHandsBackItsReply)
{
    const auto& target = m_sim.target("raid1.enc2.bay1");
    // The target's device index is the drive number that the controller addresses.
    ASSERT_TRUE(identify(target.deviceIndex).isSuccess());
    // The reply is the full 3072-byte status layout; the failing case below checks the same size.
    ASSERT_EQ(m_reply.bytes().size(), 3072u);
    EXPECT_EQ(m_reply->bPhysicalBay, target.bay);
    EXPECT_EQ(m_reply->bPhysicalBox, target.box);

    const std::vector<std::uint8_t> cdb = lastControllerCommand();
    ASSERT_GE(cdb.size(), 10u);
    EXPECT_EQ(cdb[0], 0x26) << "data from the controller";
    // The drive number is split across the command: its low byte goes at offset 2 and its high
    // byte at offset 9. Offset 6 holds 0x15.
    EXPECT_EQ(cdb[2], target.deviceIndex & 0xFF);
    EXPECT_EQ(cdb[6], 0x15);
    EXPECT_EQ(cdb[9], target.deviceIndex >> 8);
}

TEST_F(IdentifyPhysicalDrive, HighByteOfTheNumberGoesToTheExtensionByte)
{
    // Drive 258 is not on the controller: the command fails, and the reply
    // handed back is all zero.
    const Core::OperationReturn result = identify(258);
    // 258 is 0x0102, so the low byte 2 lands at offset 2 and the high byte 1 lands at offset 9,
    // while offsets 3 to 5 stay zero.
    EXPECT_FALSE(result.isSuccess());
    // A failing command still carries a status attribute on its result.
    EXPECT_TRUE(result.hasAttribute(ATTR_NAME_STATUS));
    const std::vector<std::uint8_t> cdb = lastControllerCommand();
    ASSERT_GE(cdb.size(), 10u);
    EXPECT_EQ(cdb[2], 2);
    EXPECT_EQ(cdb[3], 0);
    EXPECT_EQ(cdb[4], 0);
    EXPECT_EQ(cdb[5], 0);
    EXPECT_EQ(cdb[9], 1);
    ASSERT_EQ(m_reply.bytes().size(), 3072u);
    EXPECT_TRUE(
        std::all_of(m_reply.bytes().begin(), m_reply.bytes().end(), [](std::uint8_t b) { return b == 0; }));
}

// A reply with the fields the texts read.
struct Reply
{
    // Every field defaults to zero except the 512-byte block size, so each case sets only the
    // fields it exercises.
    std::uint8_t deviceType = 0;
    std::uint32_t rpm = 0;
    std::uint16_t extraFlags = 0;
    std::uint16_t blockSize = 512;
    std::uint32_t miscFlags = 0;

    Bytes bytes() const
    {
        // The buffer is sized to the whole status layout, and each field is written at its
        // offsetof position, so the text readers find the values where a real reply holds them.
        LayoutTestBuffer reply(sizeof(PHYSICAL_DRIVE_STATUS));
        reply.put8(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceType), deviceType)
            .put32(offsetof(PHYSICAL_DRIVE_STATUS, dwRPM), rpm)
            .put16(offsetof(PHYSICAL_DRIVE_STATUS, wExtraDeviceFlags), extraFlags)
            .put16(offsetof(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize), blockSize)
            .put32(offsetof(PHYSICAL_DRIVE_STATUS, dwMiscDriveFlags), miscFlags);
        // The bytes are copied out into a plain vector, which is the form the text readers take.
        return Bytes(reply.bytes().begin(), reply.bytes().end());
    }
};

// One parameter row holds the reply to feed in and the interface, media and protocol texts
// expected back. The name labels the case.
struct TextCase
{
    const char* name;
    Reply reply;
    const char* interface;
    const char* media;
    const char* protocol;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    // Printing only the name keeps gtest's parameter output short and readable.
    return out << c.name;
}

class IdentifyReplyTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(IdentifyReplyTexts, InterfaceMediaAndProtocol)
{
    const TextCase& c = GetParam();
    // The same bytes feed all three readers, so each case checks that the three texts agree on one
    // reply.
    const Bytes reply = c.reply.bytes();
    EXPECT_EQ(Schema::physicalDriveInterfaceTextFromIdentify(reply), c.interface);
    EXPECT_EQ(Schema::mediaTypeText(reply), c.media);
    EXPECT_EQ(Schema::protocolText(reply), c.protocol);
}

// Reading the rows: type 1 with 4096-byte blocks gives SATA SSD 4K. Type 2 at 15000 RPM is a SAS
// SSD only when the extra flag 0x20 is set, and a SAS HDD otherwise. Type 9 with 4096-byte blocks
// gives NVMe 4K. Types 6, 255 and 3 give SEP, not connected and unknown, each with media and
// protocol other.
INSTANTIATE_TEST_SUITE_P(Replies, IdentifyReplyTexts,
                         ::testing::Values(TextCase{"SataSsd4K",
                                                    {1, 1, 0, 4096, 0},
                                                    "ATTR_VALUE_INTERFACE_SATA_SSD_4K",
                                                    ATTR_VALUE_MEDIA_TYPE_SSD,
                                                    ATTR_VALUE_PROTOCOL_SATA},
                                           TextCase{"SasSsdByFlag",
                                                    {2, 15000, 0x20, 512, 0},
                                                    ATTR_VALUE_INTERFACE_SAS_SSD,
                                                    ATTR_VALUE_MEDIA_TYPE_SSD,
                                                    ATTR_VALUE_PROTOCOL_SAS},
                                           TextCase{"SasDisk",
                                                    {2, 15000, 0, 512, 0},
                                                    ATTR_VALUE_INTERFACE_SAS,
                                                    ATTR_VALUE_MEDIA_TYPE_HDD,
                                                    ATTR_VALUE_PROTOCOL_SAS},
                                           TextCase{"Nvme4K",
                                                    {9, 1, 0, 4096, 0},
                                                    "ATTR_VALUE_INTERFACE_NVME_4K",
                                                    ATTR_VALUE_MEDIA_TYPE_SSD,
                                                    ATTR_VALUE_PROTOCOL_NVME},
                                           TextCase{"Sep",
                                                    {6, 0, 0, 512, 0},
                                                    ATTR_VALUE_INTERFACE_SEP,
                                                    ATTR_VALUE_MEDIA_TYPE_OTHER,
                                                    ATTR_VALUE_PROTOCOL_OTHER},
                                           TextCase{"NotConnected",
                                                    {255, 0, 0, 512, 0},
                                                    ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED,
                                                    ATTR_VALUE_MEDIA_TYPE_OTHER,
                                                    ATTR_VALUE_PROTOCOL_OTHER},
                                           TextCase{"UnknownCode",
                                                    {3, 0, 0, 512, 0},
                                                    ATTR_VALUE_INTERFACE_UNKNOWN,
                                                    ATTR_VALUE_MEDIA_TYPE_OTHER,
                                                    ATTR_VALUE_PROTOCOL_OTHER}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdentifyReplyTexts, ShingledRecordingFailureReasonsAndLinkRates)
{
    Reply reply;
    // Flags 0x800 and 0x2000 together read as HA, 0x1000 alone reads as HM, and no flags read as
    // NONE.
    reply.miscFlags = 0x800 | 0x2000;
    EXPECT_EQ(Schema::smrSupportText(reply.bytes()), ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA);
    reply.miscFlags = 0x1000;
    EXPECT_EQ(Schema::smrSupportText(reply.bytes()), ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM);
    reply.miscFlags = 0;
    EXPECT_EQ(Schema::smrSupportText(reply.bytes()), ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
    // A 4-byte reply, too short to hold the flags field, reads as zeros and gives NONE instead of
    // failing.
    EXPECT_EQ(Schema::smrSupportText(Bytes(4)), ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE)
        << "a short reply reads as zeros";

    EXPECT_EQ(Schema::lastFailureReasonText(0x00), "ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE");
    EXPECT_EQ(Schema::lastFailureReasonText(0x83), ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE);
    // These codes have no name, including 0x84 just past the named 0x83, and they fall back to the
    // unknown reason text.
    for (std::uint8_t unnamed : {0x2C, 0x39, 0x7F, 0x84})
    {
        EXPECT_EQ(Schema::lastFailureReasonText(unnamed), ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN)
            << int(unnamed);
    }

    // Maximum rate 11 has a name, while 12 falls back to unknown. Negotiated rate 5 is unknown,
    // and negotiated physical rate 3 has its own text.
    EXPECT_EQ(Schema::maximumLinkRateText(11), "ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS");
    EXPECT_EQ(Schema::negotiatedLinkRateText(5), "ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN");
    EXPECT_EQ(Schema::negotiatedPhysicalLinkRateText(3),
              "ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_SATA_SPIN_UP_HOLD");
    EXPECT_EQ(Schema::maximumLinkRateText(12), "ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN");
}

} // namespace
