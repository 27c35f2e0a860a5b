#pragma once

#include "platform/DeviceIo.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod
{

// An open device node: what a sender holds for the one call that opened it.
// Closing happens in closeNode or, at the latest, when the node is destroyed.
struct DeviceNode
{
    // 0, or the operating-system error of the failed open.
    std::uint32_t m_lastError = 0;
    Platform::DeviceHandle m_handle = Platform::InvalidDeviceHandle;
    // Field 20 of the path the node was opened from; empty when opened by name.
    std::string m_protocol;
    // -1, or the number of a ":CSMIDEVID:" suffix of the node text.
    std::int32_t m_csmiDeviceId = -1;

    DeviceNode() = default;
    DeviceNode(const DeviceNode&) = delete;
    DeviceNode& operator=(const DeviceNode&) = delete;
    DeviceNode(DeviceNode&& other) noexcept;
    DeviceNode& operator=(DeviceNode&& other) noexcept;
    ~DeviceNode();
};

// Opens field 4 of the device path.
DeviceNode openNode(const std::string& path, bool readOnly);
// The same for a path already split into its fields.
DeviceNode openNode(const SysModDeviceRecord::Fields& fields, bool readOnly);
// Opens the given text itself (volume names).
DeviceNode openNodeByName(const std::string& name, bool readOnly);
bool isNodeOpen(const DeviceNode& node);
void closeNode(DeviceNode& node);

} // namespace Interface::SysMod
