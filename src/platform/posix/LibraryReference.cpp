#include "platform/LibraryReference.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

namespace Platform
{
namespace
{

// The loader's own dlclose as a destructor of thread-specific values: the C
// library calls it when the thread ends, after the thread's function has
// returned and its thread-local objects are gone, so that no code of the
// library runs on the thread once its reference is given back. Its result
// is not looked at, which every calling convention this builds for allows.
using ValueDestructor = void (*)(void*);

ValueDestructor loaderClose()
{
    return reinterpret_cast<ValueDestructor>(reinterpret_cast<void (*)()>(&::dlclose));
}

// The key that holds an ending thread's reference, made at the first use
// and deleted with the library's static objects: when the library is
// unloaded (every reference given back, so no thread still holds one under
// it) or, in a program, when it ends. A library loaded again makes a key of
// its own, so that loads use no key up. False when the system has no key
// left.
bool releaseKey(pthread_key_t& key)
{
    class Key
    {
    public:
        Key() : m_made(::pthread_key_create(&m_key, loaderClose()) == 0) {}
        ~Key()
        {
            if (m_made)
            {
                ::pthread_key_delete(m_key);
            }
        }
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;

        bool get(pthread_key_t& key) const
        {
            key = m_key;
            return m_made;
        }

    private:
        pthread_key_t m_key{};
        bool m_made;
    };
    static const Key made;
    return made.get(key);
}

} // namespace

LibraryReference LibraryReference::take(const void* address)
{
    Dl_info info = {};
    link_map* map = nullptr;
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr ||
        map->l_name == nullptr || map->l_name[0] == '\0')
    {
        // The program's own image has no name in the loader's list.
        return LibraryReference();
    }
    return LibraryReference(::dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD));
}

void LibraryReference::release()
{
    if (m_module != nullptr)
    {
        ::dlclose(m_module);
        m_module = nullptr;
    }
}

void LibraryReference::releaseAsThreadEnds()
{
    pthread_key_t key{};
    // Without a key the reference is kept: the library then stays until the
    // process ends, which is safe.
    if (m_module != nullptr && releaseKey(key) && ::pthread_setspecific(key, m_module) == 0)
    {
        m_module = nullptr;
    }
}

} // namespace Platform
