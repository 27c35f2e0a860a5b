/*
 * Holds the parsed state of one device path and sends each request through the shared per-node
 * send, handing over the kept record only when it is free.
 */
#include "sysmod/ScsiSender.h"

#include "common/NumberConversion.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/DeviceSend.h"

#include <utility>

namespace Interface::SysMod
{

// Members initialise in declaration order: m_fields is parsed from m_path after the move, and
// protocol and address read from m_fields. Reordering the member declarations would break this
// chain.
ScsiSender::ScsiSender(std::string path)
    : m_path(std::move(path)), m_fields(SysModDeviceRecord::parse(m_path)),
      m_protocol(static_cast<std::uint32_t>(Common::stringToInt(m_fields[SysModDeviceRecord::Protocol]))),
      m_address(ProtocolAddress::parse(m_fields[SysModDeviceRecord::ProtocolAddress],
                                       m_fields[SysModDeviceRecord::ParentProtocolAddress],
                                       m_fields[SysModDeviceRecord::Type]))
{
}

// The mutex cannot be copied, and the record is left out too, so a copy starts with an empty
// record and an unlocked mutex.
ScsiSender::ScsiSender(const ScsiSender& other)
    : m_path(other.m_path), m_fields(other.m_fields), m_protocol(other.m_protocol), m_address(other.m_address)
{
}

bool ScsiSender::send(Command::SCSIRequest& request)
{
    // try_to_lock never waits; while another send holds the record, this send passes a null record
    // instead.
    std::unique_lock lock(m_recordMutex, std::try_to_lock);
    DeviceNode node = openNode(m_fields, false);
    const bool ok = sendSCSIOnNode(node, m_fields, m_protocol, m_address, request,
                                   lock.owns_lock() ? &m_record : nullptr);
    // The node is closed whatever the send returned.
    closeNode(node);
    return ok;
}

} // namespace Interface::SysMod
