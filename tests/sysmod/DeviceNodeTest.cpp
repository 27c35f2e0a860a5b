/*
 * Tests opening and closing device nodes against the fake driver. openNode takes the node path and
 * protocol from a formatted device record. It strips a ":CSMIDEVID:n" suffix into m_csmiDeviceId,
 * and opens read-write when its flag is false and read-only when true. closeNode, destruction and
 * moves are checked so that each opened handle reaches the driver's close list once.
 */
#include "sysmod/DeviceNode.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

namespace
{

using namespace Interface::SysMod;
using SysModTest::FakeDriverScope;

// Record with only the node path and protocol fields set.
std::string pathTo(const std::string& node, const std::string& protocol)
{
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::DeviceNodePath] = node;
    fields[SysModDeviceRecord::Protocol] = protocol;
    return SysModDeviceRecord::format(fields);
}

TEST(DeviceNode, OpensFieldFourAndTakesTheCsmiDeviceIdSuffix)
{
    FakeDriverScope scope;
    {
        // "…#1:CSMIDEVID:12" is opened as "…#1" with device id 12. Without the suffix the id is
        // -1.
        DeviceNode node = openNode(pathTo("\\\\?\\hba#1:CSMIDEVID:12", "3"), false);
        ASSERT_TRUE(isNodeOpen(node));
        EXPECT_EQ(node.m_csmiDeviceId, 12);
        EXPECT_EQ(node.m_protocol, "3");
        EXPECT_EQ(node.m_lastError, 0u);
        closeNode(node);
        EXPECT_FALSE(isNodeOpen(node));
        // Closing also clears the protocol the node copied from its record.
        EXPECT_EQ(node.m_protocol, "");
    }
    DeviceNode plain = openNode(pathTo("\\\\?\\raid#2", "0"), true);
    EXPECT_EQ(plain.m_csmiDeviceId, -1);

    auto& driver = scope.driver();
    ASSERT_EQ(driver.m_openedPaths.size(), 2u);
    EXPECT_EQ(driver.m_openedPaths[0], "\\\\?\\hba#1");
    EXPECT_EQ(driver.m_openAccess[0], Platform::DeviceAccess::ReadWrite);
    EXPECT_EQ(driver.m_openedPaths[1], "\\\\?\\raid#2");
    EXPECT_EQ(driver.m_openAccess[1], Platform::DeviceAccess::ReadOnly);
    // node was closed explicitly and then destroyed, yet appears once. plain is still open at this
    // point.
    EXPECT_EQ(driver.m_closed.size(), 1u) << "closing twice closes once";
}

TEST(DeviceNode, OpenByNameKeepsNoProtocol)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\.\\C:", true);
    EXPECT_TRUE(isNodeOpen(node));
    EXPECT_EQ(node.m_protocol, "");
    EXPECT_EQ(scope.driver().m_openedPaths.back(), "\\\\.\\C:");
}

TEST(DeviceNode, FailedOpenKeepsTheErrorAndLogsOneLine)
{
    FakeDriverScope scope;
    scope.driver().refuseOpen("\\\\?\\gone", Platform::SystemError::FileNotFound);
    SysModTest::LogCapture log(0x80);
    DeviceNode node = openNode(pathTo("\\\\?\\gone", "0"), false);
    EXPECT_FALSE(isNodeOpen(node));
    EXPECT_EQ(node.m_lastError, Platform::SystemError::FileNotFound);
    // The error code is printed as eight hex digits.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error opening node (\\\\?\\gone). Code: 0x00000002"});
    closeNode(node);
    // Closing a node that never opened never reaches the driver.
    EXPECT_TRUE(scope.driver().m_closed.empty());
}

TEST(DeviceNode, DestroyingAnOpenNodeClosesIt)
{
    FakeDriverScope scope;
    {
        DeviceNode node = openNode(pathTo("\\\\?\\raid#1", "0"), false);
        // Moving hands over the handle, so only one close happens when both go out of scope.
        DeviceNode moved = std::move(node);
        EXPECT_FALSE(isNodeOpen(node));
        EXPECT_TRUE(isNodeOpen(moved));
    }
    EXPECT_EQ(scope.driver().m_closed.size(), 1u);
}

} // namespace
