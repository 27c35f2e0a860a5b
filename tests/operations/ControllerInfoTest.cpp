// The controller information reading over the simulated controllers of the
// profile machine: the attributes each state leaves after a re-enumeration,
// the controller-state filters' verdicts on them, what a refused main
// command leaves, the texts of the subsystem information and page fields at
// the end of the feature pages reply.
#include "RootSettings.h"
#include "operations/GoldenFile.h"
#include "sysmod/SimulatedMachine.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/NumberConversion.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/MemoryStream.h"
#include "core/VisitorDebugXML.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RegisterOperations.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/ControllerProfiles.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "schema/FilterOFAStatus.h"

#include <nlohmann/json.hpp>

#include "operations/GoldenFile.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using Json = nlohmann::json;

class ControllerInfo : public OperationsTest::RootSettingsTest
{
protected:
    explicit ControllerInfo(const std::string& topology = Platform::Sim::controllerProfilesJson())
        : m_machine(topology)
    {
    }

    void SetUp() override
    {
        RootSettingsTest::SetUp();
        registerDeviceOperations();
        m_root = OperationsTest::makeRoot();
    }

    void reenumerate() { m_root->Reenumerate(Device::ReenumeratePredicate()); }

    // The controller device of the simulated adapter, found by its PCI bus.
    shared_ptr<Device> controller(const std::string& adapterId) const
    {
        const std::string bus = Common::uintToString(m_machine.adapter(adapterId).pciBus);
        for (auto it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd(); ++it)
        {
            if ((*it)->getAttributeString(ATTR_NAME_PCI_BUS) == bus)
            {
                return *it;
            }
        }
        ADD_FAILURE() << "no controller for " << adapterId;
        return shared_ptr<Device>();
    }

    void failCommand(const std::string& adapterId, std::uint8_t opcode)
    {
        m_machine.machine().faults().add(
            Platform::Sim::Bmic::checkCondition(adapterId, opcode, 0x04, 0x44, 0x00, -1));
    }

    // The controller answers the opcode `answered` times, then refuses it.
    void failCommandAfter(const std::string& adapterId, std::uint8_t opcode, int answered)
    {
        using namespace Platform::Sim;
        HandlerTable& handlers = m_machine.machine().handlers();
        const BmicHandler original = handlers.bmic(DeviceKind::RaidController, opcode);
        auto remaining = std::make_shared<int>(answered);
        handlers.addBmic(DeviceKind::RaidController, opcode,
                         [original, adapterId, remaining](const BmicCall& call)
                         {
                             if (call.cdb.adapter.id != adapterId || (*remaining)-- > 0)
                             {
                                 return original(call);
                             }
                             return CdbResult::checkCondition(0x04, 0x44, 0x00);
                         });
    }

    SysModTest::SimulatedMachine m_machine;
    shared_ptr<Device> m_root;
};

// Every attribute as "name = value", one a line, in name order.
std::string attributeText(const Device& device)
{
    std::ostringstream text;
    for (auto it = device.attributesBegin(); it != device.attributesEnd(); ++it)
    {
        text << it->first << " = " << it->second.toString() << "\n";
    }
    return text.str();
}

void expectGolden(const std::string& text, const std::string& name)
{
    OperationsTest::expectGolden(text, std::filesystem::path(__FILE__).parent_path() / "golden" / name);
}

class ProfileAttributes : public ControllerInfo, public ::testing::WithParamInterface<std::string>
{
};

// Each state's full attribute set after a second re-enumeration, which
// starts again from the discovery attributes.
TEST_P(ProfileAttributes, MatchTheGoldenSet)
{
    reenumerate();
    reenumerate();
    const shared_ptr<Device> device = controller(GetParam());
    ASSERT_TRUE(device);
    std::string file = "ControllerInfo-" + GetParam() + ".txt";
    expectGolden(attributeText(*device), file);
}

INSTANTIATE_TEST_SUITE_P(ControllerInfo, ProfileAttributes,
                         ::testing::Values("healthy", "zoned", "encryption-locked", "activation-pending",
                                           "cache-problem", "mixed-mode", "dual-domain", "large-cache",
                                           "ssd-caching", "power-modes"),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

// How the flash sees each state: the controller-state filters (the status
// filter with the encryption lock, the activation filter that also refuses a
// pending activation) and the engine's zoning rule, which skips a controller
// whose zoning attribute is exactly the true value.
struct FilterCase
{
    const char* name;
    const char* profile;
    std::optional<std::string> statusRefusal;
    std::optional<std::string> activationRefusal;
    bool zoned;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileFilters : public ControllerInfo, public ::testing::WithParamInterface<FilterCase>
{
};

std::optional<std::string> refusal(const Core::FilterReturn& verdict)
{
    if (verdict.isAllowed())
    {
        return std::nullopt;
    }
    return verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON);
}

TEST_P(ProfileFilters, RefuseTheStatesTheFlashMustAvoid)
{
    const FilterCase& c = GetParam();
    reenumerate();
    const shared_ptr<Device> device = controller(c.profile);
    ASSERT_TRUE(device);
    EXPECT_EQ(refusal(Schema::FilterControllerStatus().apply(device)), c.statusRefusal);
    EXPECT_EQ(refusal(Schema::FilterOFAStatus(1).apply(device)), c.activationRefusal);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_ZONING_ENABLED) == ATTR_VALUE_ZONING_ENABLED_TRUE,
              c.zoned);
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, ProfileFilters,
    ::testing::Values(FilterCase{"Healthy", "healthy", std::nullopt, std::nullopt, false},
                      FilterCase{"Zoned", "zoned", std::nullopt, std::nullopt, true},
                      FilterCase{"EncryptionLocked", "encryption-locked",
                                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED, std::nullopt,
                                 false},
                      FilterCase{"ActivationPending", "activation-pending", std::nullopt,
                                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE, false},
                      FilterCase{"CacheProblem", "cache-problem",
                                 ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK, std::nullopt, false},
                      FilterCase{"MixedMode", "mixed-mode", std::nullopt, std::nullopt, false},
                      FilterCase{"DualDomain", "dual-domain", std::nullopt, std::nullopt, false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerInfo, StatesCarryTheirReasons)
{
    reenumerate();
    EXPECT_EQ(controller("healthy")->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_FALSE(controller("healthy")->hasAttribute(ATTR_NAME_CONTROLLER_STATE));
    EXPECT_EQ(controller("cache-problem")->getAttributeString(ATTR_NAME_CONTROLLER_STATE),
              ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
    EXPECT_EQ(controller("activation-pending")->getAttributeString(ATTR_NAME_OFA_STATUS),
              ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(controller("mixed-mode")->getAttributeString(ATTR_NAME_CONTROLLER_MODE),
              ATTR_VALUE_CONTROLLER_MODE_MIXED);
    EXPECT_TRUE(controller("dual-domain")->isAttributeTrue(ATTR_NAME_DUAL_DOMAIN_ENABLED));
    EXPECT_TRUE(controller("encryption-locked")->isAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED));
}

// A refused main command: the controller ends not OK with the communication
// error, and what the command's reply feeds is left out.
struct FailureCase
{
    const char* name;
    std::uint8_t opcode;
    // An attribute the steps before the command publish (empty: none), and
    // one that needs the command's reply.
    const char* readBefore;
    const char* leftOut;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class MainCommandFailure : public ControllerInfo, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MainCommandFailure, EndsInCommunicationErrorAndSkipsWhatNeedsTheReply)
{
    const FailureCase& c = GetParam();
    // Discovery reads Identify Controller first; the reading's own read fails.
    if (c.opcode == Platform::Sim::Bmic::IdentifyController)
    {
        failCommandAfter("healthy", c.opcode, 1);
    }
    else
    {
        failCommand("healthy", c.opcode);
    }
    reenumerate();
    const shared_ptr<Device> device = controller("healthy");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_STATE),
              ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    if (*c.readBefore != '\0')
    {
        EXPECT_TRUE(device->hasAttribute(c.readBefore)) << c.readBefore;
    }
    EXPECT_FALSE(device->hasAttribute(c.leftOut)) << c.leftOut;
    // The names that need no reply are still published.
    EXPECT_TRUE(device->hasAttribute(ATTR_NAME_MARKETING_NAME));
    EXPECT_TRUE(device->hasAttribute(ATTR_NAME_ADAPTER_TYPE));
    // The other controllers are read as before.
    EXPECT_EQ(controller("zoned")->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);

    // No main command after the refused one is sent. (The controller mode
    // step reads the controller parameters on its own as well.)
    namespace C = Platform::Sim::ControllerInfo;
    const std::uint8_t mainCommands[] = {Platform::Sim::Bmic::SenseSubsystemInformation,
                                         C::SenseCacheConfiguration, C::SenseControllerParameters,
                                         C::SenseSurfaceStatus, C::SenseMonitoringStatus};
    const auto failed = std::find(std::begin(mainCommands), std::end(mainCommands), c.opcode);
    const auto firstSkipped = failed == std::end(mainCommands) ? std::begin(mainCommands) : failed + 1;
    for (const auto& entry : m_machine.machine().log().entries(Platform::Sim::RequestKind::Bmic, "healthy"))
    {
        ASSERT_GT(entry.command.size(), 6u);
        const std::uint8_t opcode = entry.command[6];
        if (opcode != C::SenseControllerParameters)
        {
            EXPECT_EQ(std::find(firstSkipped, std::end(mainCommands), opcode), std::end(mainCommands))
                << "opcode " << static_cast<int>(opcode) << " sent after the refused one";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, MainCommandFailure,
    ::testing::Values(
        FailureCase{"IdentifyController", Platform::Sim::Bmic::IdentifyController, "", ATTR_NAME_PMS_RUNNING},
        FailureCase{"FeaturePages", Platform::Sim::Bmic::SenseFeaturePages, ATTR_NAME_PMS_RUNNING,
                    ATTR_NAME_CONTROLLER_MODE},
        FailureCase{"SubsystemInformation", Platform::Sim::Bmic::SenseSubsystemInformation,
                    ATTR_NAME_CONTROLLER_MODE, ATTR_NAME_CACHE_OPERATIONS_SUPPORTED},
        FailureCase{"CacheConfiguration", Platform::Sim::ControllerInfo::SenseCacheConfiguration,
                    ATTR_NAME_CONTROLLER_OFA_SUPPORTED, ATTR_NAME_CACHE_OPERATIONS_SUPPORTED},
        FailureCase{"ControllerParameters", Platform::Sim::ControllerInfo::SenseControllerParameters,
                    ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, ATTR_NAME_HBA_MODE_ENABLED},
        FailureCase{"SurfaceStatus", Platform::Sim::ControllerInfo::SenseSurfaceStatus,
                    ATTR_NAME_HBA_MODE_ENABLED, ""},
        FailureCase{"MonitoringStatus", Platform::Sim::ControllerInfo::SenseMonitoringStatus,
                    ATTR_NAME_HBA_MODE_ENABLED, ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Without the identify reply or the feature pages, the zoning, encryption lock
// and activation states are not known: each reads as the state that keeps a
// flash away.
TEST_F(ControllerInfo, UnreadRepliesLeaveTheFlashStatesClosed)
{
    failCommand("healthy", Platform::Sim::Bmic::SenseFeaturePages);
    reenumerate();
    const shared_ptr<Device> device = controller("healthy");
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_ZONING_ENABLED), ATTR_VALUE_ZONING_ENABLED_TRUE);
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED));
    EXPECT_EQ(refusal(Schema::FilterOFAStatus(0).apply(device)), ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
}

// Machines of one controller whose state a test sets.
std::string oneController(const Json& state)
{
    return Json{{"adapters",
                 {{{"id", "raid1"},
                   {"kind", "raidController"},
                   {"controller", state},
                   {"logicalDrives", {{{"number", 0}}}}}}}}
        .dump();
}

class EncryptionController : public ControllerInfo
{
protected:
    EncryptionController()
        : ControllerInfo(
              oneController({{"encryption",
                              {{"enabled", true},
                               {"standalone", true},
                               {"localKeySet", true},
                               {"recoveryQuestion", std::string(Catalogue::oneButtonEncryptionMarker())}}}}))
    {
    }
};

// The encryption reports are independent: with every one refused, the lock
// state counts as locked, and the controller's status is untouched.
TEST_F(EncryptionController, AnUnreadLockStateCountsAsLocked)
{
    failCommand("raid1", Platform::Sim::ControllerInfo::SenseEncryption);
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED));
    EXPECT_EQ(refusal(Schema::FilterControllerStatus().apply(device)),
              ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED);
    EXPECT_FALSE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE));
}

// The recovery question marks one-button mode and is never published; the
// setup test reads the boot password state of the same visit.
TEST_F(EncryptionController, OneButtonModeReadsTheBootPasswordOfTheSameVisit)
{
    reenumerate();
    shared_ptr<Device> device = controller("raid1");
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE));
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR));
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION));
    const std::string marker(Catalogue::oneButtonEncryptionMarker());
    for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
    {
        EXPECT_EQ(it->second.toString().find(marker.substr(0, 40)), std::string::npos) << it->first;
    }

    m_machine.adapter("raid1").controllerState.encryption.bootPasswordSet = true;
    reenumerate();
    device = controller("raid1");
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET));
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR));
}

class IdleActivation : public ControllerInfo
{
protected:
    IdleActivation() : ControllerInfo(oneController({{"activation", {{"enabled", true}, {"state", 255}}}})) {}
};

// An activation state that cannot be read counts as an activation under way.
TEST_F(IdleActivation, AnUnreadActivationStateRefusesTheFlash)
{
    reenumerate();
    EXPECT_EQ(refusal(Schema::FilterOFAStatus(1).apply(controller("raid1"))), std::nullopt);

    failCommand("raid1", Platform::Sim::ControllerInfo::OnlineFirmwareActivation);
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_OFA_STATUS), ATTR_VALUE_OFA_STATUS_UNKNOWN);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(refusal(Schema::FilterOFAStatus(0).apply(device)), ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
}

// Logical drive checks: a drive in the abnormal state is reported; one whose
// configuration a newer tool wrote stops the reading of the controller.
struct LogicalDriveCase
{
    const char* name;
    int unitStatus;
    int configurationVersion;
    bool abnormal;
    const char* state; // empty: OK
};

void PrintTo(const LogicalDriveCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string logicalDriveMachine(const LogicalDriveCase& c)
{
    return Json{{"adapters",
                 {{{"id", "raid1"},
                   {"kind", "raidController"},
                   {"logicalDrives",
                    {{{"number", 0}},
                     {{"number", 1},
                      {"unitStatus", c.unitStatus},
                      {"configurationVersion", c.configurationVersion}}}}}}}}
        .dump();
}

class LogicalDriveChecks : public ControllerInfo, public ::testing::WithParamInterface<LogicalDriveCase>
{
protected:
    LogicalDriveChecks() : ControllerInfo(logicalDriveMachine(GetParam())) {}
};

TEST_P(LogicalDriveChecks, MarkTheController)
{
    const LogicalDriveCase& c = GetParam();
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->hasAttribute(ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE), c.abnormal);
    if (*c.state == '\0')
    {
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
        EXPECT_TRUE(device->hasAttribute(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED));
    }
    else
    {
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_STATE), c.state);
        // The topics after the checks are skipped.
        EXPECT_FALSE(device->hasAttribute(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED));
        EXPECT_TRUE(device->hasAttribute(ATTR_NAME_MARKETING_NAME));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, LogicalDriveChecks,
    ::testing::Values(LogicalDriveCase{"Healthy", 0, 20, false, ""},
                      LogicalDriveCase{"Abnormal", 6, 10, true, ""},
                      LogicalDriveCase{"NewerTool", 0, 21, false,
                                       ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_TELVANE_VERSION}),
    [](const ::testing::TestParamInfo<LogicalDriveCase>& info) { return std::string(info.param.name); });

class UnknownMode : public ControllerInfo
{
protected:
    UnknownMode() : ControllerInfo(oneController({{"mode", "unknown"}})) {}
};

// A mode byte no mode has (2 among them) stops the reading with the
// unsupported-mode state.
TEST_F(UnknownMode, StopsWithTheUnsupportedModeState)
{
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_MODE), ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_STATE),
              ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED));
}

// A controller without feature pages: its features come from Identify
// Controller flags, and a PRONTIS controller offers the re-query command from
// firmware 4.5 on, the version read as a number.
struct RequeryCase
{
    const char* name;
    const char* revision;
    bool supported;
};

void PrintTo(const RequeryCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string prontisWithoutPages(const char* revision)
{
    return Json{
        {"adapters",
         {{{"id", "raid1"},
           {"kind", "raidController"},
           {"pci",
            {{"vendor", "EF10"}, {"device", "0A02"}, {"subsystemVendor", "EF10"}, {"subsystemId", "4002"}}},
           {"revision", revision},
           {"controller", {{"featurePages", false}}},
           {"logicalDrives", {{{"number", 0}}}}}}}}
        .dump();
}

class RequeryWithoutPages : public ControllerInfo, public ::testing::WithParamInterface<RequeryCase>
{
protected:
    RequeryWithoutPages() : ControllerInfo(prontisWithoutPages(GetParam().revision)) {}
};

TEST_P(RequeryWithoutPages, FollowsTheFirmwareVersionAsANumber)
{
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(device->isAttributeTrue(ATTR_NAME_REQUERY_COMMAND_SUPPORTED), GetParam().supported);
    // Without pages the drive-erase modes take their fixed values.
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_DRIVE_ERASE_ON_RAID));
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, RequeryWithoutPages,
    ::testing::Values(RequeryCase{"AtTheVersion", "4.50", true}, RequeryCase{"Below", "4.48", false},
                      RequeryCase{"Above", "5.02", true}, RequeryCase{"NotANumber", "x.50", false}),
    [](const ::testing::TestParamInfo<RequeryCase>& info) { return std::string(info.param.name); });

// The cache report of a controller whose cache is in the given state.
struct CacheCase
{
    const char* name;
    unsigned status;
    unsigned disableCode;
    unsigned chargedBatteries;
    unsigned failedBatteries;
    const char* cacheStatus; // empty: absent
    const char* cacheState;  // empty: absent
    const char* disableText; // empty: absent
    const char* battery;
    const char* controllerState; // empty: the controller is OK
};

void PrintTo(const CacheCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string cacheMachine(const CacheCase& c)
{
    return oneController({{"cache",
                           {{"status", c.status},
                            {"disableCode", c.disableCode},
                            {"batteries", 2},
                            {"chargedBatteries", c.chargedBatteries},
                            {"failedBatteries", c.failedBatteries}}}});
}

class CacheStates : public ControllerInfo, public ::testing::WithParamInterface<CacheCase>
{
protected:
    CacheStates() : ControllerInfo(cacheMachine(GetParam())) {}
};

TEST_P(CacheStates, AreReportedWithTheirReasons)
{
    const CacheCase& c = GetParam();
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CACHE_STATUS), c.cacheStatus);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CACHE_STATE), c.cacheState);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CACHE_STATE_DISABLE_CODE), c.disableText);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_BATTERY_STATUS), c.battery);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_STATE), c.controllerState);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS),
              *c.controllerState == '\0' ? ATTR_VALUE_STATUS_OK : ATTR_VALUE_STATUS_NOT_OK);
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, CacheStates,
    ::testing::Values(
        CacheCase{"Configured", 0x1, 0, 0x3, 0, ATTR_VALUE_CACHE_STATUS_OK, "", "",
                  ATTR_VALUE_BATTERY_STATUS_OK, ""},
        CacheCase{"NotConfigured", 0x0, 0, 0x3, 0, ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED, "", "",
                  ATTR_VALUE_BATTERY_STATUS_OK, ""},
        CacheCase{"OneBatteryCharging", 0x1, 0, 0x1, 0, ATTR_VALUE_CACHE_STATUS_OK, "", "",
                  ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, ""},
        CacheCase{"FailedBatteries", 0x1, 0, 0x3, 0x5, ATTR_VALUE_CACHE_STATUS_OK, "", "",
                  ATTR_VALUE_BATTERY_STATUS_FAILED, ""},
        CacheCase{"ReadErrors", 0x4, 17, 0x3, 0, ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED,
                  ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR,
                  ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNRECOVERABLE_ECC_READ_ERRORS,
                  ATTR_VALUE_BATTERY_STATUS_OK, ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
        CacheCase{"LowBatteries", 0x2, 1, 0x3, 0, ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED,
                  ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES,
                  ATTR_VALUE_CACHE_STATE_DISABLE_CODE_LOW_BATTERIES,
                  ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, ""},
        CacheCase{"LastCode", 0x2, 33, 0x3, 0, ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED,
                  ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR,
                  ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR,
                  ATTR_VALUE_BATTERY_STATUS_OK, ""},
        CacheCase{"CodeBeyondTheTable", 0x2, 34, 0x3, 0, ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED,
                  ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDV,
                  ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED, ATTR_VALUE_BATTERY_STATUS_OK,
                  ""},
        CacheCase{"IncompatibleModuleAfterValidData", 0x80009, 0, 0x3, 0, ATTR_VALUE_CACHE_STATUS_OK,
                  ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE, "", ATTR_VALUE_BATTERY_STATUS_OK,
                  ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED},
        CacheCase{"ErrorBit", 0x40001, 0, 0x3, 0, ATTR_VALUE_CACHE_STATUS_OK,
                  ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDV, "", ATTR_VALUE_BATTERY_STATUS_OK, ""}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

// The RAID levels and stripe sizes a RAID-mode controller offers, as the
// capability of the controller information operation.
TEST_F(ControllerInfo, CapabilityTreeOfARaidModeController)
{
    reenumerate();
    const shared_ptr<Device> device = controller("healthy");
    ASSERT_TRUE(device);
    const shared_ptr<Core::DeviceOperation> operation =
        device->getOperation(OPERATION_READ_ARRAY_CONTROLLER_INFO);
    ASSERT_TRUE(operation);
    expectGolden(OperationsTest::dump(*operation->capability(device)),
                 "ControllerInfoCapability-healthy.xml");
}

// A board power the controller does not report is not published; the rest
// of the power topic is.
class PowerController : public ControllerInfo
{
protected:
    PowerController() : ControllerInfo(oneController({{"power", {{"modes", 1}}}})) {}
};

TEST_F(PowerController, BoardPowerNotReportedIsNotPublished)
{
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_POWER_CONSUMPTION));
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_POWER_MODE_OPERATIONAL), ATTR_VALUE_POWER_MODE_PERFORMANT);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_POWER_MODE_DEFAULT), ATTR_VALUE_POWER_MODE_PERFORMANT);
}

// One private result carries the I2C and the MCTP read: a refused I2C read
// keeps the MCTP read from being sent, and neither touches the status.
TEST_F(ControllerInfo, RefusedI2CReadSkipsTheMctpRead)
{
    failCommand("power-modes", Platform::Sim::ControllerTopics::SenseManagementInfo);
    reenumerate();
    const shared_ptr<Device> device = controller("power-modes");
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_CONTROLLER_I2C_ADDRESS));
    EXPECT_FALSE(device->hasAttribute(ATTR_NAME_CONTROLLER_MCTP_EID));
    int managementReads = 0;
    for (const auto& entry :
         m_machine.machine().log().entries(Platform::Sim::RequestKind::Bmic, "power-modes"))
    {
        managementReads += entry.command.size() > 6 &&
                           entry.command[6] == Platform::Sim::ControllerTopics::SenseManagementInfo;
    }
    EXPECT_EQ(managementReads, 1);
}

// Without feature pages, SSD caching and power management are read from the
// identify reply: a version-1 SSD cache reports no cacheable level, and a
// power byte without mode bits still tells survival mode.
struct IdentifyPathCase
{
    const char* name;
    int ssdVersion;
    int powerModes;
    bool levels;
    bool powerSupported;
};

void PrintTo(const IdentifyPathCase& c, std::ostream* out)
{
    *out << c.name;
}

class IdentifyPath : public ControllerInfo, public ::testing::WithParamInterface<IdentifyPathCase>
{
protected:
    IdentifyPath()
        : ControllerInfo(oneController({{"featurePages", false},
                                        {"ssdCaching", {{"version", GetParam().ssdVersion}}},
                                        {"power", {{"modes", GetParam().powerModes}}}}))
    {
    }
};

TEST_P(IdentifyPath, ReadsSsdCachingAndPowerFromTheIdentifyReply)
{
    const IdentifyPathCase& c = GetParam();
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_SSD_CACHING_SUPPORTED));
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_SSD_CACHING_VERSION), std::to_string(c.ssdVersion));
    EXPECT_EQ(device->isAttributeTrue(ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED), c.levels);
    EXPECT_EQ(device->isAttributeTrue(ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED), c.levels);
    EXPECT_FALSE(device->isAttributeTrue(ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED));
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB), "64");
    EXPECT_EQ(device->isAttributeTrue(ATTR_NAME_POWER_MODE_SUPPORTED), c.powerSupported);
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_SURVIVAL_MODE_SUPPORTED));
    EXPECT_TRUE(device->isAttributeTrue(ATTR_NAME_SURVIVAL_MODE_ENABLED));
    EXPECT_TRUE(device->isAttributeFalse(ATTR_NAME_SURVIVAL_MODE_CONFIGURABLE));
    // Without the default-mode query the default is the performant mode.
    EXPECT_EQ(device->hasAttribute(ATTR_NAME_POWER_MODE_DEFAULT), c.powerSupported);
}

INSTANTIATE_TEST_SUITE_P(ControllerInfo, IdentifyPath,
                         ::testing::Values(IdentifyPathCase{"VersionOneNoPowerModes", 1, 0x08, false, false},
                                           IdentifyPathCase{"VersionTwoLowPower", 2, 0x02, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts of the subsystem information: the host serial number is the
// whole 32-byte field, blanks and NULs kept, and only a field with something
// other than blanks and NULs in its first 31 bytes is published; the other
// texts end at their first NUL and keep their blanks, except the cache
// module's serial number, which is trimmed. The controller is of the family
// whose HBA-mode revisions count, under a driver whose version the controller
// reports.
// Where the simulated controller keeps each text it reports.
using SubsystemText = std::string& (*)(Platform::Sim::Adapter&);

std::string& chassisSerial(Platform::Sim::Adapter& a)
{
    return a.controllerState.chassisSerial;
}
std::string& controllerSerial(Platform::Sim::Adapter& a)
{
    return a.serial;
}
std::string& cacheSerial(Platform::Sim::Adapter& a)
{
    return a.controllerState.cacheSerial;
}
std::string& hbaFirmware(Platform::Sim::Adapter& a)
{
    return a.controllerState.hbaFirmwareRevision;
}
std::string& hbaOptionRom(Platform::Sim::Adapter& a)
{
    return a.controllerState.hbaOptionRomRevision;
}
std::string& driverVersion(Platform::Sim::Adapter& a)
{
    return a.controllerState.driverVersion;
}

struct SubsystemTextCase
{
    const char* name;
    SubsystemText field;
    std::string reported; // the field's bytes; the controller pads them with NULs
    const char* attribute;
    std::optional<std::string> published;
};

void PrintTo(const SubsystemTextCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr const char* SubsystemMachine = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "pci": {"vendor": "EF10", "device": "0A08", "subsystemVendor": "EF10", "subsystemId": "4008"},
    "driver": {"name": "smartpqi"},
    "controller": {"hbaFirmwareRevision": "1.20", "hbaOptionRomRevision": "2.40", "driverVersion": "7.1.0"},
    "logicalDrives": [{"number": 0}]
  }]
})";

class SubsystemTexts : public ControllerInfo
{
protected:
    SubsystemTexts() : ControllerInfo(SubsystemMachine) {}

    void report(SubsystemText field, const std::string& text) { field(m_machine.adapter("raid1")) = text; }
};

class SubsystemTextFields : public SubsystemTexts, public ::testing::WithParamInterface<SubsystemTextCase>
{
};

TEST_P(SubsystemTextFields, ArePublishedAsTheControllerReportsThem)
{
    const SubsystemTextCase& c = GetParam();
    report(c.field, c.reported);
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK);
    EXPECT_EQ(device->hasAttribute(c.attribute), c.published.has_value());
    if (c.published)
    {
        EXPECT_EQ(device->getAttributeString(c.attribute), *c.published);
    }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    ControllerInfo, SubsystemTextFields,
    ::testing::Values(SubsystemTextCase{"HostSerialKeepsItsPadding", chassisSerial, "HSN-1",
                                        ATTR_NAME_HOST_SERIAL_NUMBER, "HSN-1" + std::string(27, '\0')},
                      SubsystemTextCase{"HostSerialKeepsBlanksAndInnerNuls", chassisSerial, " HS\0N-1  "s,
                                        ATTR_NAME_HOST_SERIAL_NUMBER, " HS\0N-1  "s + std::string(23, '\0')},
                      SubsystemTextCase{"HostSerialFillingTheField", chassisSerial, std::string(32, 'H'),
                                        ATTR_NAME_HOST_SERIAL_NUMBER, std::string(32, 'H')},
                      SubsystemTextCase{"HostSerialOfBlanks", chassisSerial, std::string(32, ' '),
                                        ATTR_NAME_HOST_SERIAL_NUMBER, std::nullopt},
                      SubsystemTextCase{"HostSerialOfNuls", chassisSerial, "", ATTR_NAME_HOST_SERIAL_NUMBER,
                                        std::nullopt},
                      SubsystemTextCase{"HostSerialWithOnlyItsLastByte", chassisSerial,
                                        std::string(16, ' ') + std::string(15, '\0') + "X",
                                        ATTR_NAME_HOST_SERIAL_NUMBER, std::nullopt},
                      SubsystemTextCase{"ControllerSerialKeepsBlanks", controllerSerial, " PSC-7  ",
                                        ATTR_NAME_CONTROLLER_SERIAL_NUMBER, " PSC-7  "},
                      SubsystemTextCase{"ControllerSerialEndsAtItsFirstNul", controllerSerial, "PSC\0-7"s,
                                        ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "PSC"},
                      SubsystemTextCase{"CacheSerialIsTrimmed", cacheSerial, " CSN-7  ",
                                        ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, "CSN-7"},
                      SubsystemTextCase{"CacheSerialOfBlanksIsEmpty", cacheSerial, "    ",
                                        ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, ""},
                      SubsystemTextCase{"HbaFirmwareRevisionKeepsBlanks", hbaFirmware, " 1.20 ",
                                        ATTR_NAME_ROSSEK_HBA_FIRMWARE_REV, " 1.20 "},
                      SubsystemTextCase{"HbaOptionRomRevisionKeepsBlanks", hbaOptionRom, "2.40   ",
                                        ATTR_NAME_ROSSEK_HBA_MODE_OPTION_ROM_REV, "2.40   "},
                      SubsystemTextCase{"DriverVersionKeepsBlanks", driverVersion, " 7.1.0 ",
                                        ATTR_NAME_DRIVER_VERSION, " 7.1.0 "},
                      SubsystemTextCase{"DriverVersionOfBlanksIsNotEmpty", driverVersion, "   ",
                                        ATTR_NAME_DRIVER_VERSION, "   "}),
    [](const ::testing::TestParamInfo<SubsystemTextCase>& info) { return std::string(info.param.name); });

// The tree's XML dump cannot carry a NUL byte: the host serial number's NULs
// are written as escapes, and the document stays whole.
TEST_F(SubsystemTexts, TheXmlDumpWritesTheNulsOfAValueAsEscapes)
{
    report(chassisSerial, "HSN\0-1"s);
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    auto* stream = new CoreTest::MemoryStream();
    Core::VisitorDebugXML visitor{shared_ptr<Common::OutputStream>(stream)};
    visitor.visit(*device);
    const std::string& xml = stream->text;
    EXPECT_EQ(xml.find('\0'), std::string::npos);
    std::string escapedNuls;
    for (int i = 0; i < 26; ++i)
    {
        escapedNuls += "\\0";
    }
    EXPECT_NE(xml.find("<Attribute ATTR_NAME_HOST_SERIAL_NUMBER=\"HSN\\0-1" + escapedNuls + "\" />\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_ARRAY_CONTROLLER\" />\n"),
              std::string::npos);
}

// A page field whose first byte the page covers but which runs past the end
// of the 512-byte reply reads as 0. The controller answers with the page
// moved to the end of the reply and cut there.
struct PageTailCase
{
    const char* name;
    std::uint8_t code;
    std::uint8_t subCode;
    std::uint16_t length; // data bytes kept: the field's first byte is the reply's last
    const char* attribute;
    const char* published;
};

void PrintTo(const PageTailCase& c, std::ostream* out)
{
    *out << c.name;
}

class PageTail : public ControllerInfo, public ::testing::WithParamInterface<PageTailCase>
{
protected:
    PageTail() : ControllerInfo(oneController({{"ssdCaching", {{"version", 2}}}})) {}

    // The page's record is renamed where it stood, and a copy of its first
    // `length` data bytes ends the reply, behind a filler page.
    void movePageToTheEnd(std::uint8_t code, std::uint8_t subCode, std::uint16_t length)
    {
        using namespace Platform::Sim;
        HandlerTable& handlers = m_machine.machine().handlers();
        handlers.addBmic(
            DeviceKind::RaidController, Bmic::SenseFeaturePages,
            completingBmic(handlers.bmic(DeviceKind::RaidController, Bmic::SenseFeaturePages),
                           [code, subCode, length](const BmicCall&, std::vector<std::uint8_t>& reply)
                           {
                               const std::size_t data = findFeaturePage(reply, code, subCode);
                               ASSERT_NE(data, 0u);
                               const std::vector<std::uint8_t> kept(reply.begin() + data,
                                                                    reply.begin() + data + length);
                               reply[data - 4] = 0x7F;
                               const std::size_t end = reply[2] | (reply[3] << 8);
                               const std::size_t moved = reply.size() - 4 - length;
                               ASSERT_GE(moved, end + 4);
                               appendFeaturePage(reply, 0x7E, 0, static_cast<std::uint16_t>(moved - end - 4));
                               const std::size_t at = appendFeaturePage(reply, code, subCode, length);
                               ASSERT_EQ(at + length, reply.size());
                               std::copy(kept.begin(), kept.end(), reply.begin() + at);
                           }));
    }
};

TEST_P(PageTail, AFieldRunningPastTheReplyReadsZero)
{
    const PageTailCase& c = GetParam();
    movePageToTheEnd(c.code, c.subCode, c.length);
    reenumerate();
    const shared_ptr<Device> device = controller("raid1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getAttributeString(c.attribute), c.published);
}

INSTANTIATE_TEST_SUITE_P(ControllerInfo, PageTail,
                         ::testing::Values(
                             // The level bitmap's low byte, with the RAID 6 bit, is the reply's last.
                             PageTailCase{"RaidLevelBitmap", 2, 1, 5, ATTR_NAME_IS_ADG_SUPPORTED,
                                          "ATTR_VALUE_IS_ADG_SUPPORTED_FALSE"},
                             // The smallest stripe's low byte (64) is the reply's last.
                             PageTailCase{"SsdCachingSmallestStripe", 1, 2, 16,
                                          ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, "0"}),
                         [](const ::testing::TestParamInfo<PageTailCase>& info)
                         { return std::string(info.param.name); });

} // namespace
