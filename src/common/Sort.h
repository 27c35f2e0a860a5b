#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace Common
{

// Sorts the values of [first, last) in place by exchanging neighbouring
// values; the positions themselves stay where they are. With n values there
// are n - 1 passes, the k-th comparing the first n - k neighbouring pairs. A
// pair (x, y) is exchanged whenever compare(x, y) is false, so values that
// compare equal are exchanged too: the sort is not stable. With a strict
// less-than the result is ascending.
template <class Iterator, class Compare>
void sort(Iterator first, Iterator last, Compare compare)
{
    std::size_t count = 0;
    for (Iterator it = first; it != last; ++it)
    {
        ++count;
    }
    for (std::size_t pairs = count > 0 ? count - 1 : 0; pairs > 0; --pairs)
    {
        Iterator x = first;
        for (std::size_t i = 0; i < pairs; ++i)
        {
            Iterator y = std::next(x);
            if (!compare(*x, *y))
            {
                using std::swap;
                swap(*x, *y);
            }
            x = y;
        }
    }
}

} // namespace Common
