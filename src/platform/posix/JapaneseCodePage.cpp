/*
 * Turns one two-byte character of the Japanese code page into a Unicode code point. character()
 * hands each pair to a Converter kept per thread, which runs the C library's iconv into UTF-32LE
 * and puts the four output bytes together as a char32_t.
 */
#include "platform/JapaneseCodePage.h"

#include <iconv.h>

namespace Platform::JapaneseCodePage
{
namespace
{

// One converter per thread, opened at its first use: the C library's iconv
// with the Windows Japanese code page, else plain Shift_JIS.
class Converter
{
public:
    Converter()
    {
        // CP932 is tried first; only when iconv lacks it is SHIFT_JIS opened instead.
        m_converter = ::iconv_open("UTF-32LE", "CP932");
        if (m_converter == invalid())
        {
            m_converter = ::iconv_open("UTF-32LE", "SHIFT_JIS");
        }
    }
    ~Converter()
    {
        if (m_converter != invalid())
        {
            ::iconv_close(m_converter);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<char32_t> convert(std::uint8_t lead, std::uint8_t trail)
    {
        // Neither table opened: every pair on this thread gives no character.
        if (m_converter == invalid())
        {
            return std::nullopt;
        }
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8] = {};
        char* inNext = in;
        char* outNext = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof(in);
        std::size_t outLeft = sizeof(out);
        ::iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        // The call must consume both bytes and yield exactly one four-byte code unit; a pair read
        // as two single-byte characters gives eight bytes and is refused.
        if (::iconv(m_converter, &inNext, &inLeft, &outNext, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0 || sizeof(out) - outLeft != 4)
        {
            return std::nullopt;
        }
        // The bytes are little-endian: out = {0x42, 0x30, 0x00, 0x00} gives 0x3042.
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                     static_cast<std::uint32_t>(out[3]) << 24);
    }

private:
    // iconv_open reports failure by returning (iconv_t)-1.
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t m_converter;
};

} // namespace

std::optional<char32_t> character(std::uint8_t lead, std::uint8_t trail)
{
    // Each thread opens its own converter at its first call, as an iconv_t holds state; it is
    // closed as the thread ends.
    thread_local Converter converter;
    return converter.convert(lead, trail);
}

} // namespace Platform::JapaneseCodePage
