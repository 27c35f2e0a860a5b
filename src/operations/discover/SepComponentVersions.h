#pragma once

#include "schema/SEP.h"

namespace Operations
{

// Adds the component versions of the older enclosure models, read through
// the SEP's own SCSI transport: for the models read with one command the
// version buffer (SEP, backplane, fan, health, display, management module
// and power supply versions); for the family read with two commands
// ATTR_NAME_SEP_VERSION from the configuration page's product revision, then
// the 22 element versions of the element descriptor page. Models are told
// by the trimmed normalised product id. Other models, SEPs without a product
// id and failed reads add nothing; nothing is reported.
void readSepComponentVersions(const Common::shared_ptr<Core::Device>& sep);

} // namespace Operations
