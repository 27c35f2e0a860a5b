#pragma once

#include "commands/CachePowerSensorLayouts.h"
#include "commands/ControllerIdentityLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "common/CopyPtr.h"
#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <cstdint>
#include <span>
#include <string>

namespace Schema
{
class ArrayController;
}

namespace Operations
{

// Reads everything an array controller reports and publishes it as its
// attributes, topic by topic in a fixed order (the order is behaviour: later
// topics read what earlier ones published).
//
// Top-down pass: Identify Controller and, when the controller has them, the
// feature pages are read first; a controller whose identify reply or feature
// pages cannot be read ends not OK with a communication error, and every
// topic that would read the missing reply is skipped. Then the topics run;
// the four main commands of the last topics (subsystem information, cache
// configuration, controller parameters, surface and monitoring status)
// report into the operation's result, the first failure skipping the later
// ones. Bottom-up pass: only the array and drive counts.
class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public Core::DeviceOperation
{
public:
    using Identify = Common::copy_ptr<IDENTIFY_CONTROLLER>;
    using Pages = std::span<const std::uint8_t>;

    ReadArrayControllerInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // Controller mode: supported, current and pending modes, the large write
    // cache bypass threshold.
    void readControllerMode(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                            bool featurePagesSupported);

    // Logical drive checks. The second answers false when a logical drive
    // carries a configuration written by a newer management tool (and has
    // marked the controller).
    void readLogicalDriveAbnormalState(Schema::ArrayController& controller, const Identify& identify,
                                       std::uint16_t logicalDrives);
    bool checkLogicalDriveConfigurationVersion(Schema::ArrayController& controller,
                                               std::uint16_t logicalDrives);

    // Identify Controller information.
    void readDisabledConfigStatus(Schema::ArrayController& controller, const Identify& identify);
    void readIdentifyControllerInfo(Schema::ArrayController& controller, const Identify& identify,
                                    Pages pages, bool featurePagesSupported);
    void readMinimumStripSizes(Schema::ArrayController& controller, const Identify& identify);

    // Encryption features, configuration and state.
    void readEncryptionStatus(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                              bool featurePagesSupported);

    // The seventeen feature-page readers, in their fixed order.
    void readFeaturePages(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                          bool featurePagesSupported);
    void readCacheFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                           bool featurePagesSupported);
    void readSSDCachingInfo(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                            bool featurePagesSupported);
    void readSoftwareRaidFeature(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                                 bool featurePagesSupported);
    void readRaidFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                          bool featurePagesSupported);
    void readBackupFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                            bool featurePagesSupported);
    void readConnectivityFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                                  bool featurePagesSupported);
    void readIOFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                        bool featurePagesSupported);
    void readPowerManagement(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                             bool featurePagesSupported);
    void readSMRFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                         bool featurePagesSupported);
    void readDriveFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                           bool featurePagesSupported);
    void readBackgroundFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                                bool featurePagesSupported);
    void readMiscFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                          bool featurePagesSupported);
    void readRequeryFeature(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                            bool featurePagesSupported);
    void readI2CSetFeature(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                           bool featurePagesSupported);
    void readControllerParameterFeatures(Schema::ArrayController& controller, const Identify& identify,
                                         Pages pages, bool featurePagesSupported);
    void readOFAFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                         bool featurePagesSupported);
    void readNVMeFeatures(Schema::ArrayController& controller, const Identify& identify, Pages pages,
                          bool featurePagesSupported);

    // Cache configuration and backup power status.
    bool isCacheOperationsSupported(const Identify& identify,
                                    const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache, Pages pages,
                                    bool featurePagesSupported);
    void readCacheStatus(Schema::ArrayController& controller,
                         const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache, const Identify& identify,
                         const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem, Pages pages,
                         bool featurePagesSupported);
    std::string batteryStatus(Schema::ArrayController& controller,
                              const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache);
    void readBackupPowerStatus(Schema::ArrayController& controller,
                               const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache);

    // Array and drive counts of the tree below the controller (arrays, cache
    // arrays, logical and physical drives by role, encrypted ones) and the
    // SSD caching warning for write-back caching without a usable battery.
    // Sends nothing; each count is 16-bit and saturates.
    void readArrayAndDriveCounts(Schema::ArrayController& controller);

    // The RAID levels a RAID-mode controller can build, each with its allowed
    // and default stripe sizes; an empty tree for any other device. Built
    // from the controller's attributes; sends nothing.
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Capability> raidLevelCapability(Common::shared_ptr<Core::Device> device);
    // Adds the level to the RAID class with its stripe sizes from the
    // minimum, doubling up to the maximum (blocks), flagged default where the
    // size's decimal text equals the default text.
    void stripeSizeCapability(Core::Capability& raidClass, const std::string& level, std::uint16_t minimum,
                              std::uint16_t maximum, const std::string& defaultText);

    // Subsystem information: serial numbers, world-wide name, port counts,
    // temperatures, port mode support.
    void readSubsystemInformation(Schema::ArrayController& controller,
                                  const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem);
    // Cache sizes, transformation cache, surface-analysis firmware test and
    // the read/write cache ratio.
    void readCacheSizes(Schema::ArrayController& controller,
                        const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache, const Identify& identify,
                        Pages pages, bool featurePagesSupported, bool splitCache);
    void readCacheRatio(Schema::ArrayController& controller, const Identify& identify,
                        const Common::copy_ptr<CACHE_CONFIG_STATUS>& cache);
    // Controller parameters: port mode agreement, boot volumes, sanitize
    // lock, drive write cache and the RAID-mode tuning settings.
    void readControllerParameters(Schema::ArrayController& controller, const Identify& identify,
                                  const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters,
                                  const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem, Pages pages,
                                  bool featurePagesSupported);
    // The drive write cache policy of a policy attribute's name: its drive
    // kind (0 to 5), its use (0 configured, 1 unconfigured, 2 HBA) and the
    // policy text of the six policy bytes (empty for policy 3).
    static unsigned dwcPolicyDriveKindIndex(const std::string& name);
    static unsigned dwcPolicyConfigurationIndex(const std::string& name);
    static std::string dwcPolicyValue(const std::string& name, std::span<const std::uint8_t, 6> policies);
    // Surface analysis delay and parallel scans; monitoring (MNP) delay; I2C
    // and MCTP interfaces.
    void readSurfaceAnalysisInfo(Schema::ArrayController& controller, const Identify& identify,
                                 std::span<const std::uint8_t> surfaceStatus);
    void readMNPStatus(Schema::ArrayController& controller, const Identify& identify,
                       std::span<const std::uint8_t> mnpStatus);
    void readI2CInfo(Schema::ArrayController& controller);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // The top-down part of the visit, from the rescan on.
    void readTopics(Schema::ArrayController& controller, const Identify& identify, bool identifyRead,
                    Pages pages, bool pagesRead, bool featurePagesSupported, bool raidMode,
                    Core::OperationReturn& result);
};

} // namespace Operations
