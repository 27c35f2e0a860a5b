// The command line: what init answers, what the parser fills in, and the
// texts of its errors.

#include "EngineFixture.h"

#include <functional>

using namespace EngineTest;

namespace
{

// One row of the table below: the arguments after the program name, what init must answer, the
// engine's status afterwards, both output texts and an optional check of the fields the parser
// filled in.
struct OptionCase
{
    // Also serves as the test's name, through the instantiation's name generator and through
    // PrintTo, so it holds only letters and digits and differs from every other row's.
    const char* name;
    // Given without the program name; the test puts "setup" in front before calling init.
    std::vector<std::string> arguments;
    // What init returns: 0 in the accepted rows, 6 after help and 17 in every refused row of this
    // table.
    int result;
    // The status after init (5 after help).
    int status;
    // Text expected on standard output and standard error ("" for none).
    const char* standardOutput;
    // Standard error is compared whole in every row. Standard output is compared whole only when
    // the run is refused, ends in help or is silent; otherwise it is compared only as the start of
    // what was printed.
    const char* standardError;
    // Left empty (nullptr) when the row checks no fields; otherwise it is called with the engine
    // once the output checks are done.
    std::function<void(const TavFlash&)> check;
};

// gtest prints a parameter with this in failure messages, so a failing row shows its name instead
// of the struct's raw bytes.
void PrintTo(const OptionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Serves both the table-driven test and the plain TEST_F cases below, which use the fixture
// without a parameter.
class OptionsTest : public EngineFixture, public ::testing::WithParamInterface<OptionCase>
{
};

// The three options a flash needs, each with its value; the Missing rows show that each of them is
// required for flashing.
const std::string Flash[] = {"-i", "image.bin", "-t", "DE-24", "-v", "1.50"};

// Appends the extra options after the required ones, so a repeated option comes last. With {"-v",
// "abc"} the list holds -v 1.50 and then -v abc, and the later value is the one judged.
std::vector<std::string> flashWith(std::vector<std::string> more)
{
    std::vector<std::string> arguments(std::begin(Flash), std::end(Flash));
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Printed whole by -h, silent or not. The rows compare it exactly because help ends the run with a
// nonzero result.
const char* const HelpText = "   -d <file>    Dumps discovery information in XML format to <file>\n"
                             "   -g|-f|-e     Force reflashing of supported items\n"
                             "   -i<ROM>      name of ROM file to flash (required)\n"
                             "   -k<sw_key>   The firmware type in the XML\n"
                             "   -q           Query hardware attached - human readable, see -d\n"
                             "   -t<tag>      SCSI device tag of device (required - e.g. DE-24)\n"
                             "   -v<version>  Version number of new ROM (required)\n"
                             "   -z           Disable flashing in zoned environment\n";

// Each row becomes one test, named by its first field; the rows under one comment share the rule
// that comment states.
const OptionCase OptionCases[] = {
    {"NoArguments", {}, 17, 17, "", "Command line error: -i ROMFILE is required for flashing\n", nullptr},
    {"QueryAlone",
     {"-q"},
     0,
     0,
     "",
     "",
     [](const TavFlash& e)
     {
         // -q alone is accepted and makes the run silent by itself.
         EXPECT_TRUE(e.m_query);
         EXPECT_TRUE(e.m_silent);
         // A query sets none of the three flash flags.
         EXPECT_FALSE(e.m_flash || e.m_reflash || e.m_downgrade);
     }},
    {"FlashComplete", flashWith({}), 0, 0, "", "",
     [](const TavFlash& e)
     {
         // Besides the given values, the parser fills in the defaults checked below: the log name,
         // component name, device type, duration and reboot flag.
         EXPECT_TRUE(e.m_flash);
         EXPECT_FALSE(e.m_reflash || e.m_downgrade || e.m_silent);
         EXPECT_EQ(e.m_imagePath, "image.bin");
         EXPECT_EQ(e.m_newVersionText, "1.50");
         // For "1.50" the stored version equals the text as given.
         EXPECT_EQ(e.m_newVersion, "1.50");
         // With one -t, getTargets answers that tag alone.
         EXPECT_EQ(e.getTargets(), "DE-24");
         EXPECT_EQ(e.m_logName, "VERudere.log");
         EXPECT_EQ(e.m_componentName, "KTA Firmware Flash Engine");
         EXPECT_EQ(e.m_deviceType, "SEP");
         EXPECT_EQ(e.m_flashDuration, 900u);
         EXPECT_TRUE(e.m_rebootRequired);
     }},
    {"LongOptions",
     {"--image=a.bin", "--tag", "DE", "--version", "2.14", "--logfile", "x.log", "--zoneflash", "--reflash"},
     0,
     0,
     "",
     "",
     [](const TavFlash& e)
     {
         // Long options take their value either after '=' (--image=a.bin) or as the next argument
         // (--tag DE), and both forms are used here.
         EXPECT_EQ(e.m_imagePath, "a.bin");
         EXPECT_EQ(e.m_newVersionText, "2.14");
         EXPECT_EQ(e.m_logName, "x.log");
         EXPECT_TRUE(e.m_skipZoned);
         EXPECT_TRUE(e.m_reflash);
     }},
    {"ImageMissing",
     {"-t", "DE", "-v", "1"},
     17,
     17,
     "",
     "Command line error: -i ROMFILE is required for flashing\n",
     nullptr},
    {"TagMissing",
     {"-i", "a", "-v", "1"},
     17,
     17,
     "",
     "Command line error: -t DEVICEID is required for flashing\n",
     nullptr},
    // Every product id begins with the empty text: an empty tag is an error
    // wherever it stands, even in a query.
    {"EmptyFirstTag",
     {"-i", "a", "-t", "", "-t", "DE", "-v", "1"},
     17,
     17,
     "",
     "Command line error: -t needs a DEVICEID, an empty one matches every device\n",
     nullptr},
    {"EmptySecondTag",
     {"-i", "a", "-t", "DE", "-t", "", "-v", "1"},
     17,
     17,
     "",
     "Command line error: -t needs a DEVICEID, an empty one matches every device\n",
     nullptr},
    {"EmptyTagInAQuery",
     {"-q", "--tag="},
     17,
     17,
     "",
     "Command line error: -t needs a DEVICEID, an empty one matches every device\n",
     nullptr},
    {"VersionNotANumber", flashWith({"-f", "-v", "abc"}), 17, 17, "",
     "Command line error: the version text \"abc\" is not a number of digits with an optional point and more "
     "digits\n",
     nullptr},
    {"VersionEmpty", flashWith({"-v", ""}), 17, 17, "",
     "Command line error: the version text \"\" is not a number of digits with an optional point and more "
     "digits\n",
     nullptr},
    {"VersionWithLeadingDot", flashWith({"-v", ".5"}), 17, 17, "",
     "Command line error: the version text \".5\" is not a number of digits with an optional point and more "
     "digits\n",
     nullptr},
    // The component log is a file of the log folder.
    {"LogNameWithAFolder", flashWith({"-l", "../own.log"}), 17, 17, "",
     "Command line error: -l needs a file name without a folder, not \"../own.log\"\n", nullptr},
    {"LogNameWithASlash", flashWith({"-l", "sub/own.log"}), 17, 17, "",
     "Command line error: -l needs a file name without a folder, not \"sub/own.log\"\n", nullptr},
    {"LogNameWithABackslash", flashWith({"--logfile=D:\\own.log"}), 17, 17, "",
     "Command line error: -l needs a file name without a folder, not \"D:\\own.log\"\n", nullptr},
    {"LogNameDotDot", flashWith({"-l", ".."}), 17, 17, "",
     "Command line error: -l needs a file name without a folder, not \"..\"\n", nullptr},
    {"LogNameEmpty", flashWith({"-l", ""}), 17, 17, "",
     "Command line error: -l needs a file name without a folder, not \"\"\n", nullptr},
    // Help prints whatever -s says. Warnings and notes go to standard
    // output, which -s, -d and -q silence wherever they stand before the
    // first error; every "Command line error" goes to standard error, silent
    // or not, and so does a warning that ends a silent run.
    {"SilentHelp", {"-s", "-h"}, 6, 5, HelpText, "", nullptr},
    {"WarningsBeforeSilence", flashWith({"-x", "1F", "-m", "-s"}), 0, 0, "", "", nullptr},
    {"WarningsAfterSilence", flashWith({"-s", "-x", "1F", "-m"}), 0, 0, "", "", nullptr},
    {"WarningsBeforeAQuery", {"-m", "-u", "x.xml", "-q"}, 0, 0, "", "", nullptr},
    {"SilentWarnings",
     {"-s", "-q", "-m", "-x", "~1F"},
     0,
     0,
     "",
     "",
     [](const TavFlash& e) { EXPECT_EQ(e.m_errorInjection, 0x1Fu); }},
    {"SilentUnknownOption", {"-s", "-q", "-Z"}, 17, 17, "", "Warning: Unknown option ignored: -Z\n", nullptr},
    {"QueryEndedByAnUnknownOption",
     {"-q", "-Z"},
     17,
     17,
     "",
     "Warning: Unknown option ignored: -Z\n",
     nullptr},
    {"SilentUnknownLongOption",
     {"-s", "--bogus"},
     17,
     17,
     "",
     "Warning: Unknown option ignored: --bogus\n",
     nullptr},
    {"SilentUnhandledLetter",
     {"-d", "out.xml", "-o"},
     17,
     17,
     "",
     "Warning: Unhandled return value 111\n",
     nullptr},
    {"SilentLetterC", {"-s", "-c"}, 17, 17, "", "Warning: Unhandled return value 99\n", nullptr},
    // The note before it stays silenced.
    {"WarningsThenUnknownOption",
     {"-m", "-q", "-Z", "-s"},
     17,
     17,
     "",
     "Warning: Unknown option ignored: -Z\n",
     nullptr},
    {"RefusedValueAfterSilence", flashWith({"-s", "-v", "abc"}), 17, 17, "",
     "Command line error: the version text \"abc\" is not a number of digits with an optional point and more "
     "digits\n",
     nullptr},
    {"RefusedVersionInAQuery",
     {"-q", "-t", "DE-24", "-v", "abc"},
     17,
     17,
     "",
     "Command line error: the version text \"abc\" is not a number of digits with an optional point and more "
     "digits\n",
     nullptr},
    {"RefusedTagInADiscovery",
     {"-d", "out.xml", "-t", "", "-v", "2.10"},
     17,
     17,
     "",
     "Command line error: -t needs a DEVICEID, an empty one matches every device\n",
     nullptr},
    {"RefusedLogNameInAQuery",
     {"-q", "-l", "../x.log"},
     17,
     17,
     "",
     "Command line error: -l needs a file name without a folder, not \"../x.log\"\n",
     nullptr},
    {"SilentMissingParameter",
     {"-s", "-i"},
     17,
     17,
     "",
     "Command line error: missing parameter for option\n",
     nullptr},
    {"SilentWordAmongOptions",
     {"-s", "word", "-q"},
     17,
     17,
     "",
     "Command line error: Parameter without initial '/' or '-' detected.. Aborting\n",
     nullptr},
    {"SilentOptionsThatDoNotGoTogether",
     {"-s", "-q", "-f"},
     17,
     17,
     "",
     "Command line error: [-f|-e|-g] and -q are mutually exclusive.\n",
     nullptr},
    // The first error ends the loop: the options behind it are not taken,
    // those that silence the run included.
    {"RefusedValueBeforeSilence", flashWith({"-t", "", "-l", "own.log", "--silent"}), 17, 17, "",
     "Command line error: -t needs a DEVICEID, an empty one matches every device\n",
     [](const TavFlash& e)
     {
         // -l own.log came after the refused tag, so the log name is still the default, and
         // --silent was never taken.
         EXPECT_EQ(e.m_logName, "VERudere.log");
         EXPECT_FALSE(e.m_silent);
     }},
    {"RefusedValueBeforeDiscovery",
     {"-l", "a/b.log", "-d", "out.xml"},
     17,
     17,
     "",
     "Command line error: -l needs a file name without a folder, not \"a/b.log\"\n",
     [](const TavFlash& e) { EXPECT_FALSE(e.m_silent || e.m_discovery); }},
    {"UnknownOptionBeforeSilence",
     {"-m", "-Z", "-s"},
     17,
     17,
     "Parameter 'm' deprecated - ignoring\nWarning: Unknown option ignored: -Z\n",
     "",
     [](const TavFlash& e) { EXPECT_FALSE(e.m_silent); }},
    {"VersionMissing",
     {"-i", "a", "-t", "DE"},
     17,
     17,
     "",
     "Command line error: -v ROMVERSION is required for flashing\n",
     nullptr},
    {"DiscoveryThenForce",
     {"-d", "out.xml", "-f"},
     17,
     17,
     "",
     "Command line error: [-f|-e|-g] and -d are mutually exclusive.\n",
     nullptr},
    {"ForceThenDiscovery",
     {"-f", "-d", "out.xml"},
     0,
     0,
     "",
     "",
     [](const TavFlash& e)
     {
         // -f before -d is accepted, while -d before -f is refused (DiscoveryThenForce), and here
         // all three flash flags end up unset: the order of the two options decides the outcome.
         EXPECT_TRUE(e.m_discovery);
         // Discovery makes the run silent, like a query.
         EXPECT_TRUE(e.m_silent);
         EXPECT_EQ(e.getDiscoveryFileName(), "out.xml");
         EXPECT_FALSE(e.m_flash || e.m_reflash || e.m_downgrade);
     }},
    {"DiscoveryEmptyFile",
     {"--discover="},
     17,
     17,
     "",
     "Command line error: -dXMLFileName is required for discovery.\n",
     nullptr},
    {"QueryThenReflash",
     {"-q", "-e"},
     17,
     17,
     "",
     "Command line error: [-f|-e|-g] and -q are mutually exclusive.\n",
     nullptr},
    {"DowngradeThenQuery", {"-g", "-q"}, 0, 0, "", "", nullptr},
    {"Help", {"-h"}, 6, 5, HelpText, "", nullptr},
    {"LetterC", {"-c", "-q"}, 17, 17, "Warning: Unhandled return value 99\n", "", nullptr},
    {"LetterO", {"-o", "-q"}, 17, 17, "Warning: Unhandled return value 111\n", "", nullptr},
    {"UnknownShortOption", {"-Z", "-q"}, 17, 17, "Warning: Unknown option ignored: -Z\n", "", nullptr},
    {"UnknownLongOption",
     {"--bogus", "-q"},
     17,
     17,
     "Warning: Unknown option ignored: --bogus\n",
     "",
     nullptr},
    {"MissingParameter",
     {"-q", "-i"},
     17,
     17,
     "",
     "Command line error: missing parameter for option\n",
     nullptr},
    {"WordAmongOptions",
     {"-q", "word", "-s"},
     17,
     17,
     "",
     "Command line error: Parameter without initial '/' or '-' detected.. Aborting\n",
     nullptr},
    {"TrailingEmptyArgument", {"-q", ""}, 0, 0, "", "", nullptr},
    {"EmptyArgumentInTheMiddle",
     {"-q", "", "-s"},
     17,
     17,
     "",
     "Command line error: Parameter without initial '/' or '-' detected.. Aborting\n",
     nullptr},
    {"SameTagTwice", flashWith({"-t", "DE-24"}), 0, 0, "", "",
     [](const TavFlash& e)
     {
         // A repeated tag is kept twice in the target list, in the order given, while the tag set
         // holds it once.
         EXPECT_EQ(e.m_targets, (std::vector<std::string>{"DE-24", "DE-24"}));
         EXPECT_EQ(e.m_tags, (std::set<std::string>{"DE-24"}));
     }},
    {"ErrorInjection", flashWith({"-x", "~1F"}), 0, 0, "Error Testing mode enabled: 1F\n0x1f\n", "",
     [](const TavFlash& e) { EXPECT_EQ(e.m_errorInjection, 0x1Fu); }},
    {"ErrorInjectionNoDigits", flashWith({"-x", "~zz"}), 0, 0, "Error Testing mode enabled: zz\n0x0\n", "",
     [](const TavFlash& e) { EXPECT_EQ(e.m_errorInjection, 0u); }},
    {"ExtensionWithoutTilde", flashWith({"-x", "1F"}), 0, 0,
     "Warning: Unknown extension option ignored: -x1F\n", "",
     [](const TavFlash& e) { EXPECT_EQ(e.m_errorInjection, 0u); }},
    {"IgnoredOptions", flashWith({"-m", "-u", "x.xml", "-k", "key"}), 0, 0,
     "Parameter 'm' deprecated - ignoring\nParameter 'u' XML file ignored (using defaults)\n", "", nullptr},
    {"VersionOf255Characters", flashWith({"-v", std::string(255, '9')}), 0, 0, "", "",
     [](const TavFlash& e) { EXPECT_EQ(e.m_newVersion, std::string(255, '9')); }},
    {"VersionOf256Characters", flashWith({"-v", std::string(256, '9')}), 17, 17, "",
     "Command line error: the version text is longer than 255 characters\n", nullptr},
    {"SkipSwitches",
     {"-q", "-z", "-F", "-L"},
     0,
     0,
     "",
     "",
     [](const TavFlash& e)
     {
         EXPECT_TRUE(e.m_skipZoned);
         EXPECT_TRUE(e.m_skipBackplaneRule);
     }},
};

} // namespace

TEST_P(OptionsTest, InitAnswersAndFills)
{
    const OptionCase& c = GetParam();
    // The program name goes in front, as argv[0], so the row's arguments start at the second
    // element.
    std::vector<std::string> arguments{"setup"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Arguments turns the strings into the count and vector that init takes.
    const Arguments vector(arguments);

    // Both streams are captured before init and read back right after it, so only what init
    // printed is compared.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = engine().init(vector.count(), vector.vector());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, c.result);
    // Status is checked apart from the result because after help they differ: 6 is returned and
    // the status is 5.
    EXPECT_EQ(engine().m_status, c.status);
    EXPECT_EQ(err, c.standardError);
    // An accepted run that is not silent may print more after the expected text, so for those runs
    // only the start is compared below.
    if (c.result != 0 || engine().m_silent)
    {
        // An error or help opens no log and prints nothing else; a silent
        // run prints nothing on standard output.
        EXPECT_EQ(out, c.standardOutput);
    }
    // A refused command line or help must create neither log file, the default one or the other
    // name.
    if (c.result != 0)
    {
        EXPECT_FALSE(std::filesystem::exists(logFolder() / "VERudere.log"));
        EXPECT_FALSE(std::filesystem::exists(logFolder() / "zyrsetup.log"));
    }
    else
    {
        // Compares only the first characters. An empty expected text passes for any output.
        EXPECT_EQ(out.substr(0, std::string(c.standardOutput).size()), c.standardOutput);
        // The log is created under the name the parser settled on, so a row with --logfile x.log
        // looks for x.log.
        EXPECT_TRUE(std::filesystem::exists(logFolder() / engine().m_logName));
    }
    if (c.check)
    {
        c.check(engine());
    }
    // Logging is one shared instance that -L turns on. Switching it off here keeps a row that
    // enabled it from changing the rows after it.
    util::Logging::instance().setEnabled(false);
}

// Uses the row's name as the test's name, for example
// CommandLines/OptionsTest.InitAnswersAndFills/Help.
INSTANTIATE_TEST_SUITE_P(CommandLines, OptionsTest, ::testing::ValuesIn(OptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

TEST_F(OptionsTest, VerboseTurnsTheConsolePrintersOptionalLinesOn)
{
    // Switched off first, so the check below can only pass if parsing -L turned it on.
    util::Logging::instance().setEnabled(false);
    // -q gives a command line that is accepted without any flash options.
    parsedEngine({"-q", "-L"});
    EXPECT_TRUE(util::Logging::instance().isEnabled());
    util::Logging::instance().setEnabled(false);
}

// A version is read whole: digits, optionally one point and more digits. A
// text the check took in part would be judged as one number and flashed as
// another.
TEST_F(OptionsTest, VersionIsANumberReadWhole)
{
    // Each text with whether it is accepted. Only digits are accepted, optionally followed by one
    // point and at least one more digit; a sign, blank, comma, exponent, second point or trailing
    // letter is refused.
    const std::pair<const char*, bool> cases[] = {
        {"2", true},      {"10.05", true}, {"0.5", true},   {"1,50", false}, {"1.", false},
        {"1.2.3", false}, {" 1.5", false}, {"1.5 ", false}, {"+1.5", false}, {"1e2", false},
        {"2.10a", false}, {".", false},    {"1..5", false},
    };
    for (const auto& [text, accepted] : cases)
    {
        SCOPED_TRACE(text);
        // Drops the previous case's engine before the next text is parsed.
        m_engine.reset();
        std::vector<std::string> arguments{"setup"};
        // The case's -v comes after the default -v 1.50, so it is the last version given and the
        // one judged.
        for (const std::string& argument : flashWith({"-v", text}))
        {
            arguments.push_back(argument);
        }
        const Arguments vector(arguments);
        engine().m_flash = true;
        testing::internal::CaptureStderr();
        // parseArgs is called directly rather than init and answers true or false. A refused text
        // also prints the error and sets the status to 17.
        EXPECT_EQ(engine().parseArgs(vector.count(), vector.vector()), accepted);
        const std::string err = testing::internal::GetCapturedStderr();
        if (accepted)
        {
            EXPECT_EQ(err, "");
            // An accepted text is stored exactly as given, for example "10.05" and not 10.5.
            EXPECT_EQ(engine().m_newVersionText, text);
        }
        else
        {
            EXPECT_EQ(err, std::string("Command line error: the version text \"") + text +
                               "\" is not a number of digits with an optional point and more digits\n");
            EXPECT_EQ(engine().m_status, 17);
        }
    }
}
