/*
 * Asks a device's node whether a storage miniport property exists. It formats the device path and
 * opens its node, then fills a zeroed 512-byte buffer with the property id and an exists-query
 * type. The storage property control's success is the answer.
 */
#include "sysmod/MiniportProperty.h"

#include "platform/DiskIoRecords.h"
#include "sysmod/DeviceNode.h"

#include <array>

namespace Interface::SysMod
{
namespace
{

constexpr std::size_t AnswerSize = 512;

} // namespace

bool hasMiniportProperty(const SysModDeviceRecord::Fields& fields)
{
    namespace Io = Platform::StorageIo;
    DeviceNode node = openNode(SysModDeviceRecord::format(fields), true);
    if (!isNodeOpen(node))
    {
        return false;
    }
    std::array<std::uint8_t, AnswerSize> buffer{};
    Io::writeLe32(buffer, Io::PropertyQuery::PropertyId, Io::PropertyQuery::MiniportProperty);
    Io::writeLe32(buffer, Io::PropertyQuery::QueryType, Io::PropertyQuery::ExistsQuery);
    auto result =
        Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::StorageQueryProperty, buffer);
    // The node is closed before returning, whether the control succeeded or failed.
    closeNode(node);
    return result.success;
}

} // namespace Interface::SysMod
