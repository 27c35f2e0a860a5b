/*
 * Opens device nodes named by a device path or a plain name, and owns the resulting handle as a
 * move-only value. A failed open still yields a node, with an invalid handle and the system error
 * recorded, so callers test isNodeOpen. closeNode resets the handle, so it can run more than once;
 * the destructor calls it as well.
 */
#include "sysmod/DeviceNode.h"

#include "common/Log.h"
#include "common/NumberConversion.h"
#include "sysmod/SysModDeviceRecord.h"

#include <utility>

namespace Interface::SysMod
{
namespace
{

const std::string CsmiDeviceIdMarker = ":CSMIDEVID:";
// Device path errors go to every command, address and CSMI category.
constexpr int DevicePathErrors = 0x10F0;

DeviceNode openText(const std::string& text, bool readOnly, const std::string& protocol)
{
    DeviceNode node;
    node.m_protocol = protocol;
    // The node's name is the text before a ":CSMIDEVID:" suffix; without one,
    // the text itself (no copy).
    std::string withoutSuffix;
    // Example: "NODE:CSMIDEVID:3" opens "NODE" with the device id taken from the number text after
    // the marker; without the marker the id keeps its default of -1.
    auto marker = text.find(CsmiDeviceIdMarker);
    if (marker != std::string::npos)
    {
        node.m_csmiDeviceId = Common::stringToInt(text.substr(marker + CsmiDeviceIdMarker.size()));
        withoutSuffix = text.substr(0, marker);
    }
    const std::string& nodeText = marker != std::string::npos ? withoutSuffix : text;
    auto opened = Platform::DeviceIo::open(nodeText, readOnly ? Platform::DeviceAccess::ReadOnly
                                                              : Platform::DeviceAccess::ReadWrite);
    if (opened.isOpen())
    {
        node.m_handle = opened.handle;
    }
    else
    {
        // The node is still returned with an invalid handle; the error stays in it for senders
        // that report it.
        node.m_lastError = opened.error;
        Common::Log::printf(DevicePathErrors, "Error opening node (%s). Code: 0x%08X", nodeText.c_str(),
                            opened.error);
    }
    return node;
}

} // namespace

// The source is left with an invalid handle, so its destructor closes nothing.
DeviceNode::DeviceNode(DeviceNode&& other) noexcept
    : m_lastError(other.m_lastError), m_handle(std::exchange(other.m_handle, Platform::InvalidDeviceHandle)),
      m_protocol(std::move(other.m_protocol)), m_csmiDeviceId(other.m_csmiDeviceId)
{
}

DeviceNode& DeviceNode::operator=(DeviceNode&& other) noexcept
{
    // The self check keeps the node from closing the very handle it would then take; otherwise the
    // old handle is closed before the new one is moved in.
    if (this != &other)
    {
        closeNode(*this);
        m_lastError = other.m_lastError;
        m_handle = std::exchange(other.m_handle, Platform::InvalidDeviceHandle);
        m_protocol = std::move(other.m_protocol);
        m_csmiDeviceId = other.m_csmiDeviceId;
    }
    return *this;
}

DeviceNode::~DeviceNode()
{
    closeNode(*this);
}

DeviceNode openNode(const std::string& path, bool readOnly)
{
    return openNode(SysModDeviceRecord::parse(path), readOnly);
}

DeviceNode openNode(const SysModDeviceRecord::Fields& fields, bool readOnly)
{
    return openText(fields[SysModDeviceRecord::DeviceNodePath], readOnly,
                    fields[SysModDeviceRecord::Protocol]);
}

DeviceNode openNodeByName(const std::string& name, bool readOnly)
{
    return openText(name, readOnly, std::string());
}

bool isNodeOpen(const DeviceNode& node)
{
    return node.m_handle != Platform::InvalidDeviceHandle;
}

void closeNode(DeviceNode& node)
{
    if (isNodeOpen(node))
    {
        Platform::DeviceIo::close(node.m_handle);
        node.m_handle = Platform::InvalidDeviceHandle;
    }
    // The protocol is cleared even when no handle was open.
    node.m_protocol.clear();
}

} // namespace Interface::SysMod
