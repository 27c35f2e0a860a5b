/*
 * A comparator that orders devices by one numeric attribute: the texts are parsed with
 * parseInteger, cast to unsigned 64-bit values and compared ascending or descending.
 */
#include "core/DeviceAttributeOrder.h"

#include "common/NumberConversion.h"
#include "core/Device.h"

#include <cstdint>

namespace Core
{

DeviceAttributeOrder::DeviceAttributeOrder(const std::string& attributeName, bool descending)
    : m_attributeName(attributeName), m_descending(descending)
{
}

bool DeviceAttributeOrder::operator()(Common::shared_ptr<Device> first,
                                      Common::shared_ptr<Device> second) const
{
    // Compared unsigned: "-1", the usual text for "none", sorts after every
    // real number.
    const auto a = static_cast<std::uint64_t>(parseInteger(first->getAttributeString(m_attributeName)));
    const auto b = static_cast<std::uint64_t>(parseInteger(second->getAttributeString(m_attributeName)));
    // Descending swaps the operands instead of negating the result, so equal values compare false
    // both ways and the order stays strict.
    return m_descending ? b < a : a < b;
}

} // namespace Core
