#pragma once

namespace Core
{

// The library's initialisation, called once by the client before it
// registers operations: stores the XML-dump and timing switches (see
// LibrarySwitches.h) and registers the library's event source,
// EVENT_SOURCE_VORPMOD_TREE_DELTA. Only the first call in the process has an
// effect. Call it on one thread before others use the library.
void initialize(const bool& xmlDump, const bool& timing);

} // namespace Core
