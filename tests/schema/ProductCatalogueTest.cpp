// The product catalogue keeps the shapes its readers rely on: the first
// controller row alone stands for every subsystem, every family id is a key
// of the enclosure names and of the flash models, the flash models fall into
// their groups with their minimum firmware, and the model lists name
// flashable models of the right groups.

#include "catalogue/AdapterCatalogue.h"
#include "catalogue/ControllerCatalogue.h"
#include "catalogue/EnclosureCatalogue.h"
#include "platform/sim/DeviceKind.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"
#include "platform/sim/Topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace
{

const Catalogue::FlashModel* flashModel(std::string_view productId)
{
    // Scans the flash models in order for an exact product id match. Returns the address of the
    // first matching row, or nullptr when none matches.
    const auto models = Catalogue::flashModels();
    const auto found =
        std::find_if(models.begin(), models.end(),
                     [&](const Catalogue::FlashModel& model) { return model.productId == productId; });
    return found == models.end() ? nullptr : &*found;
}

bool hasName(std::span<const Catalogue::NamePair> names, std::string_view key)
{
    // True when any row's key equals the key exactly; the values are never looked at.
    return std::any_of(names.begin(), names.end(),
                       [&](const Catalogue::NamePair& row) { return row.key == key; });
}

TEST(ProductCatalogue, ControllerRows)
{
    const auto models = Catalogue::controllerModels();
    ASSERT_FALSE(models.empty());
    // Only the first row may set anySubsystem; the none_of check starts at the second row.
    EXPECT_TRUE(models.front().anySubsystem);
    EXPECT_TRUE(
        std::none_of(models.begin() + 1, models.end(), [](const auto& row) { return row.anySubsystem; }));
    for (const auto& row : models)
    {
        // Every row needs a nonzero vendor id and names that carry the vocabulary prefixes, so the
        // name, family and OEM texts are all attribute values.
        EXPECT_NE(row.vendorId, 0) << row.name;
        EXPECT_TRUE(row.name.starts_with("ATTR_VALUE_CONTROLLER_NAME_")) << row.name;
        EXPECT_TRUE(row.family.starts_with("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_")) << row.name;
        EXPECT_TRUE(row.oemId.starts_with("ATTR_VALUE_CONTROLLER_OEM_ID_")) << row.name;
    }
    const Catalogue::PciIds raid = Catalogue::simulatedRaidController();
    // All four PCI ids of the simulated RAID controller must match a single row.
    EXPECT_TRUE(std::any_of(models.begin(), models.end(),
                            [&](const auto& row)
                            {
                                return row.vendorId == raid.vendorId && row.deviceId == raid.deviceId &&
                                       row.subsystemVendorId == raid.subsystemVendorId &&
                                       row.subsystemId == raid.subsystemId;
                            }))
        << "the simulated controller is a known model";
    // These fixed counts pin the list sizes, so adding or dropping a row fails here.
    EXPECT_EQ(Catalogue::sepResetControllerNamesFrom194().size(), 5u);
    EXPECT_EQ(Catalogue::sepResetControllerNamesFrom154().size(), 6u);
    EXPECT_EQ(Catalogue::brontGroupControllerNames().size(), 2u);
    EXPECT_EQ(Catalogue::adapterModels().size(), 5u);
}

TEST(ProductCatalogue, FamiliesAreKeysOfTheNameAndFlashTables)
{
    const auto families = Catalogue::productFamilies();
    EXPECT_EQ(families.size(), 20u);
    std::map<std::string_view, int> members;
    for (const auto& row : families)
    {
        // Family product ids are exactly 16 characters, the same width the machine test pads to.
        EXPECT_EQ(row.productId.size(), 16u) << row.productId;
        // members counts rows per family id: the 20 rows fold into 7 families.
        ++members[row.familyId];
    }
    EXPECT_EQ(members.size(), 7u);
    EXPECT_EQ(members[Catalogue::internalFamilyId()], 2);
    EXPECT_EQ(members[Catalogue::externalFamilyId()], 1);
    for (const auto& [family, count] : members)
    {
        // Each family id must be a key of the enclosure names and the product id of a flash model,
        // so lookups by family never miss.
        EXPECT_TRUE(hasName(Catalogue::enclosureDisplayNames(), family)) << family;
        EXPECT_NE(flashModel(family), nullptr) << family;
    }
    EXPECT_EQ(Catalogue::enclosureDisplayNames().size(), 20u);
    EXPECT_EQ(Catalogue::sepDisplayNames().size(), 13u);
    EXPECT_EQ(Catalogue::singleCommandVersionReadIds().size(), 3u);
}

TEST(ProductCatalogue, FlashModelsFallIntoTheirGroups)
{
    const auto models = Catalogue::flashModels();
    EXPECT_EQ(models.size(), 33u);
    std::map<int, int> perGroup;
    std::map<float, int> perMinimum;
    std::set<std::string_view> keys;
    for (const auto& model : models)
    {
        ++perGroup[model.group];
        ++perMinimum[model.minimumFirmware];
        keys.insert(model.productId);
        // A flash model id is 16 characters like a family row, or 10 characters.
        EXPECT_TRUE(model.productId.size() == 16 || model.productId.size() == 10) << model.productId;
    }
    // 33 distinct keys for 33 models means no product id repeats.
    EXPECT_EQ(keys.size(), 33u);
    // The group counts sum to 33 (1+1+1+2+14+4+1+1+8), as do the minimum firmware counts
    // (1+5+23+1+3). The float keys compare by exact value.
    EXPECT_EQ(perGroup,
              (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 14}, {6, 4}, {7, 1}, {8, 1}, {9, 8}}));
    EXPECT_EQ(perMinimum, (std::map<float, int>{{0.0f, 1}, {0.01f, 5}, {0.02f, 23}, {1.0f, 1}, {1.2f, 3}}));

    for (std::string_view id : Catalogue::resetCapableProductIds())
    {
        ASSERT_NE(flashModel(id), nullptr) << id;
        EXPECT_EQ(flashModel(id)->group, 5) << id;
    }
    int inGroup4 = 0;
    for (std::string_view id : Catalogue::bladeSwitchProductIds())
    {
        ASSERT_NE(flashModel(id), nullptr) << id;
        // Blade switch ids must all be flash models. Exactly two of them sit in group 4, and the
        // rest may sit in any group.
        inGroup4 += flashModel(id)->group == 4;
    }
    EXPECT_EQ(inGroup4, 2);
}

// The built-in simulated machine holds SEPs of several flash parameter
// groups, each running at least its model's minimum firmware.
TEST(ProductCatalogue, BuiltInMachineHoldsFlashableSepsOfSeveralGroups)
{
    const auto machine = Platform::Sim::Topology::builtIn();
    std::set<int> groups;
    for (const auto& target : machine->targets())
    {
        if (target->kind != Platform::Sim::DeviceKind::Sep)
        {
            continue;
        }
        std::string productId = target->product;
        // Padding with spaces to 16 lets the product compare with family rows. When it matches a
        // row, the family id replaces it; otherwise the padded product itself is looked up.
        productId.resize(16, ' ');
        for (const auto& row : Catalogue::productFamilies())
        {
            if (row.productId == productId)
            {
                productId = std::string(row.familyId);
            }
        }
        const Catalogue::FlashModel* model = flashModel(productId);
        ASSERT_NE(model, nullptr) << target->id;
        // The revision is parsed with stof, which throws on text that does not start with a
        // number.
        EXPECT_GE(std::stof(machine->revision(*target)), model->minimumFirmware) << target->id;
        groups.insert(model->group);
    }
    // The SEPs must span at least three distinct flash groups.
    EXPECT_GE(groups.size(), 3u);
}

} // namespace
