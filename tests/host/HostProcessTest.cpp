// The stand-in installer host as a real process: it loads the plug-in built
// for the simulated machine and drives it through its exports. Each test
// runs in a temporary folder of its own (package folder, drives, machine
// state) and checks the exit code, the properties the host shows, the
// install-state record, the logs and the files the run leaves.

#include "platform/sim/Adapter.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a program printed, its lines ended by "\n" alone (a Windows program
// prints "\r\n").
std::string printedText(const fs::path& path)
{
    std::string text = readFile(path);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    {
        text.erase(at, 1);
    }
    return text;
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

const char* const PackageXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<zyr_package>
  <name>
    <name_xlate lang="en">Enclosure SEP firmware</name_xlate>
    <name_xlate lang="fr">Micrologiciel SEP</name_xlate>
  </name>
  <description>
    <description_xlate lang="en"><![CDATA[Updates the SEPs of DE-12 enclosures.]]></description_xlate>
  </description>
  <version value="1.50"/>
  <alt_name><alt_name_xlate lang="en">DE-12 SEP firmware</alt_name_xlate></alt_name>
  <installation><install><install_caps silent="no"/><reboot_required value="no"/></install></installation>
</zyr_package>
)";

// Far beyond what a run that does not hang takes: a host still running
// after this long has hung.
constexpr std::chrono::milliseconds HangGuard{300000};

struct HostRun
{
    int exitCode = -1;
    std::string output;
};

// A hermetic folder for host runs: the drives, with the package folder on
// drive C as the current folder of the host, and beside them the machine's
// state file.
class HostProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTemporaryFolder("ef-host");
        fs::create_directories(package());
        writeFile(package() / "zrsepflash.xml", PackageXml);
        const std::vector<std::uint8_t> image =
            Platform::Sim::FirmwareImage::build("DE-12 SEP", "1.50", std::vector<std::uint8_t>(20000, 0x3C));
        // The DE-12 SEP takes its image as S-record text.
        writeFile(package() / "de12sep.srec", Platform::Sim::FirmwareImage::toSRecords(image));
    }

    void TearDown() override
    {
        if (!HasFailure())
        {
            fs::remove_all(m_root);
        }
    }

    // Drive C's "\\package": the current folder is among the drives, so that
    // a full path the component makes of it is a path of the drives, on
    // Windows too.
    fs::path package() const { return drives() / "C" / "package"; }
    // The component library the host loads.
    void useLibrary(const std::string& library) { m_library = library; }
    fs::path drives() const { return m_root / "drives"; }
    fs::path stateFile() const { return m_root / "machine-state.json"; }
    fs::path commandLog() const { return m_root / "commands.log"; }
    fs::path componentLog() const { return drives() / "C" / "zyrsystem" / "log" / "VERudere.log"; }

    // Runs the host on the plug-in with the arguments; the host's standard
    // output and error are collected.
    HostRun run(const std::vector<std::string>& arguments,
                const std::optional<fs::path>& topology = std::nullopt)
    {
        std::vector<std::string> all{m_library};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runHost(hostBinary(), all, topology);
    }

    // Runs the host that exits or unloads the plug-in ("exit", "unload")
    // once the flash run has started, guarded against a hang.
    HostRun runUnloadingHost(const std::string& mode, const std::vector<std::string>& arguments,
                             std::chrono::milliseconds guard = HangGuard)
    {
        std::vector<std::string> all{mode, m_library, componentLog().string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runHost(fs::absolute(EF_UNLOADING_HOST).string(), all, std::nullopt, guard);
    }

    HostRun runHost(const std::string& host, const std::vector<std::string>& arguments,
                    const std::optional<fs::path>& topology,
                    std::optional<std::chrono::milliseconds> guard = std::nullopt)
    {
        const fs::path outputFile = m_root / "host-output.txt";
        TestSupport::ProgramRun program;
        program.program = host;
        program.arguments = arguments;
        program.stopAfter = guard;
        program.folder = package();
        program.outputFile = outputFile;
        // The machine's own clock scale: the three-minute wait after a flash
        // lasts 0.18 s.
        program.variables = {
            {"EF_DRIVE_ROOT", drives().string()},
            {"EF_SIM_STATE", stateFile().string()},
            {"EF_SIM_COMMAND_LOG", commandLog().string()},
            {"SYSTEMDRIVE", std::nullopt},
            {"EF_SIM_TIME_SCALE", std::nullopt},
            {"EF_SIM_TOPOLOGY", topology ? std::optional(topology->string()) : std::nullopt}};
        // Further variables replace the ones above.
        for (const auto& [name, value] : m_environment)
        {
            auto same = std::find_if(program.variables.begin(), program.variables.end(),
                                     [&name](const auto& variable) { return variable.first == name; });
            if (same != program.variables.end())
            {
                same->second = value;
            }
            else
            {
                program.variables.emplace_back(name, value);
            }
        }
        HostRun result;
        result.exitCode = TestSupport::runProgram(program);
        result.output = printedText(outputFile);
        return result;
    }

    // The value the host shows for the property id.
    static std::string property(const HostRun& run, int id)
    {
        const std::size_t start = run.output.find("property " + std::to_string(id) + " ");
        if (start == std::string::npos)
        {
            return std::string();
        }
        const std::size_t colon = run.output.find(": ", start);
        const std::size_t end = run.output.find('\n', start);
        return run.output.substr(colon + 2, end - colon - 2);
    }

    // A line of the component log, shown with its time stamp.
    static bool showsLogLine(const HostRun& run, const std::string& text)
    {
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("| ", 0) == 0 && line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    static bool shows(const HostRun& run, const std::string& text)
    {
        return run.output.find(text) != std::string::npos;
    }

    std::map<std::string, std::string> savedRevisions() const
    {
        std::map<std::string, std::string> revisions;
        if (!fs::exists(stateFile()))
        {
            return revisions;
        }
        const nlohmann::json state = nlohmann::json::parse(readFile(stateFile()));
        for (const auto& [device, revision] : state.at("revisions").items())
        {
            revisions[device] = revision.get<std::string>();
        }
        return revisions;
    }

    // The programs built beside the test, as whole paths: the host runs in
    // the package folder, which may be on another drive.
    static std::string hostBinary() { return fs::absolute(EF_HOST_BINARY).string(); }
    static std::string builtLibrary(const char* path) { return fs::absolute(path).string(); }

    fs::path m_root;
    std::string m_library = builtLibrary(EF_PLUGIN_LIBRARY);
    // Further variables of the host's environment.
    std::map<std::string, std::string> m_environment;
};

TEST_F(HostProcessTest, QueryShowsTheVersionsAndFlashesNothing)
{
    const HostRun run = this->run({"-q", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(property(run, 1), "\"Enclosure SEP firmware\"") << run.output;
    EXPECT_EQ(property(run, 2), "\"Updates the SEPs of DE-12 enclosures.\"");
    EXPECT_EQ(property(run, 3).rfind("\"1.4", 0), 0u) << property(run, 3);
    EXPECT_EQ(property(run, 4), "\"1.50\"");
    EXPECT_EQ(property(run, 5),
              "state 2 (older version, update applies) text \"\\r\\n\\r\\n\\r\\nDevice discovery "
              "completed.\\r\\n\\r\\nDevice has lower firmware version.\\r\\n - Needs upgrade.\\r\\n\"");
    EXPECT_EQ(property(run, 6), "0");
    EXPECT_EQ(property(run, 7), "0");
    EXPECT_EQ(property(run, 8), "1");
    EXPECT_TRUE(shows(run, "install result 3 (nothing installed)")) << run.output;
    EXPECT_TRUE(shows(run, "== return code 0 (closing line of the component log"));
    // The log's lines were shown as the run wrote them.
    const std::string log = readFile(componentLog());
    EXPECT_NE(log.find("Completed discovery with return code 0"), std::string::npos) << log;
    EXPECT_TRUE(showsLogLine(run, "Device has lower firmware version.")) << run.output;
    EXPECT_TRUE(savedRevisions().empty());
}

TEST_F(HostProcessTest, DiscoveryWritesTheDiscoveryXml)
{
    const HostRun run = this->run({"-d", "found.xml", "-t", "DE-12", "-v", "1.50"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string xml = readFile(package() / "found.xml");
    EXPECT_NE(xml.find("<product_id value=\"DE-12 SEP\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<active_version value=\"1.40\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<action value=\"upgrade\"/>"), std::string::npos) << xml;
    EXPECT_TRUE(shows(run, "install result 3 (nothing installed)")) << run.output;
    EXPECT_NE(property(run, 5).find("Device discovery completed."), std::string::npos);
}

TEST_F(HostProcessTest, FlashWritesTheNewRevisionAndASecondQueryFindsIt)
{
    const HostRun flash = run({"-s", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"});
    EXPECT_EQ(flash.exitCode, 0) << flash.output;
    EXPECT_EQ(property(flash, 5), "state 2 (older version, update applies) text \"\"") << flash.output;
    EXPECT_TRUE(shows(flash, "install result 1 (installed)")) << flash.output;
    // Silent: the engine writes nothing to standard output.
    EXPECT_FALSE(shows(flash, "\nThe SEP flash operation succeeded.")) << flash.output;
    EXPECT_FALSE(shows(flash, "\nFlash Summary")) << flash.output;
    const std::string log = readFile(componentLog());
    EXPECT_NE(log.find("Completed with return code 0"), std::string::npos) << log;
    const std::map<std::string, std::string> revisions = savedRevisions();
    EXPECT_EQ(revisions.at("hba1.enc1.sepA"), "1.50");

    const HostRun query = run({"-q", "-t", "DE-12", "-v", "1.50"});
    EXPECT_EQ(query.exitCode, 2) << query.output;
    EXPECT_EQ(property(query, 3).rfind("\"1.5", 0), 0u) << property(query, 3);
    EXPECT_NE(property(query, 5).find("state 1 (same version)"), std::string::npos) << query.output;
}

// The host follows the component log where -l puts it, and exits with the
// run's own code.
TEST_F(HostProcessTest, FlashWithItsOwnLogName)
{
    const HostRun run = this->run({"-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec", "--logfile=own.log"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "== return code 0 (closing line of the component log")) << run.output;
    EXPECT_TRUE(fs::exists(componentLog().parent_path() / "own.log"));
    EXPECT_FALSE(fs::exists(componentLog()));
}

// The machine's command log of a flash and a query: a line per request, the
// query's appended to the flash's; the image went to the SEP in write buffer
// commands that succeeded.
TEST_F(HostProcessTest, CommandLogHoldsALinePerRequestOfEachRun)
{
    ASSERT_EQ(run({"-s", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"}).exitCode, 0);
    const std::string afterFlash = readFile(commandLog());
    ASSERT_EQ(run({"-q", "-t", "DE-12", "-v", "1.50"}).exitCode, 2);
    const std::string log = readFile(commandLog());
    ASSERT_GT(afterFlash.size(), 0u);
    ASSERT_EQ(log.rfind(afterFlash, 0), 0u) << "the second run appends";
    ASSERT_GT(log.size(), afterFlash.size());

    std::istringstream lines(log);
    std::string line;
    std::size_t imageBytes = 0;
    std::size_t count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
        {
            fields.push_back(field);
        }
        // time, device, kind, transport, command, data length, error, return
        // code, SCSI status, fault
        ASSERT_EQ(fields.size(), 10u) << line;
        EXPECT_NE(fields[0].find_first_not_of("0123456789"), 0u) << line;
        if (fields[1] == "hba1.enc1.sepA" && fields[2] == "scsi" && fields[4].rfind("3b", 0) == 0)
        {
            EXPECT_EQ(fields[6], "0x0") << line;
            EXPECT_EQ(fields[8], "0x00") << line;
            imageBytes += std::stoul(fields[5]);
        }
    }
    EXPECT_GT(count, 10u);
    EXPECT_GE(imageBytes, 20000u) << "the image went in write buffer commands";
}

TEST_F(HostProcessTest, MachineWithoutTheModelHasNothingApplicable)
{
    const fs::path topology = m_root / "topology.json";
    writeFile(topology, R"({"adapters": [{"id": "hba1", "kind": "csmiHba", "enclosures": [
        {"id": "hba1.enc1", "product": "DT-1", "ports": ["1E"], "sep": {"product": "DT-5 SEP", "revision": "1.40"}}]}]})");
    const HostRun run = this->run({"-q", "-t", "DE-12", "-v", "1.50"}, topology);
    EXPECT_EQ(run.exitCode, 5) << run.output;
    EXPECT_EQ(property(run, 5),
              "state 6 (no applicable device) text \"\\r\\n\\r\\n\\r\\nDevice discovery completed.\\r\\n"
              "   - No applicable device found.\"");
}

// A flash run in which the backplane-revision rule refuses every enclosure
// flashes nothing and is judged as a report: the SEPs' version verdict (older:
// 0), and Install answers 3, nothing installed.
TEST_F(HostProcessTest, FlashThatTheBackplaneRuleRefusesEverywhere)
{
    const fs::path topology = m_root / "topology.json";
    writeFile(topology, R"({"adapters": [{"id": "hba1", "kind": "csmiHba", "enclosures": [
        {"id": "hba1.enc1", "product": "DE-36", "ports": ["1E"], "sep": {"product": "DE-36 SEP", "revision": "1.40"}}]}]})");
    const std::vector<std::uint8_t> image =
        Platform::Sim::FirmwareImage::build("DE-36 SEP", "2.00", std::vector<std::uint8_t>(2000, 0x3C));
    writeFile(package() / "de36sep.bin", std::string(image.begin(), image.end()));
    const HostRun run = this->run({"-t", "DE-36", "-v", "2.00", "-i", "de36sep.bin"}, topology);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "install result 3 (nothing installed)")) << run.output;
    EXPECT_TRUE(
        showsLogLine(run, "This enclosure requires a backplane replacement before updating the firmware"))
        << run.output;
    EXPECT_TRUE(showsLogLine(run, "Device has lower firmware version.")) << run.output;
    EXPECT_TRUE(shows(run, "== return code 0 (closing line of the component log")) << run.output;
    EXPECT_EQ(readFile(commandLog()).find("\t3b"), std::string::npos) << "no image was written";
    EXPECT_TRUE(savedRevisions().empty());
}

// A machine that cannot be built fails the run in every mode: the reason on
// standard error and in the component log, a discovery error. Install
// answers 3 for a report, which installs nothing in any case, and 0 for a
// flash.
TEST_F(HostProcessTest, MachineThatCannotBeBuiltFailsTheRun)
{
    struct Case
    {
        const char* name;
        std::string topology; // the topology file's text; empty: no file
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string reason;
        const char* install;
    };
    const std::vector<std::string> query{"-q", "-t", "DE-12", "-v", "1.50"};
    const std::vector<std::string> flash{"-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"};
    const char* const nothingInstalled = "install result 3 (nothing installed)";
    const char* const failed = "install result 0 (failed)";
    const std::vector<Case> cases{
        {"MissingTopology",
         "",
         {},
         query,
         "topology.json: cannot be read: No such file or directory",
         nothingInstalled},
        {"InvalidTopology",
         "{\"adapters\": [",
         {},
         flash,
         "topology.json: not a valid JSON document",
         failed},
        {"UnknownAdapterKind",
         R"({"adapters": [{"id": "x1", "kind": "fibreSwitch"}]})",
         {},
         {"-d", "found.xml", "-t", "DE-12", "-v", "1.50"},
         "topology.json: adapter 1: \"kind\" must be",
         nothingInstalled},
        {"UnopenableCommandLog",
         "",
         {{"EF_SIM_COMMAND_LOG", (m_root / "no-such-folder" / "commands.log").string()}},
         flash,
         "cannot open the command log",
         failed},
        {"BadTimeScale",
         "",
         {{"EF_SIM_TIME_SCALE", "fast"}},
         query,
         "EF_SIM_TIME_SCALE must be a number",
         nothingInstalled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path topology = m_root / "topology.json";
        fs::remove(topology);
        fs::remove_all(drives() / "C" / "zyrsystem");
        if (!c.topology.empty())
        {
            writeFile(topology, c.topology);
        }
        const bool topologyNamed = !c.topology.empty() || c.environment.empty();
        m_environment = c.environment;
        const HostRun run = this->run(c.arguments, topologyNamed ? std::optional(topology) : std::nullopt);
        EXPECT_EQ(run.exitCode, 8) << run.output;
        EXPECT_TRUE(shows(run, "the simulated machine cannot be built: ")) << run.output;
        EXPECT_TRUE(shows(run, c.reason)) << run.output;
        EXPECT_TRUE(shows(run, c.install)) << run.output;
        EXPECT_EQ(property(run, 3), "\"\"") << run.output;
        EXPECT_NE(property(run, 5).find("state 8 (not determined)"), std::string::npos) << run.output;
        EXPECT_NE(property(run, 5).find("   - Discovery error."), std::string::npos) << run.output;
        EXPECT_TRUE(shows(run, "== return code 8 (closing line of the component log")) << run.output;
        const std::string log = readFile(componentLog());
        EXPECT_NE(
            log.find("The machine's devices cannot be reached: the simulated machine cannot be built: "),
            std::string::npos)
            << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("Discovery error."), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(package() / "found.xml"));
        EXPECT_TRUE(savedRevisions().empty());
    }
}

// A machine of two RAID controllers and a host bus adapter whose devices
// cannot be listed (its phy information is always refused): the adapter is
// named in the component log, and the run goes on as if it had no SEPs. A
// flash brings both controllers' SEPs to the new version; a query for the
// adapter's model finds nothing applicable.
TEST_F(HostProcessTest, AnAdapterWhoseDevicesCannotBeListedStopsNoOtherController)
{
    const fs::path topology = m_root / "topology.json";
    writeFile(topology, R"({"adapters": [
        {"id": "raid1", "kind": "raidController", "slot": 1, "enclosures": [
            {"id": "raid1.enc1", "product": "DE-24", "ports": ["1E"], "sep": {"product": "DE-24 SEP", "revision": "2.10"}}]},
        {"id": "raid2", "kind": "raidController", "slot": 2, "enclosures": [
            {"id": "raid2.enc1", "product": "DE-24", "ports": ["1E"], "sep": {"product": "DE-24 SEP", "revision": "2.10"}}]},
        {"id": "hba1", "kind": "csmiHba", "slot": 3, "enclosures": [
            {"id": "hba1.enc1", "product": "DE-12", "ports": ["1E"], "sep": {"product": "DE-12 SEP", "revision": "1.40"}}]}],
        "faults": [{"device": "hba1", "request": "csmiPhyInfo", "type": "accessDenied"}]})");
    const std::vector<std::uint8_t> image =
        Platform::Sim::FirmwareImage::build("DE-24 SEP", "2.20", std::vector<std::uint8_t>(20000, 0x4B));
    writeFile(package() / "de24sep.bin", std::string(image.begin(), image.end()));
    const std::string named =
        "in slot 3 could not be read: communication failed: The devices behind the controller "
        "could not be listed.";

    const HostRun flash = run({"-s", "-t", "DE-24", "-v", "2.20", "-i", "de24sep.bin"}, topology);
    EXPECT_EQ(flash.exitCode, 0) << flash.output;
    EXPECT_TRUE(showsLogLine(flash, named)) << flash.output;
    EXPECT_TRUE(shows(flash, "install result 1 (installed)")) << flash.output;
    EXPECT_EQ(savedRevisions(),
              (std::map<std::string, std::string>{{"raid1.enc1.sepA", "2.20"}, {"raid2.enc1.sepA", "2.20"}}));

    const HostRun query = run({"-q", "-t", "DE-12", "-v", "1.50"}, topology);
    EXPECT_EQ(query.exitCode, 5) << query.output;
    EXPECT_TRUE(showsLogLine(query, named)) << query.output;
    EXPECT_TRUE(showsLogLine(query, "No applicable device found.")) << query.output;
}

// The README's example machine: a query finds the older of its two SEPs, and
// a flash brings that one to the new version.
TEST_F(HostProcessTest, ExampleMachineOfTheReadme)
{
    const fs::path topology = m_root / "example-machine.json";
    fs::copy_file(EF_EXAMPLE_MACHINE, topology);
    const HostRun query = run({"-q", "-t", "DE-12", "-v", "1.50"}, topology);
    EXPECT_EQ(query.exitCode, 0) << query.output;
    EXPECT_TRUE(showsLogLine(query, "Unit has ROM 1.20")) << query.output;
    EXPECT_TRUE(showsLogLine(query, "Unit has ROM 1.50")) << query.output;

    const HostRun flash = run({"-s", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"}, topology);
    EXPECT_EQ(flash.exitCode, 0) << flash.output;
    EXPECT_EQ(savedRevisions(), (std::map<std::string, std::string>{{"lab1.encA.sepA", "1.50"}}));
}

TEST_F(HostProcessTest, CommandLineErrorRunsNothing)
{
    const HostRun run = this->run({"-q", "-f", "-t", "DE-12", "-v", "1.50"});
    EXPECT_EQ(run.exitCode, 17) << run.output;
    EXPECT_EQ(
        property(run, 5),
        "state 7 (cannot proceed) text \"\\r\\n\\r\\n\\r\\nInvalid or missing mandatory parameter: \\r\\n"
        "  - Please use /t <productid> /v <version> /i <fw_image>.\\r\\n"
        "  - /d <filename> in case of discovery.\\r\\n"
        "  - [ /d | /q ] and [ /f | /q  | /g ] are mutually exclusive.\"");
    EXPECT_TRUE(shows(run, "install result 0 (failed)")) << run.output;
    EXPECT_TRUE(shows(run, "property 3 ZYRPROP_VERSIONCURRENT result 0"));
    // A command-line error opens no log.
    EXPECT_FALSE(fs::exists(componentLog()));
    EXPECT_TRUE(savedRevisions().empty());
}

TEST_F(HostProcessTest, HelpShowsTheOptionsAndRunsNothing)
{
    const HostRun run = this->run({"-h"});
    EXPECT_EQ(run.exitCode, 5) << run.output;
    EXPECT_EQ(property(run, 5), "state 7 (cannot proceed) text \"\"");
    EXPECT_TRUE(shows(run, "install result 3 (nothing installed)")) << run.output;
    EXPECT_TRUE(shows(run, "-t")) << run.output;
    EXPECT_FALSE(fs::exists(componentLog()));
}

TEST_F(HostProcessTest, HostHelpAndMissingLibrary)
{
    const fs::path helpFile = m_root / "help.txt";
    // -h is the host's help, never a library's name.
    for (const char* option : {"--help", "-h"})
    {
        TestSupport::ProgramRun help;
        help.program = hostBinary();
        help.arguments = {option};
        help.outputFile = helpFile;
        EXPECT_EQ(TestSupport::runProgram(help), 0) << option;
        // Every code the host can exit with is explained, and every variable
        // of the simulated machine is named.
        const std::string text = printedText(helpFile);
        for (const char* code : {"0", "2", "3", "4", "5", "6", "8", "9", "14", "17", "99"})
        {
            EXPECT_NE(text.find(std::string("\n  ") + code + " "), std::string::npos)
                << option << " " << code << "\n"
                << text;
        }
        for (const char* variable :
             {"EF_SIM_TOPOLOGY", "EF_SIM_TIME_SCALE", "EF_SIM_STATE", "EF_SIM_COMMAND_LOG"})
        {
            EXPECT_NE(text.find(variable), std::string::npos) << option << " " << variable << "\n" << text;
        }
    }

    TestSupport::ProgramRun missing;
    missing.program = hostBinary();
    missing.arguments = {(m_root / "missing.so").string()};
    EXPECT_EQ(TestSupport::runProgram(missing), 3);
}

// A component of the base class alone, run by the host on the built-in
// machine: its install state follows the machine's present devices, services,
// driver file versions and running system through the installer library.
TEST_F(HostProcessTest, BaseComponentStatesFollowTheSimulatedHost)
{
    const auto machine = Platform::Sim::Topology::builtIn();
    ASSERT_FALSE(machine->adapters().empty());
    const Platform::Sim::Adapter& adapter = *machine->adapters().front();
    char present[16] = {};
    std::snprintf(present, sizeof(present), "%04X%04X", adapter.pciVendor, adapter.pciDevice);
    // The version resource of the adapter's driver file.
    char installed[32] = {};
    std::snprintf(installed, sizeof(installed), "%u.%u.%u.%u", adapter.driverVersion.major,
                  adapter.driverVersion.minor, adapter.driverVersion.build, adapter.driverVersion.release);
    ASSERT_FALSE(adapter.driverName.empty());
    ASSERT_LT(adapter.driverVersion.major, 99);
    ASSERT_GT(adapter.driverVersion.major, 1);

    struct Case
    {
        const char* name;
        std::string device; // vendor and device, eight hexadecimal digits
        std::string service;
        std::string diskKiB;
        std::string version;    // the package's version
        bool expectedFile;      // the package names the driver file as its expected file
        std::string systems;    // supported_operating_system elements
        std::string comparison; // the component's version comparison, when replaced
        std::string state;
    };
    const std::string otherSystem = "<supported_operating_system platform=\"nt\" major=\"6\" minor=\"1\"/>";
    const std::string thisSystem = "<supported_operating_system platform=\"NT_X86-64\" major=\"10\"/>";
    const std::vector<Case> cases{
        {"SameVersion", present, adapter.service, "0", installed, true, "", "",
         "state 1 (same version) text \"\""},
        {"OlderInstalled", present, adapter.service, "0", "99.0", true, "", "", "state 2 "},
        // The running service's file named by no package key: its version is
        // not known, which counts as older.
        {"DriverOfUnknownVersion", present, adapter.service, "0", "1.0", false, "", "", "state 2 "},
        {"NewerInstalled", present, adapter.service, "0", "1.0", true, "", "", "state 3 (newer version"},
        {"DriverWithoutHardware", "FFFF0001", adapter.service, "0", "1.0", false, "", "", "state 4 "},
        {"HardwareWithoutDriver", present, "ZNOSUCH", "0", "1.0", false, "", "", "state 5 "},
        {"NothingThere", "FFFF0001", "ZNOSUCH", "0", "1.0", false, "", "", "state 6 "},
        {"NoDiskSpace", present, adapter.service, "4294967295", "1.0", false, "", "",
         "state 7 (cannot proceed) text \"There is not enough disk space to install this component.\\r\\n\""},
        {"OnlyOtherSystems", present, adapter.service, "0", installed, true, otherSystem, "",
         "state 7 (cannot proceed) text \"The OS is not supported.\\r\\n\""},
        {"TheRunningSystemListed", present, adapter.service, "0", installed, true, otherSystem + thisSystem,
         "", "state 1 "},
        {"AComparisonOfNoKnownOutcome", present, adapter.service, "0", installed, true, "", "7",
         "state 8 (not determined) text \"\""},
    };
    useLibrary(builtLibrary(EF_BASE_COMPONENT_LIBRARY));
    fs::remove(package() / "zrsepflash.xml");
    writeFile(package() / "drv.inf", "[Version]\nSignature=\"$Windows NT$\"\n");
    for (const Case& c : cases)
    {
        const std::string keys = c.expectedFile
                                     ? "<sw_keys><sw_keys_and><sw_key name=\"" + adapter.driverName +
                                           "\"><sw_key_expectedpath>C:\\Windows\\system32\\drivers"
                                           "</sw_key_expectedpath></sw_key></sw_keys_and></sw_keys>"
                                     : "";
        writeFile(
            package() / "zrbase.xml",
            "<?xml version=\"1.0\"?><zyr_package><version value=\"" + c.version + "\"/>" + keys +
                "<prerequisites><required_diskspace size_kb=\"" + c.diskKiB +
                "\"/><supported_devices><supported_devices_and><supported_device type=\"pci\">"
                "<supported_device_data name=\"ven\">" +
                c.device.substr(0, 4) + "</supported_device_data><supported_device_data name=\"dev\">" +
                c.device.substr(4) +
                "</supported_device_data></supported_device></supported_devices_and></supported_devices>"
                "<supported_operating_systems>" +
                c.systems + "</supported_operating_systems></prerequisites></zyr_package>");
        writeFile(package() / "install.xml",
                  "<?xml version=\"1.0\"?><zyr_install><inf_information><inf_file filename=\"drv.inf\" "
                  "type=\"LEGACY\" service_name=\"" +
                      c.service + "\"/></inf_information></zyr_install>");
        m_environment["EF_TEST_VERSION_COMPARISON"] = c.comparison;
        const HostRun run = this->run({});
        EXPECT_EQ(property(run, 5).rfind(c.state, 0), 0u) << c.name << "\n" << run.output;
    }
}

// Whether the component log's last three lines are the end banner, whole and
// nothing after them: a line of 80 '=', "Session completed: " with the date,
// and a line of 80 '=', each behind its time (and a thread id).
bool endsWithTheEndBanner(const std::string& log)
{
    if (log.empty() || log.back() != '\n')
    {
        return false;
    }
    std::vector<std::string> last;
    std::size_t end = log.size() - 1;
    while (last.size() < 3)
    {
        const std::size_t start = end == 0 ? std::string::npos : log.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        last.insert(last.begin(), log.substr(from, end - from));
        if (start == std::string::npos)
        {
            break;
        }
        end = start;
    }
    if (last.size() != 3)
    {
        return false;
    }
    const std::string prefix = R"([ 0-9]\d:\d\d:\d\d\.\d\d\d  (\[[0-9a-f]+\]  )?)";
    const std::regex rule(prefix + std::string(80, '='));
    return std::regex_match(last[0], rule) &&
           std::regex_match(last[1], std::regex(prefix + "Session completed: [^=]+")) &&
           std::regex_match(last[2], rule);
}

// A flash run long enough, in the time of the machine's clock, for the host
// to act while it goes on: a restart wait of minutes that lasts seconds.
const std::map<std::string, std::string> SlowFlash{{"EF_SIM_TIME_SCALE", "100"}};
const std::vector<std::string> FlashArguments{"-s", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"};

// A host that ends the process while Install's flash run goes on (exit(), as
// a console's Ctrl+C does through ExitProcess on Windows): the process ends
// at once with the host's code, neither waiting for the run nor crashing in
// it, and the component log gets its closing lines.
TEST_F(HostProcessTest, ProcessThatEndsDuringAFlashEndsWithTheHostsCode)
{
    m_environment = SlowFlash;
    const HostRun run = runUnloadingHost("exit", FlashArguments);
    EXPECT_EQ(run.exitCode, 42) << run.output;
    EXPECT_TRUE(shows(run, "exit during the flash run")) << run.output;
    const std::string log = printedText(componentLog());
    const std::size_t started = log.find("Flash started: ");
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_TRUE(endsWithTheEndBanner(log.substr(started))) << log;
    EXPECT_EQ(log.find("Completed with return code"), std::string::npos) << log;
}

#ifdef _WIN32
// The same while a thread of the library is stopped for good holding a lock
// of what the load took: the lock of its notes, in the middle of a change,
// or the lock of the load's heap. Where the system stops the other threads
// at the end of the process (Windows), such a lock is never given back. The
// process still ends within the bound, with the host's code, and the
// component log ends with the whole banner. Elsewhere the library has no such
// notes or heap of its own, and the other threads run on at the end.
TEST_F(HostProcessTest, ProcessThatEndsWhileAThreadOfTheLibraryHoldsALockEndsWithTheHostsCode)
{
    // Far beyond what an end that does not hang takes, Wine's start included.
    constexpr std::chrono::milliseconds EndBound{120000};
    m_environment = SlowFlash;
    useLibrary(builtLibrary(EF_HOLDING_PLUGIN_LIBRARY));
    for (const std::string where : {"notes", "heap"})
    {
        fs::remove(stateFile());
        fs::remove(componentLog());
        const HostRun run = runUnloadingHost("exit-stopped=" + where, FlashArguments, EndBound);
        EXPECT_EQ(run.exitCode, 42) << where << "\n" << run.output;
        EXPECT_TRUE(shows(run, "a thread of the library stopped for good in the " + where +
                                   "\nexit during the flash run"))
            << where << "\n"
            << run.output;
        const std::string log = printedText(componentLog());
        const std::size_t started = log.find("Flash started: ");
        ASSERT_NE(started, std::string::npos) << where << "\n" << log;
        EXPECT_TRUE(endsWithTheEndBanner(log.substr(started))) << where << "\n" << log;
    }
}
#endif

// A host that unloads the plug-in from its main thread while Install's flash
// run goes on: the unload returns at once, the run goes on to its end and
// Install returns its outcome; the library leaves the process after the
// run's thread has ended.
TEST_F(HostProcessTest, LibraryUnloadedDuringAFlashLeavesOnceTheRunIsOver)
{
    m_environment = SlowFlash;
    // What the library makes to last as long as the process (its locks, the
    // trace's state) has no owner left once it is unloaded, which a leak
    // checker would report.
    m_environment["ASAN_OPTIONS"] = "detect_leaks=0";
    const HostRun run = runUnloadingHost("unload", FlashArguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "unloaded during the flash run\ninstall result 1\nthe library left the process"))
        << run.output;
    const std::string log = printedText(componentLog());
    const std::size_t completed = log.find("Completed with return code 0");
    ASSERT_NE(completed, std::string::npos) << log;
    EXPECT_TRUE(endsWithTheEndBanner(log.substr(completed))) << log;
}

} // namespace

// A host that calls WrapUp while Install's flash run goes on on another of
// its threads: WrapUp waits for Install to return its outcome, the run is
// not cut short, nothing crashes, and the unload after WrapUp unloads the
// library at once.
TEST_F(HostProcessTest, WrapUpDuringInstallWaitsForItsOutcome)
{
    m_environment = SlowFlash;
    m_environment["ASAN_OPTIONS"] = "detect_leaks=0";
    const HostRun run = runUnloadingHost("wrapup", FlashArguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "wrap-up 1, install result 1\n")) << run.output;
    const std::string log = printedText(componentLog());
    const std::size_t completed = log.find("Completed with return code 0");
    ASSERT_NE(completed, std::string::npos) << log;
    EXPECT_TRUE(endsWithTheEndBanner(log.substr(completed))) << log;
    EXPECT_EQ(log.find("still going after the wait"), std::string::npos) << log;
}

// A host that loads the plug-in again right after each unload, as installers
// do to verify a new version or for the next device: every load is a fresh
// component that answers and flashes (-f: the same version again), every
// unload after WrapUp unloads the library at once, and no cycle leaves a
// thread, a descriptor or handle, a thread-specific key or storage index
// behind; where the leak checker runs, no memory a load took is left when the
// process ends either.
TEST_F(HostProcessTest, EveryLoadAfterAnUnloadIsAFreshComponent)
{
    m_environment["ASAN_OPTIONS"] = "detect_leaks=1";
    std::vector<std::string> arguments = FlashArguments;
    arguments.push_back("-f");
    const HostRun run = runUnloadingHost("reload=20", arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "20 cycles installed and unloaded")) << run.output;
}

// Host threads that call the exports at once: each property and the
// interface version asked on four and on eight threads at once, and in every
// load Install on two threads while the others ask the properties, then
// WrapUp on every thread. The calls run one at a time: each answers as it
// does when the host makes it alone (a property as before or as after an
// Install), and nothing breaks. The machine
// keeps no state between the loads, so that each load finds the SEPs as the
// first one did.
TEST_F(HostProcessTest, CallsOnSeveralThreadsAtOnceAnswerAsAlone)
{
    m_environment = {{"EF_SIM_STATE", ""}, {"EF_SIM_COMMAND_LOG", ""}};
    for (const char* mode : {"storm=4,200,3", "storm=8,100,3"})
    {
        const HostRun run = runUnloadingHost(mode, FlashArguments);
        EXPECT_EQ(run.exitCode, 0) << mode << "\n" << run.output;
        EXPECT_TRUE(shows(run, "alone: Install 1, then 1\n")) << mode << "\n" << run.output;
        EXPECT_TRUE(shows(run, "3 loads with Install, properties and WrapUp on")) << mode << "\n"
                                                                                  << run.output;
    }
}

// Whatever the session did, the library log it opened is closed when it ends
// or the library is unloaded: the host can delete it right after the unload.
TEST_F(HostProcessTest, LibraryLogIsClosedAfterEverySession)
{
    struct Case
    {
        const char* name;
        const char* mode;
        std::vector<std::string> arguments;
        int installResult;
    };
    const Case cases[] = {
        {"query", "session", {"-q", "-t", "DE-12", "-v", "1.50"}, 3},
        {"query, unloaded without WrapUp", "session-unload", {"-q", "-t", "DE-12", "-v", "1.50"}, 3},
        {"discovery", "session", {"-d", "found.xml", "-t", "DE-12", "-v", "1.50"}, 3},
        {"flash with nothing applicable",
         "session",
         {"-s", "-t", "XQ-77", "-v", "1.50", "-i", "de12sep.srec"},
         3},
        {"flash", "session", FlashArguments, 1},
        {"flash, unloaded without WrapUp",
         "session-unload",
         {"-s", "-f", "-t", "DE-12", "-v", "1.50", "-i", "de12sep.srec"},
         1},
    };
    m_environment["ASAN_OPTIONS"] = "detect_leaks=0";
    for (const Case& c : cases)
    {
        const HostRun run = runUnloadingHost(c.mode, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_TRUE(shows(run, "install result " + std::to_string(c.installResult) +
                                   "\nthe library log is closed and deleted"))
            << c.name << "\n"
            << run.output;
    }
}
