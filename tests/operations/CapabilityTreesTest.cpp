/*
 * Compares the capability trees of three write operations (bus rescan type, capability mask and
 * allowed controller discovery) with golden XML files, first at load and then after the operation
 * has run against a root. The same operation object is dumped before and after a separate instance
 * runs, so the tree is rebuilt from the settings the run changed rather than held in the object.
 * Each test runs in the RootSettingsTest fixture.
 */
#include "operations/GoldenFile.h"
#include "RootSettings.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/write/WriteAllowedControllerDiscovery.h"
#include "operations/write/WriteBusRescanType.h"
#include "operations/write/WriteSetCapabilityMask.h"

#include "operations/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using Common::shared_ptr;
using OperationsTest::RootSettingsTest;

// Golden files are looked up in a golden directory beside this source file, found through
// __FILE__, so the lookup does not depend on the working directory.
void expectGolden(const std::string& name, const std::string& text)
{
    OperationsTest::expectGolden(text, std::filesystem::path(__FILE__).parent_path() / "golden" / name);
}

// Builds the operation's capability under a freshly made root and dumps it as text.
std::string treeOf(Core::DeviceOperation& operation)
{
    return OperationsTest::dump(*operation.capability(OperationsTest::makeRoot()));
}

// Takes ownership of operation, which must therefore be heap-allocated, sets one argument and
// performs it on a fresh root.
Core::OperationReturn perform(Core::DeviceOperation* operation, const std::string& name,
                              const std::string& value)
{
    shared_ptr<Core::DeviceOperation> owner(operation);
    owner->setArgument(name, value);
    return OperationsTest::makeRoot()->PerformOperation(owner);
}

TEST_F(RootSettingsTest, BusRescanTypeTreeMarksTheFlagsState)
{
    Operations::WriteBusRescanType operation;
    expectGolden("BusRescanTypeAtLoad.xml", treeOf(operation));
    // A separate instance makes the change; the dump that follows sees it only through the shared
    // settings, not through operation itself.
    ASSERT_TRUE(perform(new Operations::WriteBusRescanType(), ATTR_NAME_BUS_RESCAN_TYPE,
                        ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED)
                    .isSuccess());
    expectGolden("BusRescanTypeDiscoveryDisabled.xml", treeOf(operation));
    // Only the discovery flag set: a state the operation never makes, no
    // value is current.
    Operations::setBusScanFlags(false, true);
    // The marker name is searched for in the whole dumped text, so its absence means no choice
    // anywhere is marked current.
    EXPECT_EQ(treeOf(operation).find(ATTR_NAME_CURRENT_VALUE), std::string::npos);
}

TEST_F(RootSettingsTest, CapabilityMaskTreeMarksEachWordByItsOwnFlag)
{
    Operations::WriteSetCapabilityMask operation;
    expectGolden("SetCapabilityMaskAtLoad.xml", treeOf(operation));
    {
        // One run changes three mask words, one enabled and two disabled, so the golden tree shows
        // each word marked by its own flag.
        shared_ptr<Core::DeviceOperation> owner(new Operations::WriteSetCapabilityMask());
        owner->setArgument(ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
                           ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE);
        owner->setArgument(ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH,
                           ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE);
        owner->setArgument(ATTR_NAME_CAPABILITY_MASK_SSD_OSTREL_PATH_DEFAULT,
                           ATTR_VALUE_CAPABILITY_MASK_SSD_OSTREL_PATH_DEFAULT_DISABLE);
        ASSERT_TRUE(OperationsTest::makeRoot()->PerformOperation(owner).isSuccess());
    }
    expectGolden("SetCapabilityMaskChanged.xml", treeOf(operation));
}

TEST_F(RootSettingsTest, AllowedControllerTreeMarksTheMask)
{
    Operations::WriteAllowedControllerDiscovery operation;
    expectGolden("AllowedControllerDiscoveryAtLoad.xml", treeOf(operation));
    {
        // One name known only by its subsystem, one of the PCI id table that
        // the subsystem list names too: both are current.
        shared_ptr<Core::DeviceOperation> owner(new Operations::WriteAllowedControllerDiscovery());
        owner->setArgument(ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED);
        owner->setArgument(ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_TEAK");
        // The controller name argument is set a second time, for a second controller.
        owner->setArgument(ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_CEDAR");
        ASSERT_TRUE(OperationsTest::makeRoot()->PerformOperation(owner).isSuccess());
    }
    expectGolden("AllowedControllerDiscoveryEnabled.xml", treeOf(operation));
}

} // namespace
