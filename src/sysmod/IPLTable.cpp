#include "sysmod/IPLTable.h"

#include "platform/HostSystem.h"

#include <algorithm>

namespace Core::SysMod
{
namespace
{

constexpr const char* BootOrderRecord = "VXHORD";
constexpr std::size_t SlotByte = 4;

} // namespace

IPLTable& IPLTable::instance()
{
    static IPLTable table;
    return table;
}

bool IPLTable::isAvailable() const
{
    return Platform::HostSystem::platformRecordSourceAvailable();
}

void IPLTable::load()
{
    if (m_loaded)
    {
        return;
    }
    m_length = static_cast<std::int32_t>(BufferSize);
    // A table that cannot be read is an empty one.
    if (!Platform::HostSystem::readPlatformRecord(BootOrderRecord, m_buffer, m_length))
    {
        m_length = 0;
    }
    m_length = std::clamp(m_length, std::int32_t{0}, static_cast<std::int32_t>(BufferSize));
    m_loaded = true;
}

bool IPLTable::contains(std::uint8_t slot, std::uint32_t subsystemId)
{
    load();
    const std::uint32_t first = static_cast<std::uint32_t>(m_buffer[0]) << 24 |
                                static_cast<std::uint32_t>(m_buffer[1]) << 16 |
                                static_cast<std::uint32_t>(m_buffer[2]) << 8 | m_buffer[3];
    // A record too short to hold its first entry names no controller.
    return m_length > static_cast<std::int32_t>(SlotByte) && m_buffer[SlotByte] == slot &&
           first == subsystemId;
}

} // namespace Core::SysMod
