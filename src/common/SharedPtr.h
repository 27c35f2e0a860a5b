#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Common
{

namespace detail
{

// The separately allocated use count of a shared pointer. The count is
// atomic, so pointers to one object may be copied and released on several
// threads. The object is deleted as the type it was created with.
class SharedCount
{
public:
    SharedCount() = default;
    SharedCount(const SharedCount&) = delete;
    SharedCount& operator=(const SharedCount&) = delete;
    virtual ~SharedCount() = default;

    void acquire() noexcept { m_uses.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last use.
    bool release() noexcept { return m_uses.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    std::int32_t uses() const noexcept { return m_uses.load(std::memory_order_acquire); }

    virtual void destroyObject() noexcept {}

protected:
    // A count that starts with the given number of owners.
    explicit SharedCount(std::int32_t uses) : m_uses(uses) {}

private:
    std::atomic<std::int32_t> m_uses{1};
};

template <class U>
class SharedCountFor final : public SharedCount
{
public:
    explicit SharedCountFor(U* object) : m_object(object) {}
    void destroyObject() noexcept override { delete m_object; }

private:
    U* m_object;
};

// The count behind a self_ptr: it starts with no owner, and it remembers
// whether it is deleting its object, so that the object's self_ptr, dying
// with it, leaves the count to the last owner.
class SelfCount : public SharedCount
{
public:
    SelfCount() : SharedCount(0) {}

    bool destroying() const noexcept { return m_destroying; }
    // The object goes by other means: owners left behind delete nothing.
    virtual void forgetObject() noexcept = 0;

protected:
    bool m_destroying = false;
};

template <class U>
class SelfCountFor final : public SelfCount
{
public:
    explicit SelfCountFor(U* object) : m_object(object) {}

    void destroyObject() noexcept override
    {
        m_destroying = true;
        U* object = m_object;
        m_object = nullptr;
        delete object;
    }
    void forgetObject() noexcept override { m_object = nullptr; }

private:
    U* m_object;
};

} // namespace detail

template <class T>
class self_ptr;

// Reference-counted pointer. Every shared pointer owns a share of a count,
// an empty one too (a default-constructed pointer has a count of 1 and no
// object). When the last owner lets go, the object is deleted and the count
// freed.
template <class T>
class shared_ptr
{
public:
    using element_type = T;

    shared_ptr() : m_object(nullptr), m_count(new detail::SharedCount()) {}
    shared_ptr(std::nullptr_t) : shared_ptr() {}

    // Takes ownership of the object with a new count of 1.
    template <class U>
    requires std::is_convertible_v<U*, T*>
    explicit shared_ptr(U* object) : m_object(object), m_count(nullptr)
    {
        try
        {
            m_count = object ? static_cast<detail::SharedCount*>(new detail::SharedCountFor<U>(object))
                             : new detail::SharedCount();
        }
        catch (...)
        {
            delete object;
            throw;
        }
    }

    shared_ptr(const shared_ptr& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        m_count->acquire();
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> shared_ptr(const shared_ptr<U>& other)
    noexcept : m_object(other.m_object), m_count(other.m_count) { m_count->acquire(); }

    ~shared_ptr() { release(m_count); }

    shared_ptr& operator=(const shared_ptr& other) noexcept
    {
        if (m_count != other.m_count)
        {
            // Take the new share before giving up the old one: releasing the
            // old object may destroy whatever holds `other`.
            other.m_count->acquire();
            detail::SharedCount* oldCount = m_count;
            m_object = other.m_object;
            m_count = other.m_count;
            release(oldCount);
        }
        return *this;
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> shared_ptr& operator=(const shared_ptr<U>& other) noexcept
    {
        return *this = shared_ptr(other);
    }

    // Exchanges the two pointers; the counts end where they started.
    void swap(shared_ptr& other) noexcept
    {
        T* object = m_object;
        detail::SharedCount* count = m_count;
        m_object = other.m_object;
        m_count = other.m_count;
        other.m_object = object;
        other.m_count = count;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    std::add_lvalue_reference_t<T> operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Number of owners sharing the count.
    std::int32_t use_count() const noexcept { return m_count->uses(); }

    template <class U>
    bool operator==(const shared_ptr<U>& other) const noexcept
    {
        return m_object == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return m_object == nullptr; }

private:
    template <class U>
    friend class shared_ptr;
    template <class U>
    friend class self_ptr;

    // A new owner of an existing count.
    shared_ptr(T* object, detail::SharedCount* count) noexcept : m_object(object), m_count(count)
    {
        m_count->acquire();
    }

    static void release(detail::SharedCount* count) noexcept
    {
        if (count->release())
        {
            count->destroyObject();
            delete count;
        }
    }

    T* m_object;
    detail::SharedCount* m_count;
};

// The pointer an object keeps to itself when it is owned only by the
// shared pointers it hands out. The self_ptr owns nothing: its count starts
// at 0 and counts the shared pointers made by share(); the last of them to
// let go deletes the object (as the type given to the constructor) and the
// count. An object that is deleted while nobody shares it, or that never
// lived on the heap, frees the count itself; owners that outlive it delete
// nothing.
//
// Members are declared as `self_ptr<Base> m_self{this};` in a class created
// with new whenever it is shared.
template <class T>
class self_ptr
{
public:
    template <class U>
    requires std::is_convertible_v<U*, T*>
    explicit self_ptr(U* object) : m_object(object), m_count(new detail::SelfCountFor<U>(object)) {}
    self_ptr(const self_ptr&) = delete;
    self_ptr& operator=(const self_ptr&) = delete;

    ~self_ptr()
    {
        if (m_count->destroying())
        {
            // Dying with the object at the last owner's release, which frees
            // the count next.
            return;
        }
        if (m_count->uses() == 0)
        {
            delete m_count;
        }
        else
        {
            m_count->forgetObject();
        }
    }

    // A new owner of the object.
    shared_ptr<T> share() const noexcept { return shared_ptr<T>(m_object, m_count); }
    // Number of owners made by share() still alive.
    std::int32_t use_count() const noexcept { return m_count->uses(); }

private:
    T* m_object;
    detail::SelfCount* m_count;
};

template <class T>
void swap(shared_ptr<T>& a, shared_ptr<T>& b) noexcept
{
    a.swap(b);
}

} // namespace Common
