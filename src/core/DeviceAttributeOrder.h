#pragma once

#include "common/SharedPtr.h"

#include <string>

namespace Core
{

class Device;

// Orders devices by the number in one of their attributes, for Common::sort
// over lists of devices. The texts are read as 64-bit decimal numbers and
// compared unsigned, so a negative number sorts after every non-negative one;
// a text that is not a number reads as 0.
class DeviceAttributeOrder
{
public:
    DeviceAttributeOrder(const std::string& attributeName, bool descending);

    // True when the first device belongs before the second.
    bool operator()(Common::shared_ptr<Device> first, Common::shared_ptr<Device> second) const;

private:
    std::string m_attributeName;
    bool m_descending;
};

} // namespace Core
