/*
 * Converts between UTF-16 device-property text and UTF-8, and reads text properties of device
 * nodes and interfaces through the host layer. Both readers turn a missing value into an empty
 * string and pass a present one through wideToUtf8, which refuses text with an unpaired surrogate.
 */
#include "sysmod/DevNodeProperty.h"

#include "common/UtfConversion.h"

#include <exception>

namespace Interface::SysMod
{
namespace
{

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The units before the first zero unit pair their surrogates.
bool isValidUtf16(std::u16string_view text)
{
    // Only units before the first zero are checked: the pair 0xD800 0xDC00 passes and the loop
    // skips its low half, while a lone 0xDC00, or a 0xD800 as the last unit, fails.
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i)
    {
        if (isHighSurrogate(text[i]))
        {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
            {
                return false;
            }
            ++i;
        }
        else if (isLowSurrogate(text[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::string wideToUtf8(std::u16string_view text)
{
    if (!isValidUtf16(text))
    {
        return std::string();
    }
    return util::u16tou8(text, 0);
}

std::u16string utf8ToWide(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    // Pure ASCII is widened byte by byte up to the first zero byte; the first byte at or above
    // 0x80 hands the whole text to the library converter instead, and an exception from it gives
    // an empty result.
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            try
            {
                return util::u8tou16(text, u'?');
            }
            catch (const std::exception&)
            {
                return std::u16string();
            }
        }
        if (c == 0)
        {
            break;
        }
        wide.push_back(static_cast<char16_t>(c));
    }
    return wide;
}

std::string readDevNodeProperty(Platform::DevNode node, const Platform::DevicePropertyKey& key)
{
    auto value = Platform::HostSystem::nodeTextProperty(node, key);
    return value ? wideToUtf8(*value) : std::string();
}

std::string readInterfaceProperty(const std::u16string& interfacePath, const Platform::DevicePropertyKey& key)
{
    auto value = Platform::HostSystem::interfaceProperty(interfacePath, key);
    return value ? wideToUtf8(*value) : std::string();
}

} // namespace Interface::SysMod
