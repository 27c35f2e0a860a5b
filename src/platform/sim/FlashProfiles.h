#pragma once

#include <string>
#include <string_view>

namespace Platform::Sim
{

// Machines for whole flash runs of the enclosure firmware, by name (an empty
// text for an unknown name). Each holds one RAID controller "raid1" whose
// enclosures carry catalogue SEP models at revisions a flash may raise:
//
// - "single-domain": three DE-24 enclosures daisy-chained on port 1E
//   (boxes 1 to 3, SEPs at 2.10) and a DM-1 enclosure on port 2E (box 1,
//   SEP at 1.40), each cabled to one port, behind a controller able to run
//   dual domain (so its SEPs report their active paths);
// - "dual-domain": two DE-24 enclosures and a DM-1 enclosure daisy-chained
//   on ports 1E and 2E alike (boxes 1 to 3), two SEPs each (A behind 1E, B
//   behind 2E); the controller reports dual domain;
// - "critical-gate": a controller of a model whose own firmware (here 4.11)
//   must be raised before its enclosures are flashed, with one DE-24
//   enclosure on port 1E.
//
// Enclosure ids are "raid1.enc<N>" in the order above, their SEPs
// "raid1.enc<N>.sepA" (and "sepB").
std::string flashProfileJson(std::string_view name);

} // namespace Platform::Sim
