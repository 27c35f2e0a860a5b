#pragma once

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/TransferKind.h"

#include <cstdint>
#include <type_traits>

// The controller commands with an index or a parameter byte of their own,
// set in their send before the template's send runs.

// A command whose index is fixed, set in its send before the template's send.
template <class Base, std::uint32_t Index>
class FixedIndexCommand : public Base
{
public:
    using Base::Base;

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        this->setIndex(Index);
        return Base::send(device);
    }
};

// An encryption report; N selects it (1, 3, 6, 7, 8, 9, 10 or 13 by trait).
template <class Base, class Trait, std::uint32_t N>
class SenseEncryptionClass : public FixedIndexCommand<Base, N>
{
    static_assert(std::is_base_of_v<SenseControllerCommand<Trait>, Base>);
};

// An online firmware activation report; N selects it (3 initiate status, 1
// validate).
template <class Base, class Trait, std::uint32_t N>
class SenseOFAClass : public FixedIndexCommand<Base, N>
{
    static_assert(std::is_base_of_v<SenseControllerCommand<Trait>, Base>);
};

// Sends the abort block and reads the controller's answer into it (a
// response code and the reason of a refusal).
class SetOFAAbort : public FixedIndexCommand<SetControllerCommand<SetOFAAbortTrait>, 4>
{
public:
    using FixedIndexCommand::FixedIndexCommand;

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        setTransferKind(Interface::SysMod::TransferKind::DataBoth);
        return FixedIndexCommand::send(device);
    }
};

// Sends the initiate block and reads the controller's answer into it.
class SetOFAInitiate : public FixedIndexCommand<SetControllerCommand<SetOFAInitiateTrait>, 2>
{
public:
    using FixedIndexCommand::FixedIndexCommand;

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        setTransferKind(Interface::SysMod::TransferKind::DataBoth);
        return FixedIndexCommand::send(device);
    }
};

class SenseI2CInfo : public FixedIndexCommand<SenseControllerCommand<SenseI2CInfoTrait>, 0x10000>
{
};

class SenseMCTPInfo : public FixedIndexCommand<SenseControllerCommand<SenseMCTPInfoTrait>, 0x20000>
{
};

// A page of the logical-unit cache: the upper index value selects the page,
// the logical unit number the unit. The reply is decoded as the page asked
// for (LU_CACHE_SENSE, LU_CACHE_STATS or LU_CACHE_RAM_INFO).
class SenseControllerCacheConfigStatusBase : public SenseControllerCommand<SenseSSDCacheLUNTrait>
{
public:
    SenseControllerCacheConfigStatusBase(std::uint16_t logicalUnitNumber, std::uint32_t upperIndexValue)
        : m_logicalUnitNumber(logicalUnitNumber), m_upperIndexValue(upperIndexValue)
    {
    }

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        m_request.m_unitByte = 1;
        setIndex((m_upperIndexValue << 16) | m_logicalUnitNumber);
        return SenseControllerCommand::send(device);
    }

private:
    std::uint16_t m_logicalUnitNumber;
    std::uint32_t m_upperIndexValue;
};

// Memory and algorithms of logical-unit caching (LU_CACHE_RAM_INFO).
class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase
{
public:
    SenseControllerCacheRamInfo() : SenseControllerCacheConfigStatusBase(0, 3) {}
};

// Statistics of one logical drive's cache (LU_CACHE_STATS).
class SenseControllerCacheConfigStatistics : public SenseControllerCacheConfigStatusBase
{
public:
    explicit SenseControllerCacheConfigStatistics(std::uint16_t logicalDriveNumber)
        : SenseControllerCacheConfigStatusBase(logicalDriveNumber, 1)
    {
    }
};

// Settings of one logical unit's cache (LU_CACHE_SENSE).
class SenseControllerCacheConfigSettings : public SenseControllerCacheConfigStatusBase
{
public:
    explicit SenseControllerCacheConfigSettings(std::uint16_t logicalUnitNumber)
        : SenseControllerCacheConfigStatusBase(logicalUnitNumber, 0)
    {
    }
};

// Monitoring statistics of one physical drive; the two bytes select the
// report (index bytes 1 and 2).
class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, 0>
{
public:
    SenseMNPStatistics(std::uint16_t driveNumber, std::uint8_t firstByte, std::uint8_t secondByte)
        : SensePhysicalDriveCommand(driveNumber), m_firstByte(firstByte), m_secondByte(secondByte)
    {
    }

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        setIndex((index() & 0xFF000000u) | (static_cast<std::uint32_t>(m_firstByte) << 16) |
                 (static_cast<std::uint32_t>(m_secondByte) << 8));
        return SensePhysicalDriveCommand::send(device);
    }

private:
    std::uint8_t m_firstByte;
    std::uint8_t m_secondByte;
};

// Sensor readings; the byte selects the sensors (the extension byte).
class SenseSensorInfoTemps : public SenseControllerCommand<SenseSensorInfoTrait>
{
public:
    explicit SenseSensorInfoTemps(std::uint8_t sensorSelector, std::uint32_t index = 0)
        : SenseControllerCommand(index), m_sensorSelector(sensorSelector)
    {
    }

    bool send(Interface::SysMod::BMICDevice& device) override
    {
        setExtensionByte(m_sensorSelector);
        return SenseControllerCommand::send(device);
    }

private:
    std::uint8_t m_sensorSelector;
};

// Every feature page the controller has.
class GetSenseFeaturePages : public SenseControllerCommand<SenseFeaturePagesTrait>
{
public:
    GetSenseFeaturePages() : SenseControllerCommand(0xFFFF0000u, 0) {}
};

// The current power mode (built with index 1 by its reader).
class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait>
{
public:
    explicit GetPowerMode(std::uint32_t index) : SenseControllerCommand(index) {}
};

// The default power mode (built with index 3 by its reader).
class GetDefaultPowerMode : public SenseControllerCommand<GetDefaultPowerModeTrait>
{
public:
    explicit GetDefaultPowerMode(std::uint32_t index) : SenseControllerCommand(index) {}
};

class GetTotalBoardPower : public SenseControllerCommand<GetTotalBoardPowerTrait>
{
public:
    explicit GetTotalBoardPower(std::uint32_t index = 0) : SenseControllerCommand(index) {}
};
