#pragma once

#include "common/Map.h"

#include <cstddef>

namespace Common
{

// Index-to-element container: the element at index i is the value under key
// i of a map. Elements are destroyed as values: a vector of raw pointers does
// not delete what they point to.
template <class T>
class vector
{
public:
    using value_type = T;
    using size_type = std::size_t;

    virtual ~vector() = default;

    // Adds the element under the index equal to the current size.
    void push_back(const T& element) { m_elements.insert(typename Elements::value_type(size(), element)); }

    // The element at the index; an absent index first gets a default element
    // (which adds one to the size).
    T& operator[](unsigned long long index) { return m_elements[index]; }

    size_type size() const { return m_elements.size(); }

private:
    using Elements = map<unsigned long long, T>;
    Elements m_elements;
};

} // namespace Common
