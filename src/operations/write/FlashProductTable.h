#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "operations/write/FlashProductInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace Operations
{

// The flash parameters and SEP firmware minimums of the enclosure models, by
// flash product id (the catalogue's models and the generic SEP row). Both
// tables are built on first use, once, and only read afterwards, so flash
// workers on several threads may ask at once.

// The model's row; none for an id the table does not list.
std::optional<FlashProductInfo> findFlashProductInfo(const std::string& productId);
// The lowest SEP firmware revision the model must run before a flash; none
// for an id without a minimum (the generic row among them). 0 means none.
std::optional<float> findMinimumSEPFirmware(const std::string& productId);

// The id every look-up of a SEP uses: its normalised enclosure product id,
// or the generic SEP row for an unlisted model while ANY_SEP_FLASH is set.
std::string flashProductId(Common::shared_ptr<Core::Device> sep);
// The SEP's model has a row.
bool isSEPFlashable(Common::shared_ptr<Core::Device> sep);
// The SEP runs at least its model's minimum firmware (its
// ATTR_NAME_FIRMWARE_REVISION read by Common::versionTextToFloat, 0 when
// absent or not a number); true when the
// model has no minimum or a minimum of 0.
bool meetsMinimumSEPFirmware(Common::shared_ptr<Core::Device> sep);
// Flashable, at its minimum and of a model flashed in the 0xEF mode.
bool isSEPResettable(Common::shared_ptr<Core::Device> sep);

bool isResetCapableProductId(std::string_view productId);
bool isBladeSwitchProductId(std::string_view productId);
// Models of the 0xEF mode whose images go out as raw pieces rather than
// S-record text.
bool isRawDownloadProductId(std::string_view productId);
bool isSameModelRediscoveryProductId(std::string_view productId);
bool isAddressShiftProductId(std::string_view productId);

} // namespace Operations
