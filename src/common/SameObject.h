#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"

namespace Common
{

// Lists of shared pointers searched by object identity, not by value.

// Whether an entry points at the object.
template <class T, class U>
bool holdsSameObject(const list<shared_ptr<T>>& entries, const U* object)
{
    for (const shared_ptr<T>& entry : entries)
    {
        if (entry.get() == object)
        {
            return true;
        }
    }
    return false;
}

// Erases the first entry that points at the object and answers the position
// after it; the end, and no change, when there is none.
template <class T, class U>
typename list<shared_ptr<T>>::iterator eraseSameObject(list<shared_ptr<T>>& entries, const U* object)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->get() == object)
        {
            return entries.erase(it);
        }
    }
    return entries.end();
}

} // namespace Common
