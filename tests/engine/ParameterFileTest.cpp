// The parameter file of option -y: options taken from the "command_params"
// element of an XML file in the named folder.

#include "EngineFixture.h"

using namespace EngineTest;

namespace
{

class ParameterFileTest : public EngineFixture
{
};

} // namespace

TEST_F(ParameterFileTest, TakesTheOptionsOfTheIndexFile)
{
    writeFile(
        "pkg/.xml",
        "<?xml version=\"1.0\"?>\n<parameters>\n"
        "  <command_params>-i fw-image.bin -t DE-24 -v 1.50 -l own.log -x ~1 -t DE-12</command_params>\n"
        "</parameters>\n");
    ASSERT_EQ(start({"-y", "pkg"}), 0);
    const TavFlash& flash = engine();
    // A '-' inside a value starts no option.
    EXPECT_EQ(flash.m_imagePath, "pkg/fw-image.bin");
    EXPECT_EQ(flash.m_newVersionText, "1.50");
    EXPECT_EQ(flash.m_newVersion, "1.50");
    EXPECT_EQ(flash.m_targets, (std::vector<std::string>{"DE-24", "DE-12"}));
    EXPECT_EQ(flash.m_logName, "own.log");
    EXPECT_EQ(flash.m_errorInjection, 0u);
    EXPECT_TRUE(std::filesystem::exists(logFolder() / "own.log"));
}

TEST_F(ParameterFileTest, IndexFileNamesTheParameterFile)
{
    writeFile("pkg/.xml", "<index><value>first</value><value>enclosure</value></index>");
    writeFile("pkg/enclosure.xml",
              "<p><command_params><![CDATA[-t DE -v 0214 -i image.bin]]></command_params></p>");
    ASSERT_EQ(start({"-y", "pkg"}), 0);
    EXPECT_EQ(engine().m_imagePath, "pkg/image.bin");
    EXPECT_EQ(engine().m_newVersionText, "0214");
    EXPECT_EQ(engine().getTargets(), "DE");
}

TEST_F(ParameterFileTest, LaterOptionsOverrideTheFile)
{
    writeFile("pkg/.xml", "<p><command_params>-i image.bin -t DE -v 1.50</command_params></p>");
    ASSERT_EQ(start({"-i", "first.bin", "-y", "pkg", "-v", "2.00"}), 0);
    EXPECT_EQ(engine().m_imagePath, "pkg/image.bin");
    EXPECT_EQ(engine().m_newVersionText, "2.00");
}

// A parameter file that cannot be read is named with the reader's own text
// (file, line, column) and is a command-line error: never a run without the
// options the user asked for, nor "-i ROMFILE is required".
TEST_F(ParameterFileTest, MissingOrBrokenFileIsNamedAndACommandLineError)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", "nowhere"}), 17);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Command line error: parameter file of -y: cannot open nowhere/.xml: No such file or directory\n");

    writeFile("pkg/.xml", "<p>\n<command_params>-t DE</p>");
    m_engine.reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", "pkg"}), 17);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Command line error: parameter file of -y: pkg/.xml: line 2, column 24: mismatched tag\n");
    EXPECT_TRUE(engine().m_targets.empty());

    // Silent, the run still says why it failed, on standard error alone.
    const std::pair<std::vector<std::string>, std::string> silent[] = {
        {{"-s", "-y", "pkg"}, "pkg/.xml: line 2, column 24: mismatched tag"},
        {{"-y", "pkg", "-q"}, "pkg/.xml: line 2, column 24: mismatched tag"},
        {{"-q", "-y", "nothere"}, "cannot open nothere/.xml: No such file or directory"},
    };
    for (const auto& [options, reason] : silent)
    {
        m_engine.reset();
        testing::internal::CaptureStderr();
        EXPECT_EQ(start(options), 17) << reason;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Command line error: parameter file of -y: " + reason + "\n");
        EXPECT_EQ(m_standardOutput, "");
    }

    // The index file names a parameter file that is not there.
    writeFile("named/.xml", "<index><value>gone</value></index>");
    m_engine.reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", "named"}), 17);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Command line error: parameter file of -y: cannot open named/gone.xml: No such file or directory\n");
}

TEST_F(ParameterFileTest, AFileWithoutParametersLeavesTheCommandLine)
{
    writeFile("pkg/.xml", "<p><other>-t DE</other></p>");
    ASSERT_EQ(start({"-q", "-y", "pkg"}), 0);
    EXPECT_TRUE(engine().m_targets.empty());
}

// Any number of blanks separates an option from its value; a value that
// the command line refuses is refused from the file too.
TEST_F(ParameterFileTest, ValuesAfterSeveralBlanksAndRefusedValues)
{
    writeFile("pkg/.xml", "<p><command_params>-t   DE-24 -v  1.50 -i    image.bin</command_params></p>");
    ASSERT_EQ(start({"-y", "pkg"}), 0);
    EXPECT_EQ(engine().m_targets, (std::vector<std::string>{"DE-24"}));
    EXPECT_EQ(engine().m_newVersionText, "1.50");
    EXPECT_EQ(engine().m_imagePath, "pkg/image.bin");

    const std::pair<const char*, const char*> refused[] = {
        {"-i image.bin -v 1.50 -t  ",
         "Command line error: -t needs a DEVICEID, an empty one matches every device\n"},
        {"-i image.bin -t DE -v abc",
         "Command line error: the version text \"abc\" is not a number of digits with an optional point and "
         "more digits\n"},
        {"-i image.bin -t DE -v 1,50",
         "Command line error: the version text \"1,50\" is not a number of digits with an optional point and "
         "more digits\n"},
        {"-i image.bin -t DE -v 1.2.3",
         "Command line error: the version text \"1.2.3\" is not a number of digits with an optional point "
         "and more digits\n"},
        {"-l ../../elsewhere.log",
         "Command line error: -l needs a file name without a folder, not \"../../elsewhere.log\"\n"},
    };
    for (const auto& [parameters, error] : refused)
    {
        writeFile("pkg/.xml", std::string("<p><command_params>") + parameters + "</command_params></p>");
        m_engine.reset();
        testing::internal::CaptureStderr();
        EXPECT_EQ(start({"-y", "pkg"}), 17) << parameters;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error) << parameters;
        EXPECT_EQ(m_standardOutput, "") << parameters;
    }
}

// No XML reading recurses per level: a file nested 200000 levels deep is
// read and searched on an ordinary stack.
TEST_F(ParameterFileTest, DeeplyNestedFileDoesNotExhaustTheStack)
{
    constexpr int Depth = 200000;
    std::string text;
    text.reserve(Depth * 8 + 100);
    for (int i = 0; i < Depth; ++i)
    {
        text += "<a>";
    }
    text += "<command_params>-t DE</command_params>";
    for (int i = 0; i < Depth; ++i)
    {
        text += "</a>";
    }
    writeFile("pkg/.xml", text);
    ASSERT_EQ(start({"-q", "-y", "pkg"}), 0);
    EXPECT_EQ(engine().m_targets, (std::vector<std::string>{"DE"}));
}

TEST_F(ParameterFileTest, OverlongValuesAreCommandLineErrors)
{
    writeFile("pkg/.xml", "<p><command_params>-v " + std::string(256, '1') + "</command_params></p>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", "pkg"}), 17);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Command line error: the version text is longer than 255 characters\n");

    m_engine.reset();
    const std::string folder(200, 'f');
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", folder}), 17);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Command line error: the parameter file name " +
                                                          folder + "/.xml is longer than 199 characters\n");
    EXPECT_EQ(m_standardOutput, "");
}
