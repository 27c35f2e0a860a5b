#include "core/Device.h"

namespace Core
{

Device::Device(const Device& other)
    : AttributePublisher(other), AttributeSource(other), OperationSource(other)
{
}

Device::~Device() = default;

} // namespace Core
