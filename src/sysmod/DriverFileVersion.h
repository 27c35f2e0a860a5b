#pragma once

#include <string>

namespace Interface::SysMod
{

// The driver version text, with " Pass " and the pass number appended when
// the version resource of the driver file (in the system's drivers folder)
// names a pass other than 0 ("6.2.0.1 Pass 3"). A driver file name that is
// not a plain file name is not looked up.
std::string readDriverFileVersion(const std::string& driverFile, const std::string& version);

} // namespace Interface::SysMod
