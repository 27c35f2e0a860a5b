// The engine's typed messages, its text helpers and its name tables.

#include "EngineFixture.h"
#include "engine/EngineText.h"

using namespace EngineTest;

namespace
{

class MessageTest : public EngineFixture
{
};

} // namespace

TEST_F(MessageTest, TypesChooseTheOutput)
{
    TavFlash& flash = engine();
    std::FILE* setupLog = std::tmpfile();
    // Type 3 messages go only to the setup log, so it points at an anonymous temporary file that
    // can be read back at the end.
    flash.m_setupLog = setupLog;
    testing::internal::CaptureStdout();
    flash.printMessage(0, "help %d", 1);
    flash.printMessage(1, "one");
    flash.printMessage(2, "two\n");
    flash.printMessage(3, "three");
    flash.printMessage(4, "nowhere");
    flash.printSeparator(2, '-', 80);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "help 1\n");
    const std::string log = console();
    EXPECT_NE(log.find("one\n"), std::string::npos);
    EXPECT_NE(log.find("two\n"), std::string::npos);
    EXPECT_EQ(log.find("two\n\n"), std::string::npos);
    EXPECT_NE(log.find(std::string(80, '-') + "\n"), std::string::npos);
    EXPECT_EQ(log.find("three"), std::string::npos);
    EXPECT_EQ(log.find("nowhere"), std::string::npos);
    // Writing left the file position at the end, so it is rewound before the first line is read.
    std::rewind(setupLog);
    char buffer[64] = {};
    EXPECT_EQ(std::string(std::fgets(buffer, sizeof(buffer), setupLog)), "three\n");
}

TEST_F(MessageTest, LongMessageIsCutAndEnded)
{
    TavFlash& flash = engine();
    testing::internal::CaptureStdout();
    flash.printMessage(0, "%s", std::string(600, 'x').c_str());
    flash.printMessage(0, "%s", "");
    // The 600 characters come out as 498 plus a newline, and the empty message still prints a lone
    // newline, which gives the "\n\n" at the end.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(498, 'x') + "\n\n");
}

TEST(EngineTextTest, StripPrefix)
{
    bool removed = false;
    // The flag reports whether the prefix matched; a partial match such as "ATTR_NAM" leaves the
    // text unchanged, and the flag argument may be left out.
    EXPECT_EQ(stripPrefix("ATTR_NAME_SLOT", "ATTR_NAME_", &removed), "SLOT");
    EXPECT_TRUE(removed);
    EXPECT_EQ(stripPrefix("ATTR_NAM", "ATTR_NAME_", &removed), "ATTR_NAM");
    EXPECT_FALSE(removed);
    EXPECT_EQ(stripPrefix("x", ""), "x");
}

TEST(EngineTextTest, TimesAndDurations)
{
    EXPECT_EQ(flashDurationText(), "15 minutes");
    const std::string stamp = timestampText();
    // The stamp is 14 characters, with a colon at index 2 and two trailing spaces.
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.substr(2, 1), ":");
    EXPECT_EQ(stamp.substr(12), "  ");
    EXPECT_EQ(formatLocalDate().find(" - "), 11u);
}

TEST(NameTablesTest, ControllerNames)
{
    // Known prefixes are dropped, underscores become spaces and the ends are trimmed; MAPLE_2 is
    // the exception and maps to a table entry instead.
    EXPECT_EQ(TavFlash::controllerDisplayName("ATTR_VALUE_CONTROLLER_NAME_ALDER"), "ALDER");
    EXPECT_EQ(TavFlash::controllerDisplayName("ATTR_VALUE_DISK_ARRAY_UNIT"), "DISK ARRAY UNIT");
    EXPECT_EQ(TavFlash::controllerDisplayName("ATTR_VALUE_STORAGE_SYSTEM_NAME_X_Y"), "X Y");
    EXPECT_EQ(TavFlash::controllerDisplayName(" _plain_name_ "), "plain name");
    EXPECT_EQ(TavFlash::controllerDisplayName("ATTR_VALUE_CONTROLLER_NAME_MAPLE_2"), "SS-100 Storage System");
    EXPECT_EQ(TavFlash::controllerModelFromCodeName("ALDER"), "SR71");
    // The lookup accepts all upper, capitalised or all lower case; the mixed form "aLDER" is
    // returned unchanged.
    EXPECT_EQ(TavFlash::controllerModelFromCodeName("Alder"), "SR71");
    EXPECT_EQ(TavFlash::controllerModelFromCodeName("alder"), "SR71");
    EXPECT_EQ(TavFlash::controllerModelFromCodeName("aLDER"), "aLDER");
    EXPECT_TRUE(TavFlash::isCriticalGateModel("SR72"));
    EXPECT_FALSE(TavFlash::isCriticalGateModel("SR93"));
}

TEST(NameTablesTest, EnclosureNames)
{
    EXPECT_EQ(TavFlash::enclosureDisplayName("XDE-24 SEP"), "DE-24 Disk Enclosure");
    EXPECT_EQ(TavFlash::enclosureDisplayName("DE-12EX SEP"), "DE-12 Expansion Enclosure");
    EXPECT_EQ(TavFlash::enclosureDisplayName("DE-60JB 2"), "DE-60 High Density Enclosure");
    // Only full product ids in the table are mapped; "DE-12EX" without its suffix and unknown
    // names come back as given.
    EXPECT_EQ(TavFlash::enclosureDisplayName("DE-12EX"), "DE-12EX");
    EXPECT_EQ(TavFlash::enclosureDisplayName("OTHER"), "OTHER");
}

namespace
{

class ImageTest : public EngineFixture
{
};

} // namespace

TEST_F(ImageTest, ReadsTheWholeFile)
{
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Each byte is i*7 cut to a char, so neighbouring bytes differ and a misplaced block would
        // show; 70000 bytes is more than 65536.
        bytes[i] = static_cast<char>(i * 7);
    }
    writeFile("image.bin", bytes);
    TavFlash& flash = engine();
    EXPECT_EQ(flash.readROMImage("image.bin"), 0);
    EXPECT_EQ(std::string(flash.imageBuffer().begin(), flash.imageBuffer().end()), bytes);
    EXPECT_NE(console().find("ROM is 70000 bytes\n"), std::string::npos);
    EXPECT_NE(console().find("ROM Image was 70000 bytes from disk\n"), std::string::npos);
}

TEST_F(ImageTest, EmptyFile)
{
    writeFile("empty.bin", "");
    TavFlash& flash = engine();
    EXPECT_EQ(flash.readROMImage("empty.bin"), 0);
    EXPECT_TRUE(flash.imageBuffer().empty());
    EXPECT_NE(console().find("ROM Image was 0 bytes from disk\n"), std::string::npos);
}

TEST_F(ImageTest, HostPathOnADrive)
{
    writeFile(drive('D') / "fw" / "image.bin", "abc");
    TavFlash& flash = engine();
    // A drive path such as D:\fw\image.bin resolves into the fixture's drive('D') folder.
    EXPECT_EQ(flash.readROMImage("D:\\fw\\image.bin"), 0);
    EXPECT_EQ(flash.imageBuffer().size(), 3u);
}

TEST_F(ImageTest, MissingFile)
{
    for (const bool silent : {false, true})
    {
        TavFlash& flash = engine();
        flash.m_silent = silent;
        testing::internal::CaptureStdout();
        // A missing file and an empty name both return 7, whether or not the engine is silent.
        EXPECT_EQ(flash.readROMImage("missing.bin"), 7);
        EXPECT_EQ(flash.readROMImage(""), 7);
        // Once on standard output, nothing there when silent; the component
        // log has it either way.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  silent ? ""
                         : "Error: ROM image file \"missing.bin\" could not be opened\n"
                           "Error: ROM image file \"\" could not be opened\n");
        // The component log adds the system's error text after the file name.
        EXPECT_NE(console().find("Unable to open ROM image missing.bin - No such file or directory\n"),
                  std::string::npos);
    }
}
