#pragma once

#include <cstddef>

namespace sys
{

// Process-wide objects that must stay usable while the process ends (a
// thread it stopped anywhere may still reach them, so no static destructor
// may end them then), but that the library gives back when it is unloaded:
// a library loaded and unloaded many times by one host keeps nothing of an
// earlier load.
//
// keep() takes the object into the list; release() deletes every object
// kept, the latest first. Only the library's detach on an unload calls
// release(), after everything else of the library has ended (its threads,
// its static objects), since the objects are gone afterwards.
class KeptUntilUnload
{
public:
    // At most this many objects are kept; one more is never deleted.
    static constexpr std::size_t Capacity = 32;

    template <class T>
    static T* keep(T* object)
    {
        add(object, [](void* kept) { delete static_cast<T*>(kept); });
        return object;
    }

    static void release();

private:
    static void add(void* object, void (*destroy)(void*));
};

} // namespace sys
