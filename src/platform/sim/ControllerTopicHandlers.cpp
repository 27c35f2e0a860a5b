// The controller commands of the later controller information topics.
#include "platform/sim/ControllerTopicHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/HandlerTable.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

const ControllerState& stateOf(const BmicCall& call)
{
    return call.cdb.adapter.controllerState;
}

// Adds the SSD caching page 1/2 (20 data bytes) and the power page 9/1 (3 data bytes) at the end
// of the page list. It sets the MCTP bits of page 14/3 only when an earlier handler put that page
// in. A page that does not fit the reply is left out, because appendFeaturePage then gives 0.
void completeFeaturePages(const BmicCall& call, Bytes& reply)
{
    const ControllerState& state = stateOf(call);
    if (state.ssdCaching.supported)
    {
        const ControllerState::SsdCaching& ssd = state.ssdCaching;
        if (const std::size_t at = appendFeaturePage(reply, 1, 2, 20))
        {
            // Byte 0 holds the cacheable levels, with bit 5 always set and bit 7 set when line
            // sizes are reported: the default levels 0x1E give 0x3E, and line sizes 6 make it
            // 0xBE.
            Io::writeU8(reply, at,
                        static_cast<std::uint8_t>(ssd.levels | 0x20 | (ssd.lineSizes != 0 ? 0x80 : 0)));
            Io::writeU8(reply, at + 2, ssd.version);
            Io::writeLe32(reply, at + 3, 1024); // strip sizes, KB
            Io::writeLe32(reply, at + 7, 16);
            Io::writeLe32(reply, at + 11, 4096); // stripe sizes, KB
            Io::writeLe32(reply, at + 15, 64);
            Io::writeU8(reply, at + 19, ssd.lineSizes);
        }
    }
    if (state.power.supported)
    {
        if (const std::size_t at = appendFeaturePage(reply, 9, 1, 3))
        {
            Io::writeU8(reply, at, state.power.modes);
            Io::writeU8(reply, at + 1, state.power.survival);
            Io::writeU8(reply, at + 2, state.power.defaultQuery ? 0x08 : 0x00);
        }
    }
    if (state.mctp)
    {
        if (const std::size_t at = findFeaturePage(reply, 14, 3))
        {
            reply[at + 1] |= 0x04; // MCTP get
            reply[at + 2] |= 0x02; // MCTP enabled
        }
    }
}

// Without feature pages the identify reply carries SSD caching (bytes 124
// and 125) and the power modes (byte 128).
void completeIdentify(const BmicCall& call, Bytes& reply)
{
    const ControllerState& state = stateOf(call);
    if (state.featurePages)
    {
        return;
    }
    const ControllerState::SsdCaching& ssd = state.ssdCaching;
    // Bit 0 marks SSD caching; the default levels 0x1E give 0x1F.
    Io::writeU8(reply, 124, ssd.supported ? static_cast<std::uint8_t>(0x01 | ssd.levels) : 0);
    Io::writeU8(reply, 125, ssd.supported ? ssd.version : 0);
    Io::writeU8(reply, 128, state.power.supported ? state.power.modes : 0);
}

// Overwrites fields of the reply the base handler built with the topology's cache memory, ratios
// and parity error counts. Memory values are in units of 2^memoryShift KB, so the default 2048
// with shift 0 means 2048 KB.
void completeCacheConfiguration(const BmicCall& call, Bytes& reply)
{
    const ControllerState& state = stateOf(call);
    const ControllerState::Cache& cache = state.cache;
    Io::writeLe16(reply, 4, cache.readMemory);
    Io::writeLe16(reply, 6, cache.writeMemory);
    Io::writeLe16(reply, 38, cache.totalMemory);
    Io::writeLe16(reply, 44, cache.parityReadErrors);
    Io::writeLe16(reply, 46, cache.parityWriteErrors);
    Io::writeU8(reply, 217, cache.memoryShift);
    Io::writeLe16(reply, 218, cache.nonBatteryBackedMemory);
    Io::writeU8(reply, 224, cache.percentRead);
    Io::writeU8(reply, 225, cache.percentWrite);
    Io::writeU8(reply, 226, cache.defaultPercentRead);
    Io::writeU8(reply, 227, cache.defaultPercentWrite);
    // Required backup power: 1 supercapacitor.
    Io::writeU8(reply, 256, state.supercapTemperature != 0 ? 1 : 0);
}

// Index 0x00030000 (upper index value 3): memory and algorithms of SSD
// caching.
CdbResult cacheRamInfo(const BmicCall& call)
{
    // Reached only through the cache configuration dispatcher, when the upper value of the index
    // is 3.
    const ControllerState::SsdCaching& ssd = stateOf(call).ssdCaching;
    if (!ssd.supported)
    {
        return CdbResult::invalidField();
    }
    Bytes reply(512, 0);
    // The length leaves out its own two bytes: with 2 algorithms the descriptors run from byte 11
    // up to byte 25, and the length reads 23.
    Io::writeLe16(reply, 0, static_cast<std::uint16_t>(9 + 7 * ssd.algorithms));
    Io::writeU8(reply, 2, 1);
    Io::writeLe32(reply, 3, ssd.memoryUsed);
    Io::writeLe32(reply, 7, ssd.memoryAvailable);
    for (unsigned i = 0; i < ssd.algorithms; ++i)
    {
        // Descriptors are 7 bytes each, starting at byte 11; type numbers count from 1.
        const std::size_t at = 11 + 7 * i;
        Io::writeU8(reply, at, static_cast<std::uint8_t>(i + 1)); // type
        Io::writeU8(reply, at + 1, 64);                           // bytes per cache line
        Io::writeLe16(reply, at + 2, 4096);                       // fixed header
        Io::writeU8(reply, at + 4, 8);                            // data volumes per cache volume
        Io::writeU8(reply, at + 5, 41);                           // largest cache volume, bits
        Io::writeU8(reply, at + 6, 44);                           // largest data volume, bits
    }
    return CdbResult::good(std::move(reply));
}

void completeControllerParameters(const BmicCall& call, Bytes& reply)
{
    const ControllerState& state = stateOf(call);
    Io::writeLe16(reply, 6, state.queueDepth);
    Io::writeU8(reply, 14, state.rebuildPriority);
    Io::writeU8(reply, 15, state.expandPriority);
    Io::writeU8(reply, 120, state.postPromptTimeout);
    Io::writeU8(reply, 125, state.driveWriteCache ? 0x01 : 0x00);
    // Byte 188 states the reply's own size.
    Io::writeLe32(reply, 188, static_cast<std::uint32_t>(reply.size()));
}

// Fills in the connection mode and supported modes of each port entry. Internal ports go to the
// table at byte 708, and ports whose name ends in E or e go to the table at byte 964; each table
// holds 8 entries of 32 bytes, numbered in the adapter's port order. Ports 1I, 1E and 2I land at
// 708, 964 and 740. A ninth port of one kind gets no entry.
void completeSubsystemInformation(const BmicCall& call, Bytes& reply)
{
    constexpr std::size_t AdditionalInternal = 708;
    constexpr std::size_t AdditionalExternal = 964;
    constexpr std::size_t EntrySize = 32;
    constexpr std::size_t TableEntries = 8;
    const Adapter& adapter = call.cdb.adapter;
    const ControllerState& state = adapter.controllerState;
    Io::writeText(reply, 4, 32, state.chassisSerial);
    for (std::size_t i = 0; i < 8; ++i)
    {
        // The port name is written most significant byte first, starting at byte 36.
        Io::writeU8(reply, 36 + i, static_cast<std::uint8_t>(state.portName >> (8 * (7 - i))));
    }
    Io::writeText(reply, 76, 32, state.cacheSerial);
    Io::writeText(reply, 1224, 16, state.hbaFirmwareRevision);
    Io::writeText(reply, 1240, 16, state.hbaOptionRomRevision);
    Io::writeText(reply, 1712, 32, state.driverVersion);
    Io::writeU8(reply, 1220, state.controllerTemperature);
    Io::writeU8(reply, 1221, state.cacheModuleTemperature);
    Io::writeU8(reply, 1222, state.supercapTemperature);
    // The port entries in the order the subsystem handler filled them.
    std::size_t internal = 0;
    std::size_t external = 0;
    for (std::size_t i = 0; i < adapter.ports.size(); ++i)
    {
        const std::string& name = adapter.ports[i].name;
        const bool isExternal = !name.empty() && (name.back() == 'E' || name.back() == 'e');
        std::size_t& count = isExternal ? external : internal;
        if (count >= TableEntries)
        {
            continue;
        }
        const std::size_t entry =
            (isExternal ? AdditionalExternal : AdditionalInternal) + EntrySize * count++;
        Io::writeU8(reply, entry + 9, portConnectionMode(adapter, i));
        Io::writeU8(reply, entry + 10, state.portModeSupport);
    }
}

CdbResult surfaceStatus(const BmicCall& call)
{
    const ControllerState& state = stateOf(call);
    Bytes reply(7168, 0);
    Io::writeLe16(reply, 100, state.surfaceDelay);
    // Byte 1422 holds the reply size, 7168. Byte 1430 gives the end of the fixed part: 1448 takes
    // in the two scan bytes, and 1446 leaves them out.
    Io::writeLe32(reply, 1422, static_cast<std::uint32_t>(reply.size()));
    // The fixed part holds the parallel scan limits only when they are
    // reported.
    Io::writeLe32(reply, 1430, state.maxParallelScans != 0 ? 1448 : 1446);
    // Both scan bytes are written whichever end byte 1430 states.
    Io::writeU8(reply, 1446, state.maxParallelScans);
    Io::writeU8(reply, 1447, state.currentParallelScans);
    return CdbResult::good(std::move(reply));
}

CdbResult monitoringStatus(const BmicCall& call)
{
    Bytes reply(16, 0);
    // The monitoring delay, 30 by default, is the only field set.
    Io::writeLe16(reply, 4, stateOf(call).mnpDelay);
    return CdbResult::good(std::move(reply));
}

// Index 0x10000: the I2C interface; index 0x20000: the MCTP endpoint.
CdbResult managementInfo(const BmicCall& call)
{
    // Only the exact index words are answered. The MCTP endpoint also needs MCTP enabled;
    // otherwise that index is refused.
    const ControllerState& state = stateOf(call);
    Bytes reply(256, 0);
    if (call.index == 0x10000)
    {
        Io::writeU8(reply, 0, state.i2cAddress);
        Io::writeU8(reply, 1, state.i2cConfiguration);
        return CdbResult::good(std::move(reply));
    }
    if (call.index == 0x20000 && state.mctp)
    {
        Io::writeU8(reply, 0, state.mctpEndpoint);
        // Only the low byte of the PCI bus number is reported.
        Io::writeU8(reply, 1, static_cast<std::uint8_t>(call.cdb.adapter.pciBus));
        return CdbResult::good(std::move(reply));
    }
    return CdbResult::invalidField();
}

// A controller without power management refuses the command as an invalid opcode. With it,
// 0xFFFFFFFF reports no board power figure.
CdbResult totalBoardPower(const BmicCall& call)
{
    const ControllerState::Power& power = stateOf(call).power;
    if (!power.supported)
    {
        return CdbResult::invalidOpcode();
    }
    Bytes reply(4, 0);
    Io::writeLe32(reply, 0, power.boardPower);
    return CdbResult::good(std::move(reply));
}

// Index 1: the power mode in force; index 3: the default power mode.
CdbResult powerMode(const BmicCall& call)
{
    // A controller without power management refuses the command as an invalid opcode. One with it
    // refuses other indexes, and index 3 without default query, as an invalid field.
    const ControllerState::Power& power = stateOf(call).power;
    if (!power.supported)
    {
        return CdbResult::invalidOpcode();
    }
    if (call.index == 1)
    {
        Bytes reply(17, 0);
        Io::writeLe32(reply, 0, power.operational);
        Io::writeLe32(reply, 4, power.configured);
        Io::writeLe32(reply, 8, power.warnings);
        // Survival mode enabled (bit 2 of survival) shows as 0x02 at byte 12, so the default 0x03
        // gives 0.
        Io::writeLe32(reply, 12, (power.survival & 0x04) != 0 ? 0x02 : 0x00);
        return CdbResult::good(std::move(reply));
    }
    if (call.index == 3 && power.defaultQuery)
    {
        // A one-byte reply: the default mode.
        return CdbResult::good(Bytes{power.defaultMode});
    }
    return CdbResult::invalidField();
}

} // namespace

// Runs the wrapped handler and lets the completion edit its data only on GOOD status with data, so
// refusals and empty replies pass through unchanged. Both functions are captured by value, so the
// original keeps working after its table entry is replaced by the wrapper.
BmicHandler completingBmic(const BmicHandler& original, const BmicCompletion& complete)
{
    return [original, complete](const BmicCall& call)
    {
        CdbResult result = original(call);
        if (result.scsiStatus == 0 && !result.data.empty())
        {
            complete(call, result.data);
        }
        return result;
    };
}

// Bytes 2 and 3 hold the end of the used page list. The page's 4-byte header (code, sub-code and
// length) goes there, and the end moves past its data. With the end at 40 and a length of 20, the
// data starts at 44 and the end becomes 64, which needs a reply of at least 64 bytes. Gives the
// data offset, or 0 when the page does not fit.
std::size_t appendFeaturePage(Bytes& reply, std::uint8_t code, std::uint8_t subCode, std::uint16_t length)
{
    const std::size_t end = Io::readLe16(reply, 2);
    if (end + 4 + length > reply.size())
    {
        return 0;
    }
    Io::writeU8(reply, end, code);
    Io::writeU8(reply, end + 1, subCode);
    Io::writeLe16(reply, end + 2, length);
    Io::writeLe16(reply, 2, static_cast<std::uint16_t>(end + 4 + length));
    return end + 4;
}

// Walks the pages from byte 4, each a 4-byte header plus its length, up to the stated end clamped
// to the reply size. Gives the offset of the page's data, which is at least 8 when found, so 0
// means the page is absent.
std::size_t findFeaturePage(const std::vector<std::uint8_t>& reply, std::uint8_t code, std::uint8_t subCode)
{
    const std::size_t end = std::min<std::size_t>(Io::readLe16(reply, 2), reply.size());
    for (std::size_t at = 4; at + 4 <= end; at += 4 + Io::readLe16(reply, at + 2))
    {
        if (reply[at] == code && reply[at + 1] == subCode)
        {
            return at + 4;
        }
    }
    return 0;
}

// A port listed in portModes uses its own value. Other ports follow the controller mode, and
// Unknown gives 0xFF, like a port with no mode.
std::uint8_t portConnectionMode(const Adapter& adapter, std::size_t port)
{
    const ControllerState& state = adapter.controllerState;
    if (port < state.portModes.size())
    {
        return state.portModes[port];
    }
    switch (state.mode)
    {
    case ControllerState::Mode::Raid:
        return 0;
    case ControllerState::Mode::Hba:
        return 1;
    case ControllerState::Mode::Mixed:
        return 2;
    default:
        return 0xFF;
    }
}

// Each completed command wraps the handler currently in the table, so the base controller handlers
// must be installed before this runs.
void installControllerTopicHandlers(HandlerTable& table)
{
    namespace C = ControllerInfo;
    namespace T = ControllerTopics;
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::IdentifyController,
                  completingBmic(table.bmic(Controller, Bmic::IdentifyController), completeIdentify));
    table.addBmic(Controller, Bmic::SenseFeaturePages,
                  completingBmic(table.bmic(Controller, Bmic::SenseFeaturePages), completeFeaturePages));
    table.addBmic(Controller, Bmic::SenseSubsystemInformation,
                  completingBmic(table.bmic(Controller, Bmic::SenseSubsystemInformation),
                                 completeSubsystemInformation));
    table.addBmic(
        Controller, C::SenseControllerParameters,
        completingBmic(table.bmic(Controller, C::SenseControllerParameters), completeControllerParameters));
    const BmicHandler cacheConfiguration =
        completingBmic(table.bmic(Controller, C::SenseCacheConfiguration), completeCacheConfiguration);
    // Index 0x00030000 shifts to 3 and goes to the cache RAM report; other indexes get the
    // completed cache configuration.
    table.addBmic(Controller, C::SenseCacheConfiguration,
                  [cacheConfiguration](const BmicCall& call)
                  { return (call.index >> 16) == 3 ? cacheRamInfo(call) : cacheConfiguration(call); });
    table.addBmic(Controller, C::SenseSurfaceStatus, surfaceStatus);
    table.addBmic(Controller, C::SenseMonitoringStatus, monitoringStatus);
    table.addBmic(Controller, T::SenseManagementInfo, managementInfo);
    table.addBmic(Controller, T::GetTotalBoardPower, totalBoardPower);
    table.addBmic(Controller, T::PowerMode, powerMode);
}

} // namespace Platform::Sim
