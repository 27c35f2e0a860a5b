/*
 * Declares the drive cage device, which derives from the composite, from BMICForwardDevice and
 * from the operation registry. Copying is defaulted, so a clone carries the bytes, port and drive
 * map as they stand at the time of copying.
 */
#pragma once

#include "commands/BMICForwardDevice.h"
#include "commands/DriveMap.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A drive cage of an enclosure box: the bays of one box, with the controller's drive numbers that sit in it.
class DriveCage
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, DriveCage>,
      public BMICForwardDevice,
      public Core::DeviceOperationRegistry<DriveCage>
{
public:
    DriveCage(std::uint8_t busByte, std::uint8_t cageByte, const std::string& port,
              const DriveMap& physicalDriveMap);
    DriveCage(const DriveCage& other) = default;

    std::uint8_t GetBusByte() const { return m_busByte; }
    std::uint8_t GetCageByte() const { return m_cageByte; }
    // Returns the map given to the constructor, or the one last copied in by UpdateFrom.
    const DriveMap& GetPhysicalDriveMap() const { return m_physicalDriveMap; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // Bus byte, cage byte and port together make both the identity and the unique id; the drive
    // map is part of neither.
    std::uint8_t m_busByte;
    std::uint8_t m_cageByte;
    std::string m_port;
    DriveMap m_physicalDriveMap;
};

} // namespace Schema
