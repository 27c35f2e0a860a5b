/*
 * Checks each operation class in the catalogue against what the framework expects of it, then
 * checks that the operation vocabulary, the catalogue and the registered creators match one to
 * one. The parameterized test builds one operation per CatalogueEntry through its make function.
 * It compares the operation's name, action and run flags, the visitor interfaces it implements,
 * its capability and association bases, and whether its filter is a NullFilter. The second test
 * runs both registration functions before reading Core::operationCreatorList, because it needs
 * them to have filled the registry.
 */
#include "OperationCatalogue.h"

#include "core/CapabilityPublisher.h"
#include "core/DeviceAssociationOperation.h"
#include "core/NullFilter.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RegisterOperations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::DeviceOperation;
using OperationsTest::Catalogue;
using OperationsTest::CatalogueEntry;
using OperationsTest::VisitorInterface;
using OperationsTest::VisitorInterfaces;

class OperationCatalogueTest : public ::testing::TestWithParam<CatalogueEntry>
{
};

// Name, action, run flags, visitor interfaces and capability base of each
// class as the framework relies on them.
TEST_P(OperationCatalogueTest, ClassHasItsNameActionRunFlagsAndDeviceClasses)
{
    const CatalogueEntry& entry = GetParam();
    const shared_ptr<DeviceOperation> operation = entry.make();
    EXPECT_EQ(operation->name(), entry.name);
    EXPECT_EQ(operation->action(), entry.action);
    EXPECT_EQ(operation->getRunFlags(), entry.runFlags);

    std::vector<std::string> visits;
    for (const VisitorInterface& visitor : VisitorInterfaces)
    {
        if (visitor.implementedBy(*operation))
        {
            visits.push_back(visitor.deviceClass);
        }
    }
    // The two sides are compared as sets, so the order of VisitorInterfaces and of entry.visits
    // does not matter, and neither do repeats.
    EXPECT_EQ(std::set<std::string>(visits.begin(), visits.end()),
              std::set<std::string>(entry.visits.begin(), entry.visits.end()));
    EXPECT_EQ(dynamic_cast<Core::CapabilityPublisher*>(operation.get()) != nullptr, entry.capabilityTree);
    EXPECT_EQ(dynamic_cast<Core::DeviceAssociationOperation*>(operation.get()) != nullptr,
              entry.action == DeviceOperation::ACTION_ASSOCIATION);

    // A null filter pointer also casts to null. An operation with no filter at all therefore
    // counts as having its own and needs ownFilter set.
    const bool nullFilter = dynamic_cast<Core::NullFilter*>(operation->pFilter().get()) != nullptr;
    EXPECT_EQ(nullFilter, !entry.ownFilter);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationCatalogueTest, ::testing::ValuesIn(Catalogue),
                         [](const ::testing::TestParamInfo<CatalogueEntry>& info)
                         { return std::string(info.param.className); });

// Every operation name of the vocabulary but the three that name no operation
// belongs to exactly one class, and registration keeps a creator for each.
TEST(OperationCatalogue, EveryOperationNameHasOneClass)
{
    const std::set<std::string> noClass = {OPERATION_DEVICE_INTERFACE,
                                           OPERATION_READ_ARRAY_CONTROLLER_PRESENTATION,
                                           OPERATION_READ_HOST_BUS_ADAPTER_PRESENTATION};
    registerDeviceOperations();
    registerFlashOperations();
    std::multiset<std::string> created;
    // A multiset keeps repeats, so two creators that make the same name give a count of 2 and fail
    // the check below.
    for (const shared_ptr<Core::DeviceOperationCreatorBase>& creator : Core::operationCreatorList())
    {
        created.insert(creator->create()->name());
    }
    for (std::string_view name : Core::Vocabulary::operationNames)
    {
        std::size_t classes = 0;
        // The whole catalogue is scanned for each name, so a name given to two entries is counted
        // twice.
        for (const CatalogueEntry& entry : Catalogue)
        {
            classes += name == entry.name ? 1 : 0;
        }
        const std::size_t wanted = noClass.count(std::string(name)) != 0 ? 0 : 1;
        EXPECT_EQ(classes, wanted) << name;
        EXPECT_EQ(created.count(std::string(name)), wanted) << name;
    }
    // Once every vocabulary name has been checked, this ties the number of creators to the number
    // of catalogue classes.
    EXPECT_EQ(created.size(), Catalogue.size());
}

} // namespace
