#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace Common
{

// Owning pointer to a plain data block (a controller reply structure, a byte
// buffer). It records the element count, whether the block is a raw array of
// bytes, and its byte size. Copying makes a new block with the same bytes;
// destroying it frees the block.
//
// Every block holds at least its byte size, and at least the elements it
// stands for, so a structure whose reply is shorter or longer than the
// structure is always fully readable and always copied whole.
template <class T>
class copy_ptr
{
    static_assert(std::is_trivially_copyable_v<T>, "copy_ptr holds plain data only");

public:
    copy_ptr() = default;

    // One zero-filled T of the given byte size (the size of T unless the
    // creator knows better, such as the reply size of a controller command).
    static copy_ptr element(std::uint64_t byteSize = sizeof(T))
    {
        copy_ptr result;
        result.m_count = 1;
        result.m_isArray = false;
        result.m_byteSize = byteSize;
        result.allocate();
        return result;
    }

    // A zero-filled raw block of byteSize bytes.
    static copy_ptr block(std::uint64_t byteSize)
    {
        copy_ptr result;
        result.m_count = 1;
        result.m_isArray = true;
        result.m_byteSize = byteSize;
        result.allocate();
        return result;
    }

    // A raw block holding a copy of the bytes.
    static copy_ptr block(std::span<const std::uint8_t> bytes)
    {
        copy_ptr result = block(bytes.size());
        if (!bytes.empty())
        {
            std::memcpy(result.m_block, bytes.data(), bytes.size());
        }
        return result;
    }

    copy_ptr(const copy_ptr& other) { copyFrom(other); }

    copy_ptr(copy_ptr&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)), m_count(std::exchange(other.m_count, 0)),
          m_isArray(std::exchange(other.m_isArray, false)), m_byteSize(std::exchange(other.m_byteSize, 0)),
          m_allocated(std::exchange(other.m_allocated, 0))
    {
    }

    copy_ptr& operator=(const copy_ptr& other)
    {
        if (this != &other)
        {
            copy_ptr copy(other);
            swap(copy);
        }
        return *this;
    }

    copy_ptr& operator=(copy_ptr&& other) noexcept
    {
        if (this != &other)
        {
            copy_ptr moved(std::move(other));
            swap(moved);
        }
        return *this;
    }

    ~copy_ptr() { release(); }

    void swap(copy_ptr& other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_count, other.m_count);
        std::swap(m_isArray, other.m_isArray);
        std::swap(m_byteSize, other.m_byteSize);
        std::swap(m_allocated, other.m_allocated);
    }

    T* get() const noexcept { return m_block; }
    T* operator->() const noexcept { return m_block; }
    T& operator*() const noexcept { return *m_block; }
    explicit operator bool() const noexcept { return m_block != nullptr; }

    std::uint64_t count() const noexcept { return m_count; }
    bool isArray() const noexcept { return m_isArray; }
    std::uint64_t byteSize() const noexcept { return m_byteSize; }

    // The block's bytes, byteSize() of them.
    std::span<std::uint8_t> bytes() const noexcept
    {
        return m_block ? std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(m_block),
                                                 static_cast<std::size_t>(m_byteSize))
                       : std::span<std::uint8_t>();
    }

private:
    // Bytes needed for the elements the block stands for.
    std::uint64_t elementBytes() const
    {
        if (m_isArray)
        {
            return 0;
        }
        const std::uint64_t elements = std::max<std::uint64_t>(m_count, 1);
        if (elements > std::numeric_limits<std::uint64_t>::max() / sizeof(T))
        {
            throw std::bad_array_new_length();
        }
        return elements * sizeof(T);
    }

    void allocate()
    {
        const std::uint64_t size = std::max<std::uint64_t>({m_byteSize, elementBytes(), 1});
        if (size > std::numeric_limits<std::size_t>::max())
        {
            throw std::bad_array_new_length();
        }
        void* memory = ::operator new(static_cast<std::size_t>(size));
        std::memset(memory, 0, static_cast<std::size_t>(size));
        m_block = static_cast<T*>(memory);
        m_allocated = size;
    }

    void copyFrom(const copy_ptr& other)
    {
        m_count = other.m_count;
        m_isArray = other.m_isArray;
        m_byteSize = other.m_byteSize;
        if (other.m_block == nullptr)
        {
            return;
        }
        allocate();
        std::memcpy(m_block, other.m_block,
                    static_cast<std::size_t>(std::min(m_allocated, other.m_allocated)));
    }

    void release() noexcept
    {
        ::operator delete(m_block);
        m_block = nullptr;
    }

    T* m_block = nullptr;
    std::uint64_t m_count = 0;
    bool m_isArray = false;
    std::uint64_t m_byteSize = 0;
    // Bytes actually held, at least m_byteSize.
    std::uint64_t m_allocated = 0;
};

} // namespace Common
