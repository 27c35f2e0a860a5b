// The SEP firmware flash performed on one SEP of the simulated machine: each
// download mode from a file and from a registered image, the activation, the
// pause and resume of background activity around it, and the activation
// after a flash error where the model allows it.

#include "flash/SEPFlash.h"

#include "operations/write/FlashProductTable.h"

namespace FlashTest
{
namespace
{

enum class Source
{
    File,
    Buffer
};

struct ModeCase
{
    const char* name;
    const char* target;  // the simulated SEP
    const char* product; // its inquiry product id
    bool sRecords;       // the image goes out as S-record text
    bool activates;      // the download ends in an activation
    std::vector<int> modes;
    Source source;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SingleSEPFlashModes : public SEPFlashTest, public ::testing::WithParamInterface<ModeCase>
{
};

// The image arrives byte for byte, in the model's mode, and the SEP runs it
// afterwards (or holds it for a later activation in mode 0x0E); a 0xEF SEP
// is found again after its restart.
TEST_P(SingleSEPFlashModes, TheImageArrivesWholeAndIsActivated)
{
    const ModeCase& c = GetParam();
    const std::vector<std::uint8_t> image = imageFor(c.product, "3.00");
    const std::vector<std::uint8_t> sent = c.sRecords ? asSRecords(image) : image;
    const shared_ptr<Device> device = sep(c.target);
    ASSERT_TRUE(device);
    SysModTest::LogCapture log;

    std::vector<std::pair<std::string, std::string>> arguments;
    if (c.source == Source::File)
    {
        arguments = {{ATTR_NAME_FIRMWARE_FILE_NAME, writeFile(sent)}};
    }
    else
    {
        arguments = {{ATTR_NAME_BUFFER_ADDRESS, registerImage(sent)},
                     {ATTR_NAME_BUFFER_SIZE, std::to_string(sent.size())}};
    }
    const Core::OperationReturn result = flash(device, arguments);

    EXPECT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    EXPECT_EQ(machine().sepFirmware().receivedImage(c.target), image);
    std::vector<int> modes = writeBufferModes(c.target);
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    EXPECT_EQ(modes, c.modes);
    const Platform::Sim::Target& target = m_machine.target(c.target);
    if (c.activates)
    {
        EXPECT_EQ(machine().sepFirmware().restarts(c.target), 1u);
        EXPECT_EQ(machine().revision(target), "3.00");
    }
    else
    {
        EXPECT_TRUE(machine().sepFirmware().activationPending(c.target));
        EXPECT_EQ(machine().revision(target), "1.40");
    }
    EXPECT_FALSE(log.contains("WARNING: Device did not answer ping after 60 seconds!"));
}

std::vector<ModeCase> modeCases()
{
    std::vector<ModeCase> cases;
    for (Source source : {Source::File, Source::Buffer})
    {
        const bool file = source == Source::File;
        cases.push_back({file ? "DeferredRawFromFile" : "DeferredRawFromBuffer",
                         "raid1.enc1.sepA",
                         "DE-24 SEP",
                         false,
                         true,
                         {0x0E, 0x0F},
                         source});
        cases.push_back({file ? "DeferredSRecordsFromFile" : "DeferredSRecordsFromBuffer",
                         "raid1.enc4.sepA",
                         "DE-12 SEP",
                         true,
                         true,
                         {0x0E, 0x0F},
                         source});
        cases.push_back(
            {file ? "DeferredSRecordsBelowAdapterFromFile" : "DeferredSRecordsBelowAdapterFromBuffer",
             "hba1.enc1.sepA",
             "DE-12 SEP",
             true,
             true,
             {0x0E, 0x0F},
             source});
        cases.push_back({file ? "ModeSevenFromFile" : "ModeSevenFromBuffer",
                         "raid1.enc2.sepA",
                         "DM-1 SEP",
                         false,
                         true,
                         {0x07},
                         source});
        cases.push_back({file ? "ModeEFromFile" : "ModeEFromBuffer",
                         "raid1.enc3.sepA",
                         "DM-2 SEP",
                         false,
                         false,
                         {0x0E},
                         source});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SEPFlash, SingleSEPFlashModes, ::testing::ValuesIn(modeCases()),
                         [](const ::testing::TestParamInfo<ModeCase>& info)
                         { return std::string(info.param.name); });

// Below an array controller the controller's background activity is paused
// before the download and resumed after it, also when the download failed;
// below a host bus adapter the SEP's, through CSMI.
TEST_F(SEPFlashTest, BackgroundActivityIsResumedAfterEveryDownload)
{
    for (bool fails : {false, true})
    {
        SCOPED_TRACE(fails ? "failed download" : "download");
        for (const char* target : {"raid1.enc1.sepA", "hba1.enc1.sepA"})
        {
            SCOPED_TRACE(target);
            machine().log().clear();
            if (fails)
            {
                machine().sepFirmware().refuseCommand(target, 1);
            }
            const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
            const bool belowAdapter = std::string(target).rfind("hba1", 0) == 0;
            const std::vector<std::uint8_t> sent =
                belowAdapter ? asSRecords(imageFor("DE-12 SEP", "3.00")) : image;
            const Core::OperationReturn result =
                flash(sep(target), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(sent)},
                                    {ATTR_NAME_BUFFER_SIZE, std::to_string(sent.size())}});
            EXPECT_EQ(result.isSuccess(), !fails);
            EXPECT_EQ(machine().backgroundActivityPaused(
                          belowAdapter ? static_cast<const Platform::Sim::Device&>(m_machine.target(target))
                                       : m_machine.adapter("raid1")),
                      false);
            const std::vector<CommandLogEntry> writes = logged(RequestKind::Scsi, target);
            ASSERT_FALSE(writes.empty());
            if (belowAdapter)
            {
                const std::vector<CommandLogEntry> activity = logged(RequestKind::Activity, target);
                ASSERT_EQ(activity.size(), 2u);
                EXPECT_EQ(activity[0].transport, "CSMISAS 37");
                EXPECT_EQ(activity[1].transport, "CSMISAS 38");
                EXPECT_LT(activity[0].sequence, writes.front().sequence);
                EXPECT_GT(activity[1].sequence, writes.back().sequence);
            }
            else
            {
                const std::vector<std::uint64_t> pauses = controllerCommands(0x98);
                const std::vector<std::uint64_t> resumes = controllerCommands(0x99);
                ASSERT_EQ(pauses.size(), 1u);
                ASSERT_EQ(resumes.size(), 1u);
                EXPECT_LT(pauses[0], writes.front().sequence);
                EXPECT_GT(resumes[0], writes.back().sequence);
            }
            reenumerate();
        }
    }
}

// A pause the driver refuses fails the flash before anything is sent; the
// resume still goes out. A resume the controller refuses fails it too.
TEST_F(SEPFlashTest, ARefusedPauseOrResumeIsAFailure)
{
    const std::vector<std::uint8_t> sent = asSRecords(imageFor("DE-12 SEP", "3.00"));
    Platform::Sim::Fault refusal;
    refusal.type = Platform::Sim::FaultType::ReturnCode;
    refusal.request = RequestKind::Activity;
    refusal.count = 1;
    refusal.error = 3;
    machine().faults().add(refusal);
    Core::OperationReturn result =
        flash(sep("hba1.enc1.sepA"), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(sent)},
                                      {ATTR_NAME_BUFFER_SIZE, std::to_string(sent.size())}});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_TRUE(writeBufferModes("hba1.enc1.sepA").empty());
    const std::vector<CommandLogEntry> activity = logged(RequestKind::Activity, "hba1.enc1.sepA");
    ASSERT_EQ(activity.size(), 2u);
    EXPECT_EQ(activity[0].returnCode, 3u);
    EXPECT_EQ(activity[1].transport, "CSMISAS 38");

    Platform::Sim::Fault busyResume;
    busyResume.type = Platform::Sim::FaultType::ScsiStatus;
    busyResume.device = "raid1";
    busyResume.opcode = 0x99;
    busyResume.count = 1;
    busyResume.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
    machine().faults().add(busyResume);
    const std::vector<std::uint8_t> image = imageFor("DM-1 SEP", "3.00");
    // The refusal names the controller by its unique id, as the library log
    // names devices elsewhere.
    const std::string controller = controllerId("raid1");
    ASSERT_EQ(controller.rfind("AC:", 0), 0u) << controller;
    {
        SysModTest::LogCapture log;
        result = flash(sep("raid1.enc2.sepA"), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                                {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}});
        EXPECT_FALSE(result.isSuccess());
        EXPECT_EQ(machine().sepFirmware().receivedImage("raid1.enc2.sepA"), image);
        // The library log does not leave the refusal at "completed".
        EXPECT_TRUE(log.follows("Resume background activity completed",
                                "The controller " + controller +
                                    " refused the resume of background activity: "
                                    "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"));
    }

    // The controller refuses the pause: nothing is sent, the resume still
    // goes out.
    Platform::Sim::Fault refusedPause = busyResume;
    refusedPause.opcode = 0x98;
    machine().faults().add(refusedPause);
    machine().log().clear();
    {
        SysModTest::LogCapture log;
        result = flash(sep("raid1.enc2.sepA"), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                                {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}});
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
        EXPECT_TRUE(writeBufferModes("raid1.enc2.sepA").empty());
        EXPECT_EQ(controllerCommands(0x99).size(), 1u);
        EXPECT_TRUE(log.follows("Pause background activity completed",
                                "The controller " + controller +
                                    " refused the pause of background activity: "
                                    "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"));
    }
}

struct FlashErrorCase
{
    const char* name;
    const char* target;
    const char* product;
    bool sRecords;
    bool activates;
};

void PrintTo(const FlashErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlashErrorActivation : public SEPFlashTest, public ::testing::WithParamInterface<FlashErrorCase>
{
};

// A download the SEP refuses reports the flash error with the refused
// offset; the activation follows only where the model allows a reset after
// a flash error.
TEST_P(FlashErrorActivation, OnlyWhereTheModelAllowsIt)
{
    const FlashErrorCase& c = GetParam();
    const std::vector<std::uint8_t> image = imageFor(c.product, "3.00");
    const std::vector<std::uint8_t> sent = c.sRecords ? asSRecords(image) : image;
    machine().sepFirmware().refuseCommand(c.target, 2);
    const Core::OperationReturn result =
        flash(sep(c.target), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(sent)},
                              {ATTR_NAME_BUFFER_SIZE, std::to_string(sent.size())}});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    EXPECT_NE(result.getAttributeString(ATTR_NAME_ADDITIONAL_STATUS), "0");
    EXPECT_TRUE(result.hasAttribute(ATTR_NAME_ADDITIONAL_STATUS));
    const std::vector<int> modes = writeBufferModes(c.target);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back() == 0x0F, c.activates);
}

INSTANTIATE_TEST_SUITE_P(SEPFlash, FlashErrorActivation,
                         ::testing::Values(FlashErrorCase{"ModelWithoutResetAfterError", "raid1.enc1.sepA",
                                                          "DE-24 SEP", false, false},
                                           FlashErrorCase{"ModelWithResetAfterError", "raid1.enc4.sepA",
                                                          "DE-12 SEP", true, true}),
                         [](const ::testing::TestParamInfo<FlashErrorCase>& info)
                         { return std::string(info.param.name); });

// Without a reset a 0xEF SEP keeps the image for a later activation; the
// activity is resumed all the same.
TEST_F(SEPFlashTest, NoResetLeavesTheImageDeferred)
{
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    const Core::OperationReturn result =
        flash(sep("raid1.enc1.sepA"), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                       {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())},
                                       {ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}});
    EXPECT_TRUE(result.isSuccess());
    EXPECT_TRUE(machine().sepFirmware().activationPending("raid1.enc1.sepA"));
    EXPECT_EQ(controllerCommands(0x99).size(), 1u);
}

// A SEP that stays away longer than a minute after its activation fails the
// flash: below a controller the search gives up with a warning, below an
// adapter the background activity cannot be resumed. The failure names the
// SEP.
TEST_F(SEPFlashTest, ASepThatDoesNotComeBackWithinAMinute)
{
    // Virtual time advances only by what the run sleeps and its requests
    // cost, however slowly the machine running the test goes.
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(0);
    machine().sepFirmware().setRestartTime(std::chrono::seconds(120));
    struct Case
    {
        const char* target;
        const char* product;
        bool sRecords;
    };
    for (const Case& c :
         {Case{"raid1.enc1.sepA", "DE-24 SEP", false}, Case{"hba1.enc1.sepA", "DE-12 SEP", true}})
    {
        SCOPED_TRACE(c.target);
        SysModTest::LogCapture log;
        const std::vector<std::uint8_t> image = imageFor(c.product, "3.00");
        const std::vector<std::uint8_t> sent = c.sRecords ? asSRecords(image) : image;
        const std::uint64_t started = Platform::Clock::monotonicMs();
        const Core::OperationReturn result =
            flash(sep(c.target), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(sent)},
                                  {ATTR_NAME_BUFFER_SIZE, std::to_string(sent.size())}});
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID), sep(c.target)->GetUniqueId());
        EXPECT_TRUE(log.contains("WARNING: Device did not answer ping after 60 seconds!"));
        EXPECT_GE(Platform::Clock::monotonicMs() - started, 60000u);
    }
    EXPECT_EQ(controllerCommands(0x99).size(), 1u);
    Platform::Clock::setTimeScale(scale);
}

// A SEP that stays away after its activation is asked for five times, with
// four sleeps of 15 s between, however long each question keeps the
// controller busy.
TEST_F(SEPFlashTest, ASepThatStaysAwayIsAskedFiveTimesWithFourSleepsBetween)
{
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(0);
    machine().sepFirmware().setRestartTime(std::chrono::minutes(10));
    // A question identifies every SEP the controller reports, a second each.
    machine().setCost("raid1", RequestKind::Bmic, std::chrono::seconds(1));
    const std::string target = "raid1.enc1.sepA";
    SysModTest::LogCapture log;
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    const Core::OperationReturn result =
        flash(sep(target), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                            {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}});
    Platform::Clock::setTimeScale(scale);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_TRUE(log.contains("WARNING: Device did not answer ping after 60 seconds!"));

    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.rfind("Discovering SEP after reset", 0) == 0; }),
              5);
    // The identifies of the questions, after the activation; a sleep is a
    // gap of 15 s between two of them.
    std::uint64_t activatedAt = 0;
    for (const CommandLogEntry& entry : logged(RequestKind::Scsi, target))
    {
        if (entry.command.size() > 1 && entry.command[0] == 0x3B && entry.command[1] == 0x0F)
        {
            activatedAt = entry.virtualTimeMs;
        }
    }
    ASSERT_NE(activatedAt, 0u);
    std::vector<std::uint64_t> identifies;
    for (const CommandLogEntry& entry : logged(RequestKind::Bmic, "raid1"))
    {
        if (entry.command.size() > 6 && entry.command[6] == 0x15 && entry.virtualTimeMs > activatedAt)
        {
            identifies.push_back(entry.virtualTimeMs);
        }
    }
    int sleeps = 0;
    for (std::size_t i = 1; i < identifies.size(); ++i)
    {
        sleeps += identifies[i] - identifies[i - 1] >= 15000 ? 1 : 0;
    }
    EXPECT_EQ(sleeps, 4);
}

} // namespace
} // namespace FlashTest
