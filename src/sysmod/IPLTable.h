#pragma once

#include <array>
#include <cstdint>

namespace Core::SysMod
{

// The platform's boot-order (initial program load) table: its first entry
// names the controller the machine boots from by subsystem id and slot. It
// is read once from the platform record "VXHORD".
class IPLTable
{
public:
    static constexpr std::size_t BufferSize = 256;

    // The table of the process.
    static IPLTable& instance();

    // Whether the platform offers a table source at all.
    bool isAvailable() const;
    // Loads the table on first use (one that cannot be read is empty); true
    // when its first entry has the slot in byte 4 and the subsystem id in
    // bytes 0 to 3 (most significant first).
    bool contains(std::uint8_t slot, std::uint32_t subsystemId);

private:
    void load();

    std::array<std::uint8_t, BufferSize> m_buffer{};
    std::int32_t m_length = static_cast<std::int32_t>(BufferSize);
    bool m_loaded = false;
};

} // namespace Core::SysMod
