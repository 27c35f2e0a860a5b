#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/Sanitize.h"
#include "schema/VisitorPhysicalDrive.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Operations
{

// Reads what an array controller reports about one of its physical drives
// (one Identify Physical Drive per visit, decoded into identity, sizes,
// state, paths and ports, wear, encryption and sanitize attributes, plus
// the commands of the monitoring counters, erase progress and reserved
// information record) and publishes it on the drive.
//
// A failed Identify Physical Drive is the visit's result: its zero-filled
// reply is never decoded, so the drive keeps the identity of an earlier
// visit and only its status says it failed. Every other command failure
// only leaves its step's attributes as they were. Sends no command that
// changes a drive or controller.
//
// The steps are public so that each can be run on a drive with a reply a
// test fills; `controller` is the array controller, `owner` the owning
// controller (array controller, else host bus adapter, else failed
// controller).
class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation
{
public:
    using Reply = PHYSICAL_DRIVE_STATUS;

    ReadPhysicalDriveInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // Identity, sizes and state.
    static void readSizes(const Reply& reply, bool largeDrives, Core::Device& drive);
    static void readIdentity(const Reply& reply, Core::Device& drive);
    static void readFailureAndSpeed(const Reply& reply, Core::Device& drive);
    static void readTemperatures(const Reply& reply, const Core::Device& controller, Core::Device& drive);
    static void readConfigurationRestrictions(const Reply& reply, const Core::Device& controller,
                                              const std::string& interface, const std::string& smr,
                                              Core::Device& drive);
    static void decideState(const Reply& reply, bool eraseRunning, bool largeDrives, Core::Device& drive);
    static void readReservedInformation(Core::Device& drive, const Reply& reply);
    // True when the firmware revision sorts before the minimum, byte by
    // byte (so B10 sorts before B2).
    static bool firmwareOlderThan(const std::string& firmware, const std::string& minimum);

    // Ports, paths and exposure.
    static void readHBAExposure(const Reply& reply, const Core::Device& controller, Core::Device& drive,
                                std::int32_t driveTypeCode);
    static void readPortModes(const Reply& reply, const Common::shared_ptr<Core::Device>& controller,
                              Core::Device& drive);
    static void readLocation(const Reply& reply, const Core::Device& owner, Core::Device& drive);
    static void readMultiDomainPaths(const Reply& reply, const Common::shared_ptr<Core::Device>& owner,
                                     Core::Device& drive);
    static void readMultiDomainStatus(const Reply& reply, Core::Device& drive);

    // Authentication, wear, encryption, write-buffer modes, sanitize.
    static void readAuthentication(const Reply& reply, const Core::Device& controller, Core::Device& drive);
    static void readWearGauge(const Reply& reply, const Core::Device& controller, Core::Device& drive,
                              const std::string& interface);
    static void readEncryption(const Reply& reply, const Core::Device& controller, Core::Device& drive);
    static void readWriteBufferModes(const Reply& reply, Core::Device& drive);
    // Publishes the sanitize attributes of the drive's sanitize state, which
    // it reads (from the reply, or with commands) and hands back.
    static std::unique_ptr<Schema::Sanitize>
    readSanitizeSupport(const Reply& reply, const Core::Device& controller,
                        const Common::shared_ptr<Core::Device>& drive, const std::string& protocol);
    static bool readEraseProgress(const Core::Device& controller, Core::Device& drive,
                                  Schema::Sanitize& sanitize);
    static void readControllerEraseProgress(const Common::shared_ptr<Core::Device>& drive,
                                            const Reply& reply);
    static void publishSanitizeSupport(const Reply& reply, const Core::Device& controller,
                                       Core::Device& drive, const std::string& protocol,
                                       const Schema::Sanitize& sanitize);

    // The monitoring counters of a stamped drive.
    static void readMNPStatistics(Schema::PhysicalDrive& drive, const Reply& reply);
};

} // namespace Operations
