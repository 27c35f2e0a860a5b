/*
 * Maps the raw names reported by devices to the names and models shown to users, and decodes the
 * internal failure codes of a SEP flash. Each lookup uses a fixed table: controller code names in
 * three exact spellings, the models gated on critical firmware, enclosure codes and prefixes, and
 * the failure bits with their lines. Unmatched input is returned unchanged, or, for controller
 * names, cleaned of vocabulary prefixes and underscores.
 */
#include "engine/ProductNameTables.h"
#include "engine/TavFlash.h"

#include "common/Logging.h"
#include "common/TextUtil.h"

#include <algorithm>
#include <cstring>

namespace
{

// One row per controller: any of its three exact spellings maps to model.
struct CodeName
{
    // The spellings: all upper case, capitalised, all lower case.
    const char* spellings[3];
    const char* model;
};

const CodeName ControllerCodeNames[] = {
    {{"ALDER", "Alder", "alder"}, "SR71"}, {{"BIRCH", "Birch", "birch"}, "SR72"},
    {{"CEDAR", "Cedar", "cedar"}, "SR73"}, {{"DAPHNE", "Daphne", "daphne"}, "SR81"},
    {{"ELDER", "Elder", "elder"}, "SR82"}, {{"FENNEL", "Fennel", "fennel"}, "SR91"},
    {{"GORSE", "Gorse", "gorse"}, "SR93"},
};

// Controller models whose own firmware must be at the critical level before
// their enclosures are flashed.
const char* const CriticalGateModels[] = {"SR71", "SR72", "SR73"};

// The storage system: its code name anywhere in a name gives its model.
constexpr const char* StorageSystemCodeName = "MAPLE";
constexpr const char* StorageSystemModel = "SS-100 Storage System";

// Enclosure names: a model code found anywhere in the product id, then two
// eight-character prefixes.
constexpr const char* EnclosureCode = "DE-24";
constexpr const char* EnclosureCodeName = "DE-24 Disk Enclosure";
struct EnclosurePrefix
{
    const char* prefix;
    const char* name;
};
const EnclosurePrefix EnclosurePrefixes[] = {
    {"DE-12EX ", "DE-12 Expansion Enclosure"},
    {"DE-60JB ", "DE-60 High Density Enclosure"},
};

const std::array<const char*, 2> BackplaneRuleModels = {"DE-36 SEP", "DE-48 SEP"};

// ATTR_VALUE_ comes last because it is a prefix of the other two; checked first, it would leave
// their middle parts in the name.
const char* const VocabularyPrefixes[] = {"ATTR_VALUE_STORAGE_SYSTEM_NAME_", "ATTR_VALUE_CONTROLLER_NAME_",
                                          "ATTR_VALUE_"};

struct FailureBit
{
    std::uint32_t bit;
    const char* line;
};

const FailureBit InternalFailureBits[] = {
    {0x1, "    Backplane component 1 failed to flash - replace"},
    {0x2, "    Backplane component 2 failed to flash - replace"},
    {0x4, "    Backplane component 3 failed to flash - replace"},
    {0x8, "    Backplane component 4 failed to flash - replace"},
    {0x10, "    Fan Control Module 1 failed to flash - replace"},
    {0x20, "    Fan Control Module 2 failed to flash - replace"},
    {0x40, "    Fan Control Module failed to flash - replace"},
    {0x80, "    Fan Control Module failed to flash - replace"},
    {0x100, "    HMM component 1 failed to flash - replace"},
    {0x200, "    HMM component 2 failed to flash - replace"},
    {0x400, "    HMM component  failed to flash - replace"},
    {0x800, "    HMM component failed to flash - replace"},
    {0x1000, "    7 Segment display component failed to flash - replace"},
};

} // namespace

const char* helpExampleEnclosure()
{
    return "DE-24";
}

// Returns a reference to the namespace-level array, which lives for the whole program.
const std::array<const char*, 2>& backplaneRuleModels()
{
    return BackplaneRuleModels;
}

std::string TavFlash::controllerDisplayName(const std::string& text)
{
    // The storage-system code name is searched for anywhere in the text, case-sensitively, and
    // wins over prefix stripping.
    if (text.find(StorageSystemCodeName) != std::string::npos)
    {
        return StorageSystemModel;
    }
    std::string name = text;
    for (const char* prefix : VocabularyPrefixes)
    {
        // Only the first matching prefix is removed; e.g. ATTR_VALUE_CONTROLLER_NAME_X_Y becomes
        // X_Y and then "X Y".
        if (name.compare(0, std::strlen(prefix), prefix) == 0)
        {
            name.erase(0, std::strlen(prefix));
            break;
        }
    }
    std::replace(name.begin(), name.end(), '_', ' ');
    return util::trim(name);
}

std::string TavFlash::controllerModelFromCodeName(const std::string& text)
{
    for (const CodeName& row : ControllerCodeNames)
    {
        for (const char* spelling : row.spellings)
        {
            // Exact comparison only: Birch gives SR72, while a spelling such as bIRCH matches no
            // row and is returned as is.
            if (text == spelling)
            {
                return row.model;
            }
        }
    }
    return text;
}

bool TavFlash::isCriticalGateModel(const std::string& model)
{
    return std::any_of(std::begin(CriticalGateModels), std::end(CriticalGateModels),
                       [&](const char* gate) { return model == gate; });
}

std::string TavFlash::enclosureDisplayName(const std::string& productId)
{
    // The model code anywhere in the id is tested before the prefixes, which must start the id and
    // include their trailing space.
    if (productId.find(EnclosureCode) != std::string::npos)
    {
        return EnclosureCodeName;
    }
    for (const EnclosurePrefix& row : EnclosurePrefixes)
    {
        if (productId.compare(0, std::strlen(row.prefix), row.prefix) == 0)
        {
            return row.name;
        }
    }
    return productId;
}

int TavFlash::decodeInternalFailure(std::int32_t code)
{
    // Bits are tested on the unsigned value; e.g. 0x11 prints the lines for backplane component 1
    // and fan control module 1, then returns 9.
    const auto bits = static_cast<std::uint32_t>(code);
    util::print("   Internal Failure code 0x%x", bits);
    for (const FailureBit& row : InternalFailureBits)
    {
        if ((bits & row.bit) != 0)
        {
            util::print("%s", row.line);
        }
    }
    // A negative code, i.e. one with the top bit set, adds the critical lines and returns 8; any
    // other code, 0 included, returns 9, the same ranks worseReport uses.
    if (code < 0)
    {
        util::print("   critical error: SEP component failed to flash - replace");
        util::print("   possible data loss - power off, unplug all cables, and contact support");
        return 8;
    }
    return 9;
}
