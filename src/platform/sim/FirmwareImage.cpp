/*
 * Builds, checks and converts firmware images: a fixed header (magic, format version, header size,
 * payload length and checksum, padded product id and revision) followed by the payload. The
 * payload checksum is a plain sum of its bytes modulo 2^32. It is computed with SSE2 when
 * available and with a portable word-at-a-time loop otherwise, and copyWithChecksum copies and
 * sums in one pass. readHeader checks the fields in a fixed order and reports the first bad one;
 * verify adds the image length and checksum. toSRecords and fromSRecords turn an image into
 * Motorola S-record text and back.
 */
#include "platform/sim/FirmwareImage.h"

#include "platform/StorageIoRecords.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform::Sim::FirmwareImage
{

namespace Io = Platform::StorageIo;

namespace
{

// toSRecords puts at most 32 image bytes in each S3 record.
constexpr std::size_t SRecordDataBytes = 32;
// fromSRecords rejects any record that would write past a full-size image.
constexpr std::size_t MaxImage = HeaderSize + MaxPayload;

bool printable(char c)
{
    return c >= 0x20 && c < 0x7F;
}

// A padded text field without its trailing blanks and NULs; nullopt when what
// is left is empty or holds a character that is not printable.
std::optional<std::string> paddedText(std::span<const std::uint8_t> field)
{
    // Only trailing blanks and NULs are cut. A leading blank stays, and a NUL inside the text
    // makes it not printable, so the field is rejected.
    std::size_t end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == 0))
    {
        --end;
    }
    std::string text(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(end));
    if (text.empty() || !std::all_of(text.begin(), text.end(), printable))
    {
        return std::nullopt;
    }
    return text;
}

bool validText(std::string_view text, std::size_t size)
{
    // A trailing blank is refused because readHeader strips trailing blanks, so such a text would
    // read back different from what was built.
    return !text.empty() && text.size() <= size && std::all_of(text.begin(), text.end(), printable) &&
           text.back() != ' ';
}

bool isLineEnd(std::uint8_t c)
{
    return c == '\r' || c == '\n';
}

// The byte of two hexadecimal characters at the position; nullopt when they
// are missing or not hexadecimal.
std::optional<std::uint8_t> hexByte(std::span<const std::uint8_t> text, std::size_t at)
{
    // Also the bound for the loop in fromSRecords: a record shorter than its count fails here
    // rather than reading past the text.
    if (at + 2 > text.size())
    {
        return std::nullopt;
    }
    const char* first = reinterpret_cast<const char*>(text.data() + at);
    unsigned value = 0;
    // Base 16 takes no sign or prefix, and the end check rejects a single digit followed by
    // something else, such as "A ".
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    if (error != std::errc() || end != first + 2)
    {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

void appendRecord(std::string& text, char type, std::span<const std::uint8_t> body)
{
    // The count covers the address, the data and the checksum.
    const auto count = static_cast<std::uint8_t>(body.size() + 1);
    // The count is the body plus the checksum byte. An S3 record with a 4-byte address and 32 data
    // bytes has count 37 (0x25). The checksum is the ones' complement of the low byte of count
    // plus body, so count, body and checksum add up to 0xFF modulo 256; fromSRecords checks
    // exactly that.
    unsigned sum = count;
    char hex[3];
    text += 'S';
    text += type;
    // The 3-byte buffer holds two digits and the terminating NUL.
    std::snprintf(hex, sizeof(hex), "%02X", count);
    text += hex;
    for (std::uint8_t b : body)
    {
        sum += b;
        std::snprintf(hex, sizeof(hex), "%02X", b);
        text += hex;
    }
    std::snprintf(hex, sizeof(hex), "%02X", static_cast<unsigned>(~sum & 0xFF));
    text += hex;
    text += "\r\n";
}

} // namespace

std::uint32_t checksum(std::span<const std::uint8_t> payload)
{
    std::uint32_t sum = 0;
    const std::uint8_t* at = payload.data();
    const std::uint8_t* const end = at + payload.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time: the sum of absolute differences against zero
    // adds each half's eight bytes into a 64-bit lane.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = _mm_setzero_si128();
    for (; end - at >= 16; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Each _mm_sad_epu8 against zero yields two partial sums, one per 8-byte half, which are
        // accumulated in the two 64-bit lanes.
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, zero));
    }
    // Both lanes are added; the sum is cut to 32 bits, as the scalar loops wrap.
    sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(lanes) +
                                     _mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#else
    // Eight bytes at a time: the even and the odd bytes of each word go into
    // four 16-bit lanes each. A lane takes at most 257 bytes of 255 before it
    // would overflow, so the lanes are folded into the sum every 256 words.
    constexpr std::size_t WordsPerBlock = 256;
    constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
    const auto fold = [](std::uint64_t lanes)
    {
        return static_cast<std::uint32_t>((lanes & 0xFFFF) + (lanes >> 16 & 0xFFFF) + (lanes >> 32 & 0xFFFF) +
                                          (lanes >> 48));
    };
    while (end - at >= 8)
    {
        // Words in this block: at most 256, so no 16-bit lane overflows before the fold below.
        const std::size_t block = std::min(static_cast<std::size_t>(end - at) / 8, WordsPerBlock);
        std::uint64_t even = 0;
        std::uint64_t odd = 0;
        for (std::size_t i = 0; i < block; ++i, at += 8)
        {
            std::uint64_t word;
            // memcpy reads the word without any alignment requirement. Byte order does not matter,
            // because every byte lands in some lane and all lanes are added.
            std::memcpy(&word, at, sizeof word);
            even += word & EvenBytes;
            odd += word >> 8 & EvenBytes;
        }
        sum += fold(even) + fold(odd);
    }
#endif
    // The tail, fewer than 16 (SSE2) or 8 bytes, is added a byte at a time.
    for (; at < end; ++at)
    {
        sum += *at;
    }
    return sum;
}

std::uint32_t copyWithChecksum(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    // A longer destination is allowed; its bytes past the copy are left as they were.
    if (to.size() < from.size())
    {
        throw std::invalid_argument("firmware image: copy into a shorter buffer");
    }
#if defined(__SSE2__)
    const std::uint8_t* at = from.data();
    const std::uint8_t* const end = at + from.size();
    std::uint8_t* out = to.data();
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = _mm_setzero_si128();
    for (; end - at >= 16; at += 16, out += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, zero));
    }
    std::uint32_t sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(lanes) +
                                                   _mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
    for (; at < end; ++at, ++out)
    {
        *out = *at;
        sum += *at;
    }
    return sum;
#else
    // Without SSE2 this takes two passes: the copy, then the sum.
    std::copy(from.begin(), from.end(), to.begin());
    return checksum(from);
#endif
}

std::vector<std::uint8_t> build(std::string_view productId, std::string_view revision,
                                std::span<const std::uint8_t> payload)
{
    // All checks come before anything is allocated; each failure throws invalid_argument.
    if (!validText(productId, ProductIdSize))
    {
        throw std::invalid_argument("firmware image: product id must be 1 to 16 printable characters");
    }
    if (!validText(revision, RevisionSize))
    {
        throw std::invalid_argument("firmware image: revision must be 1 to 4 printable characters");
    }
    if (payload.size() > MaxPayload)
    {
        throw std::invalid_argument("firmware image: payload too long");
    }
    // Header bytes that are not written below stay zero.
    std::vector<std::uint8_t> image(HeaderSize + payload.size(), 0);
    Io::writeBytes(
        image, Field::Magic,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Magic.data()), Magic.size()));
    Io::writeLe16(image, Field::FormatVersion, FormatVersion);
    Io::writeLe16(image, Field::HeaderSize, static_cast<std::uint16_t>(HeaderSize));
    Io::writeLe32(image, Field::PayloadLength, static_cast<std::uint32_t>(payload.size()));
    // The checksum covers the payload only, not the header.
    Io::writeLe32(image, Field::PayloadChecksum, checksum(payload));
    Io::writeText(image, Field::ProductId, ProductIdSize, productId);
    Io::writeText(image, Field::Revision, RevisionSize, revision);
    std::copy(payload.begin(), payload.end(), image.begin() + HeaderSize);
    return image;
}

HeaderCheck readHeader(std::span<const std::uint8_t> bytes)
{
    HeaderCheck check;
    // A buffer too short for a header is reported as a bad magic.
    if (bytes.size() < HeaderSize || !std::equal(Magic.begin(), Magic.end(), bytes.begin()))
    {
        check.badField = Field::Magic;
        return check;
    }
    if (Io::readLe16(bytes, Field::FormatVersion) != FormatVersion)
    {
        check.badField = Field::FormatVersion;
        return check;
    }
    if (Io::readLe16(bytes, Field::HeaderSize) != HeaderSize)
    {
        check.badField = Field::HeaderSize;
        return check;
    }
    Header header;
    header.payloadLength = Io::readLe32(bytes, Field::PayloadLength);
    // Only the bound is checked here; whether the bytes actually hold that much payload is checked
    // in verify.
    if (header.payloadLength > MaxPayload)
    {
        check.badField = Field::PayloadLength;
        return check;
    }
    header.payloadChecksum = Io::readLe32(bytes, Field::PayloadChecksum);
    auto product = paddedText(bytes.subspan(Field::ProductId, ProductIdSize));
    if (!product)
    {
        check.badField = Field::ProductId;
        return check;
    }
    auto revision = paddedText(bytes.subspan(Field::Revision, RevisionSize));
    if (!revision)
    {
        check.badField = Field::Revision;
        return check;
    }
    header.productId = std::move(*product);
    header.revision = std::move(*revision);
    check.header = std::move(header);
    return check;
}

HeaderCheck verify(std::span<const std::uint8_t> image)
{
    // The payload is everything after the header. For an image shorter than the header, the
    // subspan is empty and readHeader reports the magic.
    return verify(image, checksum(image.subspan(std::min(image.size(), HeaderSize))));
}

// Takes a payload sum computed elsewhere, such as the result of copyWithChecksum, so the payload
// need not be read again.
HeaderCheck verify(std::span<const std::uint8_t> image, std::uint32_t payloadSum)
{
    HeaderCheck check = readHeader(image);
    if (!check.header)
    {
        return check;
    }
    // Both missing and extra bytes count as a bad payload length. The header is dropped so that a
    // failed check never carries one.
    if (image.size() != check.header->imageLength())
    {
        check.badField = Field::PayloadLength;
        check.header.reset();
        return check;
    }
    if (payloadSum != check.header->payloadChecksum)
    {
        check.badField = Field::PayloadChecksum;
        check.header.reset();
    }
    return check;
}

std::string toSRecords(std::span<const std::uint8_t> image, std::string_view name)
{
    std::string text;
    // The S0 body: a two-byte zero address followed by the name's bytes.
    std::vector<std::uint8_t> body{0, 0};
    body.insert(body.end(), name.begin(), name.end());
    appendRecord(text, '0', body);
    for (std::size_t at = 0; at < image.size(); at += SRecordDataBytes)
    {
        const std::size_t n = std::min(SRecordDataBytes, image.size() - at);
        body.assign(4, 0);
        // The address is the image offset, big-endian: the third record, at offset 64, has address
        // 00000040.
        Io::writeBe32(body, 0, static_cast<std::uint32_t>(at));
        body.insert(body.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
                    image.begin() + static_cast<std::ptrdiff_t>(at + n));
        appendRecord(text, '3', body);
    }
    // An S7 end record with a zero start address.
    body.assign(4, 0);
    appendRecord(text, '7', body);
    return text;
}

bool looksLikeSRecords(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 0;
    // Leading blank lines are skipped. The rest must start with 'S', a digit and a two-digit
    // hexadecimal count; nothing else is checked.
    while (at < bytes.size() && isLineEnd(bytes[at]))
    {
        ++at;
    }
    return bytes.size() - at >= 4 && bytes[at] == 'S' && bytes[at + 1] >= '0' && bytes[at + 1] <= '9' &&
           hexByte(bytes, at + 2).has_value();
}

bool hasSRecordEnd(std::span<const std::uint8_t> text)
{
    for (std::size_t at = 0; at + 1 < text.size(); ++at)
    {
        // An S7, S8 or S9 only counts at the start of the text or of a line; its checksum is not
        // checked.
        if (text[at] == 'S' && (at == 0 || isLineEnd(text[at - 1])) && text[at + 1] >= '7' &&
            text[at + 1] <= '9')
        {
            return true;
        }
    }
    return false;
}

SRecordDecode fromSRecords(std::span<const std::uint8_t> text)
{
    SRecordDecode decode;
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    while (at < text.size())
    {
        // Line ends between records, CR, LF or both, and blank lines are skipped.
        if (isLineEnd(text[at]))
        {
            ++at;
            continue;
        }
        const std::size_t start = at;
        // Every failure reports the offset of the record where it happened.
        auto fail = [&decode, start]()
        {
            decode.badOffset = start;
            return decode;
        };
        if (text[at] != 'S' || at + 1 >= text.size())
        {
            return fail();
        }
        const char type = static_cast<char>(text[at + 1]);
        const auto count = hexByte(text, at + 2);
        // A count of 0 cannot hold even the checksum byte.
        if (!count || *count < 1)
        {
            return fail();
        }
        std::vector<std::uint8_t> body;
        unsigned sum = *count;
        for (std::size_t i = 0; i < *count; ++i)
        {
            const auto b = hexByte(text, at + 4 + 2 * i);
            if (!b)
            {
                return fail();
            }
            body.push_back(*b);
            sum += *b;
        }
        at += 4 + 2 * std::size_t{*count};
        // A record must end at a line end or at the end of the text; trailing characters fail it.
        if (at < text.size() && !isLineEnd(text[at]))
        {
            return fail();
        }
        if ((sum & 0xFF) != 0xFF)
        {
            return fail();
        }
        body.pop_back(); // the checksum
        std::size_t addressSize = 0;
        switch (type)
        {
        // Header and record-count records are skipped; continue goes on to the next record.
        case '0':
        case '5':
        case '6':
            continue;
        // The first end record finishes the decode with the bytes so far; anything after it is
        // ignored.
        case '7':
        case '8':
        case '9':
            decode.bytes = std::move(bytes);
            return decode;
        case '1':
            addressSize = 2;
            break;
        case '2':
            addressSize = 3;
            break;
        case '3':
            addressSize = 4;
            break;
        default:
            return fail();
        }
        if (body.size() < addressSize)
        {
            return fail();
        }
        std::size_t address = 0;
        for (std::size_t i = 0; i < addressSize; ++i)
        {
            address = address << 8 | body[i];
        }
        const std::size_t dataSize = body.size() - addressSize;
        // Written as a subtraction so the bound check itself cannot overflow.
        if (address > MaxImage || dataSize > MaxImage - address)
        {
            return fail();
        }
        // Records may arrive in any order and overlap: gaps are zero-filled and a later record
        // overwrites an earlier one.
        if (bytes.size() < address + dataSize)
        {
            bytes.resize(address + dataSize, 0);
        }
        std::copy(body.begin() + static_cast<std::ptrdiff_t>(addressSize), body.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(address));
    }
    // Text without an end record.
    decode.badOffset = text.size();
    // Without an end record the offset is the text's length and no bytes are given back, even when
    // data records were read.
    return decode;
}

} // namespace Platform::Sim::FirmwareImage
