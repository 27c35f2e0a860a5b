// The maintenance (locator blink) state of the RAID controllers.
#include "platform/sim/MaintenanceHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

namespace Field
{
// The legacy structure is 512 bytes: duration, elapsed, and 256 one-byte flags from byte 8 up to
// byte 264. The extended form's fields follow, and in that form the per-device flags come after
// the 512 bytes.
constexpr std::size_t Size = 512;
constexpr std::size_t Duration = 0;
constexpr std::size_t Elapsed = 4;
constexpr std::size_t Flags = 8;
constexpr std::size_t LegacyFlags = 256;
constexpr std::size_t OffsetToExtendedFlags = 264;
constexpr std::size_t MaximumPhysicalDevices = 266;
constexpr std::size_t TotalStructureLength = 268;
constexpr std::size_t FixedStructureLength = 272;
} // namespace Field

// Bit of a flag byte marking the device as blinking; set() stores the other bits as sent, but
// blinking() ignores them.
constexpr std::uint8_t Blink = 0x01;

bool extended(const Adapter& adapter)
{
    // Controllers with more devices than the legacy count use the extended layout.
    return adapter.maxPhysicalDevices > Bmic::LegacyPhysicalDevices;
}

} // namespace

ControllerMaintenance::State ControllerMaintenance::state(const std::string& controllerId) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_states.find(controllerId);
    // An unknown controller gives a default State, unlike stateOf, which falls back to the
    // topology.
    return found != m_states.end() ? found->second : State{};
}

ControllerMaintenance::State ControllerMaintenance::stateOf(const Adapter& controller) const
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_states.find(controller.id);
        if (found != m_states.end())
        {
            return found->second;
        }
    }
    // Nothing set yet: what the topology's "identify" section says the
    // controller was found blinking.
    const ControllerState::Identify& identify = controller.controllerState.identify;
    State initial{identify.duration, identify.elapsed, {}};
    for (std::uint16_t device : identify.devices)
    {
        // Indices at or past maxPhysicalDevices are dropped, and flags grows to the highest index
        // plus one: devices {2, 5} give 0,0,1,0,0,1.
        if (device < controller.maxPhysicalDevices)
        {
            initial.flags.resize(std::max<std::size_t>(initial.flags.size(), device + 1u), 0);
            initial.flags[device] = 1;
        }
    }
    return initial;
}

void ControllerMaintenance::setState(const std::string& controllerId, State state)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_states[controllerId] = std::move(state);
}

std::set<std::uint16_t> ControllerMaintenance::blinking(const std::string& controllerId) const
{
    std::set<std::uint16_t> devices;
    const State current = state(controllerId);
    for (std::size_t n = 0; n < current.flags.size(); ++n)
    {
        if ((current.flags[n] & Blink) != 0)
        {
            devices.insert(static_cast<std::uint16_t>(n));
        }
    }
    return devices;
}

unsigned ControllerMaintenance::setCount(const std::string& controllerId) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_sets.find(controllerId);
    return found != m_sets.end() ? found->second : 0;
}

CdbResult ControllerMaintenance::sense(const BmicCall& call) const
{
    const Adapter& adapter = call.cdb.adapter;
    const State current = stateOf(adapter);
    const std::size_t devices = adapter.maxPhysicalDevices;
    // A legacy reply is 512 bytes; the extended form adds one byte per device, so 1024 devices
    // give 1536.
    std::vector<std::uint8_t> reply(Field::Size + (extended(adapter) ? devices : 0), 0);
    Io::writeLe32(reply, Field::Duration, current.duration);
    Io::writeLe32(reply, Field::Elapsed, current.elapsed);
    const std::size_t flagsAt = extended(adapter) ? Field::Size : Field::Flags;
    // Stored flags beyond the room are cut off; in the legacy form at most 256 fit.
    const std::size_t room = extended(adapter) ? devices : std::min(devices, Field::LegacyFlags);
    std::copy_n(current.flags.begin(), std::min(current.flags.size(), room),
                reply.begin() + static_cast<std::ptrdiff_t>(flagsAt));
    if (extended(adapter))
    {
        // The legacy form leaves the offset at 0.
        Io::writeLe16(reply, Field::OffsetToExtendedFlags, static_cast<std::uint16_t>(Field::Size));
    }
    Io::writeLe16(reply, Field::MaximumPhysicalDevices, adapter.maxPhysicalDevices);
    Io::writeLe32(reply, Field::TotalStructureLength, static_cast<std::uint32_t>(reply.size()));
    Io::writeLe32(reply, Field::FixedStructureLength, static_cast<std::uint32_t>(Field::Size));
    return CdbResult::good(std::move(reply));
}

CdbResult ControllerMaintenance::set(const BmicCall& call)
{
    const Adapter& adapter = call.cdb.adapter;
    const std::span<const std::uint8_t> data = call.cdb.dataOut;
    // Any request shorter than 276 bytes is refused.
    if (data.size() < Field::FixedStructureLength + 4)
    {
        return CdbResult::invalidField();
    }
    const std::size_t devices = adapter.maxPhysicalDevices;
    std::size_t flagsAt = Field::Flags;
    std::size_t count = std::min(devices, Field::LegacyFlags);
    if (extended(adapter))
    {
        // The extended form takes the caller's offset: with 1024 devices at offset 512, at least
        // 1536 bytes are needed.
        flagsAt = Io::readLe16(data, Field::OffsetToExtendedFlags);
        count = devices;
        // The subtraction comes after the flagsAt > size check, so it cannot wrap.
        if (flagsAt == 0 || flagsAt > data.size() || data.size() - flagsAt < count)
        {
            return CdbResult::invalidField();
        }
    }
    State next;
    next.duration = Io::readLe32(data, Field::Duration);
    // A set restarts elapsed at 0.
    next.elapsed = 0;
    next.flags.assign(data.begin() + static_cast<std::ptrdiff_t>(flagsAt),
                      data.begin() + static_cast<std::ptrdiff_t>(flagsAt + count));
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_states[adapter.id] = std::move(next);
    // Every accepted set is counted, even one that changes nothing.
    ++m_sets[adapter.id];
    return CdbResult::good();
}

void installMaintenanceHandlers(HandlerTable& table)
{
    // Both commands reach the machine's single ControllerMaintenance, which shares its state
    // between sense and set.
    table.addBmic(DeviceKind::RaidController, Bmic::SenseMaintenance,
                  [](const BmicCall& call) { return call.cdb.machine.maintenance().sense(call); });
    table.addBmic(DeviceKind::RaidController, Bmic::SetMaintenance,
                  [](const BmicCall& call) { return call.cdb.machine.maintenance().set(call); });
}

} // namespace Platform::Sim
