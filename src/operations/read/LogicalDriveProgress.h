#pragma once

#include "commands/ControllerStructureLayouts.h"
#include "common/CopyPtr.h"
#include "common/SharedPtr.h"
#include "core/AttributeSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Core
{
class Device;
}

namespace Interface::SysMod
{
class BMICDevice;
}

namespace Operations
{

// What the logical drive reads share: the lookups of a logical drive's
// array and split-mirror partner, and the progress of a rebuild or an
// expansion out of a Sense Logical Drive Status reply.

// The nearest array at or above the device; empty without one.
Common::shared_ptr<Core::Device> findParentArray(Common::shared_ptr<Core::Device> device);

// The logical drive below the drive's controller whose signature the drive
// names as its other signature; empty when the drive lacks either signature
// or none matches.
Common::shared_ptr<Core::Device> findSplitMirrorPartner(Common::shared_ptr<Core::Device> logicalDrive);

// Blocks left of a rebuild or an expansion: the 32-bit count, or its 64-bit
// twin when the count says 0xFFFFFFFF and the twin is not 0.
std::uint64_t blocksLeftToRecover(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status);

// The share done, in percent, of a total of which `left` blocks are still to
// do. A total of 0, or more left than the total (figures the controller
// should not report), count as nothing done: 0.
double percentDone(std::uint64_t total, std::uint64_t left);

// The rebuild's share of the fault tolerance restored, in percent: the
// drives not being replaced count as whole, the rebuild adds its share of
// one. None when the drive has no fault tolerance or more drives are being
// replaced than it tolerates.
std::optional<double> faultTolerancePercent(std::uint16_t drivesForFaultTolerance, std::uint64_t replacements,
                                            double rebuildPercent);

// Replacement drives of the reply: the physical-drive map in the form the
// controller's drive count selects.
std::uint64_t replacementDriveCount(Interface::SysMod::BMICDevice& device,
                                    const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status);

// A device attribute as an unsigned number: its decimal text read as a
// signed 64-bit number, used unsigned; 0 when absent.
std::uint64_t unsignedAttribute(const Core::AttributeSource& device, const std::string& name);

} // namespace Operations
