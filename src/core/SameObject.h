#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"

namespace Core
{

// Lists of shared pointers searched by object identity, not by value.

// Whether an entry points at the object.
template <class T, class U>
bool holdsSameObject(const Common::list<Common::shared_ptr<T>>& list, const U* object)
{
    for (const Common::shared_ptr<T>& entry : list)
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
typename Common::list<Common::shared_ptr<T>>::iterator
eraseSameObject(Common::list<Common::shared_ptr<T>>& list, const U* object)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == object)
        {
            return list.erase(it);
        }
    }
    return list.end();
}

} // namespace Core
