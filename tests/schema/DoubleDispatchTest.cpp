// Every device class hands an operation to the visitor interface of its own
// class, and to no other.

#include "SchemaTestSupport.h"

#include "core/DeviceOperation.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/PhysicalDrive.h"
#include "schema/SEP.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorSEP.h"

#include <gtest/gtest.h>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using SchemaTest::devicePath;
using SchemaTest::make;

// Serves SEPs only and counts its runs.
class ReadSep : public Core::DeviceOperation, public Schema::VisitorSEP
{
public:
    ReadSep() : DeviceOperation(7) {}

    using DeviceOperation::visit;
    std::string name() const override { return "OPERATION_READ_SEP_INFO"; }
    EnAction action() const override { return ACTION_READ; }
    // Only SEPs reach this override. Each call bumps runs and reports the SEP's own device index,
    // so the test can check both which device ran it and how often.
    Core::OperationReturn visit(Schema::SEP& sep) override
    {
        ++runs;
        Core::OperationReturn result(ATTR_VALUE_STATUS_SUCCESS);
        result.setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, sep.GetDeviceIndex()));
        return result;
    }

    // Stays at 1 in the test only if the physical drive never ran the operation.
    int runs = 0;
};

TEST(DoubleDispatch, RunsOnlyForTheClassWhoseVisitorTheOperationImplements)
{
    Common::shared_ptr<ReadSep> operation(new ReadSep);
    DevicePtr sep = make<Schema::SEP>(devicePath("SEP", 6, "S6"), false, "");
    // The drive gets the same index 6 as the SEP, so any difference in the outcome comes from the
    // device class alone.
    DevicePtr drive = make<Schema::PhysicalDrive>(devicePath("PD", 6, "D6"), 6, 0);

    const Core::OperationReturn onSep = sep->accept(*operation);
    EXPECT_TRUE(onSep.isSuccess());
    EXPECT_EQ(onSep.getAttributeString(ATTR_NAME_DEVICE_NUMBER), "6");

    // A physical drive has no SEP visitor to hand the operation to, so the test expects the
    // not-reachable status and no further run.
    const Core::OperationReturn onDrive = drive->PerformOperation(operation);
    EXPECT_EQ(onDrive.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    EXPECT_EQ(operation->runs, 1);
}

} // namespace
