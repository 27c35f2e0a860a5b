#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The firmware images that the simulated SEPs take: a 64-byte header, then the
// payload. The SEP checks the header and the payload's checksum when the
// download is complete and, once the image is activated, runs the revision the
// header names. Demo images are made with build (and toSRecords for the text
// form).
//
// Header, numbers little-endian:
//
//   offset size
//        0    8  magic "EFSIMIMG"
//        8    2  format version, 1
//       10    2  header size, 64
//       12    4  payload length in bytes
//       16    4  payload checksum: the sum of the payload bytes, modulo 2^32
//       20   16  product id of the SEP the image is for, ASCII, padded with
//                blanks or NULs (compared without the padding)
//       36    4  firmware revision, printable ASCII, padded the same way
//       40   24  reserved, 0
//
// The image is exactly header size + payload length bytes long.
namespace Platform::Sim::FirmwareImage
{

constexpr std::string_view Magic = "EFSIMIMG";
constexpr std::uint16_t FormatVersion = 1;
constexpr std::size_t HeaderSize = 64;
constexpr std::size_t ProductIdSize = 16;
constexpr std::size_t RevisionSize = 4;
// Largest payload a SEP takes: what the 24-bit offsets of WRITE BUFFER reach.
constexpr std::size_t MaxPayload = 0xFFFFFF - HeaderSize;

// Field offsets; a refused image names the first field found wrong.
namespace Field
{
constexpr std::uint32_t Magic = 0;
constexpr std::uint32_t FormatVersion = 8;
constexpr std::uint32_t HeaderSize = 10;
constexpr std::uint32_t PayloadLength = 12;
constexpr std::uint32_t PayloadChecksum = 16;
constexpr std::uint32_t ProductId = 20;
constexpr std::uint32_t Revision = 36;
} // namespace Field

struct Header
{
    std::uint32_t payloadLength = 0;
    std::uint32_t payloadChecksum = 0;
    std::string productId; // without its padding
    std::string revision;  // without its padding

    std::size_t imageLength() const { return HeaderSize + payloadLength; }
};

// A header, or the offset of the first field found wrong.
struct HeaderCheck
{
    std::optional<Header> header;
    std::uint32_t badField = 0;
};

// The payload checksum. Checksums add up: that of a payload is the sum (modulo
// 2^32) of those of its parts, so a receiver can keep it running as pieces
// arrive.
std::uint32_t checksum(std::span<const std::uint8_t> payload);
// Copies the bytes to the start of `to` and answers their checksum, in one
// pass over them. Throws std::invalid_argument when `to` is shorter.
std::uint32_t copyWithChecksum(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

// An image with this header and payload. Throws std::invalid_argument when
// the product id or revision is empty, too long or not printable, or the
// payload is too long.
std::vector<std::uint8_t> build(std::string_view productId, std::string_view revision,
                                std::span<const std::uint8_t> payload);

// The header at the start of the bytes (fewer than HeaderSize bytes: the
// magic field is wrong).
HeaderCheck readHeader(std::span<const std::uint8_t> bytes);
// A whole image: its header, a length of exactly header + payload (else the
// payload length field is wrong) and the payload checksum.
HeaderCheck verify(std::span<const std::uint8_t> image);
// The same with the payload's checksum already known (summed as the payload
// arrived), so the payload is not read again.
HeaderCheck verify(std::span<const std::uint8_t> image, std::uint32_t payloadSum);

// S-record text form (Motorola hexadecimal records).
//
// toSRecords: an S0 header record, S3 data records of 32 bytes with 4-byte
// addresses counted from the start of the image, and an S7 end record, each
// followed by CR LF.
std::string toSRecords(std::span<const std::uint8_t> image, std::string_view name = "SIMFW");

// True when the bytes start like S-record text: 'S', a digit and two
// hexadecimal characters, after line ends if any.
bool looksLikeSRecords(std::span<const std::uint8_t> bytes);
// True when the text holds an end record (S7, S8 or S9 at the start of a
// line).
bool hasSRecordEnd(std::span<const std::uint8_t> text);

// The bytes that the data records of S-record text carry, from address 0 to
// the end of the highest record (gaps are 0). Reading stops at the first end
// record; blank lines are skipped. A record that is not one (no 'S', bad
// hexadecimal, a wrong count or checksum, an address beyond MaxPayload +
// HeaderSize) makes it fail at that record's offset in the text.
struct SRecordDecode
{
    std::optional<std::vector<std::uint8_t>> bytes;
    std::size_t badOffset = 0;
};
SRecordDecode fromSRecords(std::span<const std::uint8_t> text);

} // namespace Platform::Sim::FirmwareImage
