#pragma once

#include <cstdint>
#include <span>

namespace Schema
{

class ArrayController;

// Sets the controller's RAID capability flags and its RAID mode from its
// identify controller reply and, when the controller has feature pages, its
// sense-feature-pages reply:
// - with feature pages, from the RAID page (page 2, sub-page 1): parity RAID
//   supported, advanced mirroring from bit 10 and RAID 5 from bit 3 of its
//   RAID level bitmap; without that page the three flags stay as they are;
// - without feature pages, from the identify reply: parity RAID and RAID 5
//   unless bit 0 of the further controller flags is set, advanced mirroring
//   from bit 1 of feature byte 5;
// - RAID mode unless the identify reply reports a controller mode other
//   than RAID.
void readControllerRaidFlags(ArrayController& controller, std::span<const std::uint8_t> identify,
                             std::span<const std::uint8_t> featurePages, bool featurePagesPresent);

} // namespace Schema
