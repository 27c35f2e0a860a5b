#pragma once

#include <cstdint>
#include <span>

namespace Schema
{

// The first page of a sense-feature-pages reply with that page and sub-page
// code: its page header and body. Empty when the reply holds no such page.
//
// The reply is a 4-byte starting header whose total length counts itself
// and every page, then the pages, each a 4-byte header (page code, sub-page
// code, body length) and its body. The walk stays inside both the total
// length and the bytes at hand: a total length below 4, or a page that runs
// past either, ends it without a match.
std::span<const std::uint8_t> findFeaturePage(std::span<const std::uint8_t> reply, std::uint8_t page,
                                              std::uint8_t subPage);

} // namespace Schema
