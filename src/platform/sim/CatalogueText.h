#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Sim
{

// Catalogue values in the form a topology file writes them.

// A PCI id as four upper-case hexadecimal digits.
std::string pciIdText(std::uint16_t value);
// A product id of the catalogue without its padding.
std::string unpaddedProductId(std::string_view id);

} // namespace Platform::Sim
