// The discovery pass, the flash run and the wrap-up over a scripted machine:
// every return code with its summary, and what the run did to the devices.

#include "FlashRunFixture.h"

#include "xml/CZyrXMLReader.h"

#include <functional>

using namespace EngineTest;

namespace
{

// How the front end drives the engine in a case.
enum class Flow
{
    // Discovery, flash run, wrap-up.
    Run,
    // Discovery and wrap-up: the host ended without installing.
    NoInstall,
    // Discovery, then the first controller refuses the flash, then the run.
    RefuseFirstAfterDiscovery,
};

struct RunCase
{
    const char* name;
    std::function<void(FlashRunFixture&, FlashWorld&)> machine;
    std::vector<std::string> options;
    Flow flow;
    int code;
    // The plain summary (empty: none printed).
    std::string summary;
    std::vector<std::string> trace;
    std::vector<std::string> lines;
};

// A product id as SEPs report it: padded with blanks to 16 characters.
std::string padded(const std::string& productId)
{
    return productId + std::string(16 - productId.size(), ' ');
}

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlashRunTest : public FlashRunFixture, public ::testing::WithParamInterface<RunCase>
{
public:
    using FlashRunFixture::array;
    using FlashRunFixture::enclosure;
    using FlashRunFixture::sep;
};

// One array controller in slot 1: DE-24 SEPs in boxes 1 and 3, a DE-12 SEP
// in box 2, all cabled single domain (port 1E twice, 2E once).
// Keys: AC:1, SEP:3 (DE-24, box 1), SEP:5 (DE-12, box 2), SEP:7 (DE-24, box 3).
void twoModels(FlashRunFixture& f, FlashWorld&, const std::string& revision = "1.00")
{
    auto& t = static_cast<FlashRunTest&>(f);
    const std::string controller = t.array("1");
    t.sep(t.enclosure(controller, "1E", "1"), "DE-24 SEP", revision, "1E", "1");
    t.sep(t.enclosure(controller, "1E", "2", "DE-12"), "DE-12 SEP", revision, "1E", "2");
    t.sep(t.enclosure(controller, "2E", "3"), "DE-24 SEP", revision, "2E", "3");
}

// One array controller in slot 2 with an enclosure cabled to ports 1E and 2E:
// SEP:3 through 1E, SEP:4 through 2E, and an untagged SEP:5 at a version to
// flash, through 1E.
void dualDomain(FlashRunFixture& f, FlashWorld&)
{
    auto& t = static_cast<FlashRunTest&>(f);
    const std::string controller = t.array("2");
    const std::string box = t.enclosure(controller, "1E", "1");
    t.sep(box, "DE-24 SEP", "1.00", "1E", "1", "1E", "1");
    t.sep(box, "DE-24 SEP", "1.00", "1E", "1", "2E", "1");
    t.sep(box, "XY-1 SEP", "1.00", "1E", "1", "1E", "1");
}

const std::string TwoModelsTrace[] = {
    "flash AC:1 SEP:5", "pause AC:1",  "reset SEP:5", "resume AC:1", "flash AC:1 SEP:3,SEP:7",
    "pause AC:1",       "reset SEP:7", "reset SEP:3", "resume AC:1"};

// Two models: DE-12 flashed, DE-24 failed after its image was sent whole and
// its SEPs were reset: what they run is what validation found, the summary
// says nothing of the image.
const std::string De24FailedAfterItsImage =
    "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Successful.\n"
    "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
    "\t - Flash completed Partially.\n";

// Two models, the DE-12 SEP's flash failed with its image got as far as the
// delivery says; the summary's note on it says so, and the SEP is neither
// paused, reset, waited for nor resumed.
RunCase de12FlashFailed(const char* name, const char* delivery, const std::string& note)
{
    return {name,
            [delivery](FlashRunFixture& f, FlashWorld& w)
            {
                twoModels(f, w);
                w.failFlash("SEP:5", {{ATTR_NAME_SCSI_ASC, "38"}, {ATTR_NAME_IMAGE_DELIVERY, delivery}});
            },
            {},
            Flow::Run,
            14,
            "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n"
            "\t   SEP MR:0,AC:1,SE:4,SEP:5: " +
                note + "\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed Partially.\n",
            {"flash AC:1 SEP:5", "flash AC:1 SEP:3,SEP:7", "pause AC:1", "reset SEP:7", "reset SEP:3",
             "resume AC:1"},
            {"      Invalid ROM image.\n",
             "Device SEP restart on DEVICE: " + padded("DE-12 SEP") + " skipped *****\n",
             "Not waiting for SEPs to come back *****\n", "Flash completed Partially behind SR-9300.\n",
             "######### Device flash operation failed for one or more SEPs #########\n"}};
}

const RunCase RunCases[] = {
    {"SingleDomainTwoModelsFlashed",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w); },
     {},
     Flow::Run,
     0,
     "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Successful.\n"
     "\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed Successfully.\n",
     std::vector<std::string>(std::begin(TwoModelsTrace), std::end(TwoModelsTrace)),
     {"Flash started: \n", "Requesting flash for DE-12 SEP - this could take up to 15 minutes...\n",
      "Pause background activity on Device: " + padded("DE-12 SEP") + "\n",
      "Restarting the Device... DE-24 SEP: MR:0,AC:1,SE:6,SEP:7  Port: 2E  Box: 3\n",
      "Waiting for SEPs to come back: 3 Minutes\n",
      "Resume background activity on DEVICE: " + padded("DE-24 SEP") + "\n",
      "Flash completed Successfully behind SR-9300.\n",
      "###################### Device flash Successful #######################\n",
      "ZKE Storage Enclosure ROM Flash: Completed with return code 0: "}},
    {"DualDomainPortByPort",
     dualDomain,
     {},
     Flow::Run,
     0,
     "\nSR-9300 in slot: 2\n\t Port: 1E - SEPs Flash Successful.\n\t Port: 2E - SEPs Flash Successful.\n"
     "\t - Flash completed Successfully.\n",
     // The untagged SEP at a version to flash is neither flashed nor reset.
     {"flash AC:1 SEP:3", "pause AC:1", "reset SEP:3", "resume AC:1", "flash AC:1 SEP:4", "pause AC:1",
      "reset SEP:4", "resume AC:1"},
     {"Found Dual Domain Configuration *****\n", "Requesting flash for SEPs in port: 2E - this could take up",
      "Pause background activity on PORT: 1E\n",
      "Flash Dual Domain set uniqueID: MR:0,AC:1,SE:2,SEP:4, rev: 1.000000"}},
    {"QueryLowerVersion",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w); },
     {"-q"},
     Flow::Run,
     0,
     "",
     {},
     {"Device has lower firmware version.\n", " - Needs upgrade.\n",
      "ZKE Storage Enclosure ROM Flash: Completed discovery with return code 0: "}},
    {"QuerySameVersion",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w, "2.00"); },
     {"-q"},
     Flow::Run,
     2,
     "",
     {},
     {"Device has same firmware version.\n"}},
    {"QueryHigherVersion",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w, "3.00"); },
     {"-q"},
     Flow::Run,
     4,
     "",
     {},
     {"Device has higher firmware version.\n"}},
    {"NoTaggedSep",
     [](FlashRunFixture& f, FlashWorld&)
     {
         auto& t = static_cast<FlashRunTest&>(f);
         t.sep(t.enclosure(t.array("1"), "1E", "1"), "XY-1 SEP", "1.00", "1E", "1");
     },
     {},
     Flow::Run,
     5,
     "",
     {},
     {"No applicable device found.\n", "ZKE Storage Enclosure ROM Flash: Completed with return code 5: "}},
    {"HostEndsWithoutInstalling",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w); },
     {},
     Flow::NoInstall,
     6,
     "",
     {},
     {"Installation cancelled by user.\n"}},
    // One model fails, one flashes: the note on the failed SEP says how far
    // its image got.
    de12FlashFailed("FlashFailedWithNothingSent", ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT,
                    "nothing was sent: the SEP keeps its running firmware.\n"),
    de12FlashFailed("FlashBrokeOff", ATTR_VALUE_IMAGE_DELIVERY_BROKEN_OFF,
                    "the download broke off: the SEP keeps its running firmware.\n"),
    de12FlashFailed("ImageRefusedWhole", ATTR_VALUE_IMAGE_DELIVERY_REFUSED,
                    "every piece arrived and the SEP refused the image.\n"),
    de12FlashFailed("FailedAfterTheImageWasSentWhole", ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE,
                    "the image was sent whole: the SEP may start it at its next restart.\n"),
    {"ControllerFlashFails",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         twoModels(f, w);
         w.failOperation(FlashOp, "AC:1");
     },
     {},
     Flow::Run,
     8,
     "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n"
     "\t   The download did not complete: the SEPs keep their running firmware.\n"
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   The download did not complete: the SEPs keep their running firmware.\n\t - Flash Failed.\n",
     {"flash AC:1 failed", "flash AC:1 failed"},
     {"Flash Failed behind SR-9300.\n",
      "##################### Device flash Unsuccessful ######################\n"}},
    {"SepBackWithOtherRevision",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         twoModels(f, w);
         w.comesBackWith("SEP:7", "1.90");
     },
     {},
     Flow::Run,
     14,
     // Validation's finding is the note.
     "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Successful.\n"
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   SEP MR:0,AC:1,SE:6,SEP:7: found again at revision 1.90, not 2.00.\n"
     "\t - Flash completed Partially.\n",
     std::vector<std::string>(std::begin(TwoModelsTrace), std::end(TwoModelsTrace)),
     {"\t - firmware version is 1.90\n", "\t - firmware version did not match *****\n"}},
    {"SepNeverComesBack",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         auto& t = static_cast<FlashRunTest&>(f);
         t.sep(t.enclosure(t.array("1"), "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
         w.neverComesBack("SEP:3");
     },
     {},
     Flow::Run,
     8,
     "\nSR-9300 in slot: 1\n\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   SEP MR:0,AC:1,SE:2,SEP:3: not found again after the flash.\n\t - Flash Failed.\n",
     {"flash AC:1 SEP:3", "pause AC:1", "reset SEP:3", "resume AC:1"},
     {"Find SEP with WWID: 50DEF101003 \n", "\t - not found *****\n"}},
    {"ErrorInjectionFlashesNothing",
     [](FlashRunFixture& f, FlashWorld& w) { twoModels(f, w); },
     {"-x", "~10"},
     Flow::Run,
     8,
     "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n"
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n\t - Flash Failed.\n",
     {},
     {"######## BOGUS ERROR STATE TRIGGERED  #############\n",
      "### requested failure was 0x00000010 #############\n",
      "    Fan Control Module 1 failed to flash - replace\n"}},
    {"CriticalControllerFirmware",
     [](FlashRunFixture& f, FlashWorld&)
     {
         auto& t = static_cast<FlashRunTest&>(f);
         const std::string controller =
             t.array("4", {{ATTR_NAME_CONTROLLER_NAME, "ALDER"}, {ATTR_NAME_FIRMWARE_VERSION, "4.50"}});
         t.sep(t.enclosure(controller, "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
     },
     {},
     Flow::Run,
     8,
     "",
     {},
     {"Note: Following Controller(s) need critical update. Please update Controller(s) to version 4.66 or "
      "higher and re-run the Ostrel Component. \nSR71 in slot 4 is found with Firmware version 4.50\n",
      "Discovery error.\n"}},
    {"DualDomainControllerRefusesFlash",
     dualDomain,
     {},
     Flow::RefuseFirstAfterDiscovery,
     9,
     "\nSR-9300 in slot: 2\n\t - Device refused flash operation.\n",
     {},
     {" - Device refused OPERATION_WRITE_FLASH...\n", "Installation error.\n"}},
    {"RefusedControllerThenFlashedOne",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         dualDomain(f, w);
         auto& t = static_cast<FlashRunTest&>(f);
         t.sep(t.enclosure(t.array("3"), "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
     },
     {},
     Flow::RefuseFirstAfterDiscovery,
     14,
     "\nSR-9300 in slot: 2\n\t - Device refused flash operation.\nSR-9300 in slot: 3\n"
     "\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed Successfully.\n",
     {"flash AC:6 SEP:8", "pause AC:6", "reset SEP:8", "resume AC:6"},
     {"######### Device flash operation failed for one or more SEPs #########\n"}},
    {"RunBreaksOff",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         twoModels(f, w);
         w.breakFlash();
     },
     {},
     Flow::Run,
     8,
     "\nSR-9300 in slot: 1\n",
     {},
     {"runThreads: first wait: SEP Flash: ", "the flash broke off", "Installation error.\n"}},
    {"HostBusAdapterWithoutBackgroundActivity",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         auto& t = static_cast<FlashRunTest&>(f);
         const std::string adapter = w.controller(
             ATTR_VALUE_TYPE_HBA, {{ATTR_NAME_SLOT, "5"}, {ATTR_NAME_MARKETING_NAME, "SH-1200"}});
         t.sep(t.enclosure(adapter, "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
     },
     {},
     Flow::Run,
     0,
     "\nSH-1200 in slot: 5\n\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed "
     "Successfully.\n",
     {"flash HBA:1 SEP:3", "reset SEP:3"},
     {"Device refused pause background activity on DEVICE: " + padded("DE-24 SEP") + " *****\n",
      " - Reason: " + std::string(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE) + "\n"}},
    // The controller refuses the pause: the report says no status
    // information is available and then gives the refusal's status and
    // sense; the SEPs are not restarted and hold the image whole.
    {"ControllerRefusesThePause",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         twoModels(f, w);
         w.failActivity("AC:1", true,
                        {{ATTR_NAME_SCSI_STATUS, "2"},
                         {ATTR_NAME_SCSI_SENSE_KEY, "5"},
                         {ATTR_NAME_SCSI_ASC, "36"},
                         {ATTR_NAME_SCSI_ASCQ, "0"}});
     },
     {},
     Flow::Run,
     8,
     "\nSR-9300 in slot: 1\n\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n"
     "\t   The image was sent whole: the SEPs may start it at their next restart.\n"
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   The image was sent whole: the SEPs may start it at their next restart.\n\t - Flash Failed.\n",
     {"flash AC:1 SEP:5", "pause AC:1", "flash AC:1 SEP:3,SEP:7", "pause AC:1"},
     {" - The SEP pause background activity operation failed *****\n",
      "   No status information is available.\n",
      " - Reason: failure, SCSI status 2, sense key 5, ASC 36, ASCQ 0 (Invalid Field in CDB)\n",
      "Device SEP restart on DEVICE: " + padded("DE-12 SEP") + " skipped *****\n"}},
    // The first of two resets fails, the second and the resume succeed: the
    // unit keeps the failure, though the SEPs validate.
    {"OneOfTwoResetsFails",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         twoModels(f, w);
         w.resetFailsAfterRestart("SEP:7");
     },
     {},
     Flow::Run,
     14,
     De24FailedAfterItsImage,
     std::vector<std::string>(std::begin(TwoModelsTrace), std::end(TwoModelsTrace)),
     {" - The SEP Reset operation failed *****\n"}},
    // Behind a host bus adapter a SEP has no active path: the restart line
    // shows its own port and box.
    {"RestartLineBehindAnAdapter",
     [](FlashRunFixture& f, FlashWorld& w)
     {
         auto& t = static_cast<FlashRunTest&>(f);
         const std::string adapter = w.controller(
             ATTR_VALUE_TYPE_HBA, {{ATTR_NAME_SLOT, "5"}, {ATTR_NAME_MARKETING_NAME, "SH-1200"}});
         w.sep(t.enclosure(adapter, "2I", "4"), "DE-24 SEP", "1.00",
               {{ATTR_NAME_PORT, "2I"}, {ATTR_NAME_BOX, "4"}});
     },
     {},
     Flow::Run,
     0,
     "\nSH-1200 in slot: 5\n\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed "
     "Successfully.\n",
     {"flash HBA:1 SEP:3", "reset SEP:3"},
     {"Restarting the Device... DE-24 SEP: MR:0,HBA:1,SE:2,SEP:3  Port: 2I  Box: 4\n"}},
};

TEST_P(FlashRunTest, ReturnCodeSummaryAndDevices)
{
    const RunCase& c = GetParam();
    c.machine(*this, m_world);
    std::vector<std::string> options = flashOptions(c.options);
    int code = 0;
    switch (c.flow)
    {
    case Flow::Run:
        code = run(options);
        break;
    case Flow::NoInstall:
    {
        TavFlash& flash = parsedEngine(options);
        flash.discover();
        code = flash.wrapUp();
        break;
    }
    case Flow::RefuseFirstAfterDiscovery:
    {
        TavFlash& flash = parsedEngine(options);
        flash.discover();
        ASSERT_FALSE(flash.m_applicable.empty());
        m_world.refuse(FlashOp, "AC:1");
        flash.m_applicable.front().m_controller->RefreshWriteOperations();
        flash.flash();
        code = flash.wrapUp();
        break;
    }
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(engine().m_status, c.code);
    EXPECT_EQ(engine().m_summary, c.summary);
    EXPECT_EQ(m_world.trace(), c.trace);
    for (const std::string& line : c.lines)
    {
        EXPECT_TRUE(printed(line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FlashRunTest, ::testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace
{

class FlashSelectionTest : public FlashRunFixture
{
};

// Only what discovery accepted is flashed: an enclosure the backplane rule
// refuses, or one without a product id, keeps its SEPs out of the flash
// though they carry the product id and a version to replace.
TEST_F(FlashSelectionTest, SingleDomainFlashesOnlyTheSepsDiscoveryAccepted)
{
    const std::string controller = array("1");
    sep(enclosure(controller, "1E", "1", "DE-36"), "DE-36 SEP", "1.40", "1E", "1");
    sep(enclosure(controller, "1E", "2", "DE-36"), "DE-36 SEP", "1.60", "1E", "2");
    sep(enclosure(controller, "2E", "3", ""), "DE-36 SEP", "1.60", "2E", "3");
    EXPECT_EQ(run({"-i", m_image, "-t", "DE-36", "-v", "2.00"}), 0);
    EXPECT_EQ(m_world.trace(),
              (std::vector<std::string>{"flash AC:1 SEP:5", "pause AC:1", "reset SEP:5", "resume AC:1"}));
    EXPECT_EQ(m_world.revisionOf("SEP:3"), "1.40");
    EXPECT_EQ(m_world.revisionOf("SEP:7"), "1.60");
    EXPECT_EQ(engine().m_sepsFlashed, 1);
}

// In dual domain a SEP of the port that discovery did not judge (it does
// not offer the flash) is not flashed with the others of its port.
TEST_F(FlashSelectionTest, DualDomainFlashesOnlyTheSepsDiscoveryAccepted)
{
    const std::string controller = array("2");
    const std::string box = enclosure(controller, "1E", "1");
    sep(box, "DE-24 SEP", "1.00", "1E", "1", "1E", "1");
    sep(box, "DE-24 SEP", "1.00", "1E", "1", "1E", "1");
    sep(box, "DE-24 SEP", "1.00", "1E", "1", "2E", "1");
    m_world.refuse(FlashOp, "SEP:4");
    EXPECT_EQ(run(flashOptions()), 0);
    EXPECT_EQ(m_world.trace(),
              (std::vector<std::string>{"flash AC:1 SEP:3", "pause AC:1", "reset SEP:3", "resume AC:1",
                                        "flash AC:1 SEP:5", "pause AC:1", "reset SEP:5", "resume AC:1"}));
}

// A flashed SEP without a WWID is looked for by its unique id after its
// restart: one that never comes back fails its port.
TEST_F(FlashSelectionTest, DualDomainSepWithoutWwidIsValidated)
{
    const std::string controller = array("2");
    const std::string box = enclosure(controller, "1E", "1");
    const std::map<std::string, std::string> noWwid{{ATTR_NAME_WWID, ""},
                                                    {ATTR_NAME_PORT, "1E"},
                                                    {ATTR_NAME_BOX, "1"},
                                                    {ATTR_NAME_ACTIVE_PATH_PORT, "1E"},
                                                    {ATTR_NAME_ACTIVE_PATH_BOX, "1"}};
    m_world.sep(box, "DE-24 SEP", "1.00", noWwid);
    sep(box, "DE-24 SEP", "1.00", "1E", "1", "2E", "1");
    m_world.neverComesBack("SEP:3");
    EXPECT_EQ(run(flashOptions()), 14);
    EXPECT_EQ(engine().m_summary, "\nSR-9300 in slot: 2\n\t Port: 1E - SEPs Flash Unsuccessful.\n"
                                  "\t   SEP MR:0,AC:1,SE:2,SEP:3: not found again after the flash.\n"
                                  "\t Port: 2E - SEPs Flash Successful.\n\t - Flash completed Partially.\n");
    EXPECT_TRUE(printed("Find SEP with unique ID: MR:0,AC:1,SE:2,SEP:3 \n"));
}

// An empty image is refused before discovery: nothing is sent.
TEST_F(FlashSelectionTest, EmptyImageIsRefusedBeforeDiscovery)
{
    sep(enclosure(array("1"), "1E", "1"), "DE-24 SEP", "1.00", "1E", "1");
    writeFile(m_image, "");
    EXPECT_EQ(run(flashOptions()), 8);
    EXPECT_TRUE(m_world.trace().empty());
    EXPECT_TRUE(printed("The ROM image " + m_image + " is empty: nothing is flashed.\n"));
    EXPECT_TRUE(engine().m_applicable.empty());
    EXPECT_EQ(m_standardOutput.find("Flash Summary"), std::string::npos);
}

} // namespace
