/*
 * Walks a sense-feature-pages reply page by page to find one page and sub-page pair, reading only
 * bytes that lie inside both the reply and its declared total length.
 */
#include "schema/FeaturePage.h"

#include "commands/FeaturePageMaintenanceLayouts.h"
#include "commands/LayoutTypes.h"

#include <algorithm>

namespace Schema
{

std::span<const std::uint8_t> findFeaturePage(std::span<const std::uint8_t> reply, std::uint8_t page,
                                              std::uint8_t subPage)
{
    constexpr std::size_t headerSize = sizeof(SENSE_FEATURE_PAGE_HEADER);
    if (reply.size() < sizeof(SENSE_FEATURE_STARTING_HEADER))
    {
        return {};
    }
    const auto start = Layout::decode<SENSE_FEATURE_STARTING_HEADER>(reply);
    // Clamping keeps a total length larger than the buffer from driving reads past it: a declared
    // 200 with 64 bytes at hand walks only 64.
    const std::size_t total = std::min<std::size_t>(start.wTotalLength, reply.size());
    if (total < sizeof(SENSE_FEATURE_STARTING_HEADER))
    {
        return {};
    }
    std::size_t position = sizeof(SENSE_FEATURE_STARTING_HEADER);
    while (total - position >= headerSize)
    {
        const auto header = Layout::decode<SENSE_FEATURE_PAGE_HEADER>(reply.subspan(position));
        // The page size counts its own header, so adding it lands on the next header: a body
        // length of 12 moves the position by 16.
        const std::size_t pageSize = headerSize + header.wPageLength;
        if (pageSize > total - position)
        {
            return {};
        }
        if (header.bPageCode == page && header.bSubPageCode == subPage)
        {
            return reply.subspan(position, pageSize);
        }
        position += pageSize;
    }
    return {};
}

} // namespace Schema
