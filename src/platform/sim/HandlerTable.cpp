/*
 * Keeps the answering handlers of simulated devices in five maps: four keyed by device kind and
 * code, and one keyed by I/O control code alone. One mutex guards all five maps. Registration and
 * lookup go through put and get, and lookups return copies of the handlers so that callers invoke
 * them with the lock released. The static factories build the standard refusal answers that
 * callers send when no handler exists.
 */
#include "platform/sim/HandlerTable.h"

namespace Platform::Sim
{
namespace
{

// operator[] inserts or overwrites, so a later add for the same key replaces the earlier handler.
template <typename Map, typename Key, typename Handler>
void put(std::mutex& mutex, Map& map, const Key& key, Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex);
    map[key] = std::move(handler);
}

// Hands back a copy made under the lock, or an empty function when the key is absent, so a
// concurrent add cannot change a handler a caller already holds.
template <typename Map, typename Key>
typename Map::mapped_type get(std::mutex& mutex, const Map& map, const Key& key)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type() : it->second;
}

} // namespace

CdbResult CdbResult::good(std::vector<std::uint8_t> data)
{
    CdbResult result;
    result.data = std::move(data);
    return result;
}

CdbResult CdbResult::checkCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    CdbResult result;
    result.scsiStatus = 0x02;
    // Fixed format, current error, additional length 10.
    result.sense.assign(18, 0);
    // Fixed-format sense: byte 0 marks a current error, byte 2 holds the sense key in its low four
    // bits, byte 7 counts the 10 bytes after byte 7 (18 in all), and bytes 12 and 13 hold ASC and
    // ASCQ.
    result.sense[0] = 0x70;
    result.sense[2] = static_cast<std::uint8_t>(senseKey & 0x0F);
    result.sense[7] = 10;
    result.sense[12] = asc;
    result.sense[13] = ascq;
    return result;
}

CdbResult CdbResult::invalidOpcode()
{
    return checkCondition(0x05, 0x20, 0x00);
}

CdbResult CdbResult::invalidField()
{
    return checkCondition(0x05, 0x24, 0x00);
}

SmpResult SmpResult::unknownFunction()
{
    SmpResult result;
    result.functionResult = 0x01;
    return result;
}

NvmeResult NvmeResult::invalidOpcode()
{
    NvmeResult result;
    // Status code type 0 (generic) in the high byte and status code 1 in the low byte.
    result.status = 0x0001;
    return result;
}

void HandlerTable::addCdb(DeviceKind kind, std::uint8_t opcode, CdbHandler handler)
{
    put(m_mutex, m_cdb, Key{kind, opcode}, std::move(handler));
}

void HandlerTable::addBmic(DeviceKind kind, std::uint8_t opcode, BmicHandler handler)
{
    put(m_mutex, m_bmic, Key{kind, opcode}, std::move(handler));
}

void HandlerTable::addSmp(DeviceKind kind, std::uint8_t function, SmpHandler handler)
{
    put(m_mutex, m_smp, Key{kind, function}, std::move(handler));
}

void HandlerTable::addNvme(DeviceKind kind, std::uint8_t opcode, NvmeHandler handler)
{
    put(m_mutex, m_nvme, Key{kind, opcode}, std::move(handler));
}

// I/O controls are keyed by control code only, with no device kind.
void HandlerTable::addIoControl(std::uint32_t controlCode, IoControlHandler handler)
{
    put(m_mutex, m_ioControl, controlCode, std::move(handler));
}

CdbHandler HandlerTable::cdb(DeviceKind kind, std::uint8_t opcode) const
{
    return get(m_mutex, m_cdb, Key{kind, opcode});
}

BmicHandler HandlerTable::bmic(DeviceKind kind, std::uint8_t opcode) const
{
    BmicHandler handler = get(m_mutex, m_bmic, Key{kind, opcode});
    // A handler registered for the controller's own kind always wins; the RAID controller lookup
    // is a second, separately locked lookup.
    if (!handler && (kind == DeviceKind::PqiController || kind == DeviceKind::AdapterApiController))
    {
        // The same controller firmware behind another driver.
        handler = get(m_mutex, m_bmic, Key{DeviceKind::RaidController, opcode});
    }
    return handler;
}

SmpHandler HandlerTable::smp(DeviceKind kind, std::uint8_t function) const
{
    return get(m_mutex, m_smp, Key{kind, function});
}

NvmeHandler HandlerTable::nvme(DeviceKind kind, std::uint8_t opcode) const
{
    return get(m_mutex, m_nvme, Key{kind, opcode});
}

IoControlHandler HandlerTable::ioControl(std::uint32_t controlCode) const
{
    return get(m_mutex, m_ioControl, controlCode);
}

} // namespace Platform::Sim
