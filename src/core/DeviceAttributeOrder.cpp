#include "core/DeviceAttributeOrder.h"

#include "common/NumberConversion.h"
#include "core/Device.h"

namespace Core
{

DeviceAttributeOrder::DeviceAttributeOrder(const std::string& attributeName, bool descending)
    : m_attributeName(attributeName), m_descending(descending)
{
}

bool DeviceAttributeOrder::operator()(Common::shared_ptr<Device> first,
                                      Common::shared_ptr<Device> second) const
{
    const std::int64_t a = parseInteger(first->getAttributeString(m_attributeName));
    const std::int64_t b = parseInteger(second->getAttributeString(m_attributeName));
    return m_descending ? b < a : a < b;
}

} // namespace Core
