#pragma once

#include "core/Device.h"

#include <string>

namespace Schema
{

// Identity tests that several device classes share.

// Both devices carry the type, both carry the attribute, and the texts are
// equal. A missing attribute on either side is no match.
bool sameTypedAttribute(const Core::Device& device, const Core::Device& other, const char* type,
                        const char* name);
// The two device paths name one device (instance id and protocol address).
bool sameDevicePath(const std::string& path, const std::string& other);
// Both unique ids, built now, are equal texts.
bool sameUniqueId(const Core::Device& device, const Core::Device& other);

} // namespace Schema
