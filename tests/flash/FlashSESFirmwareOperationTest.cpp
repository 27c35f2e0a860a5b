// The raw SES download to one SEP: arguments, the WRITE BUFFER commands of
// each mode, the wait for the SEP below an array controller, the filter and
// the capability.
#include "FlashTestSupport.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/ImageBufferRegistry.h"
#include "common/Log.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/WriteFlashSESFirmware.h"
#include "platform/Clock.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SepFirmware.h"
#include "sysmod/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace AroundFlashTest;
using Operations::WriteFlashSESFirmware;
using Platform::Sim::RequestKind;

// SEPs of the built-in machine, one below raid1 and one below the host bus adapter hba1. The wait
// tests compare how long a flash takes on each.
constexpr const char* RaidSep = "raid1.enc1.sepA";
constexpr const char* HbaSep = "hba1.enc1.sepA";

// The built-in machine with the SES flash allowed on SEPs, and an image for
// a SEP registered by handle.
class SESFlash : public DiscoveredMachine
{
protected:
    // The SES flash is allowed on SEPs before re-enumerating, so the rediscovered SEPs offer
    // OPERATION_WRITE_FLASH_SES_FIRMWARE. Clearing the log afterwards drops discovery's requests,
    // so every count a test makes starts from its own flash.
    void SetUp() override
    {
        DiscoveredMachine::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_FLASH_SES_FIRMWARE);
        reenumerate();
        machine().log().clear();
    }

    // The image registry is global, so every handle this fixture added is removed before the base
    // teardown, whether or not a flash used it.
    void TearDown() override
    {
        for (const std::string& handle : m_handles)
        {
            Common::ImageBufferRegistry::remove(handle);
        }
        DiscoveredMachine::TearDown();
    }

    // A valid image for the SEP's model and its handle.
    std::string imageFor(const char* sepId, std::size_t payload = 10000, const char* revision = "3.00")
    {
        // Builds an image matching the SEP's product, with the given revision and payload. m_image
        // keeps only the latest one, and download() passes its size as ATTR_NAME_BUFFER_SIZE.
        m_image = Platform::Sim::FirmwareImage::build(m_machine.target(sepId).product, revision,
                                                      std::vector<std::uint8_t>(payload, 0xA5));
        m_handles.push_back(Common::ImageBufferRegistry::add(m_image));
        return m_handles.back();
    }

    // Performs the SES flash the SEP offers, by name.
    Core::OperationReturn flash(const shared_ptr<Device>& sep, const Arguments& arguments) const
    {
        const shared_ptr<Core::DeviceOperation> operation =
            sep->getOperation(OPERATION_WRITE_FLASH_SES_FIRMWARE);
        // A SEP that does not offer the operation fails the test here. The returned not-reachable
        // status is not a success, so later checks on the result also fail.
        if (!operation)
        {
            ADD_FAILURE() << "the SES flash is not offered on " << sep->GetUniqueId();
            return Core::OperationReturn(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        }
        for (const auto& [name, value] : arguments)
        {
            operation->setArgument(name, Core::AttributeValue(value));
        }
        return sep->PerformOperation(operation);
    }

    // The controller commands of one opcode sent to raid1.
    std::size_t controllerCommands(std::uint8_t opcode) const
    {
        // Counts raid1's requests whose byte 6 equals opcode. Commands of 6 bytes or fewer are
        // skipped, so byte 6 is never read past the end.
        std::size_t count = 0;
        for (const auto& entry : requests(RequestKind::Bmic))
        {
            count +=
                entry.device == "raid1" && entry.command.size() > 6 && entry.command[6] == opcode ? 1 : 0;
        }
        return count;
    }

    // The three arguments of a download: the mode, the image handle as the buffer address, and the
    // full size of the last built image.
    Arguments download(const std::string& mode, const std::string& handle) const
    {
        return {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode},
                {ATTR_NAME_BUFFER_ADDRESS, handle},
                {ATTR_NAME_BUFFER_SIZE, std::to_string(m_image.size())}};
    }

    // The WRITE BUFFER CDBs the SEP got, in order.
    std::vector<std::vector<std::uint8_t>> writeBuffers(const char* sepId) const
    {
        // Keeps the SCSI requests to that SEP whose first byte is 0x3B, the WRITE BUFFER opcode,
        // in the order the log recorded them.
        std::vector<std::vector<std::uint8_t>> cdbs;
        for (const auto& entry : requests(RequestKind::Scsi))
        {
            if (entry.device == sepId && !entry.command.empty() && entry.command[0] == 0x3B)
            {
                cdbs.push_back(entry.command);
            }
        }
        return cdbs;
    }

    // Bytes 3 to 5 of the CDB read as a big-endian 24-bit offset; for example, 0x00, 0x10, 0x00
    // gives 4096.
    static std::uint32_t offsetOf(const std::vector<std::uint8_t>& cdb)
    {
        return std::uint32_t{cdb[3]} << 16 | std::uint32_t{cdb[4]} << 8 | cdb[5];
    }
    // Bytes 6 to 8 read as a big-endian 24-bit length; a 4096-byte piece carries 0x00, 0x10, 0x00
    // there.
    static std::uint32_t lengthOf(const std::vector<std::uint8_t>& cdb)
    {
        return std::uint32_t{cdb[6]} << 16 | std::uint32_t{cdb[7]} << 8 | cdb[8];
    }

    std::vector<std::uint8_t> m_image;
    std::vector<std::string> m_handles;
};

// One refused set of arguments, with the status and the argument name the result must carry. An
// empty argumentName expects an empty value in that attribute.
struct ArgumentCase
{
    const char* name;
    // The arguments, given a valid handle and the image's size.
    std::function<Arguments(const std::string& handle, const std::string& size)> arguments;
    const char* status;
    const char* argumentName;
    // The first progress line of a refusal that counts as a failed flash of
    // the SEP; empty for one that logs nothing.
    const char* started;
};

void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << c.name;
}

class SESFlashArguments : public SESFlash, public ::testing::WithParamInterface<ArgumentCase>
{
};

// Nothing is written to the SEP; who it is was asked all the same.
TEST_P(SESFlashArguments, AreRefusedBeforeAnyWriteBuffer)
{
    const ArgumentCase& c = GetParam();
    const std::string handle = imageFor(RaidSep);
    const shared_ptr<Device> sep = sepOf("raid1", RaidSep);
    // Captures FlashProgress lines from here on, so the list compared at the end holds only this
    // flash's lines.
    SysModTest::LogCapture log(Common::Log::FlashProgress);
    const Core::OperationReturn result = flash(sep, c.arguments(handle, std::to_string(m_image.size())));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);
    EXPECT_TRUE(writeBuffers(RaidSep).empty());
    // Even a refused flash sends exactly one command with opcode 0x15 to raid1.
    EXPECT_EQ(controllerCommands(0x15), 1u) << "the identity snapshot";
    const std::string started = c.started;
    // A refusal that got as far as starting logs its start line and then "Flash failed". One
    // refused earlier logs no progress line at all.
    const std::vector<std::string> lines =
        started.empty() ? std::vector<std::string>{} : std::vector<std::string>{started, "Flash failed"};
    EXPECT_EQ(log.lines(), lines);
}

// Missing arguments, an unregistered address, a size past the image and a zero download transfer
// size are refused before any start line. Only a bad mode is refused after the start is logged,
// and that line shows "0xEF" parsed as 0 and the default transfer size of 4096. With no arguments,
// the result names ATTR_NAME_BUFFER_SIZE.
INSTANTIATE_TEST_SUITE_P(
    Cases, SESFlashArguments,
    ::testing::Values(
        ArgumentCase{"NoArgumentsNameTheLastMissingOne", [](auto&, auto&) { return Arguments{}; },
                     ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_SIZE, ""},
        ArgumentCase{
            "ADownloadNeedsTheAddress",
            [](auto&, auto& size) {
                return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "14"}, {ATTR_NAME_BUFFER_SIZE, size}};
            },
            ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_ADDRESS, ""},
        ArgumentCase{"AHexadecimalModeReadsAsZero",
                     [](auto& handle, auto& size)
                     {
                         return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "0xEF"},
                                          {ATTR_NAME_BUFFER_ADDRESS, handle},
                                          {ATTR_NAME_BUFFER_SIZE, size}};
                     },
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, "",
                     "Flash started SCSI WRITE BUFFER - mode:0x00,ts:4096"},
        ArgumentCase{"AnUnknownMode",
                     [](auto& handle, auto& size)
                     {
                         return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "6"},
                                          {ATTR_NAME_BUFFER_ADDRESS, handle},
                                          {ATTR_NAME_BUFFER_SIZE, size},
                                          {ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "512"}};
                     },
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, "",
                     "Flash started SCSI WRITE BUFFER - mode:0x06,ts:512"},
        ArgumentCase{"AnAddressThatNamesNoRegisteredImage",
                     [](auto&, auto& size)
                     {
                         return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "14"},
                                          {ATTR_NAME_BUFFER_ADDRESS, "140737488355328"},
                                          {ATTR_NAME_BUFFER_SIZE, size}};
                     },
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS, ""},
        ArgumentCase{"ASizeBeyondTheImage",
                     [](auto& handle, auto& size)
                     {
                         return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "14"},
                                          {ATTR_NAME_BUFFER_ADDRESS, handle},
                                          {ATTR_NAME_BUFFER_SIZE, size + "0"}};
                     },
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, ""},
        ArgumentCase{"ATransferSizeOfZero",
                     [](auto& handle, auto& size)
                     {
                         return Arguments{{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "239"},
                                          {ATTR_NAME_BUFFER_ADDRESS, handle},
                                          {ATTR_NAME_BUFFER_SIZE, size},
                                          {ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "0"}};
                     },
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, ""}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// The image has 10000 payload bytes plus whatever the builder adds; four CDBs mean its size lies
// between 8193 and 12288. With a transfer size of 4096 it goes in three mode 0x0E pieces at
// offsets 0, 4096 and 8192, the third carrying the size less 8192, then one mode 0x0F activation
// with no data.
TEST_F(SESFlash, Mode239DownloadsInPiecesThenActivatesAndWaitsForTheSep)
{
    const std::string handle = imageFor(RaidSep);
    Arguments arguments = download("239", handle);
    arguments.emplace_back(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "4096");
    arguments.emplace_back(ATTR_NAME_SCSI_WRITE_BUFFER_ID, "5");
    const shared_ptr<Device> sep = sepOf("raid1", RaidSep);
    const std::string uniqueId = sep->GetUniqueId();

    const Core::OperationReturn result = flash(sep, arguments);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);
    // The result names the SEP by the unique id read before the flash.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID), uniqueId);

    const auto cdbs = writeBuffers(RaidSep);
    ASSERT_EQ(cdbs.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cdbs[i][1], 0x0E);
        EXPECT_EQ(cdbs[i][2], 5) << "the download's buffer id";
        EXPECT_EQ(offsetOf(cdbs[i]), 4096 * i);
    }
    EXPECT_EQ(lengthOf(cdbs[2]), m_image.size() - 2 * 4096);
    // The activation CDB is zero apart from the opcode and the mode, so the download's buffer id 5
    // is not repeated in it.
    EXPECT_EQ(cdbs[3], (std::vector<std::uint8_t>{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(machine().sepFirmware().receivedImage(RaidSep), m_image);
    EXPECT_EQ(machine().revision(m_machine.target(RaidSep)), "3.00");
    EXPECT_TRUE(machine().isPresent(m_machine.target(RaidSep))) << "the run waited for the SEP to come back";
}

// With refuseCommand(RaidSep, 2), the download stops at its second piece. That piece's offset
// under the default 4096 transfer size comes back as the additional status, no activation follows,
// and the SEP never restarts.
TEST_F(SESFlash, ARefusedMode239DownloadReportsWhereItStoppedAndActivatesNothing)
{
    const std::string handle = imageFor(RaidSep);
    machine().sepFirmware().refuseCommand(RaidSep, 2);
    const Core::OperationReturn result = flash(sepOf("raid1", RaidSep), download("239", handle));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ADDITIONAL_STATUS), "4096");
    EXPECT_FALSE(result.getAttributeString(ATTR_NAME_UNIQUE_ID).empty());
    const auto cdbs = writeBuffers(RaidSep);
    ASSERT_EQ(cdbs.size(), 2u);
    EXPECT_EQ(cdbs.back()[1], 0x0E);
    EXPECT_EQ(machine().sepFirmware().restarts(RaidSep), 0u);
}

// Mode 14 sends the pieces but leaves activation pending. The later mode 15 call needs no address
// or size and sends a single 0x0F CDB whose buffer id byte is 0 even though 7 was given; the SEP
// restarts once.
TEST_F(SESFlash, Mode14LeavesTheImageDeferredAndMode15AloneActivatesItWithBufferIdZero)
{
    const std::string handle = imageFor(RaidSep);
    const shared_ptr<Device> sep = sepOf("raid1", RaidSep);
    ASSERT_TRUE(flash(sep, download("14", handle)).isSuccess());
    EXPECT_TRUE(machine().sepFirmware().activationPending(RaidSep));
    // Clearing the log leaves only the activation's requests to compare.
    machine().log().clear();

    const Core::OperationReturn result =
        flash(sep, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "15"}, {ATTR_NAME_SCSI_WRITE_BUFFER_ID, "7"}});
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(writeBuffers(RaidSep),
              (std::vector<std::vector<std::uint8_t>>{{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(machine().sepFirmware().restarts(RaidSep), 1u);
}

// Extra arguments for a mode 15 call, and the start line that call must log.
struct ActivationCase
{
    const char* name;
    Arguments extra;
    const char* started;
};

void PrintTo(const ActivationCase& c, std::ostream* out)
{
    *out << c.name;
}

class SESFlashActivation : public SESFlash, public ::testing::WithParamInterface<ActivationCase>
{
};

// Mode 15 alone sends one activation without data, whatever transfer size
// it is given; it logs the transfer size it was given, or the default.
TEST_P(SESFlashActivation, LogsTheTransferSizeItIsGiven)
{
    const std::string handle = imageFor(RaidSep);
    const shared_ptr<Device> sep = sepOf("raid1", RaidSep);
    ASSERT_TRUE(flash(sep, download("14", handle)).isSuccess());
    machine().log().clear();
    SysModTest::LogCapture log(Common::Log::FlashProgress);
    // The case's extra arguments come first and the mode is appended after them.
    Arguments arguments = GetParam().extra;
    arguments.emplace_back(ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "15");
    EXPECT_TRUE(flash(sep, arguments).isSuccess());
    EXPECT_EQ(writeBuffers(RaidSep),
              (std::vector<std::vector<std::uint8_t>>{{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}}));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), GetParam().started);
}

// A transfer size of 0, which a download refuses, is accepted for activation and logged as given.
// Without a transfer size, the log shows the default 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, SESFlashActivation,
    ::testing::Values(
        ActivationCase{"WithoutATransferSize", {}, "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:4096"},
        ActivationCase{"WithATransferSize",
                       {{ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "8192"}},
                       "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:8192"},
        ActivationCase{"WithATransferSizeOfZero",
                       {{ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, "0"}},
                       "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:0"}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

// Mode 5 sends the image as one CDB whose length bytes hold its whole size. The new revision shows
// that the SEP took the image.
TEST_F(SESFlash, Mode5SendsTheWholeImageInOneCommand)
{
    const std::string handle = imageFor(RaidSep);
    ASSERT_TRUE(flash(sepOf("raid1", RaidSep), download("5", handle)).isSuccess());
    const auto cdbs = writeBuffers(RaidSep);
    ASSERT_EQ(cdbs.size(), 1u);
    EXPECT_EQ(cdbs[0][1], 0x05);
    EXPECT_EQ(lengthOf(cdbs[0]), m_image.size());
    EXPECT_EQ(machine().revision(m_machine.target(RaidSep)), "3.00");
}

TEST_F(SESFlash, ASepThatNeverAnswersAgainIsWaitedForSixtySecondsAndTheRunStillSucceeds)
{
    const ClockScale sleepsOnly(0);
    // The SEP takes ten minutes to come back, far longer than the run is willing to wait.
    machine().sepFirmware().setRestartTime(std::chrono::minutes(10));
    const std::string handle = imageFor(RaidSep);
    const std::uint64_t start = Platform::Clock::monotonicMs();
    const Core::OperationReturn result = flash(sepOf("raid1", RaidSep), download("239", handle));
    const std::uint64_t waited = Platform::Clock::monotonicMs() - start;
    EXPECT_TRUE(result.isSuccess());
    // At least 60000 ms from four 15 s pauses, and under 75000 ms: room for the five queries but
    // not a fifth pause. The run still reports success after giving up.
    EXPECT_GE(waited, 60000u);
    EXPECT_LT(waited, 75000u) << "four pauses of 15 s and five questions";
}

// The same slow SEP below hba1 costs less than one 15 s pause, so the run does not wait for it.
// The activation is still the last CDB sent.
TEST_F(SESFlash, BelowAHostBusAdapterTheRunDoesNotWait)
{
    const ClockScale sleepsOnly(0);
    machine().sepFirmware().setRestartTime(std::chrono::minutes(10));
    const std::string handle = imageFor(HbaSep);
    const std::uint64_t start = Platform::Clock::monotonicMs();
    const Core::OperationReturn result = flash(sepOf("hba1", HbaSep), download("239", handle));
    EXPECT_TRUE(result.isSuccess());
    EXPECT_LT(Platform::Clock::monotonicMs() - start, 15000u);
    EXPECT_EQ(writeBuffers(HbaSep).back()[1], 0x0F);
}

// The filter over small trees.
struct FilterCase
{
    const char* name;
    // Builds a small device tree under the given root and returns the SEP that the filter judges.
    std::function<shared_ptr<Device>(const shared_ptr<Device>& root)> build;
    // The expected verdict: "allowed" or the unavailable reason.
    const char* reason;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class SESFlashFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(SESFlashFilter, Verdict)
{
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashSESFirmware>(GetParam().build(SchemaTest::root()))),
              GetParam().reason);
}

shared_ptr<Device> controllerWith(const shared_ptr<Device>& root, const char* attribute, std::string value,
                                  const char* version)
{
    const shared_ptr<Device> controller = healthyController(root);
    controller->setAttribute(Core::Attribute(attribute, value));
    controller->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_VERSION, version));
    return controller;
}

// Every firmwareCase uses the same SEP model and revision, so the controller's attribute and
// firmware version alone make the difference between these rows.
FilterCase firmwareCase(const char* name, const char* attribute, std::string value, const char* version,
                        const char* reason)
{
    return FilterCase{
        name,
        [=](const shared_ptr<Device>& root)
        { return sep(controllerWith(root, attribute, value, version), 3, "ANY MODEL AT ALL", "0.01"); },
        reason};
}

constexpr const char* NeedsUpgrade = ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;

// Pluvian is refused at 2.48 and allowed at 2.49. The Mantiro family passes at 1.94 and Tulven
// fails at 1.53. A name from the SEP reset list is refused even at 9.99. A pending OFA initiation
// or a locked encryption controller gives its own reason in the Sephin family at version 1. A CSMI
// adapter is allowed, while another adapter or no controller is not applicable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SESFlashFilter,
    ::testing::Values(firmwareCase("Pluvian248", ATTR_NAME_CONTROLLER_NAME,
                                   ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, "2.48", NeedsUpgrade),
                      firmwareCase("Pluvian249", ATTR_NAME_CONTROLLER_NAME,
                                   ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, "2.49", "allowed"),
                      firmwareCase("MantiroFamily194", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, "1.94", "allowed"),
                      firmwareCase("TulvenFamily153", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN, "1.53", NeedsUpgrade),
                      // The names the SEP reset rule lists do not count for a download.
                      firmwareCase("ResetListedNameAlone", ATTR_NAME_CONTROLLER_NAME,
                                   std::string(Catalogue::sepResetControllerNamesFrom194().front()), "9.99",
                                   NeedsUpgrade),
                      FilterCase{"ActivationPending",
                                 [](const shared_ptr<Device>& root)
                                 {
                                     const shared_ptr<Device> controller =
                                         controllerWith(root, ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, "1");
                                     controller->setAttribute(Core::Attribute(
                                         ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING));
                                     return sep(controller, 3);
                                 },
                                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
                      FilterCase{"ControllerLocked",
                                 [](const shared_ptr<Device>& root)
                                 {
                                     const shared_ptr<Device> controller =
                                         controllerWith(root, ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, "1");
                                     controller->setAttribute(
                                         Core::Attribute(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                                         ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE));
                                     return sep(controller, 3);
                                 },
                                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
                      FilterCase{"CsmiAdapterWithoutFirmwareRule",
                                 [](const shared_ptr<Device>& root)
                                 { return sep(hostBusAdapter(root, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA), 3); },
                                 "allowed"},
                      FilterCase{"OtherAdapter",
                                 [](const shared_ptr<Device>& root)
                                 { return sep(hostBusAdapter(root, "ATTR_VALUE_ADAPTER_TYPE_OTHER"), 3); },
                                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
                      FilterCase{"NoController", [](const shared_ptr<Device>& root) { return sep(root, 3); },
                                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Every download mode lists ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE. All of them except
// mode 5 also list a transfer size defaulting to 4096, and mode 15 lists nothing. The buffer id
// runs to 255 with default 0.
TEST(SESFlashCapability, ListsTheModesWithTheirArgumentsAndTheDriversTransferLimit)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = healthyController(root);
    const shared_ptr<Device> device = sep(controller, 3);
    const std::string numeric = " ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN";
    // Outline of one mode value. Mode 5 takes the limit as its size maximum, since it sends the
    // whole image in one command. The other modes allow sizes up to 4294967295 and cap only the
    // transfer size.
    auto mode = [&](const char* value, bool transfer, const char* sizeMaximum, const char* transferMaximum)
    {
        std::string text = std::string("  value '") + value + "'\n";
        if (transfer)
        {
            text += "    class ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE" + numeric + " max " + transferMaximum +
                    "\n      value '4096' default current\n";
        }
        text += "    class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING "
                "ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
                "      value ''\n";
        text += "    class ATTR_NAME_BUFFER_SIZE" + numeric + " max " + sizeMaximum + "\n      value ''\n";
        return text;
    };
    auto tree = [&](const char* limit)
    {
        return "class ATTR_NAME_SCSI_WRITE_BUFFER_ID" + numeric + " max 255\n  value '0' default current\n" +
               "class ATTR_NAME_SCSI_WRITE_BUFFER_MODE ATTR_VALUE_INSTANCE_TYPE_STRING "
               "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n" +
               mode("1", true, "4294967295", limit) + mode("5", false, limit, limit) +
               mode("7", true, "4294967295", limit) + mode("14", true, "4294967295", limit) +
               mode("239", true, "4294967295", limit) + "  value '15'\n";
    };
    // Without a driver name, the limit is 16777215, which is 2^24 - 1, the largest value the three
    // length bytes read by lengthOf can carry.
    EXPECT_EQ(capabilityOutline<WriteFlashSESFirmware>(device), tree("16777215"));
    controller->setAttribute(Core::Attribute(ATTR_NAME_DRIVER_NAME, "aacraid"));
    // With the driver named aacraid, both the transfer maximums and mode 5's size maximum drop to
    // 258048.
    EXPECT_EQ(capabilityOutline<WriteFlashSESFirmware>(device), tree("258048"));
}

} // namespace
