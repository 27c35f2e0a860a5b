/*
 * Implements CStr on top of std::u16string. Case folding, trimming and case-insensitive search go
 * unit by unit through the C runtime's wide-character functions, so their results depend on the
 * current locale. getBuffer copies the text into a separate heap buffer owned by the object, and
 * releaseBuffer copies that buffer back into the string and frees it. Calls therefore come in
 * pairs, and edits made through the buffer do not show in the string until it is released.
 */
#include "xml/CStr.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>

namespace
{

// Case mapping and white-space test of one UTF-16 unit under the process
// locale. Surrogates and mappings that would leave the 16-bit range keep the
// unit as it is.
char16_t lowerUnit(char16_t unit)
{
    // towlower works on wint_t; a result above 0xFFFF cannot fit in one UTF-16 unit, so the
    // original unit is kept.
    const unsigned long mapped = std::towlower(unit);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

char16_t upperUnit(char16_t unit)
{
    const unsigned long mapped = std::towupper(unit);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

bool isSpaceUnit(char16_t unit)
{
    return std::iswspace(unit) != 0;
}

std::u16string lowered(std::u16string_view text)
{
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerUnit);
    return result;
}

} // namespace

CStr::CStr(const CStr& other) : std::u16string(other) {}

CStr::CStr(CStr&& other) noexcept : std::u16string(std::move(other)) {}

CStr::CStr(const char16_t* text) : std::u16string(text != nullptr ? text : u"") {}

CStr::CStr(std::u16string text) : std::u16string(std::move(text)) {}

CStr::~CStr() = default;

CStr& CStr::operator=(const CStr& other)
{
    // Only the characters are copied; a buffer lent by either object stays where it is.
    return assign(other);
}

CStr& CStr::operator=(CStr&& other) noexcept
{
    std::u16string::operator=(std::move(other));
    return *this;
}

CStr& CStr::assign(const CStr& other)
{
    std::u16string::assign(other);
    return *this;
}

char16_t* CStr::getBuffer(std::size_t size)
{
    if (size == 0)
    {
        // For "abc" the default size is 4, enough for the whole text and its terminator.
        size = length() + 1;
    }
    m_buffer = std::make_unique<char16_t[]>(size);
    m_bufferLength = size;
    // Size is at least 1 here, so size - 1 never wraps. With size 3 and text "abcd", copied is 2
    // and the buffer holds "ab" plus its terminator.
    std::size_t copied = std::min(length(), size - 1);
    std::copy_n(data(), copied, m_buffer.get());
    m_buffer[copied] = u'\0';
    return m_buffer.get();
}

void CStr::releaseBuffer(std::size_t length)
{
    if (!m_buffer)
    {
        return;
    }
    const char16_t* buffer = m_buffer.get();
    if (length == 0)
    {
        // When no terminator is found, find returns the buffer end, so all m_bufferLength units
        // are kept.
        length = std::find(buffer, buffer + m_bufferLength, u'\0') - buffer;
    }
    std::u16string::assign(buffer, std::min(length, m_bufferLength));
    m_buffer.reset();
    m_bufferLength = 0;
}

CStr CStr::mid(std::size_t start, std::size_t count) const
{
    if (start > size())
    {
        throw std::out_of_range("invalid string position");
    }
    return CStr(substr(start, count));
}

void CStr::trimRight()
{
    // base() points just past the last non-space unit, so only the trailing white space is erased;
    // an all-space text becomes empty.
    auto last = std::find_if_not(rbegin(), rend(), isSpaceUnit);
    erase(last.base(), end());
}

void CStr::trimLeft()
{
    erase(begin(), std::find_if_not(begin(), end(), isSpaceUnit));
}

int CStr::compareNoCase(const char16_t* text) const
{
    if (text == nullptr)
    {
        return 1;
    }
    std::u16string_view other(text);
    std::size_t common = std::min(size(), other.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        // The result is the numeric difference of the lowered units; for example, 'a' against 'C'
        // gives -2.
        int difference = int(lowerUnit((*this)[i])) - int(lowerUnit(other[i]));
        if (difference != 0)
        {
            return difference;
        }
    }
    if (size() == other.size())
    {
        return 0;
    }
    return size() < other.size() ? -1 : 1;
}

std::ptrdiff_t CStr::findNoCase(const char16_t* text) const
{
    if (text == nullptr)
    {
        return -1;
    }
    // Each unit lowers to exactly one unit, so a position found in the lowered copies is also its
    // position in the original text.
    std::size_t position = lowered(*this).find(lowered(text));
    return position == npos ? -1 : static_cast<std::ptrdiff_t>(position);
}

void CStr::makeUpper()
{
    std::transform(begin(), end(), begin(), upperUnit);
}

void CStr::makeLower()
{
    std::transform(begin(), end(), begin(), lowerUnit);
}
