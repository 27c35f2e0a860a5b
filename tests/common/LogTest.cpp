/*
 * Tests Common::Log. A message goes to every added stream whose mask shares a bit with the
 * message's mask. The tests check the time stamp, the pieces a line is written in, cutting to the
 * buffer, the hex-dump layout and silence once streams are removed. They also check file streams
 * that append or rewrite.
 */
#include "common/Log.h"
#include "common/OutputStreamToFile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace
{

// Keeps the bytes written in a string and counts the write calls, so a test can check both the
// text and the number of pieces.
class MemoryStream : public Common::OutputStream
{
public:
    void write(std::span<const std::uint8_t> bytes) override
    {
        m_text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ++m_writes;
    }
    std::string m_text;
    int m_writes = 0;
};

// The lines written, each without its time stamp (which is checked).
std::vector<std::string> linesOf(const std::string& text)
{
    // Each line must start with a "[YYYY-MM-DD hh:mm:ss] " stamp, which is then removed so the
    // rest can be compared exactly.
    static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        lines.push_back(std::regex_replace(line, stamp, ""));
    }
    return lines;
}

class LogTest : public ::testing::Test
{
protected:
    // Log's streams outlive a single test, so each test starts and ends with none.
    void SetUp() override { Common::Log::removeAllStreams(); }
    void TearDown() override { Common::Log::removeAllStreams(); }

    MemoryStream& addStream(int mask)
    {
        // The shared_ptr owns the new stream; the returned reference is used while Log still holds
        // it.
        auto* stream = new MemoryStream();
        Common::Log::addStream(mask, Common::shared_ptr<Common::OutputStream>(stream));
        return *stream;
    }
};

TEST_F(LogTest, MessageReachesStreamsSharingAMaskBit)
{
    auto& flash = addStream(0x2);
    auto& general = addStream(0x1);
    struct Case
    {
        int mask;
        bool toFlash;
        bool toGeneral;
    };
    // Flash takes 0x2 and general takes 0x1, so 0x1004 shares no bit with either and reaches
    // neither, while 0x1fff reaches both.
    const Case cases[] = {
        {0x1, false, true}, {0x1004, false, false}, {0x1fff, true, true}, {0x2, true, false}};
    for (const auto& c : cases)
    {
        flash.m_text.clear();
        general.m_text.clear();
        Common::Log::printf(c.mask, "mask %#x", c.mask);
        auto expected = [&](bool reached)
        {
            char line[32];
            std::snprintf(line, sizeof(line), "mask %#x", c.mask);
            return reached ? std::vector<std::string>{line} : std::vector<std::string>{};
        };
        EXPECT_EQ(linesOf(flash.m_text), expected(c.toFlash)) << c.mask;
        EXPECT_EQ(linesOf(general.m_text), expected(c.toGeneral)) << c.mask;
    }
    Common::Log::print("general %s", "line");
    EXPECT_EQ(linesOf(general.m_text).back(), "general line");
}

TEST_F(LogTest, LineIsWrittenInPieces)
{
    auto& stream = addStream(0x1);
    Common::Log::writeLine(0x1, "text", true, true);
    EXPECT_EQ(stream.m_writes, 5); // "[", stamp, "] ", text, newline
    stream.m_text.clear();
    Common::Log::writeLine(0x1, "bare", false, false);
    EXPECT_EQ(stream.m_text, "bare");
}

TEST_F(LogTest, LongMessageIsCutToTheBuffer)
{
    auto& stream = addStream(0x1);
    std::string text(5000, 'x');
    // A 5000-character message comes out as one line of BufferSize - 1 characters.
    Common::Log::printf(0x1, "%s", text.c_str());
    auto lines = linesOf(stream.m_text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(Common::Log::BufferSize - 1, 'x'));
}

TEST_F(LogTest, HexDumpLayout)
{
    auto& stream = addStream(0x2000);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 20; ++i)
    {
        // Bytes 0 to 15 are '0' to '?', followed by 'A', a zero byte, 'B' (0x30+18) and 'C'
        // (0x30+19).
        bytes.push_back(static_cast<std::uint8_t>(i == 16 ? 'A' : i == 17 ? 0 : 0x30 + i));
    }
    Common::Log::hexDump(0x2000, bytes);
    auto lines = linesOf(stream.m_text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF");
    EXPECT_EQ(lines[1], "      " + std::string(64, '-'));
    EXPECT_EQ(lines[2], " 000  30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 0123456789:;<=>?");
    // The characters of the short last row stand in the column of the full rows.
    EXPECT_EQ(lines[3], " 010  41 00 42 43 " + std::string(36, ' ') + "A.BC");

    stream.m_text.clear();
    // An empty dump still writes the header row and the dashed rule.
    Common::Log::hexDump(0x2000, {});
    EXPECT_EQ(linesOf(stream.m_text).size(), 2u);
}

TEST_F(LogTest, NothingIsWrittenOnceStreamsAreRemoved)
{
    auto* memory = new MemoryStream();
    Common::shared_ptr<Common::OutputStream> kept(memory);
    Common::Log::addStream(0x1, kept);
    EXPECT_TRUE(Common::Log::isActive());
    // A category no stream takes is not active: its messages are not even
    // formatted.
    EXPECT_TRUE(Common::Log::isActive(0x1 | 0x2));
    EXPECT_FALSE(Common::Log::isActive(0x2));
    // While the stream is added, Log holds a second reference to it, and removal gives that
    // reference back.
    EXPECT_EQ(kept.use_count(), 2);
    Common::Log::removeAllStreams();
    EXPECT_FALSE(Common::Log::isActive());
    EXPECT_FALSE(Common::Log::isActive(0x1));
    EXPECT_EQ(kept.use_count(), 1);
    Common::Log::print("dropped");
    EXPECT_EQ(memory->m_text, "");
}

TEST_F(LogTest, FileStreams)
{
    const auto folder = TestSupport::makeTemporaryFolder("log-test");
    auto path = (folder / "library.log").string();
    {
        std::ofstream(path) << "earlier\n";
    }
    Common::Log::addStream(
        0x1, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToFile(path, true)));
    // This path lies below a file, so it cannot be opened, yet the message still reaches the good
    // file.
    Common::Log::addStream(0x1, Common::shared_ptr<Common::OutputStream>(
                                    new Common::OutputStreamToFile(path + "/x/missing", true)));
    Common::Log::print("appended");
    // Each write is flushed at once.
    std::stringstream contents;
    contents << std::ifstream(path).rdbuf();
    // The first 8 bytes are the earlier text, because true appends to the file.
    EXPECT_EQ(contents.str().substr(0, 8), "earlier\n");
    auto lines = linesOf(contents.str().substr(8));
    EXPECT_EQ(lines, std::vector<std::string>{"appended"});
    Common::Log::removeAllStreams();

    {
        // With false the file is rewritten, so only "anew" is left.
        Common::OutputStreamToFile fresh(path, false);
        fresh.writeString("anew");
    }
    std::stringstream rewritten;
    rewritten << std::ifstream(path).rdbuf();
    EXPECT_EQ(rewritten.str(), "anew");
    std::filesystem::remove_all(folder);
}

} // namespace
