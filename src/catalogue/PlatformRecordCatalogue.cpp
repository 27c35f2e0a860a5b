#include "catalogue/PlatformRecordCatalogue.h"

namespace Catalogue
{

std::string_view platformRecordNamespace()
{
    // An invented GUID (random, version 4).
    return "{5C1B7A0E-3F42-4D8E-9A61-0B7E2C4D9F13}";
}

} // namespace Catalogue
