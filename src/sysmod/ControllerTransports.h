#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

namespace Interface::SysMod
{

// The controller above a device with the two transports its commands go
// through: controller commands and SCSI commands. Either is null when the
// controller (or the device found) does not carry it.
struct ControllerTransports
{
    Common::shared_ptr<Core::Device> controller;
    ConcreteBMICDevice* bmic = nullptr;
    ConcreteSCSIDevice* scsi = nullptr;

    explicit ControllerTransports(Common::shared_ptr<Core::Device> found)
        : controller(std::move(found)), bmic(dynamic_cast<ConcreteBMICDevice*>(controller.get())),
          scsi(dynamic_cast<ConcreteSCSIDevice*>(controller.get()))
    {
    }

    // Both transports are there.
    bool complete() const { return bmic != nullptr && scsi != nullptr; }
};

} // namespace Interface::SysMod
