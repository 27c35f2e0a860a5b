#pragma once

#include "core/OperationRegistry.h"

namespace Core
{

// The operation registry of the device class T: one process-wide prototype
// list shared by every device of the class, empty until registration or a
// client's allowOperation fills it. The object itself holds nothing.
template <class T>
class DeviceOperationRegistry : public OperationRegistry
{
public:
    OperationList::iterator begin() override { return prototypes().begin(); }
    OperationList::iterator end() override { return prototypes().end(); }
    void add(Common::shared_ptr<DeviceOperation> operation) override { prototypes().push_back(operation); }

    // The class's list, made on first use; registerDeviceType pairs it with
    // the class's type name.
    static OperationList& prototypes()
    {
        static OperationList list;
        return list;
    }
};

} // namespace Core
