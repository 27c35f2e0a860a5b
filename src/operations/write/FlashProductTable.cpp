/*
 * Builds the per-model flash parameter table and the SEP firmware minimum table from the enclosure
 * catalogue on first use, and answers look-ups of SEP devices and product ids against them. Every
 * SEP look-up first maps the device to its flash product id. An unlisted model falls back to the
 * generic SEP row while the AnySepFlash capability is enabled. The reset-capable, blade-switch,
 * raw-download, same-model-rediscovery and address-shift checks are plain membership tests against
 * catalogue lists or a single id.
 */
#include "operations/write/FlashProductTable.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/VersionText.h"
#include "core/CapabilityMaskFlags.h"
#include "core/vocabulary/AttributeNames.h"
#include "schema/EnclosureProductId.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

namespace Operations
{

namespace
{

// The parameters of the nine flash parameter groups, by group number.
constexpr std::array<FlashProductInfo, 9> groupParameters{{
    {0x07, 0, 0, 0, 1},
    {0x0E, 4096, 0, 0, 1},
    {0x0E, 256, 0, 0, 0xFF},
    {0x0E, 4096, 0, 0, 0xFF},
    {0xEF, 0, 135000, 0, 0xFF},
    {0xEF, 0, 135000, 1, 1},
    {0xEF, 0, 255000, 1, 1},
    {0xEF, 0, 375000, 0, 0xFF},
    {0xEF, 0, 135000, 1, 0xFF},
}};
// The group of the generic SEP row.
constexpr int GenericGroup = 5;

const std::map<std::string, FlashProductInfo, std::less<>>& flashProductTable()
{
    // A function-local static is initialised exactly once even when several threads arrive first
    // together, which is what lets flash workers share the table without a lock.
    static const std::map<std::string, FlashProductInfo, std::less<>> table = []
    {
        std::map<std::string, FlashProductInfo, std::less<>> rows;
        for (const Catalogue::FlashModel& model : Catalogue::flashModels())
        {
            // Catalogue groups are numbered from 1. at() throws for a group outside 1 to 9 instead
            // of reading past the array. emplace keeps the first row when a product id is listed
            // twice.
            rows.emplace(std::string(model.productId), groupParameters.at(model.group - 1));
        }
        // The generic row takes group 5: mode 0xEF, a 135000 ms wait, reset allowed on a flash
        // error, and box order 1. It is added last, so a catalogue model with the same id keeps
        // its own row.
        rows.emplace(std::string(Catalogue::genericSepProductId()), groupParameters.at(GenericGroup - 1));
        return rows;
    }();
    return table;
}

const std::map<std::string, float, std::less<>>& minimumSEPFirmwareTable()
{
    static const std::map<std::string, float, std::less<>> table = []
    {
        // The generic row is never added to this table, so findMinimumSEPFirmware answers none for
        // it.
        std::map<std::string, float, std::less<>> rows;
        for (const Catalogue::FlashModel& model : Catalogue::flashModels())
        {
            rows.emplace(std::string(model.productId), model.minimumFirmware);
        }
        return rows;
    }();
    return table;
}

bool listed(std::span<const std::string_view> ids, std::string_view id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::optional<FlashProductInfo> findFlashProductInfo(const std::string& productId)
{
    const auto& table = flashProductTable();
    const auto it = table.find(productId);
    if (it == table.end())
    {
        return std::nullopt;
    }
    return it->second;
}

std::optional<float> findMinimumSEPFirmware(const std::string& productId)
{
    const auto& table = minimumSEPFirmwareTable();
    const auto it = table.find(productId);
    if (it == table.end())
    {
        return std::nullopt;
    }
    return it->second;
}

std::string flashProductId(Common::shared_ptr<Core::Device> sep)
{
    const std::string id = Schema::normalizeEnclosureProductId(sep);
    // The generic id replaces the real one only for an id missing from the table; a listed model
    // keeps its own id whatever the capability says.
    if (!flashProductTable().contains(id) && Core::isCapabilityEnabled(Core::CapabilityMaskWord::AnySepFlash))
    {
        return std::string(Catalogue::genericSepProductId());
    }
    return id;
}

bool isSEPFlashable(Common::shared_ptr<Core::Device> sep)
{
    return flashProductTable().contains(flashProductId(sep));
}

bool meetsMinimumSEPFirmware(Common::shared_ptr<Core::Device> sep)
{
    const std::optional<float> minimum = findMinimumSEPFirmware(flashProductId(sep));
    // No minimum, or a minimum of 0, means there is no requirement, so the SEP passes without its
    // firmware revision being read.
    if (!minimum || *minimum == 0.0f)
    {
        return true;
    }
    // The SEP passes unless its revision compares lower than the minimum, so a revision equal to
    // the minimum passes.
    return !Common::versionLower(
        Common::versionTextToFloat(sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION)), *minimum);
}

bool isSEPResettable(Common::shared_ptr<Core::Device> sep)
{
    if (!isSEPFlashable(sep) || !meetsMinimumSEPFirmware(sep))
    {
        return false;
    }
    const std::optional<FlashProductInfo> info = findFlashProductInfo(flashProductId(sep));
    // Rows in mode 0x07 or 0x0E are flashable but not resettable; only 0xEF rows are.
    return info && info->m_mode == FlashProductInfo::ModeDeferThenActivate;
}

bool isResetCapableProductId(std::string_view productId)
{
    return listed(Catalogue::resetCapableProductIds(), productId);
}

bool isBladeSwitchProductId(std::string_view productId)
{
    return listed(Catalogue::bladeSwitchProductIds(), productId);
}

bool isRawDownloadProductId(std::string_view productId)
{
    return listed(Catalogue::rawDownloadProductIds(), productId);
}

bool isSameModelRediscoveryProductId(std::string_view productId)
{
    return listed(Catalogue::sameModelRediscoveryProductIds(), productId);
}

bool isAddressShiftProductId(std::string_view productId)
{
    // Address shift applies to one exact product id rather than a list.
    return productId == Catalogue::addressShiftProductId();
}

} // namespace Operations
