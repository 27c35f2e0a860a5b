#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"
#include "schema/VisitorPhysicalDrive.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{
class ATADevice;
class NVMEDevice;
class SCSIDevice;
} // namespace Interface::SysMod

namespace Operations
{

// Reads the wear and health logs of a solid-state or NVMe drive and
// publishes them on the drive: supported log pages, power-on hours, power
// cycles, share of rated endurance used, the days left until wear-out with
// its early warnings, the wear-out trip and, for NVMe drives, the critical
// warnings, temperature and status. SAS drives are read through SCSI log
// pages, SATA drives through ATA logs, NVMe drives through their health log
// (or, when that fails, the SCSI translation's log pages). Every run
// succeeds: a command that fails only leaves its attributes out.
class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonOstrelArrayPhysicalDrive,
                         public Core::DeviceOperation
{
public:
    ReadExtendedInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonOstrelArrayPhysicalDrive& drive) override;

    // The page list text of a page map: "%02x " per listed code, ascending.
    static std::string pageListText(std::span<const std::uint8_t> pageMap);
    // The remaining days and the two early warnings from the share of
    // endurance used (percent) and the power-on hours.
    static void publishUtilizationWarnings(Core::Device& drive, double used, double hours);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    static void readSCSILogPages(Core::Device& drive, Interface::SysMod::SCSIDevice& scsi);
    static void readATALogs(Core::Device& drive, Interface::SysMod::ATADevice& ata);
    static void readNVMeHealth(Core::Device& drive, Interface::SysMod::NVMEDevice& nvme,
                               Interface::SysMod::SCSIDevice& scsi);
};

} // namespace Operations
