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

TEST_F(ParameterFileTest, MissingOrBrokenFileLeavesTheCommandLine)
{
    ASSERT_EQ(start({"-q", "-y", "nowhere"}), 0);
    writeFile("pkg/.xml", "<p><command_params>-t DE</p>");
    m_engine.reset();
    ASSERT_EQ(start({"-q", "-y", "pkg"}), 0);
    EXPECT_TRUE(engine().m_targets.empty());
    // Without -i, -t and -v a flash still needs them.
    m_engine.reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(start({"-y", "nowhere"}), 17);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Command line error: -i ROMFILE is required for flashing\n");
}

TEST_F(ParameterFileTest, OverlongValuesAreCommandLineErrors)
{
    writeFile("pkg/.xml", "<p><command_params>-v " + std::string(256, '1') + "</command_params></p>");
    EXPECT_EQ(start({"-q", "-y", "pkg"}), 17);
    EXPECT_EQ(m_standardOutput, "Command line error: the version text is longer than 255 characters\n");

    m_engine.reset();
    const std::string folder(200, 'f');
    EXPECT_EQ(start({"-q", "-y", folder}), 17);
    EXPECT_EQ(m_standardOutput, "Command line error: the parameter file name " + folder +
                                    "/.xml is longer than 199 characters\n");
}
