#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// INQUIRY commands that read into a caller's buffer: standard data and vital
// product data pages. The buffer is the caller's and must outlive the
// command. The allocation length names exactly the bytes transferred: up to
// 255 it is the byte the older devices read (CDB byte 4), above it the whole
// 16-bit field (bytes 3 and 4); a longer buffer is read up to 65535 bytes.
class SCSIIdentify : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x12;
    static constexpr std::size_t MaxAllocation = 0xFFFF;

    // Standard INQUIRY data into the buffer.
    explicit SCSIIdentify(std::span<std::uint8_t> buffer);

protected:
    // INQUIRY with the vital product data bit for the page.
    SCSIIdentify(std::span<std::uint8_t> buffer, std::uint8_t pageCode);

private:
    std::array<std::uint8_t, 6> m_cdb{};
};

// Standard INQUIRY of 95 bytes (the bytes up to the version descriptors).
class ReportStandardInquiry : public SCSIIdentify
{
public:
    static constexpr std::size_t Size = 95;
    explicit ReportStandardInquiry(std::span<std::uint8_t> buffer);
};

// One vital product data page into the buffer.
class SCSIReadVPDPage : public SCSIIdentify
{
public:
    SCSIReadVPDPage(std::span<std::uint8_t> buffer, std::uint8_t pageCode);
};

// Unit serial number page, 255 bytes.
class VPDPage80 : public SCSIReadVPDPage
{
public:
    static constexpr std::uint8_t PageCode = 0x80;
    static constexpr std::size_t Size = 255;
    explicit VPDPage80(std::span<std::uint8_t> buffer);
};

// Extended INQUIRY data page, 64 bytes.
class VPDPage86 : public SCSIReadVPDPage
{
public:
    static constexpr std::uint8_t PageCode = 0x86;
    static constexpr std::size_t Size = 64;
    explicit VPDPage86(std::span<std::uint8_t> buffer);
};

// Vendor page 0xD0, 60 bytes.
class VPDPageD0 : public SCSIReadVPDPage
{
public:
    static constexpr std::uint8_t PageCode = 0xD0;
    static constexpr std::size_t Size = 60;
    explicit VPDPageD0(std::span<std::uint8_t> buffer);
};
