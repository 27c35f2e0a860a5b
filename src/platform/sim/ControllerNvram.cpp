// The NVRAMs behind the RAID controllers' NVRAM pass-through.
#include "platform/sim/ControllerNvram.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

// Looks the id up in the controller's own NVRAM list and gives null when it is absent, so a
// controller reaches only its listed ids. NVRAMs are keyed by controller id and I2C id, so two
// controllers with the same I2C id keep separate bytes. The caller holds m_mutex.
std::vector<std::uint8_t>* ControllerNvram::nvram(const Adapter& controller, std::uint8_t i2cId)
{
    const std::vector<std::uint8_t>& ids = controller.controllerState.nvramIds;
    if (std::find(ids.begin(), ids.end(), i2cId) == ids.end())
    {
        return nullptr;
    }
    auto [it, added] = m_contents.try_emplace(Key(controller.id, i2cId));
    // First use fills the pattern, wrapping at 256: for id 4, byte 0 holds 64 and byte 255 holds
    // 63.
    if (added)
    {
        it->second.resize(Bmic::NvramSize);
        for (std::size_t i = 0; i < Bmic::NvramSize; ++i)
        {
            it->second[i] = static_cast<std::uint8_t>(i2cId * 16 + i);
        }
    }
    return &it->second;
}

std::vector<std::uint8_t> ControllerNvram::contents(const Adapter& controller, std::uint8_t i2cId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<std::uint8_t>* bytes = nvram(controller, i2cId);
    // The copy is taken under the lock, so it is a snapshot that later writes leave unchanged.
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

unsigned ControllerNvram::writes(const std::string& controllerId, std::uint8_t i2cId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_writes.find(Key(controllerId, i2cId));
    // Zero when the NVRAM was never written; writes to a write-protected NVRAM are counted too.
    return it == m_writes.end() ? 0 : it->second;
}

CdbResult ControllerNvram::serve(const BmicCall& call)
{
    const Adapter& controller = call.cdb.adapter;
    // Index 0x05010000 splits into id 5 and function 0x10000, a write; 0x05000000 is a read of id
    // 5.
    const auto i2cId = static_cast<std::uint8_t>(call.index >> 24);
    const std::uint32_t function = call.index & 0x00FFFFFF;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint8_t>* bytes = nvram(controller, i2cId);
    if (bytes == nullptr)
    {
        return CdbResult::invalidField();
    }
    if (call.write && function == 0x10000)
    {
        // The data is the smaller of the transfer length and the bytes sent, so a 300-byte write
        // is refused rather than cut to 256.
        const std::span<const std::uint8_t> data =
            call.cdb.dataOut.first(std::min<std::size_t>(call.length, call.cdb.dataOut.size()));
        if (data.empty() || data.size() > Bmic::NvramSize)
        {
            return CdbResult::invalidField();
        }
        const std::vector<std::uint8_t>& writeProtected = controller.controllerState.writeProtectedNvramIds;
        if (std::find(writeProtected.begin(), writeProtected.end(), i2cId) == writeProtected.end())
        {
            std::copy(data.begin(), data.end(), bytes->begin());
        }
        ++m_writes[Key(controller.id, i2cId)];
        return CdbResult::good();
    }
    if (!call.write && function == 0)
    {
        // A length of 0 reads all 256 bytes, 16 reads the first 16, and 300 is cut to 256.
        const std::size_t length =
            call.length == 0 ? Bmic::NvramSize : std::min<std::size_t>(call.length, Bmic::NvramSize);
        return CdbResult::good(
            std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(length)));
    }
    return CdbResult::invalidField();
}

void installControllerNvramHandlers(HandlerTable& table)
{
    table.addBmic(DeviceKind::RaidController, Bmic::NvramPassThrough,
                  [](const BmicCall& call) { return call.cdb.machine.controllerNvram().serve(call); });
}

} // namespace Platform::Sim
