/*
 * Clears the result status before each run, so a failure from an earlier run cannot fail this one.
 * Success needs the device's answer and a zero status.
 */
#include "commands/SMPCommand.h"

bool SMPCommand::execute(Interface::SysMod::SCSIDevice& device)
{
    m_request.m_lowLevelError = 0;
    const bool sent = send(device);
    return resultStatus() == 0 && sent;
}

bool SMPCommand::send(Interface::SysMod::SCSIDevice& device)
{
    return device.sendSMP(m_request) && resultStatus() == 0;
}
