/*
 * Converts between hexadecimal text and bytes. All parsing uses one digit reader that takes either
 * case. Byte parsing reads at most two digits from the end of a piece, and the piece-wise
 * converters cut text into two-character pieces for it. Formatting builds every text from the two
 * upper-case digits of each byte.
 */
#include "common/HexConversion.h"

namespace
{

// The value of a hexadecimal digit, or -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

namespace Common
{

std::uint8_t hexToByte(std::string_view text)
{
    // The length checks keep a bare "0x" or "x" unstripped; its 'x' then stops the read, so both
    // give 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text.remove_prefix(2);
    }
    else if (text.size() > 1 && (text[0] == 'x' || text[0] == 'X'))
    {
        text.remove_prefix(1);
    }
    unsigned value = 0;
    unsigned weight = 1;
    // Reads from the end with weight 1, then 16: "3F" gives 15 + 3*16 = 63, and a non-digit stops
    // only the high digit.
    for (std::size_t read = 0; read < 2 && read < text.size(); ++read)
    {
        const int digit = hexDigit(text[text.size() - 1 - read]);
        if (digit < 0)
        {
            break;
        }
        value += static_cast<unsigned>(digit) * weight;
        weight *= 16;
    }
    return static_cast<std::uint8_t>(value);
}

std::string hexToBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        bytes.push_back(static_cast<char>(hexToByte(text.substr(i, 2))));
    }
    return bytes;
}

int parseHex32(std::string_view text, std::uint32_t& out)
{
    // Text after a zero character is ignored, so a zero-padded buffer reads as its contents.
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
    {
        text = text.substr(0, end);
    }
    if (text.empty())
    {
        return ParseHex32Empty;
    }
    // Eight digits are the most that fit 32 bits, so the sum below cannot overflow.
    if (text.size() > 8)
    {
        return ParseHex32TooLong;
    }
    out = 0;
    std::uint32_t weight = 1;
    // Digits are read from the last one back: "1A" gives 10 + 1*16 = 26.
    for (std::size_t i = text.size(); i > 0; --i)
    {
        const int digit = hexDigit(text[i - 1]);
        if (digit < 0)
        {
            return ParseHex32NotHex;
        }
        out += static_cast<std::uint32_t>(digit) * weight;
        weight *= 16;
    }
    return ParseHex32Ok;
}

} // namespace Common

std::string byteToHexString(std::uint8_t byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    return std::string{Digits[byte >> 4], Digits[byte & 0x0F]};
}

std::string uint32ToHexString(std::uint32_t value)
{
    std::string text;
    // Shifts 24, 16, 8 and 0 take the bytes most significant first: 0x12AB gives "000012AB".
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        text += byteToHexString(static_cast<std::uint8_t>(value >> shift));
    }
    return text;
}

std::string bytesToHexString(std::span<const std::uint8_t> bytes, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i > 0)
        {
            text.append(separator);
        }
        text += byteToHexString(bytes[i]);
    }
    return text;
}

std::string bytesToHexString(const std::uint8_t* bytes, std::size_t count, std::string_view separator)
{
    if (bytes == nullptr)
    {
        return std::string();
    }
    return bytesToHexString(std::span<const std::uint8_t>(bytes, count), separator);
}

void hexTextToBytes(std::string_view text, std::span<std::uint8_t> buffer)
{
    // An odd last character is dropped here, unlike in hexToBytes.
    const std::size_t pieces = text.size() / 2;
    for (std::size_t i = 0; i < pieces && i < buffer.size(); ++i)
    {
        buffer[i] = Common::hexToByte(text.substr(2 * i, 2));
    }
}
