#pragma once

#include "commands/ControllerCommandBase.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/TransferKind.h"

#include <cstdint>

// A controller command addressed to one logical drive, keyed by its trait.
// The drive number travels as a 16-bit value over the unit byte (low byte,
// CDB byte 1) and the extension byte (high byte, CDB byte 9); the index is
// 0. Abstract: the forms below fix the direction of the data.
//
// The first read of a two-phase opcode probes only on a controller with more
// than 32 logical or 128 physical devices (smaller controllers never send a
// longer structure than the default), and reads again after the probe.
template <class Trait>
class LogicalDriveCommand : public ControllerCommandBase<Trait>
{
public:
    using Structure = typename Trait::Structure;

    ~LogicalDriveCommand() override = 0;

    std::uint16_t logicalDriveNumber() const { return m_logicalDriveNumber; }
    // The value given at construction; no send uses it.
    std::uint32_t value() const { return m_value; }

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        this->m_request.m_opcode = Trait::Opcode;
        this->m_request.m_index = 0;
        this->m_request.m_unitByte = static_cast<std::uint8_t>(m_logicalDriveNumber & 0xFF);
        this->m_request.m_extensionByte = static_cast<std::uint8_t>(m_logicalDriveNumber >> 8);
        return this->sendWithReply(
            device, ControllerCommandBase<Trait>::FirstRead::ProbeLargeControllersAndReadAgain);
    }

protected:
    LogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t value, std::uint32_t blockCount)
        : ControllerCommandBase<Trait>(blockCount), m_value(value), m_logicalDriveNumber(logicalDriveNumber)
    {
    }
    LogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t value,
                        const Common::copy_ptr<Structure>& buffer, std::uint32_t blockCount)
        : ControllerCommandBase<Trait>(buffer, blockCount), m_value(value),
          m_logicalDriveNumber(logicalDriveNumber)
    {
    }

private:
    std::uint32_t m_value;
    std::uint16_t m_logicalDriveNumber;
};

template <class Trait>
LogicalDriveCommand<Trait>::~LogicalDriveCommand() = default;

// Reads the trait's structure about one logical drive.
template <class Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait>
{
public:
    explicit SenseLogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t value = 0,
                                      std::uint32_t blockCount = 0)
        : LogicalDriveCommand<Trait>(logicalDriveNumber, value, blockCount)
    {
    }
};

// Writes a copy of the caller's structure about one logical drive.
template <class Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait>
{
public:
    SetLogicalDriveCommand(std::uint16_t logicalDriveNumber,
                           const Common::copy_ptr<typename Trait::Structure>& buffer, std::uint32_t value = 0,
                           std::uint32_t blockCount = 0)
        : LogicalDriveCommand<Trait>(logicalDriveNumber, value, buffer, blockCount)
    {
        this->setTransferKind(Interface::SysMod::TransferKind::DataOut);
    }
};
