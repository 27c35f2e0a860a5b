#pragma once

#include "commands/ATACommand.h"

#include <array>
#include <cstdint>
#include <span>

// IDENTIFY DEVICE into 512 bytes of its own. Afterwards the serial number,
// firmware revision, model number and world wide name words read in order:
// as text, and the name big-endian.
class ATAIdentify : public ATACommand
{
public:
    static constexpr std::uint8_t Command = 0xEC;
    static constexpr std::size_t Size = 512;

    ATAIdentify();

    void postReceive() override;

    const std::array<std::uint8_t, Size>& data() const { return m_data; }

    // Swaps the two bytes of each word of those fields.
    static void swapTextWords(std::span<std::uint8_t, Size> data);

private:
    std::array<std::uint8_t, Size> m_data{};
};

// READ LOG EXT of pages of one log into the caller's buffer.
class ATAReadLogExt : public ATACommand
{
public:
    static constexpr std::uint8_t Command = 0x2F;

    ATAReadLogExt(std::uint8_t logAddress, std::uint16_t pageNumber, std::uint16_t pageCount,
                  std::span<std::uint8_t> buffer);
};

// SANITIZE STATUS EXT: the state of a sanitize operation, in the returned
// registers.
class ATAGetSanitizeStatus : public ATACommand
{
public:
    static constexpr std::uint8_t Command = 0xB4;
    static constexpr std::uint8_t StatusExt = 0x00;

    ATAGetSanitizeStatus();

    // The sanitize status flags: returned count 15-8 and 7-0.
    std::uint16_t statusWord() const;
    // The progress indication, 0 to 0xFFFF: returned LBA 15-8 and 7-0.
    std::uint16_t progress() const;
    // Bit 6 of returned LBA 47-40. When the registers came from fixed-format
    // sense data, it tells that the upper count byte (which that format does
    // not carry) was non-zero.
    bool flagBit6() const;

protected:
    explicit ATAGetSanitizeStatus(std::uint16_t count);
};

// SANITIZE STATUS EXT that also clears the sanitize-operation-failed state.
class ATAClearFailedSanitize : public ATAGetSanitizeStatus
{
public:
    ATAClearFailedSanitize();
};
