#pragma once

#include <utility>

namespace Platform
{

// A thread's own reference on the loaded library whose code it runs, so that
// the library is not unloaded under it when its host unloads it: taken by the
// thread that starts it, before it starts, and given back by the thread
// itself as its very last act. When that was the last reference, the
// library's unloading (its detach, the end of its static objects) runs then,
// on that thread, and none of the library's code is left to run on it
// afterwards.
class LibraryReference
{
public:
    LibraryReference() = default;
    LibraryReference(LibraryReference&& other) noexcept : m_module(other.m_module)
    {
        other.m_module = nullptr;
    }
    LibraryReference& operator=(LibraryReference&& other) noexcept
    {
        std::swap(m_module, other.m_module);
        return *this;
    }
    LibraryReference(const LibraryReference&) = delete;
    LibraryReference& operator=(const LibraryReference&) = delete;
    // A reference still held is kept: only releaseAsThreadEnds can give it
    // back safely from code of the library itself.
    ~LibraryReference() = default;

    // A reference on the loaded library whose image holds the address; an
    // empty one when that is the program itself, which is never unloaded, or
    // when the loader gives none.
    static LibraryReference take(const void* address);

    bool empty() const { return m_module == nullptr; }

    // Gives the reference back at once: for a thread that never started,
    // while the caller's own reference still keeps the library.
    void release();
    // The calling thread's last act: gives the reference back as the thread
    // ends. On Windows the thread ends inside this call; elsewhere the
    // reference goes when the thread has left the library's code (after its
    // function has returned and its thread-local objects are gone), so the
    // caller returns at once and runs nothing more. An empty reference only
    // returns.
    void releaseAsThreadEnds();

private:
    explicit LibraryReference(void* module) : m_module(module) {}

    void* m_module = nullptr;
};

} // namespace Platform
