/*
 * Formats catalogue values for topology text: a PCI id as four upper-case hexadecimal digits, and
 * a product id with its trailing spaces removed.
 */
#include "platform/sim/CatalogueText.h"

#include <cstdio>

namespace Platform::Sim
{

std::string pciIdText(std::uint16_t value)
{
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string unpaddedProductId(std::string_view id)
{
    const std::size_t end = id.find_last_not_of(' ');
    return std::string(id.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

} // namespace Platform::Sim
