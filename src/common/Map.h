#pragma once

#include "common/Convertible.h"
#include "common/List.h"
#include "common/Pair.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Common
{

// The ordering of map keys: the key's less-than.
template <class K>
struct less
{
    bool operator()(const K& a, const K& b) const { return a < b; }
};

// Texts compare byte by byte as unsigned bytes over their common length; when
// that part is equal, the shorter text sorts first.
template <>
struct less<std::string>
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
        return order < 0 || (order == 0 && a.size() < b.size());
    }
};

// Whether inserting a key that a map already holds replaces the element (a
// new element in the old one's place, answered as inserted) instead of
// assigning the new value to the existing element (answered as not
// inserted). A layer above specialises it for its own maps, next to the
// value type's declaration and before any such map is used.
template <class K, class V>
struct MapInsertReplaces : std::false_type
{
};

// Ordered map kept as a list of (key, value) pairs in ascending key order.
// Look-ups search an index of the elements' positions in the same order, so
// that they compare a few keys instead of walking the whole list. The map
// remembers the last key it looked up or inserted and the element found for
// it (or the end, a remembered miss), so testing for a key and then reading
// it searches once.
//
// Not thread-safe: even a look-up may change the remembered key.
template <class K, class V, class C = less<K>>
class map : public Convertible
{
    using Elements = list<pair<K, V>>;
    using Index = std::vector<typename Elements::iterator>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = pair<K, V>;
    using size_type = std::size_t;
    using iterator = typename Elements::iterator;
    using const_iterator = typename Elements::const_iterator;

    map() = default;
    map(const map& other) : Convertible(other), m_elements(other.m_elements), m_less(other.m_less)
    {
        rebuildIndex();
    }
    // The elements move with their nodes, so the index stays true.
    map(map&& other) noexcept
        : Convertible(other), m_elements(std::move(other.m_elements)), m_index(std::move(other.m_index)),
          m_less(std::move(other.m_less))
    {
        other.m_elements.clear();
        other.m_index.clear();
        other.resetCache();
    }
    ~map() override = default;

    map& operator=(const map& other)
    {
        if (this != &other)
        {
            resetCache();
            m_elements = other.m_elements;
            m_less = other.m_less;
            rebuildIndex();
        }
        return *this;
    }
    map& operator=(map&& other) noexcept
    {
        if (this != &other)
        {
            resetCache();
            m_elements = std::move(other.m_elements);
            m_index = std::move(other.m_index);
            m_less = std::move(other.m_less);
            other.m_elements.clear();
            other.m_index.clear();
            other.resetCache();
        }
        return *this;
    }

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    size_type size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }

    // The element with the key, or end. Uses the remembered key but does not
    // change it.
    iterator find(const K& key)
    {
        if (m_cacheNode && sameKey(*m_cachedKey, key))
        {
            return *m_cacheNode;
        }
        return locate(key);
    }
    const_iterator find(const K& key) const { return const_cast<map*>(this)->find(key); }

    // A find that then remembers the key and its answer (element or end).
    iterator lookup(const K& key)
    {
        iterator found = find(key);
        remember(key, found);
        return found;
    }

    // Inserts (key, value) before the first greater key and answers the new
    // element and true. For a key already present the value is assigned and
    // the answer is the existing element and false; maps for which
    // MapInsertReplaces holds put a new element in the old one's place
    // instead and answer it and true.
    pair<iterator, bool> insert(const value_type& element)
    {
        const typename Index::iterator position = lowerBound(element.first);
        if (position == m_index.end() || m_less(element.first, (*position)->first))
        {
            const iterator next = position == m_index.end() ? end() : *position;
            iterator created = m_elements.insert(next, element);
            m_index.insert(position, created);
            remember(element.first, created);
            return pair<iterator, bool>(created, true);
        }
        iterator existing = *position;
        if constexpr (MapInsertReplaces<K, V>::value)
        {
            iterator next = m_elements.erase(existing);
            iterator created = m_elements.insert(next, element);
            *position = created;
            remember(element.first, created);
            return pair<iterator, bool>(created, true);
        }
        else
        {
            existing->second = element.second;
            return pair<iterator, bool>(existing, false);
        }
    }

    // The value of the key; an absent key is inserted with a default value
    // first.
    V& operator[](const K& key)
    {
        iterator found = find(key);
        if (found == end())
        {
            found = insert(value_type(key, V())).first;
        }
        return found->second;
    }

    // Removes the element with the key; false when there is none. The key is
    // then remembered as absent.
    bool erase(const K& key)
    {
        const typename Index::iterator position = lowerBound(key);
        if (position == m_index.end() || m_less(key, (*position)->first))
        {
            return false;
        }
        remember(key, end());
        m_elements.erase(*position);
        m_index.erase(position);
        return true;
    }

    void clear()
    {
        resetCache();
        m_elements.clear();
        m_index.clear();
    }

    // Equal sizes, and each key of this map is in the other with an equal
    // value.
    bool operator==(const map& other) const
    {
        if (size() != other.size())
        {
            return false;
        }
        for (const value_type& element : m_elements)
        {
            const_iterator match = other.locate(element.first);
            if (match == other.end() || !(match->second == element.second))
            {
                return false;
            }
        }
        return true;
    }

private:
    bool sameKey(const K& a, const K& b) const { return !m_less(a, b) && !m_less(b, a); }

    // The first index entry whose key is not less than the key.
    typename Index::iterator lowerBound(const K& key)
    {
        return std::lower_bound(m_index.begin(), m_index.end(), key,
                                [this](const iterator& element, const K& wanted)
                                { return m_less(element->first, wanted); });
    }

    iterator locate(const K& key)
    {
        const typename Index::iterator position = lowerBound(key);
        return position == m_index.end() || m_less(key, (*position)->first) ? end() : *position;
    }
    const_iterator locate(const K& key) const { return const_cast<map*>(this)->locate(key); }

    void remember(const K& key, iterator node)
    {
        m_cachedKey = key;
        m_cacheNode = node;
    }
    void resetCache()
    {
        m_cachedKey.reset();
        m_cacheNode.reset();
    }
    void rebuildIndex()
    {
        m_index.clear();
        m_index.reserve(m_elements.size());
        for (iterator it = begin(); it != end(); ++it)
        {
            m_index.push_back(it);
        }
    }

    Elements m_elements;
    // Every element's position, in the list's (key) order.
    Index m_index;
    // The remembered key and its element (end for a miss); both empty while
    // nothing is remembered.
    std::optional<K> m_cachedKey;
    std::optional<iterator> m_cacheNode;
    C m_less;
};

} // namespace Common
