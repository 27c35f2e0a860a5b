#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Operations
{

// One page of a sense-feature-pages reply, read by the rules every page
// reader shares. Offsets count from the start of the page record (its 4-byte
// header first, so the first data byte is at offset 4). A field at offset k
// counts only when the page's data covers its first byte (page length greater
// than k - 4) and the whole field lies inside the reply; a field that does not
// count, and every field of a page that is not there, reads as 0.
class FeaturePageView
{
public:
    FeaturePageView(std::span<const std::uint8_t> reply, std::uint8_t page, std::uint8_t subPage);

    // The reply holds the page.
    bool found() const { return m_found; }
    // Found with a page length other than 0.
    bool present() const { return m_found && m_length != 0; }
    std::uint16_t length() const { return m_length; }
    // The page length reaches `count` bytes of data.
    bool covers(std::size_t count) const { return m_found && m_length >= count; }

    std::uint8_t byte(std::size_t offset) const;
    std::uint16_t word(std::size_t offset) const;
    std::uint32_t dword(std::size_t offset) const;
    bool bit(std::size_t offset, unsigned n) const { return ((byte(offset) >> n) & 1u) != 0; }

private:
    std::uint64_t field(std::size_t offset, std::size_t width) const;

    std::span<const std::uint8_t> m_reply;
    std::size_t m_start = 0;
    std::uint16_t m_length = 0;
    bool m_found = false;
};

} // namespace Operations
