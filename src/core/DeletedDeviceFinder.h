#pragma once

#include "core/DeviceFinder.h"

namespace Core
{

// A DeviceFinder whose find also tests devices marked deleted and walks
// through them. findFirst still skips them.
class DeletedDeviceFinder : public DeviceFinder
{
public:
    explicit DeletedDeviceFinder(Common::shared_ptr<Device> start);

protected:
    void search(Common::shared_ptr<Device> device, DeviceList& result, int mode) override;
};

} // namespace Core
