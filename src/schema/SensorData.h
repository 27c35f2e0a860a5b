#pragma once

#include "commands/LayoutTypes.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Schema
{

class ArrayController;

// The temperature sensors of an array controller, read once from its Sense
// Sensor Info reply (opcode 0x78): the sensor count and a copy of each
// 47-byte entry, by position. The reply holds at most 32 entries; a count
// above that is no count (no entries). Only entries that lie whole within the
// bytes the transport reports received are kept (a controller command's
// transport reports the length asked for, so there the buffer bounds them).
class SensorData : public Core::AttributePublisher
{
public:
    static constexpr std::uint32_t MaxSensors = 32;
    static constexpr std::size_t EntriesOffset = 12;

    // One entry of the reply, copied byte for byte.
    struct SensorInfo
    {
        std::uint8_t reserved0[4];
        Layout::DWord dwCurrentValue;
        std::uint8_t reserved1[2];
        std::uint8_t bLocation;
        std::uint8_t reserved2[2];
        // Not zero when the reading stands for the controller's own
        // temperature of the entry's location.
        Layout::Word wTemperatureValid;
        Layout::DWord dwMaxValueSincePowerOn;
        std::uint8_t reserved3[28];
    };
    static_assert(sizeof(SensorInfo) == 47 && Layout::isControllerLayout<SensorInfo>);
    static_assert(EntriesOffset + MaxSensors * sizeof(SensorInfo) == 1516);

    // Sends Sense Sensor Info to the controller (an ArrayController; any
    // other device reads nothing and fails) and keeps what it reported. The
    // pointer is not kept: the controller must outlive the object.
    explicit SensorData(const Common::shared_ptr<Core::Device>& controller);
    ~SensorData() override = default;

    // The count the reply states, 0 when above MaxSensors or when the read
    // failed.
    std::uint32_t GetSensorCount() const { return m_sensorCount; }
    // The entry at the position; null when no whole entry arrived there.
    const SensorInfo* GetSensorInfo(std::uint32_t position) const;
    // A success, or the failed command's record (status and completion).
    const Core::OperationReturn& GetReadResult() const { return m_readResult; }
    ArrayController* GetController() const { return m_controller; }

private:
    ArrayController* m_controller = nullptr;
    std::uint32_t m_sensorCount = 0;
    std::vector<SensorInfo> m_entries;
    Core::OperationReturn m_readResult;
};

} // namespace Schema
