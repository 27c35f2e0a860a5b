/*
 * Tells whether an identify controller reply is flagged and long enough to carry its later flag
 * words. Both presence tests need bit 20 of dwYetMoreControllerFlags and a fixed length past the
 * word's offset; supportsSenseFeaturePages reads its word only after the first test passes.
 */
#include "operations/read/IdentifyControllerFlags.h"

#include <cstddef>
#include <cstdint>

namespace Operations
{

namespace
{

constexpr std::uint32_t HasEvenMoreControllerFlags = 1u << 20;
constexpr std::uint32_t HasFeaturePages = 1u << 31;

} // namespace

bool hasEvenMoreControllerFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify)
{
    // A null reply gives false before any field is read; a reply whose fixed part ends at or
    // before the word gives false even with bit 20 set.
    return identify && (identify->dwYetMoreControllerFlags & HasEvenMoreControllerFlags) != 0 &&
           identify->dwFixedStructureLength > offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags);
}

bool hasExtraControllerFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify)
{
    // The same bit 20 as the test above; only the offset compared with the fixed length differs.
    return identify && (identify->dwYetMoreControllerFlags & HasEvenMoreControllerFlags) != 0 &&
           identify->dwFixedStructureLength > offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags);
}

bool supportsSenseFeaturePages(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify)
{
    return hasEvenMoreControllerFlags(identify) &&
           (identify->dwEvenMoreControllerFlags & HasFeaturePages) != 0;
}

} // namespace Operations
