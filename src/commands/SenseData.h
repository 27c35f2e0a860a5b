#pragma once

#include <array>
#include <cstdint>
#include <span>

// The fields of returned SCSI sense data that the command layer reads, in
// either of the two formats a device may answer with.
struct SenseData
{
    // Response codes (byte 0, low 7 bits).
    static constexpr std::uint8_t FixedCurrent = 0x70;
    static constexpr std::uint8_t FixedDeferred = 0x71;
    static constexpr std::uint8_t DescriptorCurrent = 0x72;
    static constexpr std::uint8_t DescriptorDeferred = 0x73;

    // Sense keys used by the commands.
    static constexpr std::uint8_t NotReady = 0x02;
    static constexpr std::uint8_t IllegalRequest = 0x05;
    static constexpr std::uint8_t UnitAttention = 0x06;

    // False when the bytes hold no sense data of a known format; the fields
    // are then zero.
    bool valid = false;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    std::array<std::uint8_t, 3> senseKeySpecific{};

    // Decodes the returned sense bytes. Fixed format (0x70, 0x71): sense key
    // in byte 2, ASC and ASCQ in bytes 12 and 13, the sense-key-specific
    // bytes 15 to 17. Descriptor format (0x72, 0x73): sense key, ASC and
    // ASCQ in bytes 1 to 3; the sense-key-specific bytes come from a first
    // descriptor of type 0x02. Fewer than two bytes, or another response
    // code, give no fields; fields beyond the returned bytes stay zero.
    static SenseData decode(std::span<const std::uint8_t> sense);
};
