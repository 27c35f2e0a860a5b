#pragma once

#include "commands/ControllerCommandBase.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/TransferKind.h"

#include <cstdint>

// A controller command addressed by an index and an extension byte (CDB
// bytes 2 to 5 and 9), keyed by its trait. Abstract: the forms below fix the
// direction of the data.
//
// Replies need no byte-order conversion: the trait's structure reads the
// controller's little-endian fields on access (ControllerCommandTraits.h),
// so the forms leave preSend and postReceive as they are.
template <class Trait>
class ControllerCommand : public ControllerCommandBase<Trait>
{
public:
    using Structure = typename Trait::Structure;

    ~ControllerCommand() override = 0;

    std::uint32_t index() const { return m_index; }
    std::uint8_t extensionByte() const { return m_extensionByte; }

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        this->m_request.m_opcode = Trait::Opcode;
        this->m_request.m_extensionByte = m_extensionByte;
        this->m_request.m_index = m_index;
        return this->sendWithReply(device, ControllerCommandBase<Trait>::FirstRead::ProbeAndKeepFittingReply);
    }

protected:
    // A zero-filled reply buffer of the trait's default size; data from the
    // controller.
    ControllerCommand(std::uint32_t index, std::uint8_t extensionByte, std::uint32_t blockCount)
        : ControllerCommandBase<Trait>(blockCount), m_index(index), m_extensionByte(extensionByte)
    {
    }
    // A copy of the caller's buffer; the form sets the direction.
    ControllerCommand(std::uint32_t index, std::uint8_t extensionByte,
                      const Common::copy_ptr<Structure>& buffer, std::uint32_t blockCount)
        : ControllerCommandBase<Trait>(buffer, blockCount), m_index(index), m_extensionByte(extensionByte)
    {
    }

    void setIndex(std::uint32_t index) { m_index = index; }
    void setExtensionByte(std::uint8_t extensionByte) { m_extensionByte = extensionByte; }

private:
    std::uint32_t m_index;
    std::uint8_t m_extensionByte;
};

template <class Trait>
ControllerCommand<Trait>::~ControllerCommand() = default;

// Reads the trait's structure from the controller.
template <class Trait>
class SenseControllerCommand : public ControllerCommand<Trait>
{
public:
    explicit SenseControllerCommand(std::uint32_t index = 0, std::uint8_t extensionByte = 0,
                                    std::uint32_t blockCount = 0)
        : ControllerCommand<Trait>(index, extensionByte, blockCount)
    {
    }
};

// Writes the caller's filled structure (typically the reply of an earlier
// read of the same structure, modified) to the controller.
template <class Trait>
class SetControllerCommand : public ControllerCommand<Trait>
{
public:
    explicit SetControllerCommand(const Common::copy_ptr<typename Trait::Structure>& buffer,
                                  std::uint32_t index = 0, std::uint8_t extensionByte = 0,
                                  std::uint32_t blockCount = 0)
        : ControllerCommand<Trait>(index, extensionByte, buffer, blockCount)
    {
        this->setTransferKind(Interface::SysMod::TransferKind::DataOut);
    }
};

// A controller action without data; its buffer is 512 zero bytes that never
// travel.
template <class Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait>
{
public:
    explicit NoTransferControllerCommand(std::uint32_t index = 0, std::uint8_t extensionByte = 0,
                                         std::uint32_t blockCount = 0)
        : ControllerCommand<Trait>(index, extensionByte,
                                   Common::copy_ptr<typename Trait::Structure>::element(NoTransferBufferSize),
                                   blockCount)
    {
        this->setTransferKind(Interface::SysMod::TransferKind::NoData);
    }

private:
    static constexpr std::uint32_t NoTransferBufferSize = 512;
};

// The index of a command addressed to one physical drive: the drive
// number's low byte in the index's most significant byte (CDB byte 2); its
// high byte goes into the extension byte.
constexpr std::uint32_t physicalDriveIndex(std::uint16_t driveNumber)
{
    return static_cast<std::uint32_t>(driveNumber & 0xFF) << 24;
}
constexpr std::uint8_t physicalDriveExtensionByte(std::uint16_t driveNumber)
{
    return static_cast<std::uint8_t>(driveNumber >> 8);
}

// Reads a structure about one physical drive. N distinguishes instances and
// changes nothing in the command.
template <class Trait, int N>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait>
{
public:
    explicit SensePhysicalDriveCommand(std::uint16_t driveNumber, std::uint32_t blockCount = 0)
        : SenseControllerCommand<Trait>(physicalDriveIndex(driveNumber),
                                        physicalDriveExtensionByte(driveNumber), blockCount)
    {
    }
};

// Writes the caller's structure about one physical drive.
template <class Trait, int N>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait>
{
public:
    SetPhysicalDriveCommand(std::uint16_t driveNumber,
                            const Common::copy_ptr<typename Trait::Structure>& buffer,
                            std::uint32_t blockCount = 0)
        : SetControllerCommand<Trait>(buffer, physicalDriveIndex(driveNumber),
                                      physicalDriveExtensionByte(driveNumber), blockCount)
    {
    }
};
