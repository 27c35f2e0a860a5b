#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Operations
{

// The controller firmware an enclosure flash needs. Each rule is a list of
// alternatives: a controller of that name or firmware family whose
// ATTR_NAME_FIRMWARE_VERSION, read by Common::versionTextToFloat (0 when
// absent or not a number), is at least the alternative's minimum (some
// families take any version). A controller that matches no alternative needs
// a firmware upgrade first.

// The array controller a rule reads for a device below `parent`: the first
// array controller at or below it (the parent itself first); none when there
// is none.
Common::shared_ptr<Core::Device> firmwareRuleController(Common::shared_ptr<Core::Device> parent);

// The rule of the SEP and SES firmware downloads.
bool meetsSepFlashFirmwareRule(const Core::Device& controller);
// The rule of the SEP reset: the same, except that the controllers the
// catalogue lists by name (from 1.94 and from 1.54 on) stand in place of the
// two families with those minimums.
bool meetsSepResetFirmwareRule(const Core::Device& controller);

} // namespace Operations
