// Images the RAID controllers program into their modules.
#include "platform/sim/ModuleFirmwareStore.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

namespace
{

// Unit 0 alone can name the write-cache module. A drive carrier is matched by any Drive target
// with that device index, and a backplane by an enclosure with that box index that has a
// backplane.
bool hasModule(const Machine& machine, const Adapter& controller, ModuleFirmwareStore::Module module,
               std::uint16_t unit)
{
    using Module = ModuleFirmwareStore::Module;
    switch (module)
    {
    case Module::WriteCache:
        return unit == 0 && controller.hasWriteCacheModule() && controller.controllerState.cache.boardPresent;
    case Module::DriveCarrier:
    {
        const std::vector<Target*> targets = machine.targetsOf(controller);
        return std::any_of(targets.begin(), targets.end(),
                           [unit](const Target* target)
                           { return target->kind == DeviceKind::Drive && target->deviceIndex == unit; });
    }
    case Module::Backplane:
    {
        const std::vector<const Enclosure*> enclosures = machine.enclosuresOf(controller);
        return std::any_of(enclosures.begin(), enclosures.end(),
                           [unit](const Enclosure* enclosure)
                           { return enclosure->boxIndex == unit && enclosure->backplane.has_value(); });
    }
    }
    // serve rejects module numbers above Backplane, so calls from serve never reach this line.
    return false;
}

} // namespace

// Returns a copy taken under the lock; an unknown controller yields an empty list.
std::vector<ModuleFirmwareStore::Flash> ModuleFirmwareStore::flashes(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_flashes.find(controllerId);
    return it == m_flashes.end() ? std::vector<Flash>() : it->second;
}

CdbResult ModuleFirmwareStore::serve(const BmicCall& call)
{
    // Example: index 0x03010000 names module 1 (drive carrier), unit 3. With extension 0x01 the
    // unit becomes 0x0103, which is 259.
    const auto moduleNumber = static_cast<std::uint8_t>(call.index >> 16);
    if (!call.write || (call.index & 0xFFFF) != 0 ||
        moduleNumber > static_cast<std::uint8_t>(Module::Backplane))
    {
        return CdbResult::invalidField();
    }
    const auto module = static_cast<Module>(moduleNumber);
    std::uint16_t unit = static_cast<std::uint8_t>(call.index >> 24);
    if (module == Module::DriveCarrier)
    {
        // Only drive carriers use the extension as the unit's high byte; other modules must send
        // 0.
        unit = static_cast<std::uint16_t>(unit | call.extension << 8);
    }
    else if (call.extension != 0)
    {
        return CdbResult::invalidField();
    }
    const std::span<const std::uint8_t> image =
        call.cdb.dataOut.first(std::min<std::size_t>(call.length, call.cdb.dataOut.size()));
    if (image.empty() || !hasModule(call.cdb.machine, call.cdb.adapter, module, unit))
    {
        return CdbResult::invalidField();
    }
    // The lock is taken only after every check, so a refused flash touches no state. Appending
    // keeps flashes() oldest first.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashes[call.cdb.adapter.id].push_back(Flash{module, unit, call.index, call.extension,
                                                   std::vector<std::uint8_t>(image.begin(), image.end())});
    return CdbResult::good();
}

void installModuleFirmwareHandlers(HandlerTable& table)
{
    // Each call reaches the store held by the machine of that call.
    table.addBmic(DeviceKind::RaidController, Bmic::FlashModule,
                  [](const BmicCall& call) { return call.cdb.machine.moduleFirmware().serve(call); });
}

} // namespace Platform::Sim
