// What each SCSI, ATA and NVMe command puts on the wire: the CDB (for ATA
// commands the ATA PASS-THROUGH(16) CDB the transports build from the task
// files; for NVMe commands the first 11 words of the submission command),
// the direction, the data length and the cache flags.
#include "commands/ATACommands.h"
#include "commands/CISSScan.h"
#include "commands/EnclosureVersionCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/LogSenseCommands.h"
#include "commands/NVMECommands.h"
#include "commands/ReadCommands.h"
#include "commands/SCSIModeSense.h"
#include "commands/SCSIReportSupportedOpCodes.h"
#include "commands/SCSIRequestSense.h"
#include "commands/SCSISanitize.h"
#include "commands/VPDPage83.h"
#include "sysmod/AtaPassThrough.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Transfer kinds the requests are expected to carry: In for reads, Out for writes, None for no
// data. The CISSScan case expects 3.
constexpr std::uint32_t In = 0;
constexpr std::uint32_t Out = 2;
constexpr std::uint32_t None = 5;

// What a command puts on the wire. For NVMe, the cache flags are always reported false.
struct Wire
{
    Bytes bytes;
    std::uint32_t transferKind = 0;
    std::uint32_t dataLength = 0;
    bool noCacheLookup = false;
    bool noCacheStore = false;
};

// Buffers the commands read into; they outlive every case.
std::array<std::uint8_t, 0x200> g_buffer{};
// These buffers outlive every case because each case builds its command only when the test runs.
ReadCapacity10Data g_capacity10;
ReadCapacity16Data g_capacity16;
VolumeIdentifiers g_volume;
ReadSupportedLogPages::Bitmap g_pages{};
ReadNVMESupportedLogPages::Bitmap g_nvmePages{};

// A view of the first size bytes of the one shared buffer, so size must not exceed 0x200. Every
// case reads into the same storage.
std::span<std::uint8_t> buffer(std::size_t size)
{
    return std::span<std::uint8_t>(g_buffer).first(size);
}

Wire scsi(const ScsiCommand& command)
{
    const auto& request = command.request();
    return {Bytes(request.m_cdb.begin(), request.m_cdb.end()), request.m_transferKind, request.m_dataLength,
            command.noCacheLookup(), command.noCacheStore()};
}

// The CDB comes from the transport's own builder applied to the request's task file, so these
// cases check the task file through the bytes it produces.
Wire ata(const ATACommand& command)
{
    const auto& request = command.request();
    const auto cdb = Interface::SysMod::buildAtaPassThrough16(request);
    return {Bytes(cdb.begin(), cdb.end()), request.m_transferKind, request.m_dataLength,
            command.noCacheLookup(), command.noCacheStore()};
}

// Words 0 to 10 are written low byte first. For example, word 0 of 0x06 becomes 06 00 00 00,
// giving 44 bytes in all.
Wire nvme(const NVMECommand& command)
{
    const auto& request = command.request();
    Bytes words;
    for (std::size_t i = 0; i < 11; ++i)
    {
        for (int b = 0; b < 4; ++b)
        {
            words.push_back(static_cast<std::uint8_t>(request.m_command[i] >> (8 * b)));
        }
    }
    return {words, request.m_transferKind, request.m_dataLength, false, false};
}

// Arguments are captured by copy and the command is built anew each time the case runs, so a case
// can be run more than once.
template <class Command, class... Args>
std::function<Wire()> scsiCase(Args... args)
{
    return [=] { return scsi(Command(args...)); };
}

template <class Command, class... Args>
std::function<Wire()> ataCase(Args... args)
{
    return [=] { return ata(Command(args...)); };
}

template <class Command>
std::function<Wire()> nvmeCase()
{
    return [] { return nvme(Command()); };
}

// Expected values for one command. The cache flags default to false, so only cases that set them
// list them.
struct BytesCase
{
    std::string name;
    std::function<Wire()> build;
    Bytes bytes;
    std::uint32_t transferKind;
    std::uint32_t dataLength;
    bool noCacheLookup = false;
    bool noCacheStore = false;
};

// Prints only the case name, so failure messages and test names show the name rather than a dump
// of the std::function.
void PrintTo(const BytesCase& c, std::ostream* out)
{
    *out << c.name;
}

// Encodes expected NVMe words the same way nvme does. For example, 0x007F0002 becomes 02 00 7F 00.
Bytes le32(std::initializer_list<std::uint32_t> words)
{
    Bytes bytes;
    for (std::uint32_t w : words)
    {
        for (int b = 0; b < 4; ++b)
        {
            bytes.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
        }
    }
    return bytes;
}

const std::vector<BytesCase>& cases()
{
    // Built once, on first use, and kept for the life of the program, because ValuesIn reads it
    // when the suite is registered.
    static const std::vector<BytesCase> all = {
        {"CISSScan", scsiCase<CISSScan>(), {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0},
        {"ReportStandardInquiry",
         scsiCase<ReportStandardInquiry>(buffer(0x200)),
         {0x12, 0x00, 0x00, 0x00, 0x5F, 0x00},
         In,
         95},
        {"SCSIIdentify", scsiCase<SCSIIdentify>(buffer(96)), {0x12, 0x00, 0x00, 0x00, 0x60, 0x00}, In, 96},
        // Above 255 bytes the whole 16-bit allocation length is used.
        {"SCSIIdentifyLong",
         scsiCase<SCSIIdentify>(buffer(0x124)),
         {0x12, 0x00, 0x00, 0x01, 0x24, 0x00},
         In,
         0x124},
        {"SCSIReadVPDPage",
         scsiCase<SCSIReadVPDPage>(buffer(96), std::uint8_t{0x00}),
         {0x12, 0x01, 0x00, 0x00, 0x60, 0x00},
         In,
         96},
        {"SCSIReadVPDPageLong",
         scsiCase<SCSIReadVPDPage>(buffer(0x1FF), std::uint8_t{0xB1}),
         {0x12, 0x01, 0xB1, 0x01, 0xFF, 0x00},
         In,
         0x1FF},
        {"VPDPage80", scsiCase<VPDPage80>(buffer(0x200)), {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00}, In, 255},
        {"VPDPage83", scsiCase<VPDPage83>(), {0x12, 0x01, 0x83, 0x00, 0x9D, 0x00}, In, 157},
        {"VPDPage86", scsiCase<VPDPage86>(buffer(0x200)), {0x12, 0x01, 0x86, 0x00, 0x40, 0x00}, In, 64},
        {"VPDPageD0", scsiCase<VPDPageD0>(buffer(0x200)), {0x12, 0x01, 0xD0, 0x00, 0x3C, 0x00}, In, 60},
        {"VolumeIdentification",
         [] { return scsi(VolumeIdentification(g_volume)); },
         {0x12, 0x01, 0x83, 0x00, 0x9D, 0x00},
         In,
         157},
        {"SCSIModeSense",
         scsiCase<SCSIModeSense>(buffer(32), std::uint8_t{0x04}, std::uint8_t{0x00}),
         {0x5A, 0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00},
         In,
         32},
        {"SCSIRead10",
         scsiCase<SCSIRead10>(0x12345678u, buffer(4096 / 8), std::uint16_t{64}),
         {0x28, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x08, 0x00},
         In,
         512},
        {"SCSIRead16",
         scsiCase<SCSIRead16>(0x0102030405060708ull, buffer(0x200), std::uint16_t{512}),
         {0x88, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         In,
         0x200},
        {"SCSIReadCapacity10",
         [] { return scsi(SCSIReadCapacity10(0xA1B2C3D4, g_capacity10)); },
         {0x25, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0x00, 0x00, 0x00, 0x00},
         In,
         8},
        {"SCSIReadCapacity16",
         [] { return scsi(SCSIReadCapacity16(0x1122334455667788ull, g_capacity16)); },
         {0x9E, 0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00},
         In,
         32},
        {"SCSIReportSupportedOpCodes",
         scsiCase<SCSIReportSupportedOpCodes>(buffer(0x100), std::uint8_t{0x3B}, std::uint16_t{0x0D},
                                              std::uint8_t{0xFA}),
         {0xA3, 0x0C, 0x02, 0x3B, 0x00, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
         In,
         0x100,
         true,
         true},
        {"SCSIRequestSense",
         scsiCase<SCSIRequestSense>(buffer(18)),
         {0x03, 0x00, 0x00, 0x00, 0x12, 0x00},
         In,
         18,
         true,
         true},
        // The allocation length is a byte: a longer buffer is read up to 255.
        {"SCSIRequestSenseLong",
         scsiCase<SCSIRequestSense>(buffer(0x124)),
         {0x03, 0x00, 0x00, 0x00, 0xFF, 0x00},
         In,
         255,
         true,
         true},
        {"SCSISanitizeOverwrite",
         scsiCase<SCSISanitize>(std::uint8_t{0x01}, true),
         {0x48, 0xA1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00},
         Out,
         8},
        {"SCSISanitizeBlockErase",
         scsiCase<SCSISanitize>(std::uint8_t{0x02}, false),
         {0x48, 0x82, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         None,
         0},
        {"SCSISanitizeCryptoErase",
         scsiCase<SCSISanitize>(std::uint8_t{0x03}, false),
         {0x48, 0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         None,
         0},
        {"SCSISanitizeExitFailureMode",
         scsiCase<SCSISanitize>(std::uint8_t{0x1F}, false),
         {0x48, 0x9F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         None,
         0},
        {"ReadSupportedLogPages",
         [] { return scsi(ReadSupportedLogPages(g_pages)); },
         {0x4D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         In,
         260},
        {"ReadNVMESupportedLogPages",
         [] { return scsi(ReadNVMESupportedLogPages(g_nvmePages)); },
         {0x4D, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00},
         In,
         512},
        {"ReadWLLPage",
         scsiCase<ReadWLLPage>(buffer(260)),
         {0x4D, 0x00, 0x76, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00},
         In,
         260},
        {"ReadWLLSmartPageParam0",
         scsiCase<ReadWLLSmartPageParam0>(buffer(16)),
         {0x4D, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00},
         In,
         16},
        {"ReadWLLSmartPageParam4",
         scsiCase<ReadWLLSmartPageParam4>(buffer(12)),
         {0x4D, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00},
         In,
         12},
        {"ReadEnclosureConfigurationDiagnosticPage",
         []
         {
             // Static so the page is not a local that ends with the lambda; the constructor
             // receives its address and its size, which is 1032.
             static std::array<std::uint8_t, 1032> page{};
             return scsi(ReadEnclosureConfigurationDiagnosticPage(page));
         },
         {0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00},
         In,
         1032},
        {"ReadEnclosureSubcomponentVersions2",
         []
         {
             // The same page is passed for both buffer arguments; the expected data length is
             // still 1032.
             static std::array<std::uint8_t, 1032> page{};
             return scsi(ReadEnclosureSubcomponentVersions2(page, page));
         },
         {0x1C, 0x01, 0x07, 0x04, 0x08, 0x00},
         In,
         1032},
        {"ReadEnclosureSubcomponentVersions",
         scsiCase<ReadEnclosureSubcomponentVersions>(buffer(164)),
         {0x3C, 0x01, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4, 0x00},
         In,
         164},

        // ATA: protocol, direction and task files in ATA PASS-THROUGH(16);
        // a count of 0 is the data length in blocks.
        {"ATAIdentify",
         [] { return ata(ATAIdentify()); },
         {0x85, 0x09, 0x2E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00},
         In,
         512,
         true,
         false},
        {"ATAReadLogExt",
         ataCase<ATAReadLogExt>(std::uint8_t{0x30}, std::uint16_t{8}, std::uint16_t{1}, buffer(512)),
         {0x85, 0x09, 0x2E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x30, 0x00, 0x08, 0x00, 0x00, 0x00, 0x2F, 0x00},
         In,
         512,
         true,
         false},
        {"ATAReadLogExtWide",
         ataCase<ATAReadLogExt>(std::uint8_t{0x04}, std::uint16_t{0x0102}, std::uint16_t{0x0103},
                                buffer(512)),
         {0x85, 0x09, 0x2E, 0x00, 0x00, 0x01, 0x03, 0x00, 0x04, 0x01, 0x02, 0x00, 0x00, 0x00, 0x2F, 0x00},
         In,
         512,
         true,
         false},
        {"ATAGetSanitizeStatus",
         [] { return ata(ATAGetSanitizeStatus()); },
         {0x85, 0x07, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0x00},
         None,
         0,
         true,
         true},
        {"ATAClearFailedSanitize",
         [] { return ata(ATAClearFailedSanitize()); },
         {0x85, 0x07, 0x26, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0x00},
         None,
         0,
         true,
         true},

        // NVMe: words 0 to 10.
        {"NVMEIdentifyController", nvmeCase<NVMEIdentifyController>(),
         le32({0x06, 0, 0, 0, 0, 0, 0, 0, 0, 4096, 1}), In, 4096},
        {"NVMEGetLogPage", nvmeCase<NVMEGetLogPage>(),
         le32({0x02, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0, 512, 0x007F0002}), In, 512},
    };
    return all;
}

class CommandBytes : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(CommandBytes, WireFormat)
{
    const BytesCase& c = GetParam();
    // The command is constructed here, inside the test, and only its request and flags are
    // compared against the expected values.
    const Wire wire = c.build();
    EXPECT_EQ(wire.bytes, c.bytes);
    EXPECT_EQ(wire.transferKind, c.transferKind);
    EXPECT_EQ(wire.dataLength, c.dataLength);
    EXPECT_EQ(wire.noCacheLookup, c.noCacheLookup);
    EXPECT_EQ(wire.noCacheStore, c.noCacheStore);
}

// Test names come from the case names, so each must be unique and consist of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Commands, CommandBytes, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The data is the overwrite parameter list: byte 0 is one pass, bytes 2 and 3 give a pattern
// length of 4, and the four pattern bytes that follow are zero.
TEST(CommandBytes, SanitizeOverwriteSendsOnePassOfAZeroPattern)
{
    SCSISanitize sanitize(SCSISanitize::Overwrite, false);
    const auto& request = sanitize.request();
    EXPECT_EQ(Bytes(request.m_data.begin(), request.m_data.end()), (Bytes{0x01, 0, 0, 0x04, 0, 0, 0, 0}));
}

// Both commands fill their reply buffers with 0x55 when constructed. Any byte a device does not
// write keeps 0x55, which is what the NVMe execute test relies on for byte 1.
TEST(CommandBytes, NvmeBuffersStartFilledSoUnwrittenBytesShow)
{
    NVMEIdentifyController identify;
    NVMEGetLogPage log;
    EXPECT_TRUE(
        std::all_of(identify.data().begin(), identify.data().end(), [](auto b) { return b == 0x55; }));
    EXPECT_TRUE(std::all_of(log.data().begin(), log.data().end(), [](auto b) { return b == 0x55; }));
}

} // namespace
