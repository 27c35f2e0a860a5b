// The single-domain checks of a controller and the applicable list they fill.

#include "EngineFixture.h"
#include "EngineTree.h"
#include "core/vocabulary/AttributeValues.h"

using namespace EngineTest;

namespace
{

// Tests hand CheckArray and CheckHBA a built controller tree whose enclosures carry SEPs with a
// product id and firmware revision. They then check which controllers land in m_applicable, what
// each entry records, and what the console log says. Each test first parses a command line,
// because the tag, the new version and options such as -q and -z decide what is judged and kept.
// addEnclosure gives every enclosure exactly one SEP on port 1E, box 1, so each enclosure adds one
// product id to judge.
class ControllerChecksTest : public EngineFixture
{
protected:
    // An enclosure of the controller with one SEP of that revision.
    Common::shared_ptr<Core::Device> addEnclosure(Tree& tree,
                                                  const Common::shared_ptr<Core::Device>& controller,
                                                  const char* product, const char* revision)
    {
        // The SEP's product id is the enclosure's with " SEP" appended, and that suffixed id is
        // what the entries record.
        const auto enclosure = tree.enclosure(
            controller, {{ATTR_NAME_PRODUCT_ID, product}, {ATTR_NAME_PORT, "1E"}, {ATTR_NAME_BOX, "1"}});
        tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, std::string(product) + " SEP"},
                             {ATTR_NAME_FIRMWARE_REVISION, revision},
                             {ATTR_NAME_PORT, "1E"},
                             {ATTR_NAME_BOX, "1"}});
        // Returns the enclosure, not its SEP, so a caller can hang more devices beside it.
        return enclosure;
    }
};

} // namespace

TEST_F(ControllerChecksTest, EntryHoldsOnlyEnclosuresWithSomethingToFlash)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00", "-F"});
    // Set by hand rather than found by a domain check; the entry must copy this set.
    flash.m_activePorts = {"1E"};
    Tree tree;
    const auto controller = tree.controller({{ATTR_NAME_SLOT, "3"}, {ATTR_NAME_MARKETING_NAME, "SR-9300"}});
    // Against -v 2.00, the 2.00 SEP is left out while 1.00 and 1.50 are below it. So all three
    // enclosures are found, but only two are listed to flash.
    addEnclosure(tree, controller, "DE-24", "2.00");
    addEnclosure(tree, controller, "DE-12", "1.00");
    addEnclosure(tree, controller, "DE-60", "1.50");
    // CheckArray answers 0 even though it added an entry.
    EXPECT_EQ(flash.CheckArray(controller), 0);
    ASSERT_EQ(flash.m_applicable.size(), 1u);
    const ControllerEntry& entry = flash.m_applicable[0];
    EXPECT_EQ(entry.m_controller.get(), controller.get());
    EXPECT_FALSE(entry.m_dualDomain);
    EXPECT_EQ(entry.m_activePorts, (std::set<std::string>{"1E"}));
    // A set, so each product id appears once and in sorted order regardless of enclosure order.
    EXPECT_EQ(entry.m_products, (std::set<std::string>{"DE-12 SEP", "DE-60 SEP"}));
    EXPECT_EQ(entry.m_info.m_name, "SR-9300");
    EXPECT_EQ(entry.m_info.m_slot, "3");
    EXPECT_TRUE(entry.m_info.m_anyToFlash);
    ASSERT_EQ(entry.m_info.m_enclosures.size(), 2u);
    EXPECT_EQ(entry.m_info.m_enclosures[0].m_seps[0].m_productId, "DE-12 SEP");
    EXPECT_EQ(entry.m_info.m_enclosures[1].m_seps[0].m_productId, "DE-60 SEP");
    EXPECT_NE(console().find(" - Found 3 Enclosures\n"), std::string::npos);

    std::vector<ControllerEntry> copy;
    // The copy's entry still points to the same controller, not a copy of it.
    flash.copyApplicableList(copy);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].m_controller.get(), controller.get());
}

TEST_F(ControllerChecksTest, SharedProductIdIsListedOnce)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00", "-F"});
    Tree tree;
    const auto controller = tree.controller({{ATTR_NAME_SLOT, "1"}});
    addEnclosure(tree, controller, "DE-24", "1.00");
    // Two enclosures with the same product id, both below 2.00: both are kept as enclosures, but
    // the id appears once in m_products.
    addEnclosure(tree, controller, "DE-24", "1.10");
    flash.CheckArray(controller);
    ASSERT_EQ(flash.m_applicable.size(), 1u);
    EXPECT_EQ(flash.m_applicable[0].m_products, (std::set<std::string>{"DE-24 SEP"}));
    EXPECT_EQ(flash.m_applicable[0].m_info.m_enclosures.size(), 2u);
}

TEST_F(ControllerChecksTest, DefaultNamesByControllerKind)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00", "-F"});
    Tree tree;
    const auto array = tree.controller();
    addEnclosure(tree, array, "DE-24", "1.00");
    // tree.add with the HBA type makes an adapter under the root rather than a controller.
    const auto adapter = tree.add(tree.root(), ATTR_VALUE_TYPE_HBA, "HBA:1");
    addEnclosure(tree, adapter, "DE-24", "1.00");
    flash.CheckArray(array);
    flash.CheckHBA(adapter);
    // Neither device has a marketing name, so each entry takes the default name for its kind. The
    // entries follow call order: the array first, then the adapter.
    ASSERT_EQ(flash.m_applicable.size(), 2u);
    EXPECT_EQ(flash.m_applicable[0].m_info.m_name, "Ostrel Array");
    EXPECT_EQ(flash.m_applicable[1].m_info.m_name, "Host Bus Adapter");
}

TEST_F(ControllerChecksTest, ZonedControllerIsSkippedOnlyWithTheOption)
{
    for (const bool skip : {false, true})
    {
        std::vector<std::string> options{"-i", "a", "-t", "DE", "-v", "2.00", "-F"};
        if (skip)
        {
            options.push_back("-z");
        }
        // Dropping the engine makes parsedEngine build a fresh one, so the second pass cannot see
        // the first pass's entry or options.
        m_engine.reset();
        TavFlash& flash = parsedEngine(options);
        Tree tree;
        const auto controller = tree.controller({{ATTR_NAME_ZONING_ENABLED, ATTR_VALUE_ZONING_ENABLED_TRUE}});
        addEnclosure(tree, controller, "DE-24", "1.00");
        flash.CheckArray(controller);
        EXPECT_EQ(flash.m_applicable.size(), skip ? 0u : 1u);
    }
    // The log is read once after both passes, so the zoning lines only have to appear in one of
    // them.
    const std::string log = console();
    EXPECT_NE(log.find("Controller has zoning enabled...\n"), std::string::npos);
    EXPECT_NE(log.find("The component cannot be run in a blade or zoned environment.  Please flash"),
              std::string::npos);
}

TEST_F(ControllerChecksTest, NothingToFlashLeavesNoEntry)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00"});
    Tree tree;
    const auto controller = tree.controller({{ATTR_NAME_SLOT, "2"}});
    addEnclosure(tree, controller, "DE-24", "2.00");
    // An enclosure without product id is not judged.
    tree.enclosure(controller);
    flash.CheckArray(controller);
    EXPECT_TRUE(flash.m_applicable.empty());
    const std::string log = console();
    // The enclosure without a product id is logged and skipped. The 2.00 SEP equals the new
    // version, so the slot ends with nothing to flash.
    EXPECT_NE(log.find(" - No product ID\n"), std::string::npos);
    EXPECT_NE(log.find("No applicable/flashable SEP found in slot: 2 for flashing.\n"), std::string::npos);
}

TEST_F(ControllerChecksTest, QueryOnlyTakesInventory)
{
    TavFlash& flash = parsedEngine({"-q", "-t", "DE", "-v", "2.00"});
    Tree tree;
    const auto controller = tree.controller({{ATTR_NAME_SLOT, "2"}});
    addEnclosure(tree, controller, "DE-24", "1.00");
    // With -q and no image, the check only takes inventory. It adds no entry and leaves
    // m_versionVerdict at 0, even though 1.00 is below 2.00.
    flash.CheckArray(controller);
    EXPECT_TRUE(flash.m_applicable.empty());
    EXPECT_EQ(flash.m_versionVerdict, 0);
    EXPECT_NE(console().find("SEPs inventory Completed in slot: 2.\n"), std::string::npos);
}

TEST_F(ControllerChecksTest, ControllerWithoutUniqueIdIsNotJudged)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00"});
    Tree tree;
    const auto controller = tree.controller();
    addEnclosure(tree, controller, "DE-24", "1.00");
    // The unique id is removed after the tree is built, so the device CheckHBA receives has none
    // and is logged and skipped.
    controller->removeAttribute(ATTR_NAME_UNIQUE_ID);
    flash.CheckHBA(controller);
    EXPECT_TRUE(flash.m_applicable.empty());
    EXPECT_NE(console().find(" - No Unique ID\n"), std::string::npos);
}
