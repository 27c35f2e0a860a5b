/*
 * Sends an NVMe request a subclass has built: execute copies the timeout in, sends through the
 * device and runs postReceive only on success; setDataIn makes the request read into the given
 * buffer.
 */
#include "commands/NVMECommand.h"

#include "sysmod/TransferKind.h"

bool NVMECommand::execute(Interface::SysMod::NVMEDevice& device)
{
    m_request.m_timeout = m_timeout;
    const bool sent = send(device);
    if (sent)
    {
        postReceive();
    }
    return sent;
}

void NVMECommand::postReceive() {}

bool NVMECommand::send(Interface::SysMod::NVMEDevice& device)
{
    return device.send(m_request);
}

void NVMECommand::setDataIn(std::span<std::uint8_t> buffer)
{
    m_request.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    m_request.m_data = buffer;
    m_request.m_dataLength = static_cast<std::uint32_t>(buffer.size());
}
