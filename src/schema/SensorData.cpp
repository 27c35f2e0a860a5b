/*
 * Reads an array controller's temperature sensors once, in the constructor: one command is sent,
 * then entries are copied as far as both the stated count and the received bytes allow.
 * GetSensorInfo only indexes those copies.
 */
#include "schema/SensorData.h"

#include "commands/ControllerCommandClasses.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/ArrayController.h"

#include <algorithm>

namespace Schema
{

namespace
{
// Sense Sensor Info's extension byte: the temperature sensors.
constexpr std::uint8_t TemperatureSensors = 1;
} // namespace

SensorData::SensorData(const Common::shared_ptr<Core::Device>& controller)
    : m_controller(dynamic_cast<ArrayController*>(controller.get()))
{
    if (m_controller == nullptr)
    {
        m_readResult.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
        return;
    }
    SenseSensorInfoTemps command(TemperatureSensors);
    if (!executeAndReport(command, *m_controller, m_readResult) || !m_readResult.isSuccess())
    {
        return;
    }
    const std::span<const std::uint8_t> reply = command.reply().bytes();
    const std::size_t received = std::min<std::size_t>(reply.size(), command.request().m_dataLength);
    // Too short to hold the count, so the count stays 0 with no entries, next to the command's own
    // result.
    if (received < sizeof(Layout::DWord))
    {
        return;
    }
    const std::uint32_t count = command.reply()->dwNumberOfSensors;
    if (count > MaxSensors)
    {
        return;
    }
    m_sensorCount = count;
    // Example: 163 bytes received gives (163 - 12) / 47 = 3 whole entries. A stated count of 5
    // keeps three, so positions 3 and 4 read null while the count stays 5.
    const std::size_t whole = received < EntriesOffset ? 0 : (received - EntriesOffset) / sizeof(SensorInfo);
    const std::size_t kept = std::min<std::size_t>(count, whole);
    m_entries.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
    {
        m_entries.push_back(
            Layout::decode<SensorInfo>(reply.subspan(EntriesOffset + i * sizeof(SensorInfo))));
    }
}

const SensorData::SensorInfo* SensorData::GetSensorInfo(std::uint32_t position) const
{
    return position < m_entries.size() ? &m_entries[position] : nullptr;
}

} // namespace Schema
