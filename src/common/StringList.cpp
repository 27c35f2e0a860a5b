/*
 * Stores texts in insertion order; add consults contains, which runs the linear static find over
 * the whole list, so refusing duplicates costs a full scan per add.
 */
#include "common/StringList.h"

namespace Common
{

StringList::StringList(bool allowDuplicates) : m_allowDuplicates(allowDuplicates ? 1 : 0) {}

void StringList::add(const std::string& text)
{
    // A refused duplicate is dropped without notice.
    if (m_allowDuplicates == 0 && contains(text))
    {
        return;
    }
    m_texts.push_back(text);
}

bool StringList::contains(const std::string& text) const
{
    return find(begin(), end(), text) != end();
}

StringList::const_iterator StringList::find(const_iterator first, const_iterator last,
                                            const std::string& text)
{
    for (; first != last; ++first)
    {
        if (*first == text)
        {
            return first;
        }
    }
    return last;
}

void StringList::clear()
{
    m_texts.clear();
}

} // namespace Common
