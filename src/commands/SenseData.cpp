/*
 * Decodes returned sense bytes into a SenseData by the response code in byte 0, fixed or
 * descriptor layout. Reads go through byteAt, so a short reply gives zeros for the missing fields.
 */
#include "commands/SenseData.h"

namespace
{

std::uint8_t byteAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    return index < bytes.size() ? bytes[index] : 0;
}

constexpr std::uint8_t SenseKeySpecificDescriptor = 0x02;
constexpr std::uint8_t SenseKeySpecificDescriptorLength = 0x06;

} // namespace

SenseData SenseData::decode(std::span<const std::uint8_t> sense)
{
    SenseData result;
    // Zero or one byte can carry no sense key in either format, so the default, invalid result is
    // returned.
    if (sense.size() <= 1)
    {
        return result;
    }
    // Masking bit 7 (the fixed format's valid bit) lets 0xF0 match FixedCurrent, for example.
    const std::uint8_t responseCode = sense[0] & 0x7F;
    if (responseCode == FixedCurrent || responseCode == FixedDeferred)
    {
        result.valid = true;
        result.senseKey = byteAt(sense, 2) & 0x0F;
        result.asc = byteAt(sense, 12);
        result.ascq = byteAt(sense, 13);
        result.senseKeySpecific = {byteAt(sense, 15), byteAt(sense, 16), byteAt(sense, 17)};
    }
    else if (responseCode == DescriptorCurrent || responseCode == DescriptorDeferred)
    {
        result.valid = true;
        result.senseKey = byteAt(sense, 1) & 0x0F;
        result.asc = byteAt(sense, 2);
        result.ascq = byteAt(sense, 3);
        // Only a sense-key-specific descriptor placed first is read: byte 7 (additional length)
        // must be nonzero, byte 8 its type and byte 9 its length 6.
        if (byteAt(sense, 7) != 0 && byteAt(sense, 8) == SenseKeySpecificDescriptor &&
            byteAt(sense, 9) == SenseKeySpecificDescriptorLength)
        {
            result.senseKeySpecific = {byteAt(sense, 12), byteAt(sense, 13), byteAt(sense, 14)};
        }
    }
    return result;
}
