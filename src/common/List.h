#pragma once

#include "common/Sort.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

namespace Common
{

// A position in a Common::list<T>. R and P are the reference and pointer
// types handed out: T& / T* for a position that may change the value,
// const T& / const T* for a read-only one. The end position is the list's
// sentinel; advancing follows the next link, going back the previous one.
template <class T, class R = T&, class P = T*>
class ListIterator
{
    static constexpr bool IsConst = std::is_const_v<std::remove_reference_t<R>>;
    using Base =
        std::conditional_t<IsConst, typename std::list<T>::const_iterator, typename std::list<T>::iterator>;

public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = R;
    using pointer = P;

    ListIterator() = default;
    explicit ListIterator(Base base) : m_node(base) {}

    // A changing position converts to a read-only one.
    template <class R2, class P2>
    requires(IsConst && !std::is_const_v<std::remove_reference_t<R2>>)
        ListIterator(const ListIterator<T, R2, P2>& other)
        : m_node(other.base())
    {
    }

    reference operator*() const { return *m_node; }
    pointer operator->() const { return &*m_node; }

    ListIterator& operator++()
    {
        ++m_node;
        return *this;
    }
    ListIterator operator++(int)
    {
        ListIterator old = *this;
        ++m_node;
        return old;
    }
    ListIterator& operator--()
    {
        --m_node;
        return *this;
    }
    ListIterator operator--(int)
    {
        ListIterator old = *this;
        --m_node;
        return old;
    }

    bool operator==(const ListIterator& other) const { return m_node == other.m_node; }

    Base base() const { return m_node; }

private:
    Base m_node{};
};

// Doubly linked list. Elements keep their place (and their positions stay
// valid) until they are erased; the size is counted.
//
// Equality compares the two lists as multisets: equal sizes, and every value
// occurs as often in one list as in the other; order does not matter.
//
// Not thread-safe: a list shared between threads is guarded by its owner.
template <class T>
class list
{
    using Storage = std::list<T>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = ListIterator<T, T&, T*>;
    using const_iterator = ListIterator<T, const T&, const T*>;

    list() = default;

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_type size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    // Links a copy of the value before the position; answers the new
    // element's position.
    iterator insert(const_iterator position, const T& value)
    {
        return iterator(m_items.insert(position.base(), value));
    }
    iterator insert(const_iterator position, T&& value)
    {
        return iterator(m_items.insert(position.base(), std::move(value)));
    }
    // Links copies of [first, last) before the position, in order; answers
    // the position of the first copy (the given position when none).
    template <class InputIterator>
    iterator insert(const_iterator position, InputIterator first, InputIterator last)
    {
        return iterator(m_items.insert(position.base(), first, last));
    }

    void push_back(const T& value) { m_items.push_back(value); }
    void push_back(T&& value) { m_items.push_back(std::move(value)); }

    // The first element; the list must not be empty.
    T& front()
    {
        assert(!empty());
        return m_items.front();
    }
    const T& front() const
    {
        assert(!empty());
        return m_items.front();
    }
    // Removes the first element; the list must not be empty.
    void pop_front()
    {
        assert(!empty());
        m_items.pop_front();
    }

    // Unlinks and destroys the element; answers the position after it. The
    // position must be an element, not the end.
    iterator erase(const_iterator position)
    {
        assert(position != end());
        return iterator(m_items.erase(position.base()));
    }

    void clear() { m_items.clear(); }

    // Sorts the values in place with Common::sort.
    template <class Compare>
    void sort(Compare compare)
    {
        Common::sort(begin(), end(), compare);
    }

    bool operator==(const list& other) const
    {
        if (size() != other.size())
        {
            return false;
        }
        // Pair every element with a not yet paired equal one of the other list.
        std::vector<bool> paired(other.size(), false);
        for (const T& value : m_items)
        {
            bool found = false;
            std::size_t index = 0;
            for (const T& candidate : other.m_items)
            {
                if (!paired[index] && value == candidate)
                {
                    paired[index] = true;
                    found = true;
                    break;
                }
                ++index;
            }
            if (!found)
            {
                return false;
            }
        }
        return true;
    }

private:
    Storage m_items;
};

} // namespace Common
