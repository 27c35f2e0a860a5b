#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links an operating-system storage volume and what backs it, both ways: a logical drive, a
// physical drive (HBA and mixed modes), a drive not behind a RAID controller or a remote volume.
class AssociationStorageVolumeDevice : public Core::DeviceAssociationOperation
{
public:
    AssociationStorageVolumeDevice();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
