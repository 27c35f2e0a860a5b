#pragma once

#include "common/List.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common
{

// A list of texts that may refuse duplicates.
class StringList
{
public:
    using const_iterator = list<std::string>::const_iterator;

    explicit StringList(bool allowDuplicates);

    // Appends the text, unless duplicates are refused and an equal text is
    // already held.
    void add(const std::string& text);

    // True when an equal text (same length, same bytes) is held.
    bool contains(const std::string& text) const;

    // First position in [first, last) holding an equal text, or last.
    static const_iterator find(const_iterator first, const_iterator last, const std::string& text);

    void clear();

    const_iterator begin() const { return m_texts.begin(); }
    const_iterator end() const { return m_texts.end(); }
    std::size_t size() const { return m_texts.size(); }

private:
    list<std::string> m_texts;
    std::uint32_t m_allowDuplicates;
};

} // namespace Common
