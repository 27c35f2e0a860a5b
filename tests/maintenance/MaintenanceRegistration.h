#pragma once

// Every operation of the library registered, and a fixture read that
// publishes what the associations read of reads built elsewhere: the drive's
// port and the logical drive's RAID level and volume identifier, from what
// the simulated controller and logical drive report. Shared by
// tests/maintenance and benchmarks/AssociationPassBenchmark.

#include "discovery/DiscoveryRegistration.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/PhysicalDriveLayouts.h"
#include "commands/VPDPage83.h"
#include "common/HexConversion.h"
#include "core/DeviceOperation.h"
#include "core/DeviceOperationCreator.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/Array.h"
#include "schema/LogicalDrive.h"
#include "schema/PhysicalDrive.h"

#include <cstdint>
#include <span>
#include <string>

namespace MaintenanceTest
{

using Common::shared_ptr;

// Publishes in the top-down pass what the drive and logical drive reads
// publish and the associations and group discoveries read: a drive's
// ATTR_NAME_PORT (the physical port its controller reports), a logical
// drive's ATTR_NAME_RAID (from its configuration) and
// ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER (the WWID its disk shows the operating
// system: the logical unit's NAA designator without the LUN address that
// follows the WWID's eight bytes).
class PublishReadFacts : public Core::DeviceOperation
{
public:
    PublishReadFacts() : Core::DeviceOperation(Core::DeviceOperation::RUN_IN_TOP_DOWN) {}

    std::string name() const override { return "OPERATION_TEST_PUBLISH_READ_FACTS"; }
    EnAction action() const override { return ACTION_READ; }

    Core::OperationReturn visit(Core::Device& device) override
    {
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(&device))
        {
            SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1> identify(drive->GetDeviceNumber());
            if (identify.execute(*drive) && identify.reply())
            {
                const auto& port = identify.reply()->sPhysicalPort;
                drive->setAttribute(Core::Attribute(ATTR_NAME_PORT, fixedFieldToString(port, sizeof(port))));
            }
        }
        else if (dynamic_cast<Schema::Array*>(&device) != nullptr)
        {
            // On the array, after its logical drives were found and before
            // their groups are.
            for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
            {
                if (auto* logicalDrive = dynamic_cast<Schema::LogicalDrive*>(it->get()))
                {
                    publishLogicalDrive(*logicalDrive);
                }
            }
        }
        return Core::OperationReturn();
    }

private:
    static void publishLogicalDrive(Schema::LogicalDrive& logicalDrive)
    {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(
            Schema::getLogicalDriveNumber(logicalDrive));
        if (configuration.execute(logicalDrive) && configuration.reply())
        {
            const LOGICAL_DRIVE_CONFIG& config = *configuration.reply();
            logicalDrive.setAttribute(Core::Attribute(
                ATTR_NAME_RAID,
                Schema::raidLevelText(static_cast<std::uint8_t>(config.wFaultToleranceMode.value()),
                                      config.bDataDistributionMode,
                                      config.wDrivesConsumedForFaultTolerance.value())));
        }
        {
            VPDPage83 page;
            if (page.execute(logicalDrive))
            {
                for (const IdentificationDescriptor& designator : page)
                {
                    if (designator.type == 3 && designator.association == 0 &&
                        designator.identifier.size() >= 8)
                    {
                        const std::span<const std::uint8_t> wwid(designator.identifier.data(), 8);
                        logicalDrive.setAttribute(
                            Core::Attribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHexString(wwid, "")));
                        break;
                    }
                }
            }
        }
    }

    static std::string fixedFieldToString(const char* field, std::size_t width)
    {
        std::string text;
        for (std::size_t i = 0; i < width && field[i] != 0; ++i)
        {
            text.push_back(field[i]);
        }
        return text;
    }
};

inline void registerMaintenance()
{
    static const bool registered = []
    {
        DiscoveryTest::registerDiscovery();
        for (const char* type : {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_ARRAY})
        {
            Core::registerOperation(type,
                                    shared_ptr<Core::DeviceOperationCreatorBase>(
                                        new Core::DeviceOperationCreator<PublishReadFacts>()),
                                    true);
        }
        return true;
    }();
    (void)registered;
}

} // namespace MaintenanceTest
