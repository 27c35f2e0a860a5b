#pragma once

namespace Core
{

// The library's two debugging switches, both off until the library's
// initialisation stores them: the XML dump of the tree after every
// re-enumeration, and the timing attributes and log lines of every performed
// operation.
bool isXmlDumpEnabled();
bool isTimingEnabled();

// Stores both switches; the library's initialisation calls it once.
void setLibrarySwitches(bool xmlDump, bool timing);

} // namespace Core
