#pragma once

#include "commands/ControllerStructureLayouts.h"
#include "commands/DriveMap.h"
#include "common/CopyPtr.h"
#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorLogicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Reads what the controller reports of one logical drive and publishes it
// on the drive: configuration and identity, geometry and alignment, cache
// and SSD caching, status and encryption, rebuild, expansion and erase
// progress, parity initialisation and surface analysis, the boot target.
//
// Top-down pass: the configuration and status reads report into the
// operation's result (a failure skips every later step); the other reads
// only add detail, their failure leaves their attributes unpublished. Each
// step removes the attributes it owns before publishing them again.
// Bottom-up pass: only the logical drive type (data, cache or a half of a
// split mirror set), which compares the drive with its partner read in the
// top-down pass; and the boot target.
class ReadLogicalDriveInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation
{
public:
    using Config = Common::copy_ptr<LOGICAL_DRIVE_CONFIG>;
    using Status = Common::copy_ptr<LOGICAL_DRIVE_STATUS>;
    using Surface = Common::copy_ptr<SURFACE_STATUS>;

    ReadLogicalDriveInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    // Configuration and identity: signatures, visibility, drive mix, RAID
    // level, parity layout, stripe size, data offset, boot support, name,
    // unique identifier, backup time stamp, spare rebuild mode and the
    // encryption and accelerator mixing warning.
    void readConfiguration(Schema::LogicalDrive& drive, const Config& config);
    // Geometry, block counts, usable size and alignment to the array.
    void readAlignment(Schema::LogicalDrive& drive, const Config& config);
    // Array accelerator, SSD caching association and state, accelerator.
    void readCacheInfo(Schema::LogicalDrive& drive, const Config& config);
    // Full-volume stripe sizes and the transformation cache limit.
    void readTransformLimits(Schema::LogicalDrive& drive, const Config& config);
    // Status, encryption, multi-domain status, progress, media exchange and
    // expand failure marks, missing drives.
    void readStatus(Schema::LogicalDrive& drive, const Status& status);
    // Marks the physical drive being rebuilt and the replacement drives that
    // wait for it.
    void readMemberDriveRebuildState(Common::shared_ptr<Core::Device> controller, std::uint16_t rebuilding,
                                     const DriveMap& replacements);
    // Predictive spare rebuild and (experimental capability) spare status.
    void readPredictiveSpareRebuild(Schema::LogicalDrive& drive, const Status& status);
    // Uncorrected errors, parity initialisation, surface analysis counters.
    void readParityInitAndSurfaceAnalysis(Schema::LogicalDrive& drive, const Surface& surface);
    // The logical drive type; bottom-up pass.
    void readLogicalDriveType(Schema::LogicalDrive& drive);

private:
    void readProgress(Schema::LogicalDrive& drive, const Status& status);
    void readEraseProgress(Schema::LogicalDrive& drive);
    // The warning for an encrypted drive on an array whose I/O bypasses the
    // controller when the controller cannot mix the two, judged on this
    // run's encryption state.
    void readMixingWarning(Schema::LogicalDrive& drive);
    void readBootTarget(Schema::LogicalDrive& drive);
};

} // namespace Operations
