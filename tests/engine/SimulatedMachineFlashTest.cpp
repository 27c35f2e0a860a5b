// The engine's whole run (discovery, the flash thread, wrap-up) over the
// library's own operations on simulated machines: every return code a run can
// end with, what the run did to the SEPs, and its summary.
//
// The built-in machine: RAID controller raid1 with a DE-24 enclosure (box 1,
// SEPs at 2.10) and a DM-1 enclosure (box 2, SEPs at 1.40), both cabled dual
// domain (SEP A behind port 1E, SEP B behind 2E); host bus adapter hba1 with a
// DE-12 enclosure whose SEP (1.40) takes its image as S-record text. The
// other machines are the simulated machine's flash profiles.

#include "EngineFixture.h"

#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/sim/Fault.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/FlashProfiles.h"
#include "platform/sim/SepFirmware.h"
#include "sysmod/SimulatedMachine.h"
#include "xml/CZyrXMLReader.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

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
    // init over the options (the command line).
    Init,
    // Discovery; then the controller is locked and found so again; then the
    // flash run and the wrap-up.
    LockAfterDiscovery,
};

// The firmware image of a case: none, or the model's image of a revision
// (as S-record text for the models that take it), whole or with a payload
// byte changed after its checksum was taken.
struct Image
{
    const char* productId = nullptr;
    const char* revision = nullptr;
    bool records = false;
    bool badChecksum = false;
};

class SimulatedMachineFlashTest;

struct FlashCase
{
    const char* name;
    // A flash profile of the simulated machine; empty: the built-in machine.
    const char* profile;
    Image image;
    std::vector<std::string> options;
    std::function<void(Platform::Sim::Machine&)> faults;
    Flow flow;
    int code;
    // The plain summary holds this (empty: nothing looked for).
    std::string summary;
    // Lines of the component log, in no particular order.
    std::vector<std::string> lines;
    // SEP revisions after the run.
    std::vector<std::pair<const char*, const char*>> revisions;
    // Further checks.
    std::function<void(SimulatedMachineFlashTest&)> check;
    // Faults the profile's topology lists (a JSON list), when any.
    const char* topologyFaults = nullptr;
    // Lines of the library log, in this order.
    std::vector<std::string> libraryLines{};
};

void PrintTo(const FlashCase& c, std::ostream* out)
{
    *out << c.name;
}

// The devices that were sent a WRITE BUFFER of this mode, in the order of
// the first one each got.
std::vector<std::string> writeBufferTargets(const Platform::Sim::Machine& machine, std::uint8_t mode)
{
    std::vector<std::string> devices;
    for (const Platform::Sim::CommandLogEntry& entry :
         machine.log().entries(Platform::Sim::RequestKind::Scsi))
    {
        if (entry.command.size() > 1 && entry.command[0] == 0x3B && (entry.command[1] & 0x1F) == mode &&
            std::find(devices.begin(), devices.end(), entry.device) == devices.end())
        {
            devices.push_back(entry.device);
        }
    }
    return devices;
}

// How many WRITE BUFFER commands of any mode went out.
std::size_t writeBuffersSent(const Platform::Sim::Machine& machine)
{
    std::size_t sent = 0;
    for (const Platform::Sim::CommandLogEntry& entry :
         machine.log().entries(Platform::Sim::RequestKind::Scsi))
    {
        sent += !entry.command.empty() && entry.command[0] == 0x3B ? 1 : 0;
    }
    return sent;
}

// Every phy information request of the adapter fails so.
Platform::Sim::Fault phyInfoFault(Platform::Sim::FaultType type)
{
    Platform::Sim::Fault fault;
    fault.type = type;
    fault.device = "hba1";
    fault.request = Platform::Sim::RequestKind::CsmiPhyInfo;
    return fault;
}

class SimulatedMachineFlashTest : public EngineFixture, public ::testing::WithParamInterface<FlashCase>
{
public:
    using EngineFixture::console;
    using EngineFixture::engine;
    using EngineFixture::m_folder;

    void SetUp() override
    {
        EngineFixture::SetUp();
        // The machine runs the clock at its topology's scale (1000 for each
        // of these machines): the three minutes after each flash last
        // 0.18 s. The host's wait for the flash run is lifted: these cases
        // judge what a run does, and the host's hour (3.6 s of wall time)
        // would pass whether or not the run's thread gets the processor
        // meanwhile.
        m_scale = Platform::Clock::timeScale();
        m_flashRunWaitMs = std::numeric_limits<std::uint32_t>::max();
    }
    void TearDown() override
    {
        m_machine.reset();
        Platform::Process::setHostProgramPath(m_hostProgram);
        Platform::Clock::setTimeScale(m_scale);
        EngineFixture::TearDown();
    }

    void startMachine(const char* profile, const char* topologyFaults)
    {
        if (*profile == '\0')
        {
            ASSERT_EQ(topologyFaults, nullptr) << "the built-in machine has no topology text";
            m_machine = std::make_unique<SysModTest::SimulatedMachine>();
            return;
        }
        std::string topology = Platform::Sim::flashProfileJson(profile);
        ASSERT_FALSE(topology.empty()) << profile;
        if (topologyFaults != nullptr)
        {
            nlohmann::json document = nlohmann::json::parse(topology);
            document["faults"] = nlohmann::json::parse(topologyFaults);
            topology = document.dump();
        }
        m_machine = std::make_unique<SysModTest::SimulatedMachine>(topology);
    }

    // The library log of a flash run goes to the host program's path with
    // ".log" added: here, a file of the test's folder.
    std::filesystem::path libraryLog() const { return m_folder / "setup.log"; }
    void keepLibraryLogHere() { Platform::Process::setHostProgramPath((m_folder / "setup").string()); }

    Platform::Sim::Machine& machine() const { return m_machine->machine(); }

    std::string revisionOf(const char* id) const { return machine().revision(*machine().target(id)); }

    // Writes the image into the test's folder and names it with -i.
    std::vector<std::string> imageOptions(const Image& image)
    {
        if (image.productId == nullptr)
        {
            return {};
        }
        std::vector<std::uint8_t> bytes = Platform::Sim::FirmwareImage::build(
            image.productId, image.revision, std::vector<std::uint8_t>(20000, 0x5A));
        if (image.badChecksum)
        {
            bytes.back() ^= 0xFF;
        }
        const std::filesystem::path path = m_folder / "image.bin";
        writeFile(path, image.records ? Platform::Sim::FirmwareImage::toSRecords(bytes)
                                      : std::string(bytes.begin(), bytes.end()));
        return {"-i", path.string()};
    }

    int drive(const FlashCase& c)
    {
        std::vector<std::string> options = imageOptions(c.image);
        options.insert(options.end(), c.options.begin(), c.options.end());
        switch (c.flow)
        {
        case Flow::Run:
            return run(options);
        case Flow::NoInstall:
            parsedEngine(options).discover();
            return engine().wrapUp();
        case Flow::Init:
            return start(options);
        case Flow::LockAfterDiscovery:
        {
            TavFlash& flash = parsedEngine(options);
            flash.discover();
            if (!flash.m_root)
            {
                ADD_FAILURE() << "the discovery built no device tree";
                return -1;
            }
            Platform::Sim::ControllerState::Encryption& encryption =
                m_machine->adapter("raid1").controllerState.encryption;
            encryption.supported = true;
            encryption.enabled = true;
            encryption.bootPasswordSet = true;
            encryption.locked = true;
            flash.m_root->Reenumerate(Core::Device::ReenumeratePredicate());
            testing::internal::CaptureStdout();
            flash.flash();
            const int code = flash.wrapUp();
            m_standardOutput = testing::internal::GetCapturedStdout();
            return code;
        }
        }
        return -1;
    }

    std::unique_ptr<SysModTest::SimulatedMachine> m_machine;

private:
    double m_scale = 1;
    const std::string m_hostProgram = Platform::Process::hostProgramPath();
};

const FlashCase FlashCases[] = {
    {"DualDomainFlashedPortByPort",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     0,
     "\t Port: 1E - SEPs Flash Successful.\n\t Port: 2E - SEPs Flash Successful.\n"
     "\t - Flash completed Successfully.\n",
     {"Found Dual Domain Configuration *****\n", "Requesting flash for SEPs in port: 2E - this could take up",
      "###################### Device flash Successful #######################\n",
      "ZKE Storage Enclosure ROM Flash: Completed with return code 0: "},
     {{"raid1.enc1.sepA", "2.20"}, {"raid1.enc1.sepB", "2.20"}, {"raid1.enc2.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFlashed, 2);
         // Port 1E first, each SEP activated after its own download.
         EXPECT_EQ(writeBufferTargets(t.machine(), 0x0F),
                   (std::vector<std::string>{"raid1.enc1.sepA", "raid1.enc1.sepB"}));
         EXPECT_FALSE(t.machine().backgroundActivityPaused(t.m_machine->adapter("raid1")));
     }},
    {"AdaptersSepFlashedFromSRecords",
     "",
     {"DE-12 SEP", "1.50", true},
     {"-t", "DE-12", "-v", "1.50"},
     nullptr,
     Flow::Run,
     0,
     "\t Device: DE-12 SEP - SEPs Flash Successful.\n\t - Flash completed Successfully.\n",
     {"Found Single Domain Configuration *****\n", "Requesting flash for DE-12 SEP - this could take up"},
     {{"hba1.enc1.sepA", "1.50"}, {"raid1.enc1.sepA", "2.10"}},
     nullptr},
    {"SameVersionFound",
     "",
     {},
     {"-q", "-t", "DE-24", "-v", "2.10"},
     nullptr,
     Flow::Run,
     2,
     "",
     {"Device has same firmware version.\n", "Completed discovery with return code 2: "},
     {{"raid1.enc1.sepA", "2.10"}},
     nullptr},
    {"HigherVersionFound",
     "",
     {},
     {"-q", "-t", "DE-24", "-v", "2.00"},
     nullptr,
     Flow::Run,
     4,
     "",
     {"Device has higher firmware version.\n"},
     {},
     nullptr},
    {"NoApplicableDevice",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "XY-9", "-v", "2.20"},
     nullptr,
     Flow::Run,
     5,
     "",
     {"No applicable device found.\n", "ZKE Storage Enclosure ROM Flash: Completed with return code 5: "},
     {{"raid1.enc1.sepA", "2.10"}},
     nullptr},
    {"HostEndsWithoutInstalling",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::NoInstall,
     6,
     "",
     {"Installation cancelled by user.\n"},
     {{"raid1.enc1.sepA", "2.10"}},
     nullptr},
    {"OnePortRefusesTheDownload",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     [](Platform::Sim::Machine& m) { m.sepFirmware().refuseCommand("raid1.enc1.sepB", 1); },
     Flow::Run,
     14,
     // The refused download leaves the SEP its running firmware.
     "\t Port: 1E - SEPs Flash Successful.\n\t Port: 2E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:3: the download broke off: the SEP keeps its running firmware.\n"
     "\t - Flash completed Partially.\n",
     {" - The SEP flash operation failed *****\n", "Flash completed Partially behind ",
      "######### Device flash operation failed for one or more SEPs #########\n"},
     {{"raid1.enc1.sepA", "2.20"}, {"raid1.enc1.sepB", "2.10"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFlashed, 1);
         EXPECT_EQ(t.engine().m_sepsFailed, 1);
         // No reset after the refused download.
         EXPECT_EQ(writeBufferTargets(t.machine(), 0x0F), std::vector<std::string>{"raid1.enc1.sepA"});
     }},
    {"PowerLostDuringTheDownloads",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     [](Platform::Sim::Machine& m)
     {
         m.sepFirmware().losePowerAfter("raid1.enc1.sepA", 2);
         m.sepFirmware().losePowerAfter("raid1.enc1.sepB", 2);
     },
     Flow::Run,
     8,
     "\t Port: 1E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:1: the download broke off: the SEP keeps its running firmware.\n"
     "\t Port: 2E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:3: the download broke off: the SEP keeps its running firmware.\n"
     "\t - Flash Failed.\n",
     {"Device SEP restart on PORT: 1E skipped *****\n", "Not waiting for SEPs to come back *****\n",
      "##################### Device flash Unsuccessful ######################\n"},
     {{"raid1.enc1.sepA", "2.10"}, {"raid1.enc1.sepB", "2.10"}},
     nullptr},
    {"SepsThatNeverComeBack",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     [](Platform::Sim::Machine& m) { m.sepFirmware().setRestartTime(std::chrono::hours(1)); },
     Flow::Run,
     8,
     // The SEPs were reset: the summary does not promise them the image, it
     // says they were not found again.
     "\t Port: 1E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:1: not found again after the flash.\n"
     "\t Port: 2E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:3: not found again after the flash.\n",
     {"Waiting for SEPs to come back: 3 Minutes\n", "\t - not found *****\n"},
     {},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFailed, 2);
         EXPECT_EQ(t.engine().m_summary.find("The image was sent whole"), std::string::npos);
     }},
    {"SepsBackWithAnotherRevision",
     "",
     // The image carries 2.20 while the run asks for 2.30.
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.30"},
     nullptr,
     Flow::Run,
     8,
     "\t Port: 1E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:1: found again at revision 2.20, not 2.30.\n"
     "\t Port: 2E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:3: found again at revision 2.20, not 2.30.\n",
     {"Expected firmware version: 2.30\n", "\t - firmware version is 2.20\n",
      "\t - firmware version did not match *****\n"},
     {{"raid1.enc1.sepA", "2.20"}, {"raid1.enc1.sepB", "2.20"}},
     nullptr},
    {"ErrorInjectionSendsNothing",
     "",
     {"DE-12 SEP", "1.50", true},
     {"-t", "DE-12", "-v", "1.50", "-x", "~10"},
     nullptr,
     Flow::Run,
     8,
     "\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n\t - Flash Failed.\n",
     {"######## BOGUS ERROR STATE TRIGGERED  #############\n",
      "### requested failure was 0x00000010 #############\n"},
     {{"hba1.enc1.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t) { EXPECT_TRUE(writeBufferTargets(t.machine(), 0x0E).empty()); }},
    {"ControllerLockedAfterDiscovery",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::LockAfterDiscovery,
     9,
     "\t - Device refused flash operation.\n",
     {" - Device refused OPERATION_WRITE_FLASH...\n", "Installation error.\n"},
     {{"raid1.enc1.sepA", "2.10"}},
     nullptr},
    {"CommandLineError", "", {}, {"-c"}, nullptr, Flow::Init, 17, "", {}, {}, nullptr},
    // One refused Identify Controller: the controller is named with its error
    // and the run is a discovery error, not one with nothing applicable.
    {"AControllerThatCouldNotBeRead",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     [](Platform::Sim::Machine& m)
     {
         Platform::Sim::Fault denied;
         denied.type = Platform::Sim::FaultType::AccessDenied;
         denied.device = "raid1";
         denied.request = Platform::Sim::RequestKind::Bmic;
         denied.opcode = 0x11;
         denied.count = 1;
         m.faults().add(denied);
     },
     Flow::Run,
     8,
     "",
     {"Controller BRONT P24 in slot 1 could not be read: communication failed, low-level status 5\n",
      "Discovery error.\n"},
     {{"raid1.enc1.sepA", "2.10"}},
     nullptr},
    // An adapter whose devices could not be listed (its phy information
    // refused) is named; the walk goes on without it, the other controllers
    // are judged and flashed, and the run ends with the code of what was
    // found.
    {"TheOtherControllerFlashedBesideAnUnlistedAdapter",
     "",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     [](Platform::Sim::Machine& m) { m.faults().add(phyInfoFault(Platform::Sim::FaultType::AccessDenied)); },
     Flow::Run,
     0,
     "\t Port: 1E - SEPs Flash Successful.\n\t Port: 2E - SEPs Flash Successful.\n",
     {"Controller Simulated SAS Host Bus Adapter SH-8E in slot 2 could not be read: communication failed: "
      "The devices behind the controller could not be listed.\n",
      "###################### Device flash Successful #######################\n"},
     {{"raid1.enc1.sepA", "2.20"}, {"raid1.enc1.sepB", "2.20"}, {"hba1.enc1.sepA", "1.40"}},
     nullptr},
    // An adapter that is always busy: each listing of its devices is tried
    // ten times, no more, and the run goes on without them.
    {"AQueryBesideAnAlwaysBusyAdapter",
     "",
     {},
     {"-q", "-t", "DE-24", "-v", "2.10"},
     [](Platform::Sim::Machine& m) { m.faults().add(phyInfoFault(Platform::Sim::FaultType::Busy)); },
     Flow::Run,
     2,
     "",
     {"Controller Simulated SAS Host Bus Adapter SH-8E in slot 2 could not be read: communication failed",
      "Device has same firmware version.\n"},
     {},
     [](SimulatedMachineFlashTest& t)
     {
         const std::size_t requests =
             t.machine().log().entries(Platform::Sim::RequestKind::CsmiPhyInfo, "hba1").size();
         // The discovery lists the adapter's devices twice, ten tries
         // each.
         EXPECT_EQ(requests, 20u);
     }},
    {"SingleDomainBatchResetFromTheLastBox",
     "single-domain",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     0,
     "\t Device: DE-24 SEP - SEPs Flash Successful.\n\t - Flash completed Successfully.\n",
     {"Found Single Domain Configuration *****\n"},
     {{"raid1.enc1.sepA", "2.20"},
      {"raid1.enc2.sepA", "2.20"},
      {"raid1.enc3.sepA", "2.20"},
      {"raid1.enc4.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFlashed, 3);
         EXPECT_EQ(writeBufferTargets(t.machine(), 0x0F),
                   (std::vector<std::string>{"raid1.enc3.sepA", "raid1.enc2.sepA", "raid1.enc1.sepA"}));
     }},
    {"SingleDomainOneModelOfTwoFlashed",
     "single-domain",
     // The DM-1 SEP refuses an image of another model.
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-t", "DM-1", "-v", "2.20"},
     nullptr,
     Flow::Run,
     14,
     // Every piece went: the SEP refused the image at its end.
     "\t Device: DE-24 SEP - SEPs Flash Successful.\n\t Device: DM-1 SEP - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:13: every piece arrived and the SEP refused the image.\n"
     "\t - Flash completed Partially.\n",
     // Refused as an invalid image, never read as failed components.
     {"   ATTR_NAME_SCSI_ASC = 38\n", "      Invalid ROM image.\n"},
     {{"raid1.enc1.sepA", "2.20"}, {"raid1.enc4.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFlashed, 3);
         EXPECT_EQ(t.engine().m_sepsFailed, 1);
         EXPECT_EQ(t.console().find("failed to flash - replace"), std::string::npos);
         EXPECT_EQ(t.console().find("Internal Failure code"), std::string::npos);
     }},
    // A binary image for a SEP that takes S-record text: the download
    // refuses it before sending anything.
    {"BinaryImageForAnSRecordModel",
     "",
     {"DE-12 SEP", "1.50"},
     {"-t", "DE-12", "-v", "1.50"},
     nullptr,
     Flow::Run,
     8,
     "\t Device: DE-12 SEP - SEPs Flash Unsuccessful.\n"
     "\t   SEP HBA:3036598617,S:50DEF10000000060: nothing was sent: the SEP keeps its running firmware.\n",
     {},
     {{"hba1.enc1.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t) { EXPECT_TRUE(writeBufferTargets(t.machine(), 0x0E).empty()); }},
    // A corrupt image is refused as an invalid image: the user is told so,
    // never to replace parts of the enclosure.
    {"CorruptImageIsAnInvalidImage",
     "",
     {"DE-24 SEP", "2.20", false, true},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     8,
     "\t Port: 1E - SEPs Flash Unsuccessful.\n"
     "\t   SEP AC:1358556936,S:1: every piece arrived and the SEP refused the image.\n",
     {"   ATTR_NAME_SCSI_ASC = 38\n", "      Invalid ROM image.\n"},
     {{"raid1.enc1.sepA", "2.10"}, {"raid1.enc1.sepB", "2.10"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.console().find("failed to flash - replace"), std::string::npos);
         EXPECT_EQ(t.console().find("Internal Failure code"), std::string::npos);
     }},
    {"DualDomainTwoSepsPerPort",
     "dual-domain",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     0,
     "\t Port: 1E - SEPs Flash Successful.\n\t Port: 2E - SEPs Flash Successful.\n",
     {"Found Dual Domain Configuration *****\n"},
     {{"raid1.enc1.sepA", "2.20"},
      {"raid1.enc1.sepB", "2.20"},
      {"raid1.enc2.sepA", "2.20"},
      {"raid1.enc2.sepB", "2.20"},
      {"raid1.enc3.sepA", "1.40"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_EQ(t.engine().m_sepsFlashed, 4);
         // Port by port, the higher box first.
         EXPECT_EQ(writeBufferTargets(t.machine(), 0x0F),
                   (std::vector<std::string>{"raid1.enc2.sepA", "raid1.enc1.sepA", "raid1.enc2.sepB",
                                             "raid1.enc1.sepB"}));
     }},
    // The controller refuses the pause that the flash operation sends before
    // the downloads: nothing is sent, and both logs say why the flash
    // failed (the library log names the controller by its unique id).
    {"ControllerRefusesTheFlashsPause",
     "single-domain",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     8,
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   Nothing was sent: the SEPs keep their running firmware.\n",
     {" - The SEP flash operation failed *****\n", "   No status information is available.\n",
      " - Reason: invalid field in cdb, command status 1, SCSI status 2, sense key 5, ASC 36, ASCQ 0 "
      "(Invalid "
      "Field in CDB)\n"},
     {{"raid1.enc1.sepA", "2.10"}},
     [](SimulatedMachineFlashTest& t) { EXPECT_EQ(writeBuffersSent(t.machine()), 0u); },
     R"([{"device": "raid1", "request": "bmic", "opcode": "98", "type": "scsiStatus",
          "sense": [112, 0, 5, 0, 0, 0, 0, 10, 0, 0, 0, 0, 36, 0]}])",
     {"Pause background activity completed\n",
      "The controller AC:1358556936 refused the pause of background activity: "
      "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB\n"}},
    // The controller refuses the resume after downloads that all went
    // through: the SEPs hold the image, and both logs say why the flash
    // failed (the library log names the controller by its unique id).
    {"ControllerRefusesTheFlashsResume",
     "single-domain",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20"},
     nullptr,
     Flow::Run,
     8,
     "\t Device: DE-24 SEP - SEPs Flash Unsuccessful.\n"
     "\t   The image was sent whole: the SEPs may start it at their next restart.\n",
     {" - The SEP flash operation failed *****\n", "   No status information is available.\n",
      " - Reason: invalid field in cdb, command status 1, SCSI status 2, sense key 5, ASC 36, ASCQ 0 "
      "(Invalid "
      "Field in CDB)\n"},
     {{"raid1.enc1.sepA", "2.10"}},
     [](SimulatedMachineFlashTest& t) { EXPECT_GT(writeBuffersSent(t.machine()), 0u); },
     R"([{"device": "raid1", "request": "bmic", "opcode": "99", "type": "scsiStatus",
          "sense": [112, 0, 5, 0, 0, 0, 0, 10, 0, 0, 0, 0, 36, 0]}])",
     {"Resume background activity completed\n",
      "The controller AC:1358556936 refused the resume of background activity: "
      "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB\n"}},
    {"CriticalControllerFirmware",
     "critical-gate",
     {"DE-24 SEP", "2.20"},
     {"-t", "DE-24", "-v", "2.20", "-d", "discovery.xml"},
     nullptr,
     Flow::Run,
     8,
     "",
     {"Note: Following Controller(s) need critical update. Please update Controller(s) to version 4.66",
      "SR73 in slot ", " is found with Firmware version 4.11"},
     {{"raid1.enc1.sepA", "2.10"}},
     [](SimulatedMachineFlashTest& t)
     {
         EXPECT_TRUE(t.engine().m_criticalUpdate);
         // The discovery file is complete.
         CZyrXMLReader reader;
         EXPECT_EQ(reader.loadFile((t.m_folder / "discovery.xml").string()), 0) << reader.getError();
     }},
};

TEST_P(SimulatedMachineFlashTest, RunsToItsReturnCode)
{
    const FlashCase& c = GetParam();
    if (!c.libraryLines.empty())
    {
        keepLibraryLogHere();
    }
    startMachine(c.profile, c.topologyFaults);
    if (c.faults)
    {
        c.faults(machine());
    }
    EXPECT_EQ(drive(c), c.code) << console();
    const std::string log = console();
    if (!c.summary.empty())
    {
        EXPECT_NE(engine().m_summary.find(c.summary), std::string::npos) << engine().m_summary;
    }
    for (const std::string& line : c.lines)
    {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    for (const auto& [sep, revision] : c.revisions)
    {
        EXPECT_EQ(revisionOf(sep), revision) << sep;
    }
    if (!c.libraryLines.empty())
    {
        const std::string library = readFile(libraryLog());
        std::size_t position = 0;
        for (const std::string& line : c.libraryLines)
        {
            position = library.find(line, position);
            ASSERT_NE(position, std::string::npos) << line << "\n" << library;
        }
    }
    if (c.check)
    {
        c.check(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SimulatedMachineFlashTest, ::testing::ValuesIn(FlashCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
