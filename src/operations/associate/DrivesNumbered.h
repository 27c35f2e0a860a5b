#pragma once

#include "core/CandidateIndex.h"
#include "core/vocabulary/AttributeNames.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Operations
{

// The positions of the candidates whose ATTR_NAME_DEVICE_NUMBER reads as one
// of the numbers (16-bit; a number beyond that names no drive).
template <class Numbers>
Core::CandidateIndex::Positions drivesNumbered(const Core::CandidateIndex::Candidates& candidates,
                                               const Numbers& numbers)
{
    Core::CandidateIndex::Positions positions;
    for (const auto number : numbers)
    {
        if (std::cmp_greater(number, UINT16_MAX))
        {
            continue;
        }
        const auto& found = candidates.withAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(number),
                                                     Core::CandidateIndex::AS_NUMBER);
        positions.insert(positions.end(), found.begin(), found.end());
    }
    return positions;
}

} // namespace Operations
