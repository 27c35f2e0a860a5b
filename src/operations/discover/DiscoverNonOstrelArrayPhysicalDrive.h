#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorHostBusAdapter.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Schema
{
class NonOstrelArrayPhysicalDrive;
}

namespace Operations
{

// Finds the drives that no array controller manages, below a host bus
// adapter or a storage enclosure of a CSMI adapter.
//
// On a CSMI adapter the drives are the adapter's device paths of drives;
// those hanging on an expander that carries a SEP belong to that expander's
// enclosure and are found below it. On any other adapter they are the disks
// the operating system shows below it: NVMe disks (every disk of an NVMe
// adapter), SCSI disks and SATA disks; other bus types are left out.
//
// A SCSI drive is described by INQUIRY, its vital product data pages
// (supported pages, identification, serial number, rotation rate, else the
// rotation rate of MODE SENSE page 4) and READ CAPACITY; a SATA drive by
// IDENTIFY DEVICE; an NVMe drive by Identify Controller and READ CAPACITY.
// A drive is identified by the logical unit's designator, its world-wide
// name or its serial number; one that reports none of them gets a key
// derived from its path, stable from run to run and never shared with
// another drive. A drive that cannot be identified nor sized is not created.
// Command failures never fail the operation.
class DiscoverNonOstrelArrayPhysicalDrive : public Schema::VisitorHostBusAdapter,
                                            public Schema::VisitorStorageEnclosure,
                                            public Core::DeviceOperation
{
public:
    DiscoverNonOstrelArrayPhysicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    // Each fills the drive's identifier and attributes; true when the drive
    // is to be published.
    //
    // A SCSI drive, or an NVMe drive through its SCSI translation
    // (`reachedAsNvme`); with `inquiryDone` only its capacity is read.
    bool createScsiDrive(const Common::shared_ptr<Core::Device>& drive, bool reachedAsNvme, bool inquiryDone);
    bool createSataDrive(const Common::shared_ptr<Core::Device>& drive);
    bool createNvmeDrive(const Common::shared_ptr<Core::Device>& drive);

    // The operating system's disks below an adapter that is not a CSMI
    // adapter, published below it.
    Core::OperationReturn createDrivesForAdapter(Core::Device& adapter, const std::string& adapterPath,
                                                 bool nvmeAdapter);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // Gives a drive without an identifier its path key, then publishes it.
    void publishDrive(Core::Device& parent, Schema::NonOstrelArrayPhysicalDrive* drive,
                      const Common::shared_ptr<Core::Device>& owner);
};

} // namespace Operations
