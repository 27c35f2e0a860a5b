// The temperature sensors a RAID controller reports.
#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerSensors.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/HandlerTable.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t SenseSensorInfo = 0x78;
// Byte offset of the extra controller flags word in the identify reply.
constexpr std::size_t ExtraControllerFlags = 286;
constexpr unsigned IdentifySensorBit = 17;
// The entry table starts after the three header words: count, version and entry size.
constexpr std::size_t EntriesOffset = 12;

const ControllerSensors& sensorsOf(const BmicCall& call)
{
    return call.cdb.adapter.controllerState.sensors;
}

CdbResult senseSensorInfo(const BmicCall& call)
{
    const ControllerSensors& state = sensorsOf(call);
    if (!state.supported)
    {
        return CdbResult::invalidOpcode();
    }
    Bytes reply(ControllerSensors::ReplySize, 0);
    // At most 32 entries fit, since 12 + 32 * 47 = 1516, the whole reply. Sensors past 32 are
    // dropped, while the count still states the full number unless reportedCount overrides it.
    const std::size_t entries = std::min<std::size_t>(state.sensors.size(), ControllerSensors::MaxEntries);
    Io::writeLe32(reply, 0, state.reportedCount.value_or(static_cast<std::uint32_t>(state.sensors.size())));
    Io::writeLe32(reply, 4, 1);
    Io::writeLe32(reply, 8, ControllerSensors::EntrySize);
    for (std::size_t i = 0; i < entries; ++i)
    {
        const ControllerSensor& sensor = state.sensors[i];
        // Entry i starts at 12 + 47 * i, so entry 1 begins at byte 59; its fields sit at entry
        // bytes 4, 10, 13 and 15.
        const std::size_t at = EntriesOffset + i * ControllerSensors::EntrySize;
        Io::writeLe32(reply, at + 4, sensor.current);
        Io::writeU8(reply, at + 10, sensor.location);
        Io::writeLe16(reply, at + 13, sensor.temperatureValid);
        Io::writeLe32(reply, at + 15, sensor.maximum);
    }
    return CdbResult::good(std::move(reply));
}

void completeIdentify(const BmicCall& call, Bytes& reply)
{
    // A reply shorter than 290 bytes has no flags word and is left unchanged.
    if (sensorsOf(call).supported && reply.size() >= ExtraControllerFlags + 4)
    {
        Io::writeLe32(reply, ExtraControllerFlags,
                      Io::readLe32(reply, ExtraControllerFlags) | (1u << IdentifySensorBit));
    }
}

// Page 4/1 (background features): bit 1 of its second byte.
void completeFeaturePages(const BmicCall& call, Bytes& reply)
{
    if (!sensorsOf(call).supported)
    {
        return;
    }
    const std::size_t at = findFeaturePage(reply, 4, 1);
    // findFeaturePage gives 0 when the page is missing. The word two bytes before the data is the
    // page's length, which must cover the second byte.
    if (at != 0 && Io::readLe16(reply, at - 2) >= 2)
    {
        reply[at + 1] |= 0x02;
    }
}

} // namespace

// Each entry is rewrapped around the handler already in the table, so the identify and feature
// page handlers must be installed first.
void installControllerSensorHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::IdentifyController,
                  completingBmic(table.bmic(Controller, Bmic::IdentifyController), completeIdentify));
    table.addBmic(Controller, Bmic::SenseFeaturePages,
                  completingBmic(table.bmic(Controller, Bmic::SenseFeaturePages), completeFeaturePages));
    table.addBmic(Controller, SenseSensorInfo, senseSensorInfo);
}

} // namespace Platform::Sim
