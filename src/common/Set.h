#pragma once

#include "common/Map.h"
#include "common/Pair.h"

#include <cstddef>
#include <iterator>

namespace Common
{

// A position in a Common::set<T>: reads the element (the key of the set's map).
template <class T, class R = const T&, class P = const T*>
class SetIterator
{
    using Base = typename map<T, char>::const_iterator;

public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = R;
    using pointer = P;

    SetIterator() = default;
    explicit SetIterator(Base base) : m_node(base) {}

    reference operator*() const { return m_node->first; }
    pointer operator->() const { return &m_node->first; }

    SetIterator& operator++()
    {
        ++m_node;
        return *this;
    }
    SetIterator operator++(int)
    {
        SetIterator old = *this;
        ++m_node;
        return old;
    }
    SetIterator& operator--()
    {
        --m_node;
        return *this;
    }
    SetIterator operator--(int)
    {
        SetIterator old = *this;
        --m_node;
        return old;
    }

    bool operator==(const SetIterator& other) const { return m_node == other.m_node; }

private:
    Base m_node{};
};

// Ordered set: each element once, iterated in ascending order. Held as a map
// from the element to 0.
template <class T>
class set
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = SetIterator<T>;
    using const_iterator = SetIterator<T>;

    virtual ~set() = default;

    // Adds the value when absent: answers its new position and true, or the
    // position of the equal element already held and false.
    pair<iterator, bool> insert(const T& value)
    {
        auto result = m_elements.insert(typename map<T, char>::value_type(value, 0));
        return pair<iterator, bool>(iterator(result.first), result.second);
    }

    iterator find(const T& value) const { return iterator(m_elements.find(value)); }

    iterator begin() const { return iterator(m_elements.begin()); }
    iterator end() const { return iterator(m_elements.end()); }
    size_type size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }

private:
    map<T, char> m_elements;
};

} // namespace Common
