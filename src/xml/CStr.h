#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The installer code's text: UTF-16, with case-insensitive comparison and
// search, trimming, substrings, and a writable character buffer that can be
// lent to a system call and taken back. Case and white space follow the
// process's C runtime locale.
class CStr : public std::u16string
{
public:
    CStr() = default;
    // Copies take the text only; a lent buffer stays with its owner.
    CStr(const CStr& other);
    CStr(CStr&& other) noexcept;
    // A null text gives the empty string.
    CStr(const char16_t* text);
    explicit CStr(std::u16string text);
    virtual ~CStr();

    CStr& operator=(const CStr& other);
    CStr& operator=(CStr&& other) noexcept;

    using std::u16string::assign;
    CStr& assign(const CStr& other);

    // Lends a buffer of size characters (0: the text's length plus 1) holding
    // the text and its terminator; a text that does not fit is cut to size - 1
    // characters. A buffer lent earlier is freed first.
    char16_t* getBuffer(std::size_t size = 0);
    // Takes the lent buffer back: length not 0 keeps its first length
    // characters (at most the buffer's size), 0 its zero-terminated content,
    // cut at the buffer's last character when no terminator comes earlier.
    // Without a lent buffer nothing changes.
    void releaseBuffer(std::size_t length = 0);

    // At most count characters from position start; a start beyond the end
    // throws std::out_of_range("invalid string position").
    CStr mid(std::size_t start, std::size_t count) const;

    void trimRight();
    void trimLeft();

    // 0 when equal ignoring case, negative or positive otherwise (the first
    // differing lower-cased characters decide); 1 for a null text.
    int compareNoCase(const char16_t* text) const;
    // Position of the first occurrence of text ignoring case, -1 when absent
    // or null; an empty text is found at 0.
    std::ptrdiff_t findNoCase(const char16_t* text) const;

    void makeUpper();
    void makeLower();

private:
    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_bufferLength = 0;
};
