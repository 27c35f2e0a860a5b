#pragma once

// Small device classes and operations that exercise the double dispatch the
// real device classes use.

#include "core/AcceptAs.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <string>

namespace CoreTest
{

class Disk;
class Shelf;
class Fan;

class VisitorDisk
{
public:
    virtual ~VisitorDisk() = default;
    virtual Core::OperationReturn visit(Disk& disk) = 0;
};

class VisitorShelf
{
public:
    virtual ~VisitorShelf() = default;
    virtual Core::OperationReturn visit(Shelf& shelf) = 0;
};

class VisitorFan
{
public:
    virtual ~VisitorFan() = default;
    virtual Core::OperationReturn visit(Fan& fan) = 0;
};

class Disk : public Core::Device
{
public:
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override
    {
        return Core::acceptAs<VisitorDisk>(*this, visitor);
    }
};

class Shelf : public Core::Device
{
public:
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override
    {
        return Core::acceptAs<VisitorShelf>(*this, visitor);
    }
};

class Fan : public Core::Device
{
public:
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override
    {
        return Core::acceptAs<VisitorFan>(*this, visitor);
    }
};

// An operation with a name and an action of its own choosing and nothing to
// do on any device class.
class NamedOperation : public Core::DeviceOperation
{
public:
    explicit NamedOperation(int runFlags = 7, std::string name = "OPERATION_READ_ARRAY_INFO")
        : DeviceOperation(runFlags), m_name(std::move(name))
    {
    }

    std::string name() const override { return m_name; }
    EnAction action() const override { return ACTION_READ; }

private:
    std::string m_name;
};

// Serves disks and shelves; says in its result which class it ran for.
class ReadDiskAndShelf : public NamedOperation, public VisitorDisk, public VisitorShelf
{
public:
    using DeviceOperation::visit;

    Core::OperationReturn visit(Disk&) override { return ranFor(ATTR_VALUE_TYPE_PHYSICAL_DRIVE); }
    Core::OperationReturn visit(Shelf&) override { return ranFor(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE); }

    int runs = 0;

private:
    Core::OperationReturn ranFor(const char* deviceType)
    {
        ++runs;
        Core::OperationReturn result;
        result.setAttribute(Core::Attribute(ATTR_NAME_TYPE, deviceType));
        return result;
    }
};

} // namespace CoreTest
