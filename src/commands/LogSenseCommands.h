#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// LOG SENSE of the supported log pages list: every page code n that the
// device lists sets bit n (byte n / 8, bit n % 8) of the caller's bitmap;
// bits are only ever set.
class ReadSupportedLogPages : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x4D;
    static constexpr std::size_t Size = 260;
    using Bitmap = std::array<std::uint8_t, 256 / 8>;

    explicit ReadSupportedLogPages(Bitmap& bitmap);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    // Sets the bits of the pages a supported-pages reply lists.
    static void markListedPages(std::span<const std::uint8_t> reply, std::span<std::uint8_t> bitmap);

private:
    Bitmap& m_bitmap;
    std::array<std::uint8_t, 10> m_cdb{};
    std::array<std::uint8_t, Size> m_reply{};
};

// The same list as the drive's NVMe side keeps it (cumulative page
// control), into a 512-bit bitmap.
class ReadNVMESupportedLogPages : public ScsiCommand
{
public:
    static constexpr std::size_t Size = 512;
    using Bitmap = std::array<std::uint8_t, 512 / 8>;

    explicit ReadNVMESupportedLogPages(Bitmap& bitmap);

    bool send(Interface::SysMod::SCSIDevice& device) override;

private:
    Bitmap& m_bitmap;
    std::array<std::uint8_t, 10> m_cdb{};
    std::array<std::uint8_t, Size> m_reply{};
};

// Log page 0x76 of 260 bytes into the caller's buffer; afterwards the 16-bit
// value at bytes 21-22 and the 64-bit values at bytes 36-43 and 44-51 are in
// host order.
class ReadWLLPage : public ScsiCommand
{
public:
    static constexpr std::uint8_t PageCode = 0x76;
    static constexpr std::size_t Size = 260;

    explicit ReadWLLPage(std::span<std::uint8_t> buffer);

    bool send(Interface::SysMod::SCSIDevice& device) override;

private:
    std::span<std::uint8_t> m_buffer;
    std::array<std::uint8_t, 10> m_cdb{};
};

// Parameter 0 of log page 0x6F, 16 bytes.
class ReadWLLSmartPageParam0 : public ScsiCommand
{
public:
    static constexpr std::uint8_t PageCode = 0x6F;
    static constexpr std::size_t Size = 16;

    explicit ReadWLLSmartPageParam0(std::span<std::uint8_t> buffer);

private:
    std::array<std::uint8_t, 10> m_cdb{};
};

// Parameter 4 of log page 0x6F, 12 bytes.
class ReadWLLSmartPageParam4 : public ScsiCommand
{
public:
    static constexpr std::uint8_t PageCode = 0x6F;
    static constexpr std::size_t Size = 12;

    explicit ReadWLLSmartPageParam4(std::span<std::uint8_t> buffer);

private:
    std::array<std::uint8_t, 10> m_cdb{};
};
