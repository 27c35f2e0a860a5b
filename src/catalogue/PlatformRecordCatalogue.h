#pragma once

#include <string_view>

namespace Catalogue
{

// The namespace of the platform firmware's variables that hold the records
// the system reads (the boot order table among them), as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string_view platformRecordNamespace();

} // namespace Catalogue
