#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"

namespace Core
{

// Makes new operations of one class.
class DeviceOperationCreatorBase
{
public:
    virtual ~DeviceOperationCreatorBase() = default;

    // A new operation, owned by the answer alone.
    virtual Common::shared_ptr<DeviceOperation> create() const = 0;
};

// The creator of the operation class T, made with its default constructor.
template <class T>
class DeviceOperationCreator : public DeviceOperationCreatorBase
{
public:
    Common::shared_ptr<DeviceOperation> create() const override
    {
        return Common::shared_ptr<DeviceOperation>(new T());
    }
};

} // namespace Core
