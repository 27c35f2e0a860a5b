#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorHostBusAdapter.h"

#include <string>

namespace Operations
{

// Publishes a storage volume for every disk the operating system shows below
// an array controller (its logical drives as disks) or a host bus adapter:
// the disk's identity (identifier, model, serial number), access name, disk
// number, bus type and in-use state, and its capacity, geometry and SCSI
// address as far as they could be read. No controller command is sent; a
// disk list that is empty publishes nothing, so volumes that are gone are
// removed by the re-enumeration. The run always succeeds.
class DiscoverStorageVolume : public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation
{
public:
    DiscoverStorageVolume();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn createStorageVolumes(Core::Device& adapter, const std::string& adapterPath);
};

} // namespace Operations
